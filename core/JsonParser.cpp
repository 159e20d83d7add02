#include "Json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qv::json {

namespace {

// The nesting QJsonDocument accepts.
constexpr int kMaximumDepth = 1024;

// Reads a whole document into Values with the rules of QJsonDocument::fromJson: an object or an
// array at the top (after an optional byte-order mark), strict UTF-8, integers kept exactly when
// they fit int64, numbers that overflow refused, the later of two equal keys kept; and its
// leniencies: "1." and ".5" as numbers, raw control characters in strings, an unknown escape as
// the character itself.
class TextReader {
public:
    explicit TextReader(const QByteArray& bytes)
        : m_begin(bytes.constData()), m_cursor(m_begin), m_end(m_begin + bytes.size())
    {
    }

    Value document()
    {
        if (m_end - m_cursor >= 3 && std::memcmp(m_cursor, "\xEF\xBB\xBF", 3) == 0)
            m_cursor += 3;
        skipSpace();
        if (m_cursor == m_end || (*m_cursor != '[' && *m_cursor != '{'))
            fail("illegal value");
        Value root = value();
        skipSpace();
        if (m_cursor != m_end)
            fail("garbage at the end of the document");
        return root;
    }

    std::optional<std::vector<Value>> membersInStart(std::initializer_list<QStringView> wanted)
    {
        if (m_end - m_cursor >= 3 && std::memcmp(m_cursor, "\xEF\xBB\xBF", 3) == 0)
            m_cursor += 3;
        if (!take('{'))
            return std::nullopt;
        ++m_depth;
        std::vector<std::optional<Value>> found(wanted.size());
        std::size_t missing = wanted.size();
        do {
            if (!take('"'))
                return std::nullopt;
            const QString key = keyString();
            if (!take(':'))
                return std::nullopt;
            Value member = value();
            const auto at = std::find(wanted.begin(), wanted.end(), key);
            if (at == wanted.end() || found[std::size_t(at - wanted.begin())])
                continue;
            found[std::size_t(at - wanted.begin())] = std::move(member);
            if (--missing == 0) {
                std::vector<Value> members;
                members.reserve(found.size());
                for (std::optional<Value>& each : found)
                    members.push_back(std::move(*each));
                return members;
            }
        } while (take(','));
        return std::nullopt;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON: %1 at offset %2")
                                .arg(QLatin1StringView(what))
                                .arg(m_cursor - m_begin));
    }

    void skipSpace()
    {
        while (m_cursor != m_end && (*m_cursor == ' ' || *m_cursor == '\n' || *m_cursor == '\r' || *m_cursor == '\t'))
            ++m_cursor;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_cursor != m_end && *m_cursor == c) {
            ++m_cursor;
            return true;
        }
        return false;
    }

    bool literal(const char* word, std::size_t length)
    {
        if (std::size_t(m_end - m_cursor) < length || std::memcmp(m_cursor, word, length) != 0)
            return false;
        m_cursor += length;
        return true;
    }

    Value value()
    {
        skipSpace();
        if (m_cursor == m_end)
            fail("unterminated document");
        switch (*m_cursor) {
        case '{':
            return object();
        case '[':
            return array();
        case '"':
            ++m_cursor;
            return string();
        case 't':
            if (literal("true", 4))
                return true;
            break;
        case 'f':
            if (literal("false", 5))
                return false;
            break;
        case 'n':
            if (literal("null", 4))
                return nullptr;
            break;
        default:
            if (*m_cursor == '-' || *m_cursor == '.' || (*m_cursor >= '0' && *m_cursor <= '9'))
                return number();
        }
        fail("illegal value");
    }

    Value array()
    {
        ++m_cursor;
        if (++m_depth > kMaximumDepth)
            fail("too deeply nested");
        Value::Array elements;
        if (!take(']')) {
            do {
                elements.push_back(value());
            } while (take(','));
            if (!take(']'))
                fail("missing value separator");
        }
        --m_depth;
        return elements;
    }

    Value object()
    {
        ++m_cursor;
        if (++m_depth > kMaximumDepth)
            fail("too deeply nested");
        Value::Object members;
        if (!take('}')) {
            do {
                if (!take('"'))
                    fail("illegal value");
                QString key = keyString();
                if (!take(':'))
                    fail("missing name separator");
                members.emplace_back(std::move(key), value());
            } while (take(','));
            if (!take('}'))
                fail("unterminated object");
        }
        --m_depth;
        sortMembers(members);
        return members;
    }

    // Objects are kept sorted by key with one member per key (the later one), so that readers
    // find keys by halving; files written here are sorted already.
    static void sortMembers(Value::Object& members)
    {
        bool sorted = true;
        for (std::size_t i = 1; sorted && i < members.size(); ++i)
            sorted = keyLess(members[i - 1].first, members[i].first);
        if (sorted)
            return;
        std::stable_sort(members.begin(), members.end(),
                         [](const Value::Member& a, const Value::Member& b) { return keyLess(a.first, b.first); });
        Value::Object unique;
        unique.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 == members.size() || members[i + 1].first != members[i].first)
                unique.push_back(std::move(members[i]));
        }
        members = std::move(unique);
    }

    // Keys repeat in every step of a manifest: a small cache, indexed by a few of their bytes,
    // keeps the text of recent keys so that each is made about once per document.
    QString keyString()
    {
        const char* start = m_cursor;
        const char* quote = static_cast<const char*>(std::memchr(start, '"', std::size_t(m_end - start)));
        if (!quote || std::memchr(start, '\\', std::size_t(quote - start)))
            return string();
        const std::size_t length = std::size_t(quote - start);
        const std::size_t slot = length == 0
            ? 0
            : (length * 131 + uchar(start[0]) * 31 + uchar(start[length / 2]) * 7 + uchar(start[length - 1]))
                % m_keyCache.size();
        CachedKey& cached = m_keyCache[slot];
        if (cached.bytes && cached.length == length && std::memcmp(cached.bytes, start, length) == 0) {
            m_cursor = quote + 1;
            return cached.text;
        }
        QString key = string();
        cached = {start, length, key};
        return key;
    }

    // After the opening quote; up to and past the closing one.
    QString string()
    {
        // Most strings hold no escape: decoded in one go into text allocated once.
        if (const char* quote = static_cast<const char*>(std::memchr(m_cursor, '"', std::size_t(m_end - m_cursor)));
            quote && !std::memchr(m_cursor, '\\', std::size_t(quote - m_cursor))) {
            QString text(quote - m_cursor, Qt::Uninitialized);
            char16_t* end = decodeUtf8(reinterpret_cast<char16_t*>(text.data()), m_cursor, quote);
            text.truncate(end - reinterpret_cast<const char16_t*>(text.constData()));
            m_cursor = quote + 1;
            return text;
        }
        QString text;
        const char* runStart = m_cursor;
        auto flush = [&] {
            if (m_cursor != runStart)
                appendUtf8(text, runStart, m_cursor);
        };
        while (true) {
            if (m_cursor == m_end)
                fail("unterminated string");
            const char c = *m_cursor;
            if (c == '"') {
                flush();
                ++m_cursor;
                return text;
            }
            if (c != '\\') {
                ++m_cursor;
                continue;
            }
            flush();
            ++m_cursor;
            if (m_cursor == m_end)
                fail("unterminated string");
            const char escaped = *m_cursor++;
            switch (escaped) {
            case 'b': text += u'\b'; break;
            case 'f': text += u'\f'; break;
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case 'u': {
                if (m_end - m_cursor < 4)
                    fail("illegal escape sequence");
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = *m_cursor++;
                    const int digit = h >= '0' && h <= '9' ? h - '0'
                        : h >= 'a' && h <= 'f'             ? h - 'a' + 10
                        : h >= 'A' && h <= 'F'             ? h - 'A' + 10
                                                           : -1;
                    if (digit < 0)
                        fail("illegal escape sequence");
                    unit = char16_t(unit * 16 + digit);
                }
                text += QChar(unit);
                break;
            }
            default:
                // '"', '\\', '/' and any other byte stand for themselves, as QJsonDocument reads them.
                text += QChar(char16_t(uchar(escaped)));
            }
            runStart = m_cursor;
        }
    }

    void appendUtf8(QString& text, const char* from, const char* to)
    {
        const qsizetype start = text.size();
        text.resize(start + (to - from));
        char16_t* end = decodeUtf8(reinterpret_cast<char16_t*>(text.data()) + start, from, to);
        text.truncate(end - reinterpret_cast<const char16_t*>(text.constData()));
    }

    // Writes the UTF-16 form of the bytes (at most one unit per byte) and returns its end. Strict
    // UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
    char16_t* decodeUtf8(char16_t* out, const char* from, const char* to)
    {
        const auto* in = reinterpret_cast<const uchar*>(from);
        const auto* end = reinterpret_cast<const uchar*>(to);
        while (in != end) {
            const uchar lead = *in;
            if (lead < 0x80) {
                *out++ = lead;
                ++in;
                continue;
            }
            int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
            if (length == 0 || lead > 0xf4 || end - in < length)
                fail("illegal UTF-8 string");
            char32_t point = lead & (0x7f >> length);
            for (int i = 1; i < length; ++i) {
                if ((in[i] & 0xc0) != 0x80)
                    fail("illegal UTF-8 string");
                point = (point << 6) | (in[i] & 0x3f);
            }
            static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (point < smallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
                fail("illegal UTF-8 string");
            in += length;
            if (point >= 0x10000) {
                *out++ = QChar::highSurrogate(point);
                *out++ = QChar::lowSurrogate(point);
            } else {
                *out++ = char16_t(point);
            }
        }
        return out;
    }


    Value number()
    {
        const char* start = m_cursor;
        bool integral = true;
        if (*m_cursor == '-')
            ++m_cursor;
        auto digits = [&] {
            while (m_cursor != m_end && *m_cursor >= '0' && *m_cursor <= '9')
                ++m_cursor;
        };
        if (m_cursor != m_end && *m_cursor == '0')
            ++m_cursor;
        else
            digits();
        if (m_cursor != m_end && *m_cursor == '.') {
            ++m_cursor;
            while (m_cursor != m_end && *m_cursor >= '0' && *m_cursor <= '9') {
                integral = integral && *m_cursor == '0';
                ++m_cursor;
            }
        }
        if (m_cursor != m_end && (*m_cursor == 'e' || *m_cursor == 'E')) {
            integral = false;
            ++m_cursor;
            if (m_cursor != m_end && (*m_cursor == '-' || *m_cursor == '+'))
                ++m_cursor;
            digits();
        }
        if (m_cursor == m_end)
            fail("unterminated number");
        if (integral) {
            std::int64_t integer = 0;
            const auto [end, error] = std::from_chars(start, m_cursor, integer);
            if (error == std::errc() && end == m_cursor)
                return integer;
        }
        double number = 0;
        const auto [end, error] = std::from_chars(start, m_cursor, number);
        // Too large or too small for a double is refused, as QJsonDocument refuses it.
        if (end != m_cursor || error != std::errc())
            fail("illegal number");
        return number;
    }

    const char* m_begin;
    const char* m_cursor;
    const char* m_end;
    int m_depth = 0;
    struct CachedKey {
        const char* bytes = nullptr;
        std::size_t length = 0;
        QString text;
    };
    std::array<CachedKey, 256> m_keyCache;
};

} // namespace

Value parse(const QByteArray& bytes)
{
    return TextReader(bytes).document();
}

std::optional<std::vector<Value>> membersInStart(const QByteArray& start, std::initializer_list<QStringView> keys)
{
    try {
        return TextReader(start).membersInStart(keys);
    } catch (const DecodingError&) {
        return std::nullopt; // cut off inside a value, or malformed
    }
}

} // namespace qv::json
