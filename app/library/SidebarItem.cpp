#include "SidebarItem.h"

#include "QVLocalized.h"

namespace qv {

namespace {

// One row per kind: its name, title key, symbol and section key.
struct KindLook {
    SidebarItem::Kind kind;
    const char* name;
    const char* titleKey; // none for a tag, titled by its own text
    const char* symbol;
    const char* sectionKey;
};

constexpr std::array kindLooks{
    KindLook{SidebarItem::Kind::actionDriven, "actionDriven", QVKey("scope.actionDriven"), "cursorarrow.click",
             QVKey("sidebar.capture")},
    KindLook{SidebarItem::Kind::screenRecording, "screenRecording", QVKey("scope.screenRecording"), "video",
             QVKey("sidebar.capture")},
    KindLook{SidebarItem::Kind::allProjects, "allProjects", QVKey("scope.allProjects"), "folder", QVKey("sidebar.library")},
    KindLook{SidebarItem::Kind::history, "history", QVKey("scope.history"), "clock", QVKey("sidebar.library")},
    KindLook{SidebarItem::Kind::tag, "tag", nullptr, "tag", QVKey("sidebar.tags")},
};

// The table is in the order of the kinds, so that a kind is its own index.
constexpr bool inKindOrder()
{
    for (std::size_t index = 0; index < kindLooks.size(); ++index) {
        if (std::size_t(kindLooks[index].kind) != index)
            return false;
    }
    return true;
}
static_assert(inKindOrder());

const KindLook& lookOf(const SidebarItem& item)
{
    return kindLooks[std::size_t(item.kind)];
}

} // namespace

size_t qHash(const SidebarItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, int(item.kind), item.tagText);
}

QString kindName(const SidebarItem& item)
{
    return QString::fromLatin1(lookOf(item).name);
}

QString title(const SidebarItem& item)
{
    const char* key = lookOf(item).titleKey;
    return key ? QVLocalized(QString::fromLatin1(key)) : item.tagText;
}

QString symbol(const SidebarItem& item)
{
    return QString::fromLatin1(lookOf(item).symbol);
}

QString sectionTitle(const SidebarItem& item)
{
    return QVLocalized(QString::fromLatin1(lookOf(item).sectionKey));
}

ProjectLibraryScope scope(const SidebarItem& item)
{
    switch (item.kind) {
    case SidebarItem::Kind::actionDriven:
        return ProjectLibraryScope::captureMode(CaptureMode::actionDriven);
    case SidebarItem::Kind::screenRecording:
        return ProjectLibraryScope::captureMode(CaptureMode::screenRecording);
    case SidebarItem::Kind::allProjects:
    case SidebarItem::Kind::history:
        return ProjectLibraryScope::all();
    case SidebarItem::Kind::tag:
        break;
    }
    return ProjectLibraryScope::tag(item.tagText);
}

CaptureMode captureMode(const SidebarItem& item)
{
    return item.kind == SidebarItem::Kind::screenRecording ? CaptureMode::screenRecording : CaptureMode::actionDriven;
}

bool showsCount(const SidebarItem& item)
{
    return item.kind != SidebarItem::Kind::allProjects && item.kind != SidebarItem::Kind::history;
}

} // namespace qv
