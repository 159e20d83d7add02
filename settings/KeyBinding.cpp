#include "KeyBinding.h"

#include "QVLocalized.h"

#include <array>
#include <string_view>

namespace qv {

namespace {

struct NamedKey {
    std::uint16_t keyCode;
    const char* name; // UTF-8; null for the space key, whose name is localised
};

constexpr std::array kNamedKeys{
    NamedKey{36, "↩"},     NamedKey{48, "⇥"},    NamedKey{49, nullptr}, NamedKey{51, "⌫"},
    NamedKey{53, "⎋"},     NamedKey{117, "⌦"},   NamedKey{122, "F1"},   NamedKey{120, "F2"},
    NamedKey{99, "F3"},    NamedKey{118, "F4"},  NamedKey{96, "F5"},    NamedKey{97, "F6"},
    NamedKey{98, "F7"},    NamedKey{100, "F8"},  NamedKey{101, "F9"},   NamedKey{109, "F10"},
    NamedKey{103, "F11"},  NamedKey{111, "F12"}, NamedKey{115, "Home"}, NamedKey{119, "End"},
    NamedKey{116, "Page Up"}, NamedKey{121, "Page Down"}, NamedKey{123, "←"}, NamedKey{124, "→"},
    NamedKey{125, "↓"},    NamedKey{126, "↑"},
};

// The character keys of the US ANSI layout by key code; '\0' where a code is no character key.
constexpr std::string_view kAnsiKeys{"ASDFHGZXCV\0BQWERYT123465=97-80]OU[IP\0LJ'K;\\,/NM.\0\0`", 51};

std::optional<QString> namedKey(std::uint16_t keyCode)
{
    for (const NamedKey& key : kNamedKeys) {
        if (key.keyCode == keyCode)
            return key.name ? QString::fromUtf8(key.name) : QVLocalized("key.space");
    }
    return std::nullopt;
}

std::optional<QString> ansiKey(std::uint16_t keyCode)
{
    if (keyCode >= kAnsiKeys.size() || kAnsiKeys[keyCode] == '\0')
        return std::nullopt;
    return QString(QLatin1Char(kAnsiKeys[keyCode]));
}

} // namespace

QString KeyBinding::keyName() const
{
    if (auto name = namedKey(keyCode))
        return *name;
    if (keyLabel && !keyLabel->isEmpty())
        return keyLabel->toUpper();
    if (auto character = ansiKey(keyCode))
        return *character;
    return QVLocalized("key.unknown", keyCode);
}

QString KeyBinding::displayString() const
{
    return modifiers.displayString() + keyName();
}

KeyBinding KeyBinding::fromJson(const QJsonValue& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .keyCode = reader.required<std::uint16_t>(QStringLiteral("keyCode")),
        .modifiers = HotKeyModifiers(reader.required<std::int64_t>(QStringLiteral("modifiers"))),
        .keyLabel = reader.optional<QString>(QStringLiteral("keyLabel")),
    };
}

QJsonValue KeyBinding::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("keyCode"), keyCode)
        .set(QStringLiteral("modifiers"), modifiers.rawValue())
        .setIfPresent(QStringLiteral("keyLabel"), keyLabel);
}

} // namespace qv
