#include "StatusMenu.h"

#include "QVLocalized.h"

namespace qv::StatusMenu {

namespace {

using State = CaptureCoordinator::State;

} // namespace

std::vector<Item> items(const Snapshot& snapshot)
{
    // With the hot keys on, a capture command shows its hot key after two spaces.
    const auto hinted = [&](QString title, HotKeyAction action) {
        if (snapshot.usesGlobalHotKeys)
            title += QStringLiteral("  ") + snapshot.binding(action).displayString();
        return title;
    };
    std::vector<Item> menu;
    switch (snapshot.state) {
    case State::capturing:
    case State::paused: {
        const bool paused = snapshot.state == State::paused;
        menu.push_back({QVLocalizedPlural(QStringLiteral("menu.status"), snapshot.stepCount,
                                  paused ? QVLocalized(QStringLiteral("menu.status.paused"))
                                         : QVLocalized(QStringLiteral("menu.status.capturing")),
                                  snapshot.stepCount),
            Command::none, false});
        menu.push_back({{}, Command::separator});
        menu.push_back(
            {hinted(QVLocalized(QStringLiteral("hotkey.manualShot")), HotKeyAction::manualShot), Command::manualShot});
        menu.push_back({hinted(QVLocalized(QStringLiteral("capture.undoLastStep")), HotKeyAction::undoLastStep),
            Command::undoLastStep, snapshot.canUndo});
        menu.push_back({hinted(paused ? QVLocalized(QStringLiteral("capture.resume"))
                                      : QVLocalized(QStringLiteral("capture.pause")),
                            HotKeyAction::togglePause),
            Command::togglePause});
        menu.push_back(
            {hinted(QVLocalized(QStringLiteral("capture.finish")), HotKeyAction::toggleCapture), Command::stopCapture});
        break;
    }
    case State::finishing:
        menu.push_back({QVLocalized(QStringLiteral("capture.finishing")), Command::none, false});
        break;
    case State::idle:
        menu.push_back({QVLocalized(QStringLiteral("menu.newCapture")), Command::newCapture});
        if (snapshot.usesGlobalHotKeys)
            menu.push_back({QVLocalized(QStringLiteral("menu.quickStart"),
                                snapshot.binding(HotKeyAction::toggleCapture).displayString()),
                Command::quickStartCapture, snapshot.canCapture});
        if (!snapshot.canCapture)
            menu.push_back({QVLocalized(QStringLiteral("menu.missingScreenRecording")), Command::none, false});
        break;
    }
    menu.push_back({{}, Command::separator});
    menu.push_back({QVLocalized(QStringLiteral("menu.showWindow")), Command::showWindow});
    menu.push_back({QVLocalized(QStringLiteral("menu.quit")), Command::quit});
    return menu;
}

} // namespace qv::StatusMenu
