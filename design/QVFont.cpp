#include "QVFont.h"
#include "QVProportionalFace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace qv::QVFont {
namespace {

// Qt sizes fonts in typographic points; the sizes here are device-independent pixels.
double pointsForPixels(double pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

bool lettersOfOneWidth(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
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
    static const QFont interfaceFont = proportional(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return sized(interfaceFont, size, weight);
}

QFont proportional(const QFont& font)
{
    if (!lettersOfOneWidth(font))
        return font;
    const QList<QFontDatabase::WritingSystem> needed = QFontDatabase::writingSystems(QFontInfo(font).family());
    for (const QString& family : QFontDatabase::families()) {
        const QList<QFontDatabase::WritingSystem> written = QFontDatabase::writingSystems(family);
        if (QFontDatabase::isPrivateFamily(family)
            || !std::all_of(needed.begin(), needed.end(), [&](auto system) { return written.contains(system); }))
            continue;
        QFont candidate = font;
        candidate.setFamilies({family});
        if (!lettersOfOneWidth(candidate))
            return candidate;
    }
    return font;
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
