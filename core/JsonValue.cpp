#include "Json.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qv::json {

Value::Value(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        m_data = value.toBool();
        break;
    case QJsonValue::Double: {
        // Qt keeps integral numbers as integers; toInteger gives the default for others, except
        // for NaN, which it turns into the smallest integer.
        const double number = value.toDouble();
        const qint64 integer = value.toInteger(0);
        if (std::isfinite(number) && integer == value.toInteger(1))
            m_data = std::int64_t(integer);
        else
            m_data = number;
        break;
    }
    case QJsonValue::String:
        m_data = value.toString();
        break;
    case QJsonValue::Array:
        *this = Value(value.toArray());
        break;
    case QJsonValue::Object:
        *this = Value(value.toObject());
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
}

Value::Value(const QJsonObject& value)
{
    Object members;
    members.reserve(std::size_t(value.size()));
    for (auto it = value.begin(); it != value.end(); ++it)
        members.emplace_back(it.key(), Value(it.value()));
    m_data = std::move(members);
}

Value::Value(const QJsonArray& value)
{
    Array elements;
    elements.reserve(std::size_t(value.size()));
    for (const QJsonValue& element : value)
        elements.emplace_back(element);
    m_data = std::move(elements);
}

double Value::toDouble() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&m_data))
        return double(*integer);
    if (const auto* number = std::get_if<double>(&m_data))
        return *number;
    return 0;
}

std::optional<std::int64_t> Value::exactInteger() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&m_data))
        return *integer;
    if (const auto* number = std::get_if<double>(&m_data)) {
        if (std::isfinite(*number) && std::trunc(*number) == *number && *number >= -9223372036854775808.0
            && *number < 9223372036854775808.0)
            return std::int64_t(*number);
    }
    return std::nullopt;
}

QJsonValue Value::toQJsonValue() const
{
    switch (type()) {
    case Type::null:
        return QJsonValue(QJsonValue::Null);
    case Type::boolean:
        return std::get<bool>(m_data);
    case Type::integer:
        return qint64(std::get<std::int64_t>(m_data));
    case Type::number:
        return std::get<double>(m_data);
    case Type::string:
        return std::get<QString>(m_data);
    case Type::array:
        return toArray();
    case Type::object:
        return toObject();
    }
    return {};
}

QJsonObject Value::toObject() const
{
    QJsonObject result;
    if (const Object* members = object()) {
        for (const auto& [key, value] : *members)
            result.insert(key, value.toQJsonValue());
    }
    return result;
}

QJsonArray Value::toArray() const
{
    QJsonArray result;
    if (const Array* elements = array()) {
        for (const Value& element : *elements)
            result.append(element.toQJsonValue());
    }
    return result;
}

QJsonValue Value::operator[](const QString& key) const
{
    if (const Object* members = object()) {
        // The later of two members with one key wins, as in the text.
        for (auto it = members->rbegin(); it != members->rend(); ++it) {
            if (it->first == key)
                return it->second.toQJsonValue();
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

namespace {

constexpr double kLargestExactInteger = 9007199254740992.0; // 2^53

// Text of one document, written into a buffer that grows ahead of the cursor.
class TextWriter {
public:
    explicit TextWriter(bool compact) : m_compact(compact) {}

    QByteArray write(const Value& root)
    {
        if (root.type() != Value::Type::object && root.type() != Value::Type::array)
            throw EncodingError({}, QStringLiteral("Top-level value is not an object or an array"));
        m_bytes.resize(4096);
        m_cursor = m_bytes.data();
        m_end = m_cursor + m_bytes.size();
        root.visit(*this);
        if (!m_compact)
            put('\n');
        m_bytes.truncate(m_cursor - m_bytes.data());
        return std::move(m_bytes);
    }

    void operator()(std::nullptr_t) { put("null", 4); }
    void operator()(bool value) { value ? put("true", 4) : put("false", 5); }
    void operator()(std::int64_t value)
    {
        reserve(24);
        m_cursor = std::to_chars(m_cursor, m_end, value).ptr;
    }
    void operator()(double value) { number(value); }
    void operator()(const QString& value) { string(value); }
    void operator()(const Value::Array& elements)
    {
        if (elements.empty())
            return empty('[', ']');
        put(m_compact ? "[" : "[\n", m_compact ? 1 : 2);
        ++m_depth;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            indent();
            try {
                elements[i].visit(*this);
            } catch (const EncodingError& error) {
                throw error.prefixed(QString::number(i));
            }
            separator(i + 1 == elements.size());
        }
        --m_depth;
        indent();
        put(']');
    }
    void operator()(const Value::Object& members)
    {
        if (members.empty())
            return empty('{', '}');
        // Sorted once here; a stable sort keeps members of one key in the order set, the last wins.
        QVarLengthArray<const Value::Member*, 64> order;
        for (const Value::Member& member : members)
            order.append(&member);
        std::stable_sort(order.begin(), order.end(),
                         [](const Value::Member* a, const Value::Member* b) { return keyLess(a->first, b->first); });
        put(m_compact ? "{" : "{\n", m_compact ? 1 : 2);
        ++m_depth;
        for (qsizetype i = 0; i < order.size(); ++i) {
            const bool last = i + 1 == order.size();
            if (!last && order[i + 1]->first == order[i]->first)
                continue;
            indent();
            string(order[i]->first);
            put(m_compact ? ":" : ": ", m_compact ? 1 : 2);
            try {
                order[i]->second.visit(*this);
            } catch (const EncodingError& error) {
                throw error.prefixed(order[i]->first);
            }
            separator(last);
        }
        --m_depth;
        indent();
        put('}');
    }

private:
    void reserve(qsizetype count)
    {
        if (m_end - m_cursor >= count)
            return;
        const qsizetype used = m_cursor - m_bytes.data();
        m_bytes.resize(std::max(m_bytes.size() * 2, used + count + 4096));
        m_cursor = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }
    void put(char c)
    {
        reserve(1);
        *m_cursor++ = c;
    }
    void put(const char* text, qsizetype count)
    {
        reserve(count);
        std::memcpy(m_cursor, text, std::size_t(count));
        m_cursor += count;
    }
    void indent()
    {
        if (m_compact)
            return;
        const qsizetype count = 4 * qsizetype(m_depth);
        reserve(count);
        std::memset(m_cursor, ' ', std::size_t(count));
        m_cursor += count;
    }
    void separator(bool last)
    {
        if (!last)
            put(',');
        if (!m_compact)
            put('\n');
    }
    // As QJsonDocument writes them: "[\n" and the closing bracket at the container's indentation.
    void empty(char open, char close)
    {
        put(open);
        if (!m_compact) {
            put('\n');
            indent();
        }
        put(close);
    }

    void number(double value)
    {
        if (!std::isfinite(value))
            throw EncodingError({}, QStringLiteral("Unable to encode a non-finite number"));
        if (std::trunc(value) == value && std::fabs(value) <= kLargestExactInteger)
            return (*this)(std::int64_t(value));
        // The shortest digits that read back exactly, positional unless the exponent form is
        // shorter (as Qt writes them).
        char scientific[32];
        const char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                        std::chars_format::scientific).ptr;
        const char* cursor = scientific;
        reserve(40);
        if (*cursor == '-')
            *m_cursor++ = *cursor++;
        char digits[20];
        int digitCount = 0;
        for (; *cursor != 'e'; ++cursor) {
            if (*cursor != '.')
                digits[digitCount++] = *cursor;
        }
        int exponent = 0;
        std::from_chars(cursor + (cursor[1] == '+' ? 2 : 1), end, exponent);
        const int pointPosition = exponent + 1; // digits before the decimal point
        const int positionalLength = pointPosition <= 0             ? 2 - pointPosition + digitCount
                                     : pointPosition < digitCount ? digitCount + 1
                                                                    : pointPosition;
        const int exponentLength = digitCount + (digitCount > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
        const bool positional = positionalLength <= exponentLength;
        if (positional) {
            if (pointPosition <= 0) {
                *m_cursor++ = '0';
                *m_cursor++ = '.';
                for (int i = pointPosition; i < 0; ++i)
                    *m_cursor++ = '0';
                std::memcpy(m_cursor, digits, std::size_t(digitCount));
                m_cursor += digitCount;
            } else {
                for (int i = 0; i < std::max(digitCount, pointPosition); ++i) {
                    if (i == pointPosition)
                        *m_cursor++ = '.';
                    *m_cursor++ = i < digitCount ? digits[i] : '0';
                }
            }
            return;
        }
        *m_cursor++ = digits[0];
        if (digitCount > 1) {
            *m_cursor++ = '.';
            std::memcpy(m_cursor, digits + 1, std::size_t(digitCount - 1));
            m_cursor += digitCount - 1;
        }
        *m_cursor++ = 'e';
        *m_cursor++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *m_cursor++ = '0';
        m_cursor = std::to_chars(m_cursor, m_end, magnitude).ptr;
    }

    // UTF-8 with the escapes JSON needs; a lone surrogate, which UTF-8 cannot hold, as \uXXXX.
    void string(const QString& text)
    {
        static constexpr char hex[] = "0123456789abcdef";
        reserve(6 * text.size() + 2);
        *m_cursor++ = '"';
        const char16_t* unit = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* const end = unit + text.size();
        while (unit != end) {
            const char16_t c = *unit++;
            if (c < 0x80) {
                if (c >= 0x20 && c != u'"' && c != u'\\') {
                    *m_cursor++ = char(c);
                    continue;
                }
                *m_cursor++ = '\\';
                switch (c) {
                case u'"': *m_cursor++ = '"'; break;
                case u'\\': *m_cursor++ = '\\'; break;
                case u'\b': *m_cursor++ = 'b'; break;
                case u'\f': *m_cursor++ = 'f'; break;
                case u'\n': *m_cursor++ = 'n'; break;
                case u'\r': *m_cursor++ = 'r'; break;
                case u'\t': *m_cursor++ = 't'; break;
                default:
                    std::memcpy(m_cursor, "u00", 3);
                    m_cursor[3] = hex[c >> 4];
                    m_cursor[4] = hex[c & 0xf];
                    m_cursor += 5;
                }
            } else if (c < 0x800) {
                *m_cursor++ = char(0xc0 | (c >> 6));
                *m_cursor++ = char(0x80 | (c & 0x3f));
            } else if (QChar::isHighSurrogate(c) && unit != end && QChar::isLowSurrogate(*unit)) {
                const char32_t point = QChar::surrogateToUcs4(c, *unit++);
                *m_cursor++ = char(0xf0 | (point >> 18));
                *m_cursor++ = char(0x80 | ((point >> 12) & 0x3f));
                *m_cursor++ = char(0x80 | ((point >> 6) & 0x3f));
                *m_cursor++ = char(0x80 | (point & 0x3f));
            } else if (QChar::isSurrogate(c)) {
                *m_cursor++ = '\\';
                *m_cursor++ = 'u';
                for (int shift = 12; shift >= 0; shift -= 4)
                    *m_cursor++ = hex[(c >> shift) & 0xf];
            } else {
                *m_cursor++ = char(0xe0 | (c >> 12));
                *m_cursor++ = char(0x80 | ((c >> 6) & 0x3f));
                *m_cursor++ = char(0x80 | (c & 0x3f));
            }
        }
        *m_cursor++ = '"';
    }

    bool m_compact;
    int m_depth = 0;
    QByteArray m_bytes;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
};

} // namespace

QByteArray toPrettyJson(const Value& value)
{
    return TextWriter(false).write(value);
}

QByteArray toCompactJson(const Value& value)
{
    return TextWriter(true).write(value);
}

} // namespace qv::json
