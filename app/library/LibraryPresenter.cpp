#include "LibraryPresenter.h"

#include "LibraryFilter.h"
#include "LibraryModel.h"
#include "LibraryUIState.h"
#include "PermissionsService.h"
#include "QVLocalized.h"
#include "UnicodeText.h"
#include "common/ErrorText.h"

#include <QCoreApplication>

namespace qv {

namespace {

struct PermissionNoticeKeys {
    PermissionKind kind;
    const char* title;
    const char* message;
};

constexpr std::array permissionNoticeKeys{
    PermissionNoticeKeys{PermissionKind::screenRecording, "permission.notice.screenRecording.title",
                         "permission.notice.screenRecording.message"},
    PermissionNoticeKeys{PermissionKind::accessibility, "permission.notice.accessibility.title",
                         "permission.notice.accessibility.message"},
    PermissionNoticeKeys{PermissionKind::inputMonitoring, "permission.notice.inputMonitoring.title",
                         "permission.notice.inputMonitoring.message"},
};


} // namespace

LibraryCaptureStatus LibraryCaptureStatus::of(const CaptureCoordinator& coordinator)
{
    LibraryCaptureStatus status{.state = coordinator.state(), .stepCount = coordinator.stepCount()};
    if (coordinator.session())
        status.sessionID = coordinator.session()->id;
    return status;
}

LibraryPresenter::LibraryPresenter(LibraryModel& library, LibraryUIState& state, PermissionsService& permissions,
                                   LibraryActions actions, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_state(state)
    , m_permissions(permissions)
    , m_actions(std::move(actions))
{
    connect(&m_library.fileWork(), &FileWorkQueue::progressChanged, this, &LibraryPresenter::fileWorkChanged);
    connect(&m_library, &LibraryModel::sessionsChanged, this, [this] {
        m_knownTags.reset();
        m_scoped.reset();
        m_filtered.reset();
        Q_EMIT sidebarChanged();
        Q_EMIT detailChanged();
    });
    connect(&m_state, &LibraryUIState::selectionChanged, this, [this] {
        m_scoped.reset();
        m_filtered.reset();
        Q_EMIT sidebarChanged();
        Q_EMIT detailChanged();
    });
    connect(&m_state, &LibraryUIState::searchTextChanged, this, [this] {
        m_filtered.reset();
        Q_EMIT detailChanged();
    });
    connect(&m_state, &LibraryUIState::viewModeChanged, this, &LibraryPresenter::detailChanged);
    connect(&m_permissions, &PermissionsService::statusesChanged, this, &LibraryPresenter::detailChanged);
}

void LibraryPresenter::call(const std::function<void()>& action)
{
    if (action)
        action();
}

void LibraryPresenter::setCaptureStatus(const LibraryCaptureStatus& status)
{
    if (status == m_captureStatus)
        return;
    const std::optional<QUuid> activeBefore = activeSessionID();
    m_captureStatus = status;
    Q_EMIT captureStatusChanged();
    if (activeSessionID() != activeBefore)
        Q_EMIT detailChanged();
}

void LibraryPresenter::follow(const CaptureCoordinator& coordinator)
{
    auto update = [this, &coordinator] { setCaptureStatus(LibraryCaptureStatus::of(coordinator)); };
    connect(&coordinator, &CaptureCoordinator::stateChanged, this, update);
    connect(&coordinator, &CaptureCoordinator::stepCountChanged, this, update);
    connect(&coordinator, &CaptureCoordinator::sessionChanged, this, update);
    update();
}

// Sidebar.

std::vector<SidebarSection> LibraryPresenter::sidebarSections() const
{
    const SidebarItem& selected = m_state.selection();
    auto row = [&](const SidebarItem& item, std::optional<int> count) {
        return SidebarRow{item, title(item), count, item == selected};
    };
    std::vector<SidebarSection> sections;
    sections.push_back({sectionTitle(SidebarItem::actionDriven()),
                        {row(SidebarItem::actionDriven(), sessionCount(SidebarItem::actionDriven())),
                         row(SidebarItem::screenRecording(), sessionCount(SidebarItem::screenRecording()))}});
    sections.push_back({sectionTitle(SidebarItem::allProjects()),
                        {row(SidebarItem::allProjects(), std::nullopt), row(SidebarItem::history(), std::nullopt)}});
    // Tags and their counts once the whole library is known: a count never grows on screen.
    const auto tags = m_library.isLoaded() ? m_library.tagCounts() : std::vector<std::pair<QString, int>>();
    if (!tags.empty()) {
        SidebarSection tagSection{sectionTitle(SidebarItem::tag({})), {}};
        for (const auto& [tag, count] : tags)
            tagSection.rows.push_back(row(SidebarItem::tag(tag), count));
        sections.push_back(std::move(tagSection));
    }
    return sections;
}

std::optional<int> LibraryPresenter::sessionCount(const SidebarItem& item) const
{
    if (!m_library.isLoaded())
        return std::nullopt;
    return int(LibraryFilter::scopedSessions(m_library.sessions(), item).size());
}

void LibraryPresenter::select(const SidebarItem& item)
{
    m_state.setSelection(item);
}

void LibraryPresenter::deleteTag(const QString& tag)
{
    m_library.removeTagEverywhere(tag, [this](const QUuid& id) { return !canChange(id); });
    leaveDeletedTagSelectionIfNeeded(tag);
}

void LibraryPresenter::leaveDeletedTagSelectionIfNeeded(const QString& tag)
{
    const SidebarItem& selected = m_state.selection();
    if (!selected.isTag() || !UnicodeText::equalIgnoringCase(selected.tagText, tag))
        return;
    const QStringList remaining = m_library.allTags();
    const bool stillThere = std::any_of(remaining.begin(), remaining.end(), [&](const QString& each) {
        return UnicodeText::equalIgnoringCase(each, selected.tagText);
    });
    if (!stillThere)
        m_state.setSelection(SidebarItem::allProjects());
}

// Detail.

QString LibraryPresenter::headerTitle() const
{
    return title(m_state.selection());
}

QString LibraryPresenter::subtitle() const
{
    if (!m_library.isLoaded())
        return {};
    const std::size_t scoped = scopedSessions().size();
    if (m_state.searchText().isEmpty())
        return QVLocalizedPlural(QStringLiteral("library.count"), int(scoped));
    const std::size_t filtered = filteredSessions().size();
    return QVLocalizedPlural(QStringLiteral("library.countFiltered"), qsizetype(scoped), qsizetype(filtered),
                             qsizetype(scoped));
}

const std::vector<const SessionSummary*>& LibraryPresenter::scopedSessions() const
{
    if (!m_scoped)
        m_scoped = LibraryFilter::scopedSessions(m_library.sessions(), m_state.selection());
    return *m_scoped;
}

const std::vector<const SessionSummary*>& LibraryPresenter::filteredSessions() const
{
    if (!m_filtered)
        m_filtered = LibraryFilter::filteredSessions(scopedSessions(), m_state.searchText());
    return *m_filtered;
}

const QStringList& LibraryPresenter::knownTags() const
{
    if (!m_knownTags)
        m_knownTags = m_library.allTags();
    return *m_knownTags;
}

std::optional<LibraryNotice> LibraryPresenter::permissionNotice() const
{
    const PermissionStatuses& statuses = m_permissions.statuses();
    for (const PermissionNoticeKeys& keys : permissionNoticeKeys) {
        const auto status = statuses.find(keys.kind);
        if (status != statuses.end() && status->second == PermissionStatus::granted)
            continue;
        return LibraryNotice{.kind = LibraryNotice::Kind::permission,
                             .systemImage = QStringLiteral("exclamationmark.triangle"),
                             .title = QVLocalized(QString::fromLatin1(keys.title)),
                             .message = QVLocalized(QString::fromLatin1(keys.message)),
                             .actionTitle = QVLocalized(QStringLiteral("permission.notice.grant")),
                             .permission = keys.kind};
    }
    return std::nullopt;
}

std::vector<SessionSummary> LibraryPresenter::drafts() const
{
    std::vector<SessionSummary> drafts = m_library.interruptedDrafts();
    std::erase_if(drafts, [this](const SessionSummary& session) { return !isInterrupted(session); });
    return drafts;
}

std::optional<LibraryNotice> LibraryPresenter::draftNotice() const
{
    if (!m_library.isLoaded())
        return std::nullopt; // told once, for the whole library
    const std::vector<SessionSummary> found = drafts();
    if (found.empty())
        return std::nullopt;
    const QString message = found.size() == 1
        ? QVLocalizedPlural(QStringLiteral("library.draft.one"), found.front().captureCount, found.front().name,
                            found.front().captureCount)
        : QVLocalizedPlural(QStringLiteral("library.draft.many"), int(found.size()));
    return LibraryNotice{.kind = LibraryNotice::Kind::drafts,
                         .systemImage = QStringLiteral("exclamationmark.arrow.circlepath"),
                         .title = QVLocalized(QStringLiteral("library.draft.title")),
                         .message = message,
                         .actionTitle = QVLocalized(QStringLiteral("library.draft.open"))};
}

std::optional<LibraryNotice> LibraryPresenter::fileWorkNotice() const
{
    const std::optional<FileWorkQueue::Progress> progress = m_library.fileWork().progress();
    if (!progress)
        return std::nullopt;
    const int percent = int(progress->done * 100);
    const QString message = progress->waiting > 0
        ? QVLocalizedPlural(QStringLiteral("library.fileWork.progressWaiting"), progress->waiting, percent,
                            progress->waiting)
        : QVLocalized(QStringLiteral("library.fileWork.progress"), percent);
    return LibraryNotice{.kind = LibraryNotice::Kind::fileWork,
                         .systemImage = QStringLiteral("hourglass"),
                         .title = progress->title,
                         .message = message,
                         .actionTitle = QVLocalized(QStringLiteral("common.cancel"))};
}

LibraryContent LibraryPresenter::content() const
{
    if (!m_library.isLoaded())
        // The newest guides show while the rest is read; neither an empty scope nor "no match" is
        // known before the end.
        return filteredSessions().empty() ? LibraryContent::loading : LibraryContent::sessions;
    if (m_library.sessions().empty())
        return LibraryContent::firstUse;
    if (!scopedSessions().empty() || !m_state.searchText().isEmpty())
        return filteredSessions().empty() ? LibraryContent::noMatch : LibraryContent::sessions;
    return LibraryContent::scopeEmpty;
}

LibraryEmptyState LibraryPresenter::emptyState(LibraryContent content) const
{
    switch (content) {
    case LibraryContent::firstUse:
        return {.systemImage = QStringLiteral("cursorarrow.click.badge.clock"),
                .title = QVLocalized(QStringLiteral("library.empty.title")),
                .message = QVLocalized(QStringLiteral("library.empty.message")),
                .offersCapture = m_permissions.canCapture(),
                .offersExample = true,
                .minimumHeight = 280};
    case LibraryContent::noMatch:
        return {.systemImage = QStringLiteral("magnifyingglass"),
                .title = QVLocalized(QStringLiteral("library.noMatch.title")),
                .message = QVLocalized(QStringLiteral("library.noMatch.message"))};
    case LibraryContent::scopeEmpty:
    case LibraryContent::sessions:
    case LibraryContent::loading:
        break;
    }
    const SidebarItem& selected = m_state.selection();
    const bool isCaptureMode =
        selected.kind == SidebarItem::Kind::actionDriven || selected.kind == SidebarItem::Kind::screenRecording;
    return {.systemImage = symbol(selected),
            .title = QVLocalized(QStringLiteral("library.scopeEmpty.title")),
            .message = QVLocalized(QStringLiteral("library.scopeEmpty.message")),
            .offersCapture = isCaptureMode && m_permissions.canCapture()};
}

void LibraryPresenter::performNoticeAction(const LibraryNotice& notice)
{
    if (notice.kind == LibraryNotice::Kind::permission) {
        if (notice.permission)
            m_permissions.request(*notice.permission);
        return;
    }
    if (notice.kind == LibraryNotice::Kind::fileWork) {
        m_library.fileWork().cancelCurrent();
        return;
    }
    const std::vector<SessionSummary> found = drafts();
    if (!found.empty())
        openSession(found.front());
}

void LibraryPresenter::newCapture()
{
    call(m_actions.newCapture);
}

void LibraryPresenter::openExampleProject()
{
    try {
        openSession(SessionSummary::of(m_library.installExampleProject()));
    } catch (const std::exception& error) {
        m_exampleInstallError = errorText(error);
        Q_EMIT exampleInstallErrorChanged();
    }
}

void LibraryPresenter::clearExampleInstallError()
{
    if (!m_exampleInstallError)
        return;
    m_exampleInstallError.reset();
    Q_EMIT exampleInstallErrorChanged();
}

// Cards and rows.

std::optional<QUuid> LibraryPresenter::activeSessionID() const
{
    if (m_captureStatus.state == CaptureCoordinator::State::idle)
        return std::nullopt;
    return m_captureStatus.sessionID;
}

bool LibraryPresenter::isInterrupted(const SessionSummary& session) const
{
    return !session.isFinished && session.id != activeSessionID();
}

bool LibraryPresenter::isNewest(const SessionSummary& session) const
{
    const auto& sessions = m_library.sessions();
    return !sessions.empty() && sessions.front().id == session.id;
}

bool LibraryPresenter::canChange(const SessionSummary& session) const
{
    return canChange(session.id);
}

bool LibraryPresenter::canChange(const QUuid& id) const
{
    return !(m_actions.isBusy && m_actions.isBusy(id)) && id != activeSessionID();
}

void LibraryPresenter::selectSession(const QUuid& id)
{
    if (m_selectedSessionID == id)
        return;
    m_selectedSessionID = id;
    Q_EMIT selectedSessionChanged();
}

void LibraryPresenter::openSession(const SessionSummary& session)
{
    if (m_actions.openSession)
        m_actions.openSession(session);
}

void LibraryPresenter::exportProject(const SessionSummary& session)
{
    if (m_actions.exportProject)
        m_actions.exportProject(session);
}

void LibraryPresenter::reveal(const SessionSummary& session)
{
    m_library.revealInFinder(session);
}

void LibraryPresenter::deleteSession(const SessionSummary& session)
{
    if (!canChange(session))
        return;
    if (m_selectedSessionID == session.id) {
        m_selectedSessionID.reset();
        Q_EMIT selectedSessionChanged();
    }
    try {
        m_library.store().deleteSession(session.id);
    } catch (const std::exception&) {
        // The reload shows whatever is left.
    }
    m_library.reloadAfterDeleting(session.id);
}

void LibraryPresenter::duplicate(const SessionSummary& session)
{
    m_library.duplicate(session);
}

void LibraryPresenter::rename(const QUuid& id, const QString& name)
{
    if (canChange(id))
        m_library.rename(id, name);
}

void LibraryPresenter::addTag(const QUuid& id, const QString& tag)
{
    if (canChange(id))
        m_library.addTag(tag, id);
}

void LibraryPresenter::removeTag(const QUuid& id, const QString& tag)
{
    if (!canChange(id))
        return;
    m_library.removeTag(tag, id);
    leaveDeletedTagSelectionIfNeeded(tag);
}

void LibraryPresenter::keepDraft(const QUuid& id)
{
    if (canChange(id))
        m_library.keepDraft(id);
}

void LibraryPresenter::togglePinned(const QUuid& id)
{
    if (canChange(id))
        m_library.togglePinned(id);
}

// Application menu.

void LibraryPresenter::setShowingAppMenu(bool showing)
{
    if (m_isShowingAppMenu == showing)
        return;
    m_isShowingAppMenu = showing;
    Q_EMIT appMenuChanged();
}

void LibraryPresenter::perform(AppMenuCommand command)
{
    setShowingAppMenu(false);
    switch (command) {
    case AppMenuCommand::settings:
        call(m_actions.openSettings);
        break;
    case AppMenuCommand::permissions:
        call(m_actions.reopenWizard);
        break;
    case AppMenuCommand::checkForUpdates:
        call(m_actions.checkForUpdates);
        break;
    case AppMenuCommand::feedback:
        call(m_actions.sendFeedback);
        break;
    case AppMenuCommand::revealProjects:
        call(m_actions.revealStorage);
        break;
    case AppMenuCommand::about:
        call(m_actions.showAbout);
        break;
    }
}

QString LibraryPresenter::versionString()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QString() : QVLocalized(QStringLiteral("about.version"), version);
}

} // namespace qv
