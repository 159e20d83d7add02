#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>
#include <variant>

namespace qv {

// One stored preference: a Boolean, an integer, a floating-point number, a text, bytes (data), an
// array or a dictionary of such values. The kinds stay apart: an integer never reads as a Boolean,
// a text never as data, and 3 and 3.0 come back as what they were.
class PreferenceValue {
public:
    using Array = QList<PreferenceValue>;
    using Dictionary = QMap<QString, PreferenceValue>;

    PreferenceValue(bool value) : m_value(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    PreferenceValue(T value) : m_value(std::int64_t(value))
    {
    }
    PreferenceValue(double value) : m_value(value) {}
    PreferenceValue(const QString& value) : m_value(value) {}
    PreferenceValue(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
    PreferenceValue(const Array& value) : m_value(value) {}
    PreferenceValue(const Dictionary& value) : m_value(value) {}
    static PreferenceValue fromData(const QByteArray& bytes);

    // Each answers only for its own kind; number() accepts an integer as well.
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;
    std::optional<double> real() const;
    std::optional<double> number() const;
    std::optional<QString> text() const;
    std::optional<QByteArray> data() const;
    const Array* array() const { return std::get_if<Array>(&m_value); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_value); }

    bool operator==(const PreferenceValue&) const = default;

private:
    struct Data {
        QByteArray bytes;
        bool operator==(const Data&) const = default;
    };

    explicit PreferenceValue(Data value) : m_value(std::move(value)) {}

    std::variant<bool, std::int64_t, double, QString, Data, Array, Dictionary> m_value;
};

} // namespace qv
