#pragma once

#include "common/FileChooser.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

struct SavePanelRequest;

// The save dialog of an export: window-modal on the editor window, offering the guide's name with
// the format's extension in the Documents folder, filtered to the format's files, and for Markdown
// saying where the pictures go (where the dialog has room). Qt's dialog gives a name typed without
// the extension the extension.
namespace FileSavePanel {

// What the file chooser is asked for an export.
FileChooserRequest chooserRequest(const SavePanelRequest& request);
void open(QWidget* window, const SavePanelRequest& request, std::function<void(std::optional<QString>)> done);

} // namespace FileSavePanel

} // namespace qv
