#pragma once

#include "CaptureMode.h"
#include "EnumText.h"
#include "ProjectLibraryScope.h"

#include <QHashFunctions>
#include <QString>

#include <array>

namespace qv {

// The entry of the library's sidebar that is selected: a capture mode, the whole library, the
// history (the whole library again, under another title and symbol) or one tag. Tag items compare
// their texts exactly: "Work" and "work" are different items, although both list the same sessions.
struct SidebarItem {
    enum class Kind { actionDriven, screenRecording, allProjects, history, tag };

    Kind kind = Kind::actionDriven;
    QString tagText{}; // only for a tag item, as the library's tag list writes it

    static SidebarItem actionDriven() { return {Kind::actionDriven}; }
    static SidebarItem screenRecording() { return {Kind::screenRecording}; }
    static SidebarItem allProjects() { return {Kind::allProjects}; }
    static SidebarItem history() { return {Kind::history}; }
    static SidebarItem tag(QString text) { return {Kind::tag, std::move(text)}; }

    bool isTag() const { return kind == Kind::tag; }
    bool operator==(const SidebarItem&) const = default;
};

// The position of the kind (0 to 4), then the tag text.
size_t qHash(const SidebarItem& item, size_t seed = 0) noexcept;

// The case's name: "actionDriven", "screenRecording", "allProjects", "history" or "tag".
QString kindName(const SidebarItem& item);
// The title shown for the item: the localised title of a fixed item, the tag text itself for a tag.
QString title(const SidebarItem& item);
// The symbol of the item in the sidebar and in its empty state ("tag" for a tag; the sidebar draws
// a tag in its tag colour instead).
QString symbol(const SidebarItem& item);
// The localised header of the sidebar section holding the item.
QString sectionTitle(const SidebarItem& item);
// Which sessions the item lists.
ProjectLibraryScope scope(const SidebarItem& item);
// The capture mode of a capture started while the item is selected: screen recording only for the
// screen-recording item.
CaptureMode captureMode(const SidebarItem& item);
// Whether the sidebar shows the number of the item's sessions beside it.
bool showsCount(const SidebarItem& item);

// How the library shows its sessions: a grid of cards or a list of rows. The raw value is what
// the library keeps under the preference "library.viewMode".
enum class LibraryViewMode { grid, list };

template <>
struct EnumText<LibraryViewMode> {
    static constexpr std::array cases{std::pair{LibraryViewMode::grid, "grid"},
                                      std::pair{LibraryViewMode::list, "list"}};
};

} // namespace qv
