#pragma once

#include "ApplicationLanguage.h"
#include "HotKeyAction.h"
#include "HotKeyRejection.h"
#include "KeyBinding.h"
#include "SettingsPane.h"

#include <QPointer>

#include <functional>
#include <map>

namespace qv {

class AppSettings;
class GlobalHotKeyState;
class QVLinkButton;
class QVLabel;
class ShortcutRecorder;

// The general section: the status icon, the global hot keys with a recorder for each action,
// opening the editor after a capture, the interface language (a change offers to restart the
// program) and the reset of every setting.
class GeneralSettings : public SettingsPane {
    Q_OBJECT

public:
    // Without `relaunch` the restart prompt offers only "Later".
    GeneralSettings(AppSettings& settings, GlobalHotKeyState& hotKeys, std::function<void()> relaunch,
                    QWidget* parent = nullptr);

    // The owner's answer to a combination recorded for `action`: the clearing binding brings the
    // default back; any other binding is stored unless the settings refuse it.
    static std::optional<HotKeyRejection> answerRecording(AppSettings& settings, HotKeyAction action,
                                                          const KeyBinding& binding);

    ShortcutRecorder* recorder(HotKeyAction action) const { return m_rows.at(action).recorder; }

private:
    struct HotKeyRow {
        QVLabel* title;
        QVLinkButton* defaultButton;
        ShortcutRecorder* recorder;
    };

    QWidget* makeHotKeyRow(HotKeyAction action);
    void followHotKeys();
    void followLanguage(ApplicationLanguage language);
    void confirmReset();

    AppSettings& m_settings;
    GlobalHotKeyState& m_hotKeys;
    std::function<void()> m_relaunch;
    std::map<HotKeyAction, HotKeyRow> m_rows;
    ApplicationLanguage m_shownLanguage;
};

} // namespace qv
