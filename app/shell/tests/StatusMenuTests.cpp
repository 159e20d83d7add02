#include "shell/StatusMenu.h"

#include "QVLocalized.h"

#include <gtest/gtest.h>

using namespace qv;
using State = CaptureCoordinator::State;
using Command = StatusMenu::Command;

namespace {

// "title|command|enabled" per item; "-" for a separator.
std::vector<QString> described(const std::vector<StatusMenu::Item>& items)
{
    std::vector<QString> lines;
    for (const StatusMenu::Item& item : items) {
        if (item.command == Command::separator)
            lines.push_back(QStringLiteral("-"));
        else
            lines.push_back(item.title + u'|' + QString::number(int(item.command)) + (item.enabled ? "" : "|off"));
    }
    return lines;
}

QString line(const QString& title, Command command, bool enabled = true)
{
    return title + u'|' + QString::number(int(command)) + (enabled ? "" : "|off");
}

QString text(const char* key)
{
    return QVLocalized(QString::fromLatin1(key));
}

} // namespace

TEST(StatusMenuTest, TheMenuFollowsTheCaptureStateWithHotKeyHintsOnlyWhileTheHotKeysAreOn)
{
    const KeyBinding custom{.keyCode = 1, .modifiers = HotKeyModifiers::control};
    const auto binding
        = [&](HotKeyAction action) { return action == HotKeyAction::manualShot ? custom : defaultBinding(action); };
    const QString tail[] = {QStringLiteral("-"), line(text("menu.showWindow"), Command::showWindow),
        line(text("menu.quit"), Command::quit)};
    const auto withTail = [&](std::vector<QString> lines) {
        lines.insert(lines.end(), std::begin(tail), std::end(tail));
        return lines;
    };
    const auto hint
        = [&](HotKeyAction action) -> QString { return QStringLiteral("  ") + binding(action).displayString(); };

    const struct {
        StatusMenu::Snapshot snapshot;
        std::vector<QString> lines;
    } cases[] = {
        {{.state = State::idle, .canCapture = true, .binding = binding},
            withTail({line(text("menu.newCapture"), Command::newCapture)})},
        {{.state = State::idle, .canCapture = false, .usesGlobalHotKeys = true, .binding = binding},
            withTail({line(text("menu.newCapture"), Command::newCapture),
                line(QVLocalized("menu.quickStart", defaultBinding(HotKeyAction::toggleCapture).displayString()),
                    Command::quickStartCapture, false),
                line(text("menu.missingScreenRecording"), Command::none, false)})},
        {{.state = State::capturing, .stepCount = 5, .canUndo = true, .usesGlobalHotKeys = true, .binding = binding},
            withTail({line(QVLocalizedPlural("menu.status", 5, text("menu.status.capturing"), 5), Command::none, false),
                QStringLiteral("-"),
                line(text("hotkey.manualShot") + hint(HotKeyAction::manualShot), Command::manualShot),
                line(text("capture.undoLastStep") + hint(HotKeyAction::undoLastStep), Command::undoLastStep),
                line(text("capture.pause") + hint(HotKeyAction::togglePause), Command::togglePause),
                line(text("capture.finish") + hint(HotKeyAction::toggleCapture), Command::stopCapture)})},
        {{.state = State::paused, .stepCount = 0, .canUndo = false, .binding = binding},
            withTail({line(QVLocalizedPlural("menu.status", 0, text("menu.status.paused"), 0), Command::none, false),
                QStringLiteral("-"), line(text("hotkey.manualShot"), Command::manualShot),
                line(text("capture.undoLastStep"), Command::undoLastStep, false),
                line(text("capture.resume"), Command::togglePause),
                line(text("capture.finish"), Command::stopCapture)})},
        {{.state = State::finishing, .usesGlobalHotKeys = true, .binding = binding},
            withTail({line(text("capture.finishing"), Command::none, false)})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(described(StatusMenu::items(c.snapshot)), c.lines) << int(c.snapshot.state);

    // As the tray shows them in English: one step, and the hot keys as the desktop writes them.
    const auto oneStep = StatusMenu::items({.state = State::capturing, .stepCount = 1, .canUndo = true,
                                            .usesGlobalHotKeys = true, .binding = binding});
    EXPECT_EQ(oneStep[0].title, "Capturing · 1 step");
    EXPECT_EQ(oneStep[2].title, "Take a Step Now  Ctrl+S");
    EXPECT_EQ(oneStep[3].title, "Undo Last Step  Alt+Super+Z");
    EXPECT_EQ(oneStep[5].title, "Finish Capture  Alt+Super+5");
}
