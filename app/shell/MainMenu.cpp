#include "MainMenu.h"

#include "AppDelegate.h"
#include "QVLocalized.h"
#include "QVSymbol.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace qv {

namespace {

constexpr const char* hasMainMenu = "qv.hasMainMenu";

// Adds an item that runs `run` on the window's own actions.
template <class Run> QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut, Run run)
{
    QAction* action = menu->addAction(title);
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, menu, run);
    return action;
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
    if (event->type() == QEvent::Show) {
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
    // The menus keep their own copy of the actions, which act on the delegate.
    const auto act
        = [actions](void (MenuActions::*command)()) { return [actions, command]() mutable { (actions.*command)(); }; };
    const QKeySequence none;

    QMenu* application = bar->addMenu(QStringLiteral("Quillora"));
    addItem(application, QVLocalized(QStringLiteral("menu.about")), none, act(&MenuActions::showAbout));
    application->addSeparator();
    addItem(application, QVLocalized(QStringLiteral("menu.checkForUpdates")), none, act(&MenuActions::checkForUpdates));
    application->addSeparator();
    addItem(application, QVLocalized(QStringLiteral("menu.settings")), QKeySequence(QStringLiteral("Ctrl+,")),
        act(&MenuActions::showSettings));
    addItem(application, QVLocalized(QStringLiteral("menu.feedback")), none, act(&MenuActions::openFeedback));
    application->addSeparator();
    addItem(application, QVLocalized(QStringLiteral("menu.quitApp")), QKeySequence(QStringLiteral("Ctrl+Q")),
        act(&MenuActions::quit));

    QMenu* capture = bar->addMenu(QVLocalized(QStringLiteral("menu.capture")));
    addItem(capture, QVLocalized(QStringLiteral("menu.newCapture")), QKeySequence(QStringLiteral("Ctrl+N")),
        act(&MenuActions::newCapture));
    addItem(capture, QVLocalized(QStringLiteral("capture.finish")), QKeySequence(QStringLiteral("Ctrl+.")),
        act(&MenuActions::stopCapture));

    QMenu* file = bar->addMenu(QVLocalized(QStringLiteral("menu.file")));
    addItem(file, QVLocalized(QStringLiteral("menu.importProject")), QKeySequence(QStringLiteral("Ctrl+Shift+O")),
        act(&MenuActions::importProjectPackage));
    addItem(file, QVLocalized(QStringLiteral("menu.exportProject")), none, act(&MenuActions::exportProjectPackage));
    file->addSeparator();
    addItem(file, QVLocalized(QStringLiteral("menu.export")), QKeySequence(QStringLiteral("Ctrl+E")),
        act(&MenuActions::exportFrontmost));
    addItem(file, QVLocalized(QStringLiteral("menu.closeWindow")), QKeySequence(QStringLiteral("Ctrl+W")),
        act(&MenuActions::closeWindow));

    QMenu* edit = bar->addMenu(QVLocalized(QStringLiteral("menu.edit")));
    addItem(edit, QVLocalized(QStringLiteral("menu.undo")), QKeySequence(QStringLiteral("Ctrl+Z")),
        act(&MenuActions::undoFrontmost));
    addItem(edit, QVLocalized(QStringLiteral("menu.redo")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
        act(&MenuActions::redoFrontmost));
    edit->addSeparator();
    addItem(edit, QVLocalized(QStringLiteral("menu.deleteMark")), QKeySequence(QStringLiteral("Ctrl+Backspace")),
        act(&MenuActions::deleteSelectedMark));
    edit->addSeparator();
    addItem(edit, QVLocalized(QStringLiteral("menu.duplicateStep")), QKeySequence(QStringLiteral("Ctrl+D")),
        act(&MenuActions::duplicateStep));
    addItem(edit, QVLocalized(QStringLiteral("menu.mergeSteps")), QKeySequence(QStringLiteral("Ctrl+Alt+M")),
        act(&MenuActions::mergeSteps));
    addItem(edit, QVLocalized(QStringLiteral("menu.insertNote")), QKeySequence(QStringLiteral("Ctrl+Shift+N")),
        act(&MenuActions::insertNote));
    addItem(edit, QVLocalized(QStringLiteral("menu.insertSection")), QKeySequence(QStringLiteral("Ctrl+Shift+T")),
        act(&MenuActions::insertSection));
    edit->addSeparator();
    const std::pair<QString, const char*> textEdits[] = {{QVLocalized(QStringLiteral("menu.cut")), "cut"},
        {QVLocalized(QStringLiteral("menu.copy")), "copy"}, {QVLocalized(QStringLiteral("menu.paste")), "paste"},
        {QVLocalized(QStringLiteral("menu.selectAll")), "selectAll"}};
    const QKeySequence textKeys[]
        = {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll};
    for (std::size_t index = 0; index < std::size(textEdits); ++index) {
        addItem(edit, textEdits[index].first, textKeys[index],
            [actions, slot = textEdits[index].second]() mutable { actions.editText(slot); });
    }

    QMenu* tools = bar->addMenu(QVLocalized(QStringLiteral("menu.tools")));
    for (const std::vector<EditorTool>& group : editorToolGroups()) {
        if (!tools->isEmpty())
            tools->addSeparator();
        for (const EditorTool tool : group) {
            QAction* item = addItem(tools, title(tool), QKeySequence(QString(shortcutLetter(tool))),
                [actions, tool]() mutable { actions.selectTool(tool); });
            item->setIcon(QVSymbol::icon(symbolName(tool)));
            item->setData(QVariant::fromValue(int(tool)));
        }
    }

    QMenu* windows = bar->addMenu(QVLocalized(QStringLiteral("menu.window")));
    addItem(windows, QStringLiteral("Quillora"), QKeySequence(QStringLiteral("Ctrl+0")), act(&MenuActions::showWindow));
    return bar;
}

} // namespace qv
