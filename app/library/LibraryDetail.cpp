#include "LibraryDetail.h"

#include "LibraryModel.h"
#include "LibraryUIState.h"
#include "QVDesignSystem.h"
#include "QVLocalized.h"
#include "SessionCollectionView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qv {

namespace {

QVEmptyStateContent emptyStateContent(const LibraryEmptyState& state, LibraryPresenter& presenter)
{
    QVEmptyStateContent content{.systemImage = state.systemImage, .title = state.title, .message = state.message};
    if (state.offersCapture) {
        content.actionTitle = QVLocalized(QStringLiteral("library.empty.action"));
        content.action = [&presenter] { presenter.newCapture(); };
    }
    if (state.offersExample) {
        content.secondaryActionTitle = QVLocalized(QStringLiteral("library.empty.example"));
        content.secondaryAction = [&presenter] { presenter.openExampleProject(); };
    }
    return content;
}

} // namespace

LibraryDetail::LibraryDetail(LibraryPresenter& presenter, QWidget* parent)
    : QScrollArea(parent)
    , m_presenter(presenter)
    , m_title(new QVLabel(QString(), QVFont::paneTitle(), QVColor::text))
    , m_subtitle(new QVLabel(QString(), QVFont::text(11.5, QFont::Normal), QVColor::textSecondary))
{
    setObjectName(QStringLiteral("library.detail"));
    setFrameShape(QFrame::NoFrame);
    // The guides take the keyboard and scroll themselves into view; the area is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_actions = SessionItemActions{
        .select = [this](const SessionSummary& session) { m_presenter.selectSession(session.id); },
        .open = [this](const SessionSummary& session) { m_presenter.openSession(session); },
        .exportProject = [this](const SessionSummary& session) { m_presenter.exportProject(session); },
        .reveal = [this](const SessionSummary& session) { m_presenter.reveal(session); },
        .remove = [this](const SessionSummary& session) { m_presenter.deleteSession(session); },
        .duplicate = [this](const SessionSummary& session) { m_presenter.duplicate(session); },
        .rename = [this](const SessionSummary& session, const QString& name) { m_presenter.rename(session.id, name); },
        .addTag = [this](const SessionSummary& session, const QString& tag) { m_presenter.addTag(session.id, tag); },
        .removeTag = [this](const SessionSummary& session, const QString& tag) { m_presenter.removeTag(session.id, tag); },
        .keepDraft = [this](const SessionSummary& session) { m_presenter.keepDraft(session.id); },
        .togglePin = [this](const SessionSummary& session) { m_presenter.togglePinned(session.id); },
    };
    m_sessions = new SessionCollectionView(m_actions, [this](const SessionSummary& session) { return itemFor(session); });

    auto* content = new QVSurface({QVColor::card});
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    m_title->setObjectName(QStringLiteral("library.title"));
    m_subtitle->setObjectName(QStringLiteral("library.count"));
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(makeViewModePicker(), 0, Qt::AlignTop);
    m_column->addLayout(header);
    m_column->addWidget(m_sessions);
    m_column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);

    connect(&m_presenter, &LibraryPresenter::detailChanged, this, &LibraryDetail::refresh);
    connect(&m_presenter, &LibraryPresenter::fileWorkChanged, this, &LibraryDetail::refreshNotices);
    connect(&m_presenter, &LibraryPresenter::selectedSessionChanged, m_sessions,
            [this] { m_sessions->setSelectedSession(m_presenter.selectedSessionID()); });
    connect(&m_presenter.library(), &LibraryModel::thumbnailReady, m_sessions, &SessionCollectionView::refreshThumbnail);
    refresh();
}

QWidget* LibraryDetail::makeViewModePicker()
{
    const std::pair<LibraryViewMode, std::pair<const char*, const char*>> modes[] = {
        {LibraryViewMode::grid, {"square.grid.2x2", "library.view.grid"}},
        {LibraryViewMode::list, {"list.bullet", "library.view.list"}},
    };
    std::vector<QVSegmentedControl::Segment> segments;
    for (const auto& [mode, look] : modes)
        segments.push_back({.title = QString(), .symbol = QString::fromLatin1(look.first),
                            .label = QVLocalized(QString::fromLatin1(look.second))});
    m_viewModes = new QVSegmentedControl(segments);
    m_viewModes->setObjectName(QStringLiteral("library.viewMode"));
    m_viewModes->setAccessibleName(QVLocalized(QStringLiteral("library.view.list")));
    m_viewModes->setFixedWidth(72);
    for (const auto& [mode, look] : modes)
        m_viewModes->segment(int(mode))->setObjectName(QStringLiteral("library.viewMode.") + toString(mode));
    connect(m_viewModes, &QVSegmentedControl::activated, this,
            [this](int index) { m_presenter.state().setViewMode(LibraryViewMode(index)); });
    return m_viewModes;
}

QAbstractButton* LibraryDetail::viewModeButton(LibraryViewMode mode) const
{
    return m_viewModes->segment(int(mode));
}

SessionItem LibraryDetail::itemFor(const SessionSummary& session) const
{
    return SessionItem{.session = session,
                       .thumbnail = m_presenter.library().thumbnail(session),
                       .isSelected = m_presenter.selectedSessionID() == session.id,
                       .isNewest = m_presenter.isNewest(session),
                       .isInterrupted = m_presenter.isInterrupted(session),
                       .canChange = m_presenter.canChange(session),
                       .knownTags = m_knownTags};
}

void LibraryDetail::refresh()
{
    m_title->setText(m_presenter.headerTitle());
    m_subtitle->setText(m_presenter.subtitle());
    m_viewModes->setCurrentIndex(int(m_presenter.state().viewMode()));
    refreshNotices();
    refreshContent();
}

template <class Widget>
void LibraryDetail::retire(Widget*& widget)
{
    if (!widget)
        return;
    // Its own button may be what changed the library: it goes once that click is over.
    widget->hide();
    m_column->removeWidget(widget);
    widget->deleteLater();
    widget = nullptr;
}

void LibraryDetail::refreshNotices()
{
    // A notice is made again only when what it says changed, so that a button under the pointer
    // is not replaced at every change of the library.
    auto place = [this](QVNotice*& widget, std::optional<LibraryNotice>& shown, std::optional<LibraryNotice> wanted,
                        int position, const char* name) {
        if (wanted == shown)
            return;
        // The same work further on: only its message changes, the button stays under the pointer.
        if (widget && wanted && shown && wanted->kind == shown->kind && wanted->title == shown->title) {
            widget->setMessage(wanted->message);
            shown = wanted;
            return;
        }
        retire(widget);
        shown = wanted;
        if (!wanted)
            return;
        widget = new QVNotice(wanted->systemImage, wanted->title, wanted->message, wanted->actionTitle,
                              [this, notice = *wanted] { m_presenter.performNoticeAction(notice); });
        widget->setObjectName(QString::fromLatin1(name));
        m_column->insertWidget(position, widget);
    };
    place(m_permissionNotice, m_shownPermissionNotice, m_presenter.permissionNotice(), 1, "library.permissionNotice");
    place(m_draftNotice, m_shownDraftNotice, m_presenter.draftNotice(), m_permissionNotice ? 2 : 1,
          "library.draftNotice");
    place(m_fileWorkNotice, m_shownFileWorkNotice, m_presenter.fileWorkNotice(),
          1 + (m_permissionNotice ? 1 : 0) + (m_draftNotice ? 1 : 0), "library.fileWorkNotice");
}

void LibraryDetail::refreshContent()
{
    const LibraryContent content = m_presenter.content();
    if (content == LibraryContent::sessions) {
        retire(m_emptyState);
        m_shownEmptyState.reset();
        m_knownTags = m_presenter.knownTags();
        m_sessions->setSessions(m_presenter.filteredSessions(), m_presenter.state().viewMode());
        m_sessions->setSelectedSession(m_presenter.selectedSessionID());
        m_sessions->show();
        return;
    }
    m_sessions->setSessions({}, m_presenter.state().viewMode());
    m_sessions->hide();
    if (content == LibraryContent::loading) {
        retire(m_emptyState);
        m_shownEmptyState.reset();
        return;
    }
    const LibraryEmptyState wanted = m_presenter.emptyState(content);
    if (m_shownEmptyState == wanted)
        return;
    retire(m_emptyState);
    m_shownEmptyState = wanted;
    m_emptyState = new QVEmptyState(emptyStateContent(wanted, m_presenter));
    m_emptyState->setObjectName(QStringLiteral("library.emptyState"));
    m_emptyState->setMinimumHeight(wanted.minimumHeight);
    m_column->insertWidget(m_column->indexOf(m_sessions), m_emptyState, 1);
}

} // namespace qv
