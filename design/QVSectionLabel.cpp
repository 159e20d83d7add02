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
    : QVLabel(QString(), trackedSectionFont(), QVColor::textMuted, parent)
{
    setTitle(title);
}

void QVSectionLabel::setTitle(const QString& title)
{
    m_title = title;
    setText(title.toUpper());
    setAccessibleName(title);
}

} // namespace qv
