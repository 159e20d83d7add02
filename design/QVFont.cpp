#include "QVFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace qv::QVFont {
namespace {

// Qt sizes fonts in typographic points; the sizes here are device-independent pixels.
double pointsForPixels(double pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QFont sized(QFont font, double size, QFont::Weight weight)
{
    font.setPointSizeF(pointsForPixels(size));
    font.setWeight(weight);
    font.setItalic(false);
    return font;
}

} // namespace

QFont text(double size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size, weight);
}

QFont monospaced(double size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight);
}

QFont paneTitle() { return text(20, QFont::DemiBold); }
QFont sheetTitle() { return text(17, QFont::DemiBold); }
QFont itemTitle() { return text(12.5, QFont::Medium); }
QFont nav() { return text(13, QFont::Normal); }
QFont button() { return text(12.5, QFont::Medium); }
QFont meta() { return text(11, QFont::Normal); }
QFont sectionLabel() { return text(10.5, QFont::DemiBold); }
QFont badge() { return text(10, QFont::DemiBold); }

} // namespace qv::QVFont
