#include "PreferenceValue.h"

namespace qv {

namespace {

template <class T>
std::optional<T> held(const auto& variant)
{
    if (const T* value = std::get_if<T>(&variant))
        return *value;
    return std::nullopt;
}

} // namespace

PreferenceValue PreferenceValue::fromData(const QByteArray& bytes)
{
    return PreferenceValue(Data{bytes});
}

std::optional<bool> PreferenceValue::boolean() const
{
    return held<bool>(m_value);
}

std::optional<std::int64_t> PreferenceValue::integer() const
{
    return held<std::int64_t>(m_value);
}

std::optional<double> PreferenceValue::real() const
{
    return held<double>(m_value);
}

std::optional<double> PreferenceValue::number() const
{
    if (const auto value = integer())
        return double(*value);
    return real();
}

std::optional<QString> PreferenceValue::text() const
{
    return held<QString>(m_value);
}

std::optional<QByteArray> PreferenceValue::data() const
{
    if (const Data* value = std::get_if<Data>(&m_value))
        return value->bytes;
    return std::nullopt;
}

} // namespace qv
