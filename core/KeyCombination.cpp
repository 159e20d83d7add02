#include "KeyCombination.h"

#include "KeyCodes.h"

#include <array>
#include <iterator>

namespace qv::KeyCombination {

namespace {

struct Named {
    quint16 keyCode;
    const char* name;
};

constexpr std::array kNamedKeys{
    Named{KeyCode::returnKey, "Return"},   Named{KeyCode::tab, "Tab"},
    Named{KeyCode::space, "Space"},        Named{KeyCode::deleteKey, "Backspace"},
    Named{KeyCode::escape, "Esc"},         Named{KeyCode::keypadEnter, "Enter"},
    Named{KeyCode::forwardDelete, "Delete"}, Named{KeyCode::insert, "Insert"},
    Named{KeyCode::home, "Home"},          Named{KeyCode::end, "End"},
    Named{KeyCode::pageUp, "Page Up"},     Named{KeyCode::pageDown, "Page Down"},
    Named{KeyCode::leftArrow, "Left"},     Named{KeyCode::rightArrow, "Right"},
    Named{KeyCode::upArrow, "Up"},         Named{KeyCode::downArrow, "Down"},
};

} // namespace

QString text(std::int64_t modifiers, const QString& key)
{
    QString written;
    for (const auto& [bit, name] : {std::pair{ctrl, "Ctrl+"}, std::pair{alt, "Alt+"}, std::pair{shift, "Shift+"},
                                    std::pair{super, "Super+"}}) {
        if (modifiers & bit)
            written += QLatin1String(name);
    }
    return written + key;
}

std::optional<QString> namedKey(quint16 keyCode)
{
    for (const Named& key : kNamedKeys) {
        if (key.keyCode == keyCode)
            return QString::fromLatin1(key.name);
    }
    for (std::size_t i = 0; i < std::size(KeyCode::functionKeys); ++i) {
        if (KeyCode::functionKeys[i] == keyCode)
            return QStringLiteral("F") + QString::number(i + 1);
    }
    return std::nullopt;
}

} // namespace qv::KeyCombination
