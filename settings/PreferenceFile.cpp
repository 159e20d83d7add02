#include "PreferenceFile.h"

#include "Json.h"

#include <QSet>

#include <cctype>
#include <charconv>
#include <cmath>

namespace qv::PreferenceFile {

namespace {

const QString kDataTag = QStringLiteral("$data");
const QString kObjectTag = QStringLiteral("$object");
constexpr int kMaximumDepth = 200;

// --- writing

void appendText(QByteArray& out, const QString& text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void appendIndent(QByteArray& out, int depth)
{
    out += '\n';
    out += QByteArray(depth * 4, ' ');
}

void appendValue(QByteArray& out, const PreferenceValue& value, int depth, const json::CodingPath& path);

void appendObject(QByteArray& out, const PreferenceValue::Dictionary& values, int depth, const json::CodingPath& path)
{
    if (values.isEmpty()) {
        out += "{}";
        return;
    }
    out += '{';
    bool first = true;
    for (auto entry = values.begin(); entry != values.end(); ++entry) {
        if (!first)
            out += ',';
        first = false;
        appendIndent(out, depth + 1);
        appendText(out, entry.key());
        out += ": ";
        appendValue(out, entry.value(), depth + 1, json::appended(path, entry.key()));
    }
    appendIndent(out, depth);
    out += '}';
}

void appendValue(QByteArray& out, const PreferenceValue& value, int depth, const json::CodingPath& path)
{
    if (const auto boolean = value.boolean()) {
        out += *boolean ? "true" : "false";
    } else if (const auto integer = value.integer()) {
        out += QByteArray::number(qlonglong(*integer));
    } else if (const auto real = value.real()) {
        if (!std::isfinite(*real))
            throw json::EncodingError(path, QStringLiteral("A preference number is not finite"));
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *real); // shortest, locale-free
        QByteArray number(buffer, written.ptr - buffer);
        if (!number.contains('.') && !number.contains('e'))
            number += ".0";
        out += number;
    } else if (const auto text = value.text()) {
        appendText(out, *text);
    } else if (const auto data = value.data()) {
        out += "{\"$data\": \"" + data->toBase64() + "\"}";
    } else if (const auto* array = value.array()) {
        if (array->isEmpty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (qsizetype i = 0; i < array->size(); ++i) {
            if (i > 0)
                out += ',';
            appendIndent(out, depth + 1);
            appendValue(out, array->at(i), depth + 1, json::appended(path, QString::number(i)));
        }
        appendIndent(out, depth);
        out += ']';
    } else if (const auto* dictionary = value.dictionary()) {
        if (dictionary->size() == 1 && dictionary->firstKey().startsWith('$')) {
            out += "{\"$object\": ";
            appendObject(out, *dictionary, depth, path);
            out += '}';
        } else {
            appendObject(out, *dictionary, depth, path);
        }
    }
}

// --- reading

struct SyntaxError {};

// A JSON reader that keeps what the text says about a number: digits alone are an integer, a
// fraction or an exponent make it floating point. (Qt's reader turns 3.0 into an integer.)
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_at(bytes.constData()), m_end(bytes.constData() + bytes.size())
    {
        if (m_end - m_at >= 3 && QByteArray::fromRawData(m_at, 3) == "\xEF\xBB\xBF")
            m_at += 3;
    }

    PreferenceValue::Dictionary document()
    {
        skipSpace();
        if (peek() != '{')
            throw SyntaxError{};
        // Top-level keys that cannot be kept are simply absent.
        PreferenceValue::Dictionary values = members(0).values;
        skipSpace();
        if (m_at != m_end)
            throw SyntaxError{};
        return values;
    }

private:
    // Parsed values; none for a value that is well formed but cannot be kept (null and the like).
    using Parsed = std::optional<PreferenceValue>;

    char peek() const { return m_at < m_end ? *m_at : '\0'; }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    void expect(char c)
    {
        skipSpace();
        if (peek() != c)
            throw SyntaxError{};
        ++m_at;
    }

    void literal(const char* word)
    {
        for (; *word; ++word, ++m_at) {
            if (peek() != *word)
                throw SyntaxError{};
        }
    }

    // An object as written: its members with tags applied inside them. A member that cannot be kept
    // is left out and marks the object incomplete. `wrapped` receives the "$object" member's own
    // object uninterpreted.
    struct Members {
        PreferenceValue::Dictionary values;
        QSet<QString> keys;
        bool complete = true;
        std::optional<PreferenceValue::Dictionary> wrapped;
    };

    Members members(int depth)
    {
        expect('{');
        Members result;
        skipSpace();
        if (peek() == '}') {
            ++m_at;
            return result;
        }
        while (true) {
            skipSpace();
            const QString key = string();
            expect(':');
            result.keys.insert(key);
            std::optional<PreferenceValue::Dictionary> plain;
            if (Parsed member = value(depth + 1, &plain)) {
                result.values.insert(key, *member);
            } else {
                result.values.remove(key);
                result.complete = false;
            }
            if (key == kObjectTag)
                result.wrapped = std::move(plain);
            skipSpace();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            expect('}');
            return result;
        }
    }

    // `plainObject`, when given, receives an object value as written, without reading it as a tag.
    Parsed value(int depth, std::optional<PreferenceValue::Dictionary>* plainObject = nullptr)
    {
        if (depth > kMaximumDepth)
            throw SyntaxError{};
        skipSpace();
        switch (peek()) {
        case '{': return object(depth, plainObject);
        case '[': return array(depth);
        case '"': return PreferenceValue(string());
        case 't': literal("true"); return PreferenceValue(true);
        case 'f': literal("false"); return PreferenceValue(false);
        case 'n': literal("null"); return std::nullopt;
        default: return number();
        }
    }

    Parsed object(int depth, std::optional<PreferenceValue::Dictionary>* plainObject)
    {
        Members read = members(depth);
        if (plainObject && read.complete)
            *plainObject = read.values;
        const bool single = read.keys.size() == 1;
        // A wrapped dictionary is taken as written, whatever its members would mean as tags.
        if (single && read.keys.contains(kObjectTag))
            return read.wrapped ? Parsed(PreferenceValue(*read.wrapped)) : std::nullopt;
        if (!read.complete)
            return std::nullopt;
        if (single && read.keys.contains(kDataTag)) {
            const auto base64 = read.values.first().text();
            if (!base64)
                return std::nullopt;
            const QByteArray ascii = base64->toLatin1();
            const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
            // Only the canonical form written above (padded, no line breaks) is accepted.
            if (!decoded || decoded.decoded.toBase64() != ascii)
                return std::nullopt;
            return PreferenceValue::fromData(decoded.decoded);
        }
        return PreferenceValue(read.values);
    }

    Parsed array(int depth)
    {
        expect('[');
        PreferenceValue::Array values;
        bool usable = true;
        skipSpace();
        if (peek() == ']') {
            ++m_at;
            return PreferenceValue(values);
        }
        while (true) {
            if (Parsed element = value(depth + 1))
                values.append(*element);
            else
                usable = false;
            skipSpace();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            expect(']');
            return usable ? Parsed(PreferenceValue(values)) : std::nullopt;
        }
    }

    Parsed number()
    {
        const char* start = m_at;
        bool integral = true;
        if (peek() == '-')
            ++m_at;
        if (peek() == '0') {
            ++m_at;
        } else if (peek() >= '1' && peek() <= '9') {
            digits();
        } else {
            throw SyntaxError{};
        }
        if (peek() == '.') {
            integral = false;
            ++m_at;
            if (!digits())
                throw SyntaxError{};
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!digits())
                throw SyntaxError{};
        }
        const QByteArray text(start, m_at - start);
        bool ok = false;
        if (integral) {
            const qlonglong integer = text.toLongLong(&ok);
            if (ok)
                return PreferenceValue(integer);
        }
        const double real = text.toDouble(&ok);
        if (!ok || !std::isfinite(real))
            return std::nullopt;
        return PreferenceValue(real);
    }

    bool digits()
    {
        const char* start = m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at != start;
    }

    QString string()
    {
        if (peek() != '"')
            throw SyntaxError{};
        ++m_at;
        QByteArray utf8;
        while (true) {
            if (m_at == m_end)
                throw SyntaxError{};
            const char c = *m_at++;
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                throw SyntaxError{};
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (m_at == m_end)
                throw SyntaxError{};
            switch (*m_at++) {
            case '"': utf8 += '"'; break;
            case '\\': utf8 += '\\'; break;
            case '/': utf8 += '/'; break;
            case 'b': utf8 += '\b'; break;
            case 'f': utf8 += '\f'; break;
            case 'n': utf8 += '\n'; break;
            case 'r': utf8 += '\r'; break;
            case 't': utf8 += '\t'; break;
            case 'u': utf8 += codePoint(); break;
            default: throw SyntaxError{};
            }
        }
        return QString::fromUtf8(utf8);
    }

    // The character of a \u escape (the "\u" already read), joining a surrogate pair; a lone
    // surrogate becomes U+FFFD.
    QByteArray codePoint()
    {
        char32_t unit = hexUnit();
        if (unit >= 0xD800 && unit <= 0xDBFF && m_end - m_at >= 6 && m_at[0] == '\\' && m_at[1] == 'u') {
            const char* save = m_at;
            m_at += 2;
            const char32_t low = hexUnit();
            if (low >= 0xDC00 && low <= 0xDFFF)
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            else
                m_at = save;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        return QString::fromUcs4(&unit, 1).toUtf8();
    }

    char32_t hexUnit()
    {
        if (m_end - m_at < 4)
            throw SyntaxError{};
        bool ok = false;
        const uint unit = QByteArray(m_at, 4).toUInt(&ok, 16);
        for (int i = 0; i < 4; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(m_at[i])))
                ok = false;
        }
        if (!ok)
            throw SyntaxError{};
        m_at += 4;
        return unit;
    }

    const char* m_at;
    const char* m_end;
};

} // namespace

QByteArray encode(const PreferenceValue::Dictionary& values)
{
    QByteArray out;
    appendObject(out, values, 0, {});
    out += '\n';
    return out;
}

std::optional<PreferenceValue::Dictionary> decode(const QByteArray& bytes)
{
    try {
        return Reader(bytes).document();
    } catch (const SyntaxError&) {
        return std::nullopt;
    }
}

} // namespace qv::PreferenceFile
