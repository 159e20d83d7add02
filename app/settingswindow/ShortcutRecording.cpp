#include "ShortcutRecording.h"

#include "KeyCodes.h"
#include "KeyCombination.h"
#include "QVLocalized.h"

namespace qv {

void ShortcutRecording::toggle()
{
    if (m_recording) {
        stop();
        return;
    }
    m_recording = true;
    m_refusal.reset();
    m_liveModifiers = {};
}

void ShortcutRecording::stop()
{
    m_recording = false;
    m_liveModifiers = {};
}

void ShortcutRecording::modifiersChanged(HotKeyModifiers modifiers)
{
    if (m_recording)
        m_liveModifiers = modifiers;
}

void ShortcutRecording::keyPressed(std::uint16_t keyCode, HotKeyModifiers modifiers,
                                   const std::optional<QString>& label, const Judge& onRecord)
{
    if (!m_recording)
        return;
    if (keyCode == KeyCode::deleteKey || keyCode == KeyCode::forwardDelete) {
        stop();
        m_refusal.reset();
        onRecord(clearingBinding());
        return;
    }
    if (keyCode == KeyCode::escape) {
        stop();
        return;
    }
    const std::optional<HotKeyRejection> answer =
        onRecord(KeyBinding{.keyCode = keyCode, .modifiers = modifiers, .keyLabel = label});
    if (answer) {
        m_refusal = answer;
        m_liveModifiers = {};
        return;
    }
    // The binding now in force was accepted: a refusal of an earlier try no longer applies.
    m_refusal.reset();
    stop();
}

QString ShortcutRecording::capText(const KeyBinding& binding) const
{
    if (!m_recording)
        return binding.displayString();
    if (m_liveModifiers.isEmpty())
        return QVLocalized(QStringLiteral("shortcut.prompt"));
    return KeyCombination::text(m_liveModifiers.rawValue(), QStringLiteral("…"));
}

std::optional<QString> ShortcutRecording::message(const std::optional<HotKeyRejection>& ownerRejection) const
{
    if (m_refusal)
        return m_refusal->message();
    if (ownerRejection)
        return ownerRejection->message();
    return std::nullopt;
}

} // namespace qv
