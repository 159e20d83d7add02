#pragma once

#include "EnumText.h"
#include "Error.h"
#include "JsonValue.h"
#include "UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QStringView>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace qv::json {

using CodingPath = QStringList;

// A JSON value that does not have the shape a type needs. Carries the coding path (the keys and
// array indices from the document's root) so a failure in a 500-step manifest can be found.
class DecodingError : public Error {
public:
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    DecodingError(Kind kind, CodingPath codingPath, QString debugDescription);

    Kind kind() const { return m_kind; }
    const CodingPath& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }
    QString errorDescription() const override;

private:
    Kind m_kind;
    CodingPath m_codingPath;
    QString m_debugDescription;
};

// A value that must never reach a file, such as a non-finite number.
class EncodingError : public Error {
public:
    EncodingError(CodingPath codingPath, QString debugDescription);

    const CodingPath& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }
    QString errorDescription() const override;
    // The same error one level further out: `component` (a key or an index) before the path.
    EncodingError prefixed(const QString& component) const;

private:
    CodingPath m_codingPath;
    QString m_debugDescription;
};

[[noreturn]] void throwTypeMismatch(const CodingPath& path, const char* expected);
CodingPath appended(const CodingPath& path, const QString& component);

// Coding<T> holds the one JSON form of a type: decode(value, path) and encode(value). Types whose
// values hold no nested self-coding records also have tryDecode(value), which gives nothing where
// decode would throw: readers try it first and build a coding path only for the error.
template <class T>
struct Coding;

template <class T>
concept QuickDecoding = requires(const Value& value) {
    { Coding<T>::tryDecode(value) } -> std::same_as<std::optional<T>>;
};


template <class T>
std::optional<T> integerWithin(const Value& value, std::int64_t minimum, std::int64_t maximum)
{
    const std::optional<std::int64_t> integer = value.exactInteger();
    if (!integer || *integer < minimum || *integer > maximum)
        return std::nullopt;
    return T(*integer);
}

// Types that code themselves: `static T fromJson(const json::Value&, const CodingPath&)` and
// `json::Value toJson() const` (QJsonValue in their place works too, converted on each call).
template <class T>
concept SelfCoding = requires(const T& t, const Value& v, const CodingPath& p) {
    { T::fromJson(v, p) } -> std::same_as<T>;
    { t.toJson() } -> std::convertible_to<Value>;
};

template <SelfCoding T>
struct Coding<T> {
    static T decode(const Value& value, const CodingPath& path) { return T::fromJson(value, path); }
    static Value encode(const T& value) { return value.toJson(); }
};

template <>
struct Coding<bool> {
    static bool decode(const Value& value, const CodingPath& path);
    static std::optional<bool> tryDecode(const Value& value)
    {
        return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
    }
    static Value encode(bool value) { return value; }
};

// Integers accept integral JSON numbers only (2 and 2.0, never 2.5) within the type's range.
template <>
struct Coding<std::int64_t> {
    static std::int64_t decode(const Value& value, const CodingPath& path);
    static std::optional<std::int64_t> tryDecode(const Value& value) { return value.exactInteger(); }
    static Value encode(std::int64_t value) { return value; }
};

template <>
struct Coding<int> {
    static int decode(const Value& value, const CodingPath& path);
    static std::optional<int> tryDecode(const Value& value)
    {
        return integerWithin<int>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    static Value encode(int value) { return value; }
};

template <>
struct Coding<std::uint32_t> {
    static std::uint32_t decode(const Value& value, const CodingPath& path);
    static std::optional<std::uint32_t> tryDecode(const Value& value)
    {
        return integerWithin<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
    }
    static Value encode(std::uint32_t value) { return value; }
};

template <>
struct Coding<std::uint16_t> {
    static std::uint16_t decode(const Value& value, const CodingPath& path);
    static std::optional<std::uint16_t> tryDecode(const Value& value)
    {
        return integerWithin<std::uint16_t>(value, 0, std::numeric_limits<std::uint16_t>::max());
    }
    static Value encode(std::uint16_t value) { return value; }
};

// Doubles refuse to encode when not finite, so NaN or infinity never turns into a null in a file.
template <>
struct Coding<double> {
    static double decode(const Value& value, const CodingPath& path);
    static std::optional<double> tryDecode(const Value& value)
    {
        return value.isNumber() ? std::optional(value.toDouble()) : std::nullopt;
    }
    static Value encode(double value);
};

template <>
struct Coding<QString> {
    static QString decode(const Value& value, const CodingPath& path);
    static std::optional<QString> tryDecode(const Value& value)
    {
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }
    static Value encode(const QString& value) { return value; }
};

// Canonical upper-case text on writing; either case on reading.
template <>
struct Coding<QUuid> {
    static QUuid decode(const Value& value, const CodingPath& path);
    static std::optional<QUuid> tryDecode(const Value& value)
    {
        return value.isString() ? parseUuid(value.toString()) : std::nullopt;
    }
    static Value encode(const QUuid& value) { return uuidText(value); }
};

// [x, y]
template <>
struct Coding<QPointF> {
    static QPointF decode(const Value& value, const CodingPath& path);
    static std::optional<QPointF> tryDecode(const Value& value);
    static Value encode(const QPointF& value);
};

// [width, height]
template <>
struct Coding<QSizeF> {
    static QSizeF decode(const Value& value, const CodingPath& path);
    static std::optional<QSizeF> tryDecode(const Value& value);
    static Value encode(const QSizeF& value);
};

// [[x, y], [width, height]]
template <>
struct Coding<QRectF> {
    static QRectF decode(const Value& value, const CodingPath& path);
    static std::optional<QRectF> tryDecode(const Value& value);
    static Value encode(const QRectF& value);
};

// Enumerations are coded strictly as their case names.
template <TextEnum E>
struct Coding<E> {
    static E decode(const Value& value, const CodingPath& path)
    {
        const QString text = Coding<QString>::decode(value, path);
        if (const auto result = fromString<E>(text))
            return *result;
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Cannot initialize from invalid value ") + text);
    }
    static std::optional<E> tryDecode(const Value& value)
    {
        return value.isString() ? fromString<E>(value.toString()) : std::nullopt;
    }
    static Value encode(E value) { return toString(value); }
};

template <class T>
struct Coding<std::vector<T>> {
    static std::vector<T> decode(const Value& value, const CodingPath& path)
    {
        const Value::Array* array = value.array();
        if (!array)
            throwTypeMismatch(path, "an array");
        std::vector<T> result;
        result.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            const Value& element = (*array)[std::size_t(i)];
            if constexpr (QuickDecoding<T>) {
                if (std::optional<T> decoded = Coding<T>::tryDecode(element)) {
                    result.push_back(std::move(*decoded));
                    continue;
                }
            }
            result.push_back(Coding<T>::decode(element, appended(path, QString::number(i))));
        }
        return result;
    }
    static std::optional<std::vector<T>> tryDecode(const Value& value)
        requires QuickDecoding<T>
    {
        const Value::Array* array = value.array();
        if (!array)
            return std::nullopt;
        std::vector<T> result;
        result.reserve(array->size());
        for (const Value& element : *array) {
            std::optional<T> decoded = Coding<T>::tryDecode(element);
            if (!decoded)
                return std::nullopt;
            result.push_back(std::move(*decoded));
        }
        return result;
    }
    static Value encode(const std::vector<T>& values)
    {
        Value::Array array;
        array.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            try {
                array.push_back(Coding<T>::encode(values[i]));
            } catch (const EncodingError& error) {
                throw error.prefixed(QString::number(i));
            }
        }
        return array;
    }
};

template <>
struct Coding<QStringList> {
    static QStringList decode(const Value& value, const CodingPath& path);
    static std::optional<QStringList> tryDecode(const Value& value);
    static Value encode(const QStringList& values) { return Value::Array(values.begin(), values.end()); }
};

template <class T>
T decode(const Value& value, const CodingPath& path = {})
{
    return Coding<T>::decode(value, path);
}

template <class T>
Value encode(const T& value)
{
    return Coding<T>::encode(value);
}

// Reads the keys of one JSON object with the three behaviours the model needs:
// - required: missing, null or of the wrong type fails;
// - optional: missing or null is absent, a present value must decode (strict);
// - lenient: missing, null or an unknown case name takes the fallback; a value that is not text
//   still fails.
// Keys are matched exactly; of two members with one key the later counts; keys nobody asks for are
// ignored.
class ObjectReader {
public:
    // Reads the value given, which must outlive the reader.
    ObjectReader(const Value& value, CodingPath path = {});
    // Reads a value made for it (a parsed document, a QJsonValue converted), which it keeps.
    ObjectReader(Value&& value, CodingPath path = {});
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    const CodingPath& path() const { return m_path; }
    QJsonObject object() const;
    CodingPath pathFor(const QString& key) const { return appended(m_path, key); }

    // Present and not null.
    bool contains(const QString& key) const;

    template <class T>
    T required(const QString& key) const
    {
        const Value* value = find(key);
        if constexpr (QuickDecoding<T>) {
            if (value) {
                if (std::optional<T> decoded = Coding<T>::tryDecode(*value))
                    return std::move(*decoded);
            }
        }
        return requiredValue<T>(key, value, &Coding<T>::decode);
    }

    template <class T, std::invocable<const Value&, const CodingPath&> Decoder>
    T required(const QString& key, Decoder decoder) const
    {
        return requiredValue<T>(key, find(key), decoder);
    }

    template <class T>
    std::optional<T> optional(const QString& key) const
    {
        const Value* value = find(key);
        if (!value || value->isNull())
            return std::nullopt;
        if constexpr (QuickDecoding<T>) {
            if (std::optional<T> decoded = Coding<T>::tryDecode(*value))
                return decoded;
        }
        return Coding<T>::decode(*value, pathFor(key));
    }

    template <class T, std::invocable<const Value&, const CodingPath&> Decoder>
    std::optional<T> optional(const QString& key, Decoder decoder) const
    {
        const Value* value = find(key);
        if (!value || value->isNull())
            return std::nullopt;
        return decoder(*value, pathFor(key));
    }

    template <class T>
        requires(!std::invocable<T, const Value&, const CodingPath&>)
    T optional(const QString& key, T fallback) const
    {
        auto value = optional<T>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    template <TextEnum E>
    E lenient(const QString& key, E fallback) const
    {
        const std::optional<QString> text = optional<QString>(key);
        if (!text)
            return fallback;
        return fromString<E>(*text).value_or(fallback);
    }

private:
    template <class T, class Decoder>
    T requiredValue(const QString& key, const Value* value, Decoder decoder) const
    {
        if (!value)
            throw DecodingError(DecodingError::Kind::keyNotFound, m_path,
                                QStringLiteral("No value associated with key ") + key);
        if (value->isNull())
            throw DecodingError(DecodingError::Kind::valueNotFound, pathFor(key),
                                QStringLiteral("Expected a value but found null instead"));
        return decoder(*value, pathFor(key));
    }

    // The member's value, or nothing when the key is missing.
    const Value* find(QStringView key) const;
    void index();

    Value m_kept;
    const Value::Object* m_members = nullptr;
    // Members by key when the object's own order is not sorted with one member per key.
    std::vector<const Value::Member*> m_sorted;
    CodingPath m_path;
};

// Writes one JSON object; optional values are left out when absent, never written as null. A
// value that cannot be encoded throws EncodingError with the path to it.
class ObjectWriter {
public:
    template <class T>
    ObjectWriter& set(const QString& key, const T& value)
    {
        try {
            m_members.emplace_back(key, Coding<T>::encode(value));
        } catch (const EncodingError& error) {
            throw error.prefixed(key);
        }
        return *this;
    }

    template <class T>
    ObjectWriter& setIfPresent(const QString& key, const std::optional<T>& value)
    {
        if (value)
            set(key, *value);
        return *this;
    }

    ObjectWriter& setValue(const QString& key, Value value)
    {
        m_members.emplace_back(key, std::move(value));
        return *this;
    }

    operator Value() const& { return m_members; }
    operator Value() && { return std::move(m_members); }
    QJsonObject object() const { return Value(m_members).toObject(); }
    operator QJsonValue() const { return object(); }

private:
    Value::Object m_members;
};

// Serialises a document (an object or an array); throws EncodingError, with the path to it, when
// any number in it is not finite, so the caller writes nothing and an existing file stays as it
// was. Doubles are written in their shortest form that reads back exactly, integral ones up to
// 2^53 as integers; the text reads back through QJsonDocument.
QByteArray toPrettyJson(const Value& value); // indented by four spaces, keys sorted
QByteArray toCompactJson(const Value& value);

// Parses a whole document (an object or an array) by the rules of QJsonDocument::fromJson;
// malformed text is a dataCorrupted DecodingError.
Value parse(const QByteArray& bytes);

// The values of the top-level object's members `keys`, in their order, when the text's beginning
// `start` holds each of them whole; none when it does not, when the text is no object or is
// malformed up there. For a glance at a large file through its first bytes; a later member of the
// same key, which parse() would keep, is not seen.
std::optional<std::vector<Value>> membersInStart(const QByteArray& start, std::initializer_list<QStringView> keys);

} // namespace qv::json
