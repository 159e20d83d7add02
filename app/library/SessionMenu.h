#pragma once

#include "SessionSummary.h"

#include <QString>
#include <QStringList>

#include <vector>

class QMenu;
class QWidget;

namespace qv {

// The context menu of a session card or list row, the same for both.
struct SessionMenuEntry {
    enum class Command {
        separator,
        open,
        togglePin,
        rename,
        duplicate,
        exportProject,
        addTag,   // opens the add-tag dialog
        applyTag, // adds `tag`
        removeTag,
        keepDraft,
        reveal,
        remove,
        submenu,
    };

    Command command = Command::separator;
    QString text{};   // shown as it stands (tag entries are the tags themselves)
    QString tag{};    // for applyTag and removeTag
    bool isEnabled = true;
    std::vector<SessionMenuEntry> children{}; // for a submenu

    bool operator==(const SessionMenuEntry&) const = default;
};

namespace SessionMenu {

// The entries for a session: open, pin or unpin, rename, duplicate, export; then add a tag, the
// known tags it lacks (letter case ignored) and the tags it has; then, for an interrupted draft,
// marking it finished; then reveal and delete. When the session may not be changed, every entry
// that would change or delete it is disabled.
std::vector<SessionMenuEntry> entries(const SessionSummary& session, bool isInterrupted, const QStringList& knownTags,
                                      bool canChange);

// A menu of those entries; choosing one calls `chosen` with it. Texts are shown literally ("&" is no
// mnemonic).
QMenu* build(const std::vector<SessionMenuEntry>& entries, const std::function<void(const SessionMenuEntry&)>& chosen,
             QWidget* parent);

} // namespace SessionMenu

} // namespace qv
