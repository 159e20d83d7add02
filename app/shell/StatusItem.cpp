#include "StatusItem.h"

#include "AppDelegate.h"
#include "AppSettings.h"
#include "OwnWindows.h"
#include "PermissionsService.h"
#include "QVSymbol.h"
#include "StatusMenu.h"

#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace qv {

void StatusItem::setVisible(AppDelegate& delegate, bool visible)
{
    StatusItem* present = of(delegate);
    if (visible && !present)
        new StatusItem(delegate);
    else if (!visible)
        delete present;
}

StatusItem* StatusItem::of(AppDelegate& delegate)
{
    return delegate.findChild<StatusItem*>(QString(), Qt::FindDirectChildrenOnly);
}

bool StatusItem::isShown(AppDelegate& delegate)
{
    return of(delegate) && QSystemTrayIcon::isSystemTrayAvailable();
}

StatusItem::StatusItem(AppDelegate& delegate)
    : QObject(&delegate)
    , m_delegate(delegate)
    , m_actions(delegate)
    , m_menu(std::make_unique<QMenu>())
    , m_trayIcon(std::make_unique<QSystemTrayIcon>())
{
    m_trayIcon->setContextMenu(m_menu.get());
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::rebuildMenu);
    // The desktop's panel may draw the menu itself, with the focus in the panel: its keys are the
    // program's all the same.
    connect(m_menu.get(), &QMenu::aboutToShow, this,
            [menu = m_menu.get()] { OwnWindows::takeKeyboardUntilPress(menu); });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [menu = m_menu.get()] { OwnWindows::releaseKeyboard(menu); });
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, &StatusItem::activate);
    CaptureCoordinator& coordinator = delegate.coordinator();
    connect(&coordinator, &CaptureCoordinator::stateChanged, this, &StatusItem::update);
    connect(&coordinator, &CaptureCoordinator::stepCountChanged, this, &StatusItem::update);
    connect(&coordinator, &CaptureCoordinator::sessionChanged, this, &StatusItem::menuContentChanged);
    connect(&delegate.permissions(), &PermissionsService::statusesChanged, this, &StatusItem::menuContentChanged);
    const AppSettings& settings = delegate.settings();
    connect(&settings, &AppSettings::usesGlobalHotKeysChanged, this, &StatusItem::menuContentChanged);
    connect(&settings, &AppSettings::hotKeyBindingsChanged, this, &StatusItem::menuContentChanged);
    update();
    m_trayIcon->show();
}

StatusItem::~StatusItem()
{
    OwnWindows::releaseKeyboard(m_menu.get());
}

QString StatusItem::symbol(CaptureCoordinator::State state)
{
    switch (state) {
    case CaptureCoordinator::State::idle:
        break;
    case CaptureCoordinator::State::capturing:
        return QStringLiteral("record.circle.fill");
    case CaptureCoordinator::State::paused:
        return QStringLiteral("pause.circle.fill");
    case CaptureCoordinator::State::finishing:
        return QStringLiteral("hourglass");
    }
    return QStringLiteral("record.circle");
}

void StatusItem::update()
{
    const CaptureCoordinator& coordinator = m_delegate.coordinator();
    const CaptureCoordinator::State state = coordinator.state();
    QString tip = QStringLiteral("Quillora");
    if (state == CaptureCoordinator::State::capturing || state == CaptureCoordinator::State::paused)
        tip += u' ' + QString::number(coordinator.stepCount());
    m_trayIcon->setToolTip(tip);
    m_trayIcon->setIcon(QVSymbol::panelIcon(symbol(state)));
    menuContentChanged();
}

void StatusItem::menuContentChanged()
{
    // Later, not now: the change may come from one of the menu's own items, which is still
    // being triggered.
    if (std::exchange(m_rebuildQueued, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        m_rebuildQueued = false;
        rebuildMenu();
    }, Qt::QueuedConnection);
}

void StatusItem::activate(QSystemTrayIcon::ActivationReason reason)
{
    // A click opens the menu, as the context menu's own click does.
    if (reason == QSystemTrayIcon::Trigger)
        m_menu->popup(QCursor::pos());
}

void StatusItem::rebuildMenu()
{
    const std::vector<StatusMenu::Item> items = currentItems();
    if (m_menu->isVisible()) {
        greyWhatNoLongerActs(items);
        return;
    }
    m_menu->clear();
    using Command = StatusMenu::Command;
    for (const StatusMenu::Item& item : items) {
        if (item.command == Command::separator) {
            m_menu->addSeparator();
            continue;
        }
        QString title = item.title;
        QAction* action = m_menu->addAction(title.replace(u'&', QStringLiteral("&&")));
        action->setEnabled(item.enabled);
        action->setData(int(item.command));
        MenuActions* actions = &m_actions;
        connect(action, &QAction::triggered, this, [actions, command = item.command] {
            switch (command) {
            case Command::none:
            case Command::separator:
                break;
            case Command::manualShot:
                actions->manualShot();
                break;
            case Command::undoLastStep:
                actions->undoLastStep();
                break;
            case Command::togglePause:
                actions->togglePause();
                break;
            case Command::stopCapture:
                actions->stopCapture();
                break;
            case Command::newCapture:
                actions->newCapture();
                break;
            case Command::quickStartCapture:
                actions->quickStartCapture();
                break;
            case Command::showWindow:
                actions->showWindow();
                break;
            case Command::quit:
                actions->quit();
                break;
            }
        });
    }
}

std::vector<StatusMenu::Item> StatusItem::currentItems() const
{
    const AppSettings& settings = m_delegate.settings();
    CaptureCoordinator& coordinator = m_delegate.coordinator();
    const StatusMenu::Snapshot snapshot{
        .state = coordinator.state(),
        .stepCount = coordinator.stepCount(),
        .canUndo = coordinator.canUndo(),
        .canCapture = m_delegate.permissions().canCapture(),
        .usesGlobalHotKeys = settings.usesGlobalHotKeys(),
        .binding = [&settings](HotKeyAction action) { return settings.binding(action); },
    };
    return StatusMenu::items(snapshot);
}

void StatusItem::greyWhatNoLongerActs(const std::vector<StatusMenu::Item>& items)
{
    // The open menu keeps its items, so that nothing moves under the pointer; one whose command the
    // present state no longer offers, or offers greyed, is greyed.
    for (QAction* action : m_menu->actions()) {
        if (action->isSeparator() || !action->isEnabled())
            continue;
        const auto command = StatusMenu::Command(action->data().toInt());
        const bool acts = std::ranges::any_of(
            items, [command](const StatusMenu::Item& item) { return item.command == command && item.enabled; });
        if (!acts)
            action->setEnabled(false);
    }
}

} // namespace qv
