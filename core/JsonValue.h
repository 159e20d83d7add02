#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <concepts>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qv::json {

// The order of object keys, as QJsonObject keeps them: by UTF-16 code units.
inline bool keyLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i].unicode() < b[i].unicode();
    }
    return a.size() < b.size();
}

// A JSON value as the writers build it and the parser reads it: cheap to assemble, written
// straight to text and read by the decoders, converted to QJsonValue only where a caller asks. An object keeps its members in the order they
// were set; its text has the keys sorted as QJsonObject sorts them, and of two members with one
// key the later wins, as with QJsonObject::insert.
class Value {
public:
    enum class Type { null, boolean, integer, number, string, array, object };
    using Array = std::vector<Value>;
    using Member = std::pair<QString, Value>;
    using Object = std::vector<Member>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : m_data(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && (std::is_signed_v<I> || sizeof(I) < sizeof(std::int64_t)))
    Value(I value) : m_data(std::int64_t(value))
    {
    }
    Value(double value) : m_data(value) {}
    Value(QString value) : m_data(std::move(value)) {}
    Value(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(Array value) : m_data(std::move(value)) {}
    Value(Object value) : m_data(std::move(value)) {}
    // From Qt's form, for values made elsewhere; integral numbers stay integers.
    Value(const QJsonValue& value);
    Value(const QJsonObject& value);
    Value(const QJsonArray& value);

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isNumber() const { return type() == Type::integer || type() == Type::number; }
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }
    const Array* array() const { return std::get_if<Array>(&m_data); }
    const Object* object() const { return std::get_if<Object>(&m_data); }
    const QString* string() const { return std::get_if<QString>(&m_data); }
    bool toBool() const { return isBool() && std::get<bool>(m_data); }
    QString toString() const { return isString() ? std::get<QString>(m_data) : QString(); }
    // The number as a double, whether stored as an integer or not.
    double toDouble() const;
    // The integer a number holds exactly: an integer, or an integral double within int64.
    std::optional<std::int64_t> exactInteger() const;

    // Qt's form of the value, for callers that need one.
    QJsonValue toQJsonValue() const;
    operator QJsonValue() const { return toQJsonValue(); }
    QJsonObject toObject() const;
    QJsonArray toArray() const;
    QJsonValue operator[](const QString& key) const;

    // Calls `visitor` with the stored alternative: nullptr, bool, std::int64_t, double, QString,
    // Array or Object.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), m_data);
    }

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, QString, Array, Object> m_data;
};

} // namespace qv::json
