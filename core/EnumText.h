#pragma once

#include <QString>

#include <array>
#include <concepts>
#include <optional>
#include <utility>

namespace qv {

// One table per enumeration maps each case to its stored text (the case name). Specialise
// EnumText<E> with `static constexpr std::array cases{std::pair{E::a, "a"}, ...}` in declaration
// order; toString, fromString and allCases then follow from it.
template <class E>
struct EnumText;

template <class E>
concept TextEnum = std::is_enum_v<E> && requires { EnumText<E>::cases; };

template <TextEnum E>
QString toString(E value)
{
    for (const auto& [candidate, text] : EnumText<E>::cases) {
        if (candidate == value)
            return QString::fromLatin1(text);
    }
    return {};
}

// Exactly one of the case names, compared case-sensitively.
template <TextEnum E>
std::optional<E> fromString(QStringView text)
{
    for (const auto& [candidate, name] : EnumText<E>::cases) {
        if (text == QLatin1StringView(name))
            return candidate;
    }
    return std::nullopt;
}

template <TextEnum E>
constexpr auto allCases()
{
    constexpr auto& table = EnumText<E>::cases;
    std::array<E, table.size()> result{};
    for (std::size_t i = 0; i < table.size(); ++i)
        result[i] = table[i].first;
    return result;
}

} // namespace qv
