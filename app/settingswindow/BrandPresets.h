#pragma once

#include "PDFLayoutPreset.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUuid>

#include <optional>

namespace qv {

class AppSettings;

// The outcome of a brand-preset export or import, shown as an alert; every notice is a new one,
// so two alike in text are still two alerts.
struct BrandPresetNotice {
    QUuid id = QUuid::createUuid();
    bool succeeded = false;
    QString message;
};

// The branding pane's work on files and values, without widgets.
namespace BrandPresets {

// Writes the settings' brand kit (name, accent, logo, footer note) as a preset file at `path`.
BrandPresetNotice exportPreset(const AppSettings& settings, const QString& path);
// Reads the preset at `path` and makes its kit the settings' brand kit (the logo first; a preset
// without a logo removes the current one). A preset that cannot be read or applied changes nothing.
BrandPresetNotice importPreset(AppSettings& settings, const QString& path);

// The picture at `path` as PNG data; none when it cannot be read as a picture (the reader's
// allocation limit keeps an absurdly large picture from being decoded at all).
std::optional<QByteArray> logoPNG(const QString& path);

// "#RRGGBB" of a colour in sRGB, each channel rounded half away from zero; the empty text for a
// colour that has no sRGB form.
QString hexText(const QColor& color);

// The settings' page layout with the preset's cover and density on the current paper.
void applyLayoutPreset(AppSettings& settings, PDFLayoutPreset preset);

} // namespace BrandPresets

} // namespace qv
