#include "SettingsDialogs.h"

#include "QVLocalized.h"
#include "SharedBrandPreset.h"
#include "common/FileChooser.h"

#include <QColorDialog>
#include <QImageReader>
#include <QMimeDatabase>

namespace qv {

namespace {

std::vector<FileChooserRequest::Filter> presetFilters()
{
    return {{QVLocalized(QStringLiteral("settings.brand.preset")),
             {QStringLiteral("*.") + QLatin1String(SharedBrandPreset::fileExtension)}}};
}

// Every picture the program can read, by the file names of its types.
std::vector<FileChooserRequest::Filter> pictureFilters()
{
    QStringList patterns;
    const QMimeDatabase types;
    for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
        for (const QString& pattern : types.mimeTypeForName(QString::fromLatin1(type)).globPatterns()) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return {{QVLocalized(QStringLiteral("settings.brand.logo.fileType")), patterns}};
}

} // namespace

SettingsDialogs SettingsDialogs::standard()
{
    SettingsDialogs dialogs;
    dialogs.chooseLibraryFolder = [](QWidget* parent, const QString& current, Done done) {
        FileChooser::desktop().choose(parent,
                                      {.mode = FileChooserRequest::Mode::chooseFolder,
                                       .title = QVLocalized(QStringLiteral("settings.storage.chooseFolder")),
                                       .acceptLabel = QVLocalized(QStringLiteral("common.choose")),
                                       .folder = current},
                                      std::move(done));
    };
    dialogs.chooseLogo = [](QWidget* parent, Done done) {
        FileChooser::desktop().choose(parent,
                                      {.mode = FileChooserRequest::Mode::openFile,
                                       .title = QVLocalized(QStringLiteral("settings.brand.logo.panel")),
                                       .acceptLabel = QVLocalized(QStringLiteral("common.choose")),
                                       .filters = pictureFilters()},
                                      std::move(done));
    };
    dialogs.choosePresetDestination = [](QWidget* parent, const QString& fileName, Done done) {
        FileChooser::desktop().choose(parent,
                                      {.mode = FileChooserRequest::Mode::saveFile,
                                       .title = QVLocalized(QStringLiteral("settings.brand.preset.export.panel")),
                                       .acceptLabel = QVLocalized(QStringLiteral("settings.brand.preset.export")),
                                       .filters = presetFilters(),
                                       .suggestedName = fileName,
                                       .defaultSuffix = QLatin1String(SharedBrandPreset::fileExtension)},
                                      std::move(done));
    };
    dialogs.choosePresetSource = [](QWidget* parent, Done done) {
        FileChooser::desktop().choose(parent,
                                      {.mode = FileChooserRequest::Mode::openFile,
                                       .title = QVLocalized(QStringLiteral("settings.brand.preset.import.panel")),
                                       .acceptLabel = QVLocalized(QStringLiteral("settings.brand.preset.import")),
                                       .filters = presetFilters()},
                                      std::move(done));
    };
    dialogs.chooseColor = [](QWidget* parent, const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, parent, QVLocalized(QStringLiteral("settings.brand.accent")));
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    return dialogs;
}

} // namespace qv
