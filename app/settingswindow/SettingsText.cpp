#include "SettingsText.h"

#include "QVFont.h"
#include "QVLabel.h"

namespace qv::SettingsText {

QFont rowTitleFont()
{
    return QVFont::text(12.5, QFont::Medium);
}

QFont inputFont()
{
    return QVFont::text(12.5, QFont::Normal);
}

QVLabel* hint(const QString& text, QVDynamicColor color)
{
    auto* label = new QVLabel(text, QVFont::meta(), color);
    label->setWordWrap(true);
    return label;
}

} // namespace qv::SettingsText
