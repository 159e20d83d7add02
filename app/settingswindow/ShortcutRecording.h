#pragma once

#include "HotKeyModifiers.h"
#include "HotKeyRejection.h"
#include "KeyBinding.h"

#include <functional>
#include <optional>

namespace qv {

// The rules of the shortcut recorder, without widgets or events: idle, or recording the next key
// combination, which the owner judges. Delete and Forward Delete (whatever modifiers are held) ask
// the owner to go back to its default binding with the clearing binding; Escape cancels; any other
// key is a combination for the owner, who accepts it (recording ends) or refuses it (the refusal is
// shown and recording goes on). A refusal stays shown until recording starts again or a binding is
// accepted or cleared.
class ShortcutRecording {
public:
    using Judge = std::function<std::optional<HotKeyRejection>(const KeyBinding&)>;

    // No real key has this code: the owner reads it as "back to the default".
    static constexpr std::uint16_t clearingKeyCode = 0xFFFF;
    static KeyBinding clearingBinding() { return KeyBinding{.keyCode = clearingKeyCode}; }

    bool isRecording() const { return m_recording; }
    HotKeyModifiers liveModifiers() const { return m_liveModifiers; }
    const std::optional<HotKeyRejection>& refusal() const { return m_refusal; }

    // A click on the key cap: starts recording, or stops it.
    void toggle();
    void stop();
    // The modifier keys held down while recording.
    void modifiersChanged(HotKeyModifiers modifiers);
    // A key pressed while recording, with the modifiers held and what the key types unmodified.
    void keyPressed(std::uint16_t keyCode, HotKeyModifiers modifiers, const std::optional<QString>& label,
                    const Judge& onRecord);

    // The key cap's text: the prompt, the modifiers held followed by "…", or the binding.
    QString capText(const KeyBinding& binding) const;
    // The message under the key cap: the refusal's, else the owner's rejection's, else none.
    std::optional<QString> message(const std::optional<HotKeyRejection>& ownerRejection) const;

private:
    bool m_recording = false;
    HotKeyModifiers m_liveModifiers{};
    std::optional<HotKeyRejection> m_refusal;
};

} // namespace qv
