#include "SessionMenu.h"

#include "QVLocalized.h"

#include <QMenu>

namespace qv::SessionMenu {

namespace {

SessionMenuEntry entry(SessionMenuEntry::Command command, const char* key)
{
    return {.command = command, .text = QVLocalized(QString::fromLatin1(key))};
}

SessionMenuEntry separator()
{
    return {};
}

SessionMenuEntry tagEntry(SessionMenuEntry::Command command, const QString& tag)
{
    return {.command = command, .text = tag, .tag = tag};
}

void fill(QMenu* menu, const std::vector<SessionMenuEntry>& entries,
          const std::function<void(const SessionMenuEntry&)>& chosen)
{
    for (const SessionMenuEntry& each : entries) {
        // Menus read "&" as the mark of a mnemonic; tags and names are shown as written.
        const QString text = QString(each.text).replace(QLatin1Char('&'), QStringLiteral("&&"));
        switch (each.command) {
        case SessionMenuEntry::Command::separator:
            menu->addSeparator();
            break;
        case SessionMenuEntry::Command::submenu: {
            QMenu* submenu = menu->addMenu(text);
            submenu->setEnabled(each.isEnabled);
            fill(submenu, each.children, chosen);
            break;
        }
        default: {
            QAction* action = menu->addAction(text);
            action->setEnabled(each.isEnabled);
            QObject::connect(action, &QAction::triggered, menu, [each, chosen] { chosen(each); });
            break;
        }
        }
    }
}

} // namespace

std::vector<SessionMenuEntry> entries(const SessionSummary& session, bool isInterrupted, const QStringList& knownTags,
                                      bool canChange)
{
    using Command = SessionMenuEntry::Command;
    std::vector<SessionMenuEntry> menu{
        entry(Command::open, "library.openEditor"),
        entry(Command::togglePin, session.isPinned ? "library.unpin" : "library.pin"),
        entry(Command::rename, "library.rename.menu"),
        entry(Command::duplicate, "library.duplicate"),
        entry(Command::exportProject, "library.exportProject"),
        separator(),
        entry(Command::addTag, "library.addTag.menu"),
    };
    SessionMenuEntry apply = entry(Command::submenu, "library.applyTag");
    for (const QString& tag : knownTags) {
        if (!session.hasTag(tag))
            apply.children.push_back(tagEntry(Command::applyTag, tag));
    }
    if (!apply.children.empty())
        menu.push_back(std::move(apply));
    if (!session.tags.isEmpty()) {
        SessionMenuEntry remove = entry(Command::submenu, "library.removeTag");
        for (const QString& tag : session.tags)
            remove.children.push_back(tagEntry(Command::removeTag, tag));
        menu.push_back(std::move(remove));
    }
    if (isInterrupted) {
        menu.push_back(separator());
        menu.push_back(entry(Command::keepDraft, "library.markFinished"));
    }
    menu.push_back(separator());
    menu.push_back(entry(Command::reveal, "library.reveal"));
    menu.push_back(entry(Command::remove, "library.delete"));
    if (!canChange) {
        const auto changes = [](Command command) {
            return command == Command::togglePin || command == Command::rename || command == Command::addTag
                || command == Command::submenu || command == Command::keepDraft || command == Command::remove;
        };
        for (SessionMenuEntry& each : menu) {
            if (changes(each.command))
                each.isEnabled = false;
        }
    }
    return menu;
}

QMenu* build(const std::vector<SessionMenuEntry>& entries, const std::function<void(const SessionMenuEntry&)>& chosen,
             QWidget* parent)
{
    auto* menu = new QMenu(parent);
    fill(menu, entries, chosen);
    return menu;
}

} // namespace qv::SessionMenu
