#include "FileSavePanel.h"

#include "ExportFlow.h"
#include "common/OwnWindowTracking.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace qv::FileSavePanel {

QFileDialog* make(QWidget* window, const SavePanelRequest& request, std::function<void(std::optional<QString>)> done)
{
    auto* dialog = new QFileDialog(window, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Our own dialog, so that the Markdown note can sit in it and it behaves the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (const std::optional<QString> extension = fileExtension(request.format)) {
        dialog->setNameFilter(displayName(request.format) + QStringLiteral(" (*.") + *extension + QLatin1Char(')'));
        dialog->setDefaultSuffix(*extension);
    }
    dialog->selectFile(request.suggestedName);
    if (!request.message.isEmpty()) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            auto* note = new QLabel(request.message);
            note->setObjectName(QStringLiteral("savePanelMessage"));
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    trackAsOwnWindow(dialog);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            done(chosen.front());
        else
            done(std::nullopt);
    });
    return dialog;
}

void open(QWidget* window, const SavePanelRequest& request, std::function<void(std::optional<QString>)> done)
{
    make(window, request, std::move(done))->open();
}

} // namespace qv::FileSavePanel
