#pragma once

#include "QVColor.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QRectF;
class QWidget;

// The symbols of the windows. Views name a symbol by its symbol name ("xmark", "tag.fill",
// "chevron.up.chevron.down"); one table maps each to a freedesktop icon name, drawn from the
// desktop's icon theme (Adwaita when the desktop names none), else from the design system's own
// glyphs. No symbol is ever drawn blank: a name missing from the table gets a placeholder glyph and
// a warning. A window that needs a symbol the table lacks adds one row to the table in QVSymbol.cpp
// (and, where icon themes have nothing fitting, a glyph in design/symbols/).
namespace qv::QVSymbol {

// The freedesktop icon name of a symbol name; empty when the table has no row for it.
QString iconName(const QString& symbol);
// Every symbol name of the table.
QStringList symbols();

// Where a symbol's picture comes from.
enum class Source { iconTheme, ownGlyph, placeholder };
Source source(const QString& symbol);

// The symbol's icon, never null, drawn in the text colour of the application's look (the disabled
// or selected text colour for those states), so that it shows on light and dark menus and buttons
// alike; it follows a change of the look. Widgets given a look of their own take the icon for a
// widget below.
QIcon icon(const QString& symbol);

// The symbol for the desktop's panel (the tray), whose colour the program cannot know: the panel
// is not drawn with the program's look, and is dark on some desktops, light on others. White on a
// dark rim, it shows on both, whatever the program's look.
constexpr QRgb panelGlyphColor = 0xffffffff;
constexpr QRgb panelRimColor = 0xe6000000;
QIcon panelIcon(const QString& symbol);

// Symbols are sized like text: a symbol of size 15 sits beside text of 15 points. Icon glyphs fill
// about three quarters of their square, so a symbol of size s is drawn in a square of side 4/3 s.
double boxSide(double size);
// The symbol in one colour in its square (boxSide(size) points), at the given device pixel ratio.
QPixmap pixmap(const QString& symbol, double size, const QColor& color, double devicePixelRatio);
// Draws the symbol in one colour, its square centred in `box`.
void paint(QPainter& painter, const QRectF& box, const QString& symbol, double size, const QColor& color);

// The symbol as an icon for Qt's own controls (line-edit actions), at `size` points in a colour
// token as resolved for `widget`.
QIcon icon(const QString& symbol, double size, QVDynamicColor color, const QWidget* widget);
// Calls `refresh` now and whenever the look in effect for `widget` changes (its palette changes),
// for as long as the widget lives: where an icon made by icon() must follow the look.
void followLook(QWidget* widget, std::function<void()> refresh);

} // namespace qv::QVSymbol
