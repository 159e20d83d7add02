#include "FileSavePanel.h"

#include "ExportFlow.h"

#include <QStandardPaths>

namespace qv::FileSavePanel {

FileChooserRequest chooserRequest(const SavePanelRequest& request)
{
    FileChooserRequest chooser{
        .mode = FileChooserRequest::Mode::saveFile,
        .title = request.title,
        .message = request.message,
        .folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        .suggestedName = request.suggestedName,
        .objectName = QStringLiteral("exportSaveDialog"),
    };
    if (const std::optional<QString> extension = fileExtension(request.format)) {
        chooser.filters = {{displayName(request.format), {QStringLiteral("*.") + *extension}}};
        chooser.defaultSuffix = *extension;
    }
    return chooser;
}

void open(QWidget* window, const SavePanelRequest& request, std::function<void(std::optional<QString>)> done)
{
    FileChooser::desktop().choose(window, chooserRequest(request), std::move(done));
}

} // namespace qv::FileSavePanel
