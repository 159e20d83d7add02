#include "SettingsDialogs.h"

#include "QVLocalized.h"
#include "SharedBrandPreset.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QImageReader>

namespace qv {

namespace {

QString presetFilter()
{
    return QVLocalized(QStringLiteral("settings.brand.preset")) + QStringLiteral(" (*.")
        + QLatin1String(SharedBrandPreset::fileExtension) + QLatin1Char(')');
}

// Runs a dialog modally; the first selected path, or none when it was cancelled.
std::optional<QString> run(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

SettingsDialogs SettingsDialogs::standard()
{
    SettingsDialogs dialogs;
    dialogs.chooseLibraryFolder = [](QWidget* parent, const QString& current) {
        QFileDialog dialog(parent, QVLocalized(QStringLiteral("settings.storage.chooseFolder")), current);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, QVLocalized(QStringLiteral("common.choose")));
        return run(dialog);
    };
    dialogs.chooseLogo = [](QWidget* parent) {
        QFileDialog dialog(parent, QVLocalized(QStringLiteral("settings.brand.logo.panel")));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // PNG, JPEG and TIFF first, then every other picture the program can read.
        QStringList types = {QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/tiff")};
        for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
            if (!types.contains(QString::fromLatin1(type)))
                types.append(QString::fromLatin1(type));
        }
        dialog.setMimeTypeFilters(types);
        dialog.setLabelText(QFileDialog::Accept, QVLocalized(QStringLiteral("common.choose")));
        return run(dialog);
    };
    dialogs.choosePresetDestination = [](QWidget* parent, const QString& fileName) {
        QFileDialog dialog(parent, QVLocalized(QStringLiteral("settings.brand.preset.export.panel")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(presetFilter());
        dialog.setDefaultSuffix(QLatin1String(SharedBrandPreset::fileExtension));
        dialog.selectFile(fileName);
        dialog.setLabelText(QFileDialog::Accept, QVLocalized(QStringLiteral("settings.brand.preset.export")));
        return run(dialog);
    };
    dialogs.choosePresetSource = [](QWidget* parent) {
        QFileDialog dialog(parent, QVLocalized(QStringLiteral("settings.brand.preset.import.panel")));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(presetFilter());
        dialog.setLabelText(QFileDialog::Accept, QVLocalized(QStringLiteral("settings.brand.preset.import")));
        return run(dialog);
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
