#include "BrandPresets.h"

#include "AppSettings.h"
#include "QVLocalized.h"
#include "SharedBrandPreset.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace qv::BrandPresets {

namespace {

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

BrandPresetNotice exportPreset(const AppSettings& settings, const QString& path)
{
    try {
        SharedBrandPreset(settings.brandKit()).write(path);
    } catch (const std::exception& error) {
        return {.succeeded = false, .message = describe(error)};
    }
    return {.succeeded = true, .message = QVLocalized(QStringLiteral("settings.brand.preset.exported"))};
}

BrandPresetNotice importPreset(AppSettings& settings, const QString& path)
{
    std::optional<BrandKit> kit;
    try {
        kit = SharedBrandPreset::read(path).brandKit();
    } catch (const std::exception& error) {
        return {.succeeded = false, .message = describe(error)};
    }
    const bool applied = settings.applyBrandKit(*kit);
    return {.succeeded = applied,
            .message = QVLocalized(applied ? QStringLiteral("settings.brand.preset.imported")
                                           : QStringLiteral("settings.brand.preset.applyFailed"))};
}

std::optional<QByteArray> logoPNG(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture))
        return std::nullopt;
    return png;
}

QString hexText(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor srgb = color.toRgb();
    const auto channel = [](double value) { return int(std::round(std::clamp(value, 0.0, 1.0) * 255)); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(srgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(srgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(srgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void applyLayoutPreset(AppSettings& settings, PDFLayoutPreset preset)
{
    settings.setPageLayout(layout(preset, settings.pageLayout().paper));
}

} // namespace qv::BrandPresets
