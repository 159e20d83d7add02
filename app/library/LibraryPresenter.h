#pragma once

#include "CaptureCoordinator.h"
#include "SessionSummary.h"
#include "PermissionKind.h"
#include "SidebarItem.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

class LibraryModel;
class LibraryUIState;
class PermissionsService;

// What the library view asks of its owner. An action left empty does nothing.
struct LibraryActions {
    std::function<void()> newCapture{};
    std::function<void(const SessionSummary&)> openSession{};
    std::function<void(const SessionSummary&)> exportProject{};
    std::function<void()> openSettings{};
    std::function<void()> reopenWizard{};
    std::function<void()> checkForUpdates{};
    std::function<void()> sendFeedback{};
    std::function<void()> revealStorage{};
    std::function<void()> showAbout{};
    // Whether a session is open in an editor or under capture; such a session is never deleted
    // from the library, since its editor or the capture would go on writing into a removed folder.
    std::function<bool(const QUuid&)> isBusy{};
};

// The state of the capture engine as the library shows it: the sidebar's status row and the
// session that is not an interrupted draft while it is being captured.
struct LibraryCaptureStatus {
    CaptureCoordinator::State state = CaptureCoordinator::State::idle;
    int stepCount = 0;
    std::optional<QUuid> sessionID{};
    bool operator==(const LibraryCaptureStatus&) const = default;

    static LibraryCaptureStatus of(const CaptureCoordinator& coordinator);
};

// A notice above the sessions: a missing permission or interrupted drafts.
struct LibraryNotice {
    enum class Kind { permission, drafts, fileWork };
    Kind kind = Kind::permission;
    QString systemImage{};
    QString title{};
    QString message{};
    QString actionTitle{};
    std::optional<PermissionKind> permission{}; // the permission a permission notice asks for
    bool operator==(const LibraryNotice&) const = default;
};

// What the detail column shows below its notices: nothing while the library is first read.
enum class LibraryContent { loading, firstUse, sessions, noMatch, scopeEmpty };

// An empty state of the detail column, with which of its two buttons it offers.
struct LibraryEmptyState {
    QString systemImage{};
    QString title{};
    QString message{};
    bool offersCapture = false; // "library.empty.action", starting a new capture
    bool offersExample = false; // "library.empty.example", opening the example guide
    int minimumHeight = 220;
    bool operator==(const LibraryEmptyState&) const = default;
};

struct SidebarRow {
    SidebarItem item{};
    QString title{};
    std::optional<int> count{};
    bool isSelected = false;
};

struct SidebarSection {
    QString title{};
    std::vector<SidebarRow> rows{};
};

// The rules of the library view without its widgets: the sidebar's sections, counts and tag
// deletion, the detail's title, count line, notices, content and filtered sessions, the state of
// each card, and what every action of a card, row, notice or empty state does. Its own state is the
// view's: the selected session, the error of the last failed example installation and whether the
// application menu is open. Every change of what it answers is announced by one of its signals.
//
// GUI thread only.
class LibraryPresenter : public QObject {
    Q_OBJECT

public:
    LibraryPresenter(LibraryModel& library, LibraryUIState& state, PermissionsService& permissions,
                     LibraryActions actions, QObject* parent = nullptr);

    LibraryModel& library() const { return m_library; }
    LibraryUIState& state() const { return m_state; }
    PermissionsService& permissions() const { return m_permissions; }
    const LibraryActions& actions() const { return m_actions; }

    // The capture engine's state; the owner follows the engine with it.
    const LibraryCaptureStatus& captureStatus() const { return m_captureStatus; }
    void setCaptureStatus(const LibraryCaptureStatus& status);
    // Keeps the status equal to the coordinator's from now on.
    void follow(const CaptureCoordinator& coordinator);

    // Sidebar.
    std::vector<SidebarSection> sidebarSections() const;
    // The number of sessions the item lists, whatever the search text; none while the library is
    // first read.
    std::optional<int> sessionCount(const SidebarItem& item) const;
    void select(const SidebarItem& item);
    // Removes the tag from every session and leaves a selection of that tag that no longer exists.
    void deleteTag(const QString& tag);
    // After a tag was removed: when the selection is that tag (letter case ignored) and the library
    // has no such tag any more, selects all projects.
    void leaveDeletedTagSelectionIfNeeded(const QString& tag);

    // Detail.
    QString headerTitle() const;
    QString subtitle() const;
    // Both are kept until the library, the selection or the search changes, so that the several
    // questions one change raises filter the library once.
    const std::vector<const SessionSummary*>& scopedSessions() const;
    const std::vector<const SessionSummary*>& filteredSessions() const;
    // Every tag of the library (LibraryModel::allTags), kept until the library changes.
    const QStringList& knownTags() const;
    std::optional<LibraryNotice> permissionNotice() const;
    std::optional<LibraryNotice> draftNotice() const;
    // The library's file work while it runs: what, how far, how many wait; its action stops it.
    std::optional<LibraryNotice> fileWorkNotice() const;
    std::vector<SessionSummary> drafts() const;
    LibraryContent content() const;
    // The empty state of a content that is neither the sessions nor their loading.
    LibraryEmptyState emptyState(LibraryContent content) const;
    // The notice's button: asks for the permission, or opens the first draft.
    void performNoticeAction(const LibraryNotice& notice);
    void newCapture();
    // Installs the example guide when missing and opens it; a failure becomes exampleInstallError.
    void openExampleProject();
    const std::optional<QString>& exampleInstallError() const { return m_exampleInstallError; }
    void clearExampleInstallError();

    // Each session as a card or row shows it.
    std::optional<QUuid> activeSessionID() const;
    bool isInterrupted(const SessionSummary& session) const;
    bool isNewest(const SessionSummary& session) const;
    // Whether the library may change or delete the session: not while an editor or the capture
    // holds it, since their next save would undo the change or write into a removed folder.
    bool canChange(const SessionSummary& session) const;
    const std::optional<QUuid>& selectedSessionID() const { return m_selectedSessionID; }

    // The actions of a card or row.
    void selectSession(const QUuid& id);
    void openSession(const SessionSummary& session);
    void exportProject(const SessionSummary& session);
    void reveal(const SessionSummary& session);
    // Removes the session from the library at once (a busy session is left alone); a failure is not
    // reported and the library is reloaded in any case.
    void deleteSession(const SessionSummary& session);
    void duplicate(const SessionSummary& session);
    void rename(const QUuid& id, const QString& name);
    void addTag(const QUuid& id, const QString& tag);
    void removeTag(const QUuid& id, const QString& tag);
    void keepDraft(const QUuid& id);
    void togglePinned(const QUuid& id);

    // The application menu: whether its popover is up, and its commands, each closing it first.
    bool isShowingAppMenu() const { return m_isShowingAppMenu; }
    void setShowingAppMenu(bool showing);
    enum class AppMenuCommand { settings, permissions, checkForUpdates, feedback, revealProjects, about };
    void perform(AppMenuCommand command);
    // The version line of the application menu: "about.version" with the application's version,
    // empty when it has none.
    static QString versionString();

Q_SIGNALS:
    // The sidebar's rows, counts or selection changed.
    void sidebarChanged();
    // Anything the detail column shows changed (sessions, selection, search, presentation,
    // permissions, the capture's session).
    void detailChanged();
    void captureStatusChanged();
    void selectedSessionChanged();
    void exampleInstallErrorChanged();
    void appMenuChanged();
    void fileWorkChanged();

private:
    static void call(const std::function<void()>& action);
    bool canChange(const QUuid& id) const;

    LibraryModel& m_library;
    LibraryUIState& m_state;
    PermissionsService& m_permissions;
    const LibraryActions m_actions;
    LibraryCaptureStatus m_captureStatus;
    std::optional<QUuid> m_selectedSessionID;
    std::optional<QString> m_exampleInstallError;
    bool m_isShowingAppMenu = false;
    mutable std::optional<std::vector<const SessionSummary*>> m_scoped;
    mutable std::optional<std::vector<const SessionSummary*>> m_filtered;
    mutable std::optional<QStringList> m_knownTags;
};

} // namespace qv
