#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace qv {

struct SavePanelRequest;

// The save dialog of an export: window-modal on the editor window, offering the guide's name with
// the format's extension, filtered to the format's files, able to make folders, and for Markdown
// saying where the pictures go. A name typed without the extension gets it.
namespace FileSavePanel {

// The dialog, not yet shown; `done` gets the chosen path, or none when cancelled.
QFileDialog* make(QWidget* window, const SavePanelRequest& request, std::function<void(std::optional<QString>)> done);
void open(QWidget* window, const SavePanelRequest& request, std::function<void(std::optional<QString>)> done);

} // namespace FileSavePanel

} // namespace qv
