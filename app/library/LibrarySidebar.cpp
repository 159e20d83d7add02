#include "LibrarySidebar.h"

#include "AppMenuPanel.h"
#include "LibraryUIState.h"
#include "QVDesignSystem.h"
#include "QVElidingLabel.h"
#include "QVLocalized.h"
#include "QVStatusDot.h"

#include <QLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// The popover of the application menu: closes on a click outside (that click does nothing else,
// so the settings button closes an open menu rather than opening it again) and reports its closing.
// A popup menu for screen readers, named as its button.
class AppMenuPopup : public QWidget {
    Q_OBJECT
public:
    AppMenuPopup(QWidget* parent, const QString& name, std::function<void()> closed)
        : QWidget(parent, Qt::Popup)
        , m_closed(std::move(closed))
    {
        setAttribute(Qt::WA_NoMouseReplay);
        setObjectName(QStringLiteral("library.appMenuPopup"));
        setAccessibleName(name);
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
};

// A sidebar row whose content spans its width, so that a count or a chevron sits at the trailing edge.
QVSidebarRow* spanning(QVSidebarRow* row)
{
    row->layout()->setAlignment(row->content(), Qt::AlignVCenter);
    return row;
}

QWidget* padded(QWidget* content, int horizontal, int vertical)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(content);
    return holder;
}

} // namespace

LibrarySidebar::LibrarySidebar(LibraryPresenter& presenter, QWidget* parent)
    : QWidget(parent)
    , m_presenter(presenter)
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("library.sidebar"));
    setMinimumWidth(180);
    setMaximumWidth(260);
    m_listLayout->setContentsMargins(8, 8, 8, 8);
    m_listLayout->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows are the keyboard's stops, not the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_list);
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll, 1);
    // The first rows are made before the footer, so that Tab reaches them first, as the eye does.
    refreshRows();
    column->addWidget(makeFooter());

    connect(&m_presenter, &LibraryPresenter::sidebarChanged, this, &LibrarySidebar::refreshRows);
    connect(&m_presenter, &LibraryPresenter::captureStatusChanged, this, &LibrarySidebar::refreshCaptureStatus);
    connect(&m_presenter, &LibraryPresenter::appMenuChanged, this, &LibrarySidebar::refreshAppMenu);
    refreshCaptureStatus();
    refreshAppMenu();
}

QSize LibrarySidebar::sizeHint() const
{
    const QSize content = QWidget::sizeHint();
    return {std::clamp(content.width(), idealWidth, maximumWidth()), content.height()};
}

QVSidebarRow* LibrarySidebar::row(const SidebarItem& item) const
{
    for (const Row& each : m_rows) {
        if (each.item == item)
            return each.widget;
    }
    return nullptr;
}

QString LibrarySidebar::countText(const SidebarItem& item) const
{
    for (const Row& each : m_rows) {
        if (each.item == item)
            return each.count ? each.count->text() : QString();
    }
    return {};
}

QStringList LibrarySidebar::sectionTitles() const
{
    return m_sectionTitles;
}

void LibrarySidebar::refreshRows()
{
    const std::vector<SidebarSection> sections = m_presenter.sidebarSections();
    std::vector<SidebarItem> wanted;
    for (const SidebarSection& section : sections) {
        for (const SidebarRow& row : section.rows)
            wanted.push_back(row.item);
    }
    const bool sameRows = std::equal(wanted.begin(), wanted.end(), m_rows.begin(), m_rows.end(),
                                     [](const SidebarItem& item, const Row& row) { return item == row.item; });
    if (!sameRows) {
        rebuildRows(sections);
        return;
    }
    // The same rows: only counts and the selection change, and the row under the pointer keeps
    // its hover.
    std::size_t index = 0;
    for (const SidebarSection& section : sections) {
        for (const SidebarRow& row : section.rows) {
            Row& shown = m_rows[index++];
            shown.widget->setSelected(row.isSelected);
            if (shown.count)
                shown.count->setText(row.count ? QLocale().toString(*row.count) : QString());
        }
    }
}

void LibrarySidebar::rebuildRows(const std::vector<SidebarSection>& sections)
{
    // A row may be in the middle of reporting its click or menu: old rows go when control returns.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_rows.clear();
    m_sectionTitles.clear();
    for (const SidebarSection& section : sections) {
        auto* header = new QVSectionLabel(section.title);
        header->setContentsMargins(12, m_sectionTitles.isEmpty() ? 0 : 12, 12, 4);
        // Never less than its text needs: when the rows outgrow the sidebar, its scroll area
        // squeezes every item to its minimum before it scrolls.
        header->setMinimumHeight(std::max(18, header->minimumSizeHint().height()));
        m_listLayout->addWidget(header);
        m_sectionTitles.append(section.title);
        for (const SidebarRow& row : section.rows) {
            auto* content = new QWidget;
            auto* line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            if (row.item.isTag()) {
                line->addWidget(new QVTagIcon(row.item.tagText));
            } else {
                auto* icon = new QVSymbolView(symbol(row.item), 13, QVColor::textSecondary);
                icon->setFixedSize(18, 18);
                line->addWidget(icon);
            }
            line->addWidget(new QVElidingLabel(row.title, QVFont::nav(), QVColor::text, Qt::ElideRight), 1);
            line->addSpacing(8);
            QVLabel* count = nullptr;
            if (showsCount(row.item)) {
                count = new QVLabel(row.count ? QLocale().toString(*row.count) : QString(), QVFont::meta(),
                                    QVColor::textMuted);
                line->addWidget(count);
            }
            auto* widget = spanning(new QVSidebarRow(content, 30));
            widget->setObjectName(QStringLiteral("library.sidebar.") + kindName(row.item));
            widget->setAccessibleName(row.title);
            widget->setSelected(row.isSelected);
            const SidebarItem item = row.item;
            connect(widget, &QVSidebarRow::clicked, this, [this, item] { m_presenter.select(item); });
            if (item.isTag()) {
                widget->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, tag = item.tagText](QPoint at) {
                    tagMenu(tag)->popup(widget->mapToGlobal(at));
                });
            }
            m_listLayout->addWidget(widget);
            m_rows.push_back({item, widget, count});
        }
    }
    m_listLayout->addStretch(1);
    placeRowsInTabOrder();
}

void LibrarySidebar::placeRowsInTabOrder()
{
    if (!m_appMenuButton)
        return; // the first rows, made before the footer, stand in order already
    // Rows made later join the window's Tab order at its end; Tab goes through them where they
    // show: after what comes before the sidebar and before the settings button below them.
    const auto isRow = [this](const QWidget* widget) { return m_list->isAncestorOf(widget); };
    QWidget* previous = nullptr;
    for (QWidget* at = m_appMenuButton->previousInFocusChain(); at != m_appMenuButton; at = at->previousInFocusChain()) {
        if (at->focusPolicy() != Qt::NoFocus && !isRow(at)) {
            previous = at;
            break;
        }
    }
    for (const Row& row : m_rows) {
        if (previous)
            QWidget::setTabOrder(previous, row.widget);
        previous = row.widget;
    }
    if (previous)
        QWidget::setTabOrder(previous, m_appMenuButton);
}

QMenu* LibrarySidebar::tagMenu(const QString& tag)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("library.tagMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(QVLocalized(QStringLiteral("library.deleteTag")));
    connect(remove, &QAction::triggered, this, [this, tag] { m_presenter.deleteTag(tag); });
    return menu;
}

QWidget* LibrarySidebar::makeFooter()
{
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_status = new QWidget;
    m_status->setObjectName(QStringLiteral("library.captureStatus"));
    auto* statusColumn = new QVBoxLayout(m_status);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(0);
    statusColumn->addWidget(new QVDivider(QVColor::border));
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(12, 8, 12, 8);
    statusRow->setSpacing(8);
    auto* dot = new QVStatusDot(7);
    m_statusDot = dot;
    m_statusText = new QVLabel(QString(), QVFont::text(11, QFont::Medium), QVColor::text);
    m_statusSteps = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    statusRow->addWidget(dot, 0, Qt::AlignVCenter);
    statusRow->addWidget(m_statusText);
    statusRow->addStretch(1);
    statusRow->addWidget(m_statusSteps);
    statusColumn->addLayout(statusRow);
    column->addWidget(m_status);

    column->addWidget(padded(new QVDivider(QVColor::borderStrong), 8, 0));

    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* gear = new QVSymbolView(QStringLiteral("gearshape"), 14, QVColor::text);
    gear->setFixedSize(18, 18);
    line->addWidget(gear);
    line->addWidget(new QVLabel(QVLocalized(QStringLiteral("sidebar.settings")), QVFont::nav(), QVColor::text));
    line->addStretch(1);
    m_chevronUp = new QVSymbolView(QStringLiteral("chevron.up"), 9, QVColor::textSecondary);
    m_chevronDown = new QVSymbolView(QStringLiteral("chevron.down"), 9, QVColor::textSecondary);
    line->addWidget(m_chevronUp);
    line->addWidget(m_chevronDown);
    m_appMenuButton = spanning(new QVSidebarRow(content, 36));
    m_appMenuButton->setObjectName(QStringLiteral("library.appMenuButton"));
    m_appMenuButton->setAccessibleName(QVLocalized(QStringLiteral("sidebar.settings")));
    m_appMenuButton->setToolTip(QVLocalized(QStringLiteral("sidebar.menu.help")));
    connect(m_appMenuButton, &QVSidebarRow::clicked, this,
            [this] { m_presenter.setShowingAppMenu(!m_presenter.isShowingAppMenu()); });
    column->addWidget(padded(m_appMenuButton, 8, 5));
    return footer;
}

bool LibrarySidebar::isCaptureDotActive() const
{
    return m_statusDot->isActive();
}

void LibrarySidebar::refreshCaptureStatus()
{
    const LibraryCaptureStatus& status = m_presenter.captureStatus();
    using State = CaptureCoordinator::State;
    m_status->setVisible(status.state != State::idle);
    m_statusDot->setActive(status.state == State::capturing);
    m_statusText->setText(
        QVLocalized(status.state == State::paused ? QStringLiteral("status.paused") : QStringLiteral("status.capturing")));
    m_statusSteps->setText(QVLocalizedPlural(QStringLiteral("stepCount"), status.stepCount));
}

void LibrarySidebar::refreshAppMenu()
{
    const bool showing = m_presenter.isShowingAppMenu();
    m_chevronUp->setVisible(showing);
    m_chevronDown->setVisible(!showing);
    if (showing && !m_popup) {
        using Command = LibraryPresenter::AppMenuCommand;
        auto perform = [this](Command command) { return [this, command] { m_presenter.perform(command); }; };
        auto* popup = new AppMenuPopup(this, m_appMenuButton->accessibleName(),
                                       [this] { m_presenter.setShowingAppMenu(false); });
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppMenuPanel(LibraryPresenter::versionString(),
                                           {.settings = perform(Command::settings),
                                            .permissions = perform(Command::permissions),
                                            .checkForUpdates = perform(Command::checkForUpdates),
                                            .feedback = perform(Command::feedback),
                                            .revealProjects = perform(Command::revealProjects),
                                            .about = perform(Command::about)}));
        popup->adjustSize();
        // Above the button, its arrow edge on the button's top.
        const QPoint anchor = m_appMenuButton->mapToGlobal(QPoint(0, 0));
        popup->move(anchor.x(), anchor.y() - popup->height() - 4);
        m_popup = popup;
        popup->show();
        // The first command takes the focus, as a menu's first item does; it shows the focus mark
        // where the menu was opened from the keyboard.
        if (auto* first = popup->findChild<QVSidebarRow*>(QStringLiteral("library.appMenu.command"))) {
            popup->setAttribute(Qt::WA_KeyboardFocusChange, window()->testAttribute(Qt::WA_KeyboardFocusChange));
            first->setFocus(Qt::PopupFocusReason);
        }
    } else if (!showing && m_popup) {
        QWidget* popup = m_popup;
        m_popup = nullptr;
        popup->hide();
        popup->deleteLater();
    }
}

} // namespace qv

#include "LibrarySidebar.moc"
