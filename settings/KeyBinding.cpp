#include "KeyBinding.h"

#include "KeyCombination.h"
#include "QVLocalized.h"

#include <string_view>

namespace qv {

namespace {

// The character keys of the US ANSI layout by key code; '\0' where a code is no character key.
constexpr std::string_view kAnsiKeys{"ASDFHGZXCV\0BQWERYT123465=97-80]OU[IP\0LJ'K;\\,/NM.\0\0`", 51};

std::optional<QString> ansiKey(std::uint16_t keyCode)
{
    if (keyCode >= kAnsiKeys.size() || kAnsiKeys[keyCode] == '\0')
        return std::nullopt;
    return QString(QLatin1Char(kAnsiKeys[keyCode]));
}

} // namespace

QString KeyBinding::keyName() const
{
    if (auto name = KeyCombination::namedKey(keyCode))
        return *name;
    if (keyLabel && !keyLabel->isEmpty())
        return keyLabel->toUpper();
    if (auto character = ansiKey(keyCode))
        return *character;
    return QVLocalized("key.unknown", keyCode);
}

QString KeyBinding::displayString() const
{
    return KeyCombination::text(modifiers.rawValue(), keyName());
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
