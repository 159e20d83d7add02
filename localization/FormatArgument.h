#pragma once

#include <QString>

#include <concepts>
#include <variant>

namespace qv {

// One argument of a localised format: a text, a signed or unsigned integer, or a floating-point
// number. Built implicitly from the value, so `QVLocalized(key, name, count)` needs no casts.
class FormatArgument {
public:
    using Value = std::variant<QString, long long, unsigned long long, double>;

    FormatArgument(const QString& text) : m_value(text) {}
    FormatArgument(QStringView text) : m_value(text.toString()) {}
    FormatArgument(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}

    template <std::signed_integral T>
    FormatArgument(T value) : m_value(static_cast<long long>(value))
    {
    }

    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    FormatArgument(T value) : m_value(static_cast<unsigned long long>(value))
    {
    }

    template <std::floating_point T>
    FormatArgument(T value) : m_value(static_cast<double>(value))
    {
    }

    FormatArgument(bool) = delete;

    const Value& value() const { return m_value; }

private:
    Value m_value;
};

} // namespace qv
