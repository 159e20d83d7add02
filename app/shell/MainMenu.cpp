#include "MainMenu.h"

#include "AppDelegate.h"
#include "MenuAltKeyGuard.h"
#include "QVContextMenuKey.h"
#include "QVLocalized.h"
#include "QVSymbol.h"
#include "editor/EditorModel.h"
#include "editorwindow/EditorWindowController.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include <functional>
#include <vector>

namespace qv {

namespace {

constexpr const char* hasMainMenu = "qv.hasMainMenu";

// Keeps the enabled state of a bar's items current, so that a greyed item shows a command that
// cannot act and its shortcut does nothing: it follows the window in front, the focus, the active
// editor's selection and history, and the capture.
class ItemStates : public QObject {
public:
    ItemStates(const MenuActions& actions, QMenuBar& bar, QWidget& window)
        : QObject(&bar)
        , m_actions(actions)
        , m_window(window)
    {
        window.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &ItemStates::refresh);
        connect(&m_actions.coordinator(), &CaptureCoordinator::stateChanged, this, &ItemStates::refresh);
    }

    void add(QAction* item, std::function<bool()> canAct)
    {
        m_items.emplace_back(item, std::move(canAct));
        item->setEnabled(m_items.back().second());
    }

    // Each menu is current when it opens, whatever changed since.
    void follow(QMenu* menu) { connect(menu, &QMenu::aboutToShow, this, &ItemStates::refresh); }

    void refresh()
    {
        followEditor();
        for (const auto& [item, canAct] : m_items)
            item->setEnabled(canAct());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    // Listens to the active editor's model, whose selection and history the edit commands need.
    void followEditor()
    {
        EditorWindowController* editor = m_actions.frontmostEditor();
        EditorModel* model = editor ? &editor->model() : nullptr;
        if (model == m_followed)
            return;
        for (const QMetaObject::Connection& connection : m_editorConnections)
            disconnect(connection);
        m_editorConnections.clear();
        m_followed = model;
        if (!model)
            return;
        for (auto changed : {&EditorModel::historyChanged, &EditorModel::selectedStepIDsChanged,
                 &EditorModel::selectedAnnotationIDChanged, &EditorModel::clickHighlightSelectedChanged,
                 &EditorModel::sessionChanged})
            m_editorConnections.push_back(connect(model, changed, this, &ItemStates::refresh));
    }

    MenuActions m_actions;
    QWidget& m_window;
    std::vector<std::pair<QAction*, std::function<bool()>>> m_items;
    QPointer<EditorModel> m_followed;
    std::vector<QMetaObject::Connection> m_editorConnections;
};

// Opens the bar's first menu with its first item chosen, as F10 does on the desktop.
void openFirstMenu(QMenuBar& bar)
{
    QAction* first = bar.actions().value(0);
    if (!first || !first->menu())
        return;
    bar.setActiveAction(first);
    QVContextMenuKey::chooseFirstItem(*first->menu());
}

} // namespace

void MainMenu::install(AppDelegate& delegate)
{
    qApp->installEventFilter(new MainMenu(delegate));
}

MainMenu::MainMenu(AppDelegate& delegate)
    : QObject(&delegate)
    , m_actions(delegate)
{
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Before the window is first laid out and shown: a bar added once it shows comes a moment
    // later and moves the whole content down under the user's eyes.
    if (event->type() == QEvent::Polish) {
        auto* window = qobject_cast<QMainWindow*>(watched);
        if (window && window->isWindow() && !window->property(hasMainMenu).toBool()) {
            window->setProperty(hasMainMenu, true);
            window->setMenuBar(makeMenuBar(m_actions, window));
        }
    }
    return QObject::eventFilter(watched, event);
}

QMenuBar* MainMenu::makeMenuBar(MenuActions actions, QWidget* window)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("mainMenu"));
    auto* states = new ItemStates(actions, *bar, *window);
    // The menus keep their own copy of the actions, which act on the delegate.
    const auto act
        = [actions](void (MenuActions::*command)()) { return [actions, command]() mutable { (actions.*command)(); }; };
    const auto when = [actions](bool (MenuActions::*canAct)() const) { return [actions, canAct] { return (actions.*canAct)(); }; };
    const auto always = [] { return true; };
    const QKeySequence none;
    // Adds an item that runs `run` on the window's own actions while `canAct` says it can.
    const auto addItem = [states](QMenu* menu, const QString& title, const QKeySequence& shortcut, auto run,
                                  std::function<bool()> canAct) {
        QAction* action = menu->addAction(title);
        action->setShortcut(shortcut);
        QObject::connect(action, &QAction::triggered, menu, run);
        states->add(action, std::move(canAct));
        return action;
    };
    // Each title carries its access key (Alt+letter).
    const auto addMenu = [bar, states](const QString& title) {
        QMenu* menu = bar->addMenu(title);
        states->follow(menu);
        MenuAltKeyGuard::install(*menu);
        return menu;
    };

    QMenu* application = addMenu(QStringLiteral("&Quillora"));
    addItem(application, QVLocalized(QStringLiteral("menu.about")), none, act(&MenuActions::showAbout), always);
    application->addSeparator();
    addItem(application, QVLocalized(QStringLiteral("menu.checkForUpdates")), none, act(&MenuActions::checkForUpdates),
        always);
    application->addSeparator();
    addItem(application, QVLocalized(QStringLiteral("menu.settings")), QKeySequence(QStringLiteral("Ctrl+,")),
        act(&MenuActions::showSettings), always);
    addItem(application, QVLocalized(QStringLiteral("menu.feedback")), none, act(&MenuActions::openFeedback), always);
    application->addSeparator();
    addItem(application, QVLocalized(QStringLiteral("menu.quitApp")), QKeySequence(QStringLiteral("Ctrl+Q")),
        act(&MenuActions::quit), always);

    QMenu* capture = addMenu(QVLocalized(QStringLiteral("menu.capture")));
    addItem(capture, QVLocalized(QStringLiteral("menu.newCapture")), QKeySequence(QStringLiteral("Ctrl+N")),
        act(&MenuActions::newCapture), always);
    addItem(capture, QVLocalized(QStringLiteral("capture.finish")), QKeySequence(QStringLiteral("Ctrl+.")),
        act(&MenuActions::stopCapture), when(&MenuActions::canStopCapture));

    const auto editor = when(&MenuActions::hasFrontmostEditor);
    QMenu* file = addMenu(QVLocalized(QStringLiteral("menu.file")));
    addItem(file, QVLocalized(QStringLiteral("menu.importProject")), QKeySequence(QStringLiteral("Ctrl+Shift+O")),
        act(&MenuActions::importProjectPackage), always);
    addItem(file, QVLocalized(QStringLiteral("menu.exportProject")), none, act(&MenuActions::exportProjectPackage),
        editor);
    file->addSeparator();
    addItem(file, QVLocalized(QStringLiteral("menu.export")), QKeySequence(QStringLiteral("Ctrl+E")),
        act(&MenuActions::exportFrontmost), editor);
    addItem(file, QVLocalized(QStringLiteral("menu.closeWindow")), QKeySequence(QStringLiteral("Ctrl+W")),
        act(&MenuActions::closeWindow), always);

    QMenu* edit = addMenu(QVLocalized(QStringLiteral("menu.edit")));
    addItem(edit, QVLocalized(QStringLiteral("menu.undo")), QKeySequence(QStringLiteral("Ctrl+Z")),
        act(&MenuActions::undoFrontmost), when(&MenuActions::canUndo));
    addItem(edit, QVLocalized(QStringLiteral("menu.redo")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
        act(&MenuActions::redoFrontmost), when(&MenuActions::canRedo));
    edit->addSeparator();
    addItem(edit, QVLocalized(QStringLiteral("menu.deleteMark")), QKeySequence(QStringLiteral("Ctrl+Backspace")),
        act(&MenuActions::deleteSelectedMark), when(&MenuActions::canDeleteSelectedMark));
    edit->addSeparator();
    addItem(edit, QVLocalized(QStringLiteral("menu.duplicateStep")), QKeySequence(QStringLiteral("Ctrl+D")),
        act(&MenuActions::duplicateStep), when(&MenuActions::canDuplicateStep));
    addItem(edit, QVLocalized(QStringLiteral("menu.mergeSteps")), QKeySequence(QStringLiteral("Ctrl+Alt+M")),
        act(&MenuActions::mergeSteps), when(&MenuActions::canMergeSteps));
    addItem(edit, QVLocalized(QStringLiteral("menu.insertNote")), QKeySequence(QStringLiteral("Ctrl+Shift+N")),
        act(&MenuActions::insertNote), editor);
    addItem(edit, QVLocalized(QStringLiteral("menu.insertSection")), QKeySequence(QStringLiteral("Ctrl+Shift+T")),
        act(&MenuActions::insertSection), editor);
    edit->addSeparator();
    const std::pair<QString, const char*> textEdits[] = {{QVLocalized(QStringLiteral("menu.cut")), "cut"},
        {QVLocalized(QStringLiteral("menu.copy")), "copy"}, {QVLocalized(QStringLiteral("menu.paste")), "paste"},
        {QVLocalized(QStringLiteral("menu.selectAll")), "selectAll"}};
    const QKeySequence textKeys[]
        = {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll};
    for (std::size_t index = 0; index < std::size(textEdits); ++index) {
        const char* slot = textEdits[index].second;
        addItem(edit, textEdits[index].first, textKeys[index], [actions, slot]() mutable { actions.editText(slot); },
            [actions, slot] { return actions.canEditText(slot); });
    }

    QMenu* tools = addMenu(QVLocalized(QStringLiteral("menu.tools")));
    for (const std::vector<EditorTool>& group : editorToolGroups()) {
        if (!tools->isEmpty())
            tools->addSeparator();
        for (const EditorTool tool : group) {
            QAction* item = addItem(tools, title(tool), QKeySequence(QString(shortcutLetter(tool))),
                [actions, tool]() mutable { actions.selectTool(tool); }, editor);
            item->setIcon(QVSymbol::icon(symbolName(tool)));
            item->setData(QVariant::fromValue(int(tool)));
        }
    }

    QMenu* windows = addMenu(QVLocalized(QStringLiteral("menu.window")));
    addItem(windows, QStringLiteral("Quillora"), QKeySequence(QStringLiteral("Ctrl+0")), act(&MenuActions::showWindow),
        always);

    // F10 opens the first menu; the arrows and the access keys go on from there.
    auto* openMenus = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(openMenus, &QShortcut::activated, bar, [bar] { openFirstMenu(*bar); });
    return bar;
}

} // namespace qv
