#pragma once

#include "QVColor.h"

#include <QFont>
#include <QString>

namespace qv {

class QVLabel;

// The texts of the settings panes.
namespace SettingsText {

QFont rowTitleFont();  // 12.5 points, medium: titles of switch and control rows
QFont inputFont();     // 12.5 points, regular: text fields, fact titles, the search field

// A hint under or beside a control: the metadata font in `color`, wrapping onto as many lines as
// it needs, never cut.
QVLabel* hint(const QString& text, QVDynamicColor color = QVColor::textMuted);

} // namespace SettingsText

} // namespace qv
