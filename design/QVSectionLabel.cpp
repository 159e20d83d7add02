#include "QVSectionLabel.h"

#include "QVFont.h"

namespace qv {
namespace {

QFont trackedSectionFont()
{
    QFont font = QVFont::sectionLabel();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

QVSectionLabel::QVSectionLabel(const QString& title, QWidget* parent)
    : QVLabel(title.toUpper(), trackedSectionFont(), QVColor::textMuted, parent)
    , m_title(title)
{
    setAccessibleName(title);
}

} // namespace qv
