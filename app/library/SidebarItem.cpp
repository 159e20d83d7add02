#include "SidebarItem.h"

#include "QVLocalized.h"

namespace qv {

const std::array<SidebarItem, 4>& SidebarItem::fixedItems()
{
    static const std::array<SidebarItem, 4> items{actionDriven(), screenRecording(), allProjects(), history()};
    return items;
}

size_t qHash(const SidebarItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, int(item.kind), item.tagText);
}

QString kindName(const SidebarItem& item)
{
    switch (item.kind) {
    case SidebarItem::Kind::actionDriven:
        return QStringLiteral("actionDriven");
    case SidebarItem::Kind::screenRecording:
        return QStringLiteral("screenRecording");
    case SidebarItem::Kind::allProjects:
        return QStringLiteral("allProjects");
    case SidebarItem::Kind::history:
        return QStringLiteral("history");
    case SidebarItem::Kind::tag:
        break;
    }
    return QStringLiteral("tag");
}

QString title(const SidebarItem& item)
{
    switch (item.kind) {
    case SidebarItem::Kind::actionDriven:
        return QVLocalized(QStringLiteral("scope.actionDriven"));
    case SidebarItem::Kind::screenRecording:
        return QVLocalized(QStringLiteral("scope.screenRecording"));
    case SidebarItem::Kind::allProjects:
        return QVLocalized(QStringLiteral("scope.allProjects"));
    case SidebarItem::Kind::history:
        return QVLocalized(QStringLiteral("scope.history"));
    case SidebarItem::Kind::tag:
        break;
    }
    return item.tagText;
}

QString symbol(const SidebarItem& item)
{
    switch (item.kind) {
    case SidebarItem::Kind::actionDriven:
        return QStringLiteral("cursorarrow.click");
    case SidebarItem::Kind::screenRecording:
        return QStringLiteral("video");
    case SidebarItem::Kind::allProjects:
        return QStringLiteral("folder");
    case SidebarItem::Kind::history:
        return QStringLiteral("clock");
    case SidebarItem::Kind::tag:
        break;
    }
    return QStringLiteral("tag");
}

QString sectionTitle(const SidebarItem& item)
{
    switch (item.kind) {
    case SidebarItem::Kind::actionDriven:
    case SidebarItem::Kind::screenRecording:
        return QVLocalized(QStringLiteral("sidebar.capture"));
    case SidebarItem::Kind::allProjects:
    case SidebarItem::Kind::history:
        return QVLocalized(QStringLiteral("sidebar.library"));
    case SidebarItem::Kind::tag:
        break;
    }
    return QVLocalized(QStringLiteral("sidebar.tags"));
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
