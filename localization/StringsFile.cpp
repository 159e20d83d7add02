#include "StringsFile.h"

#include <QList>

namespace qv::StringsFile {

namespace {

class Parser {
public:
    explicit Parser(QString text) : m_text(std::move(text)) {}

    std::optional<QList<std::pair<QString, QString>>> entries()
    {
        QList<std::pair<QString, QString>> result;
        while (true) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            if (m_index >= m_text.size())
                return result;
            auto key = token();
            if (!key || !skipSpaceAndComments())
                return std::nullopt;
            QString value;
            if (peek() == u'=') {
                ++m_index;
                if (!skipSpaceAndComments())
                    return std::nullopt;
                auto parsed = token();
                if (!parsed || !skipSpaceAndComments())
                    return std::nullopt;
                value = *parsed;
            } else {
                // "key"; alone stands for "key" = "key";
                value = *key;
            }
            if (peek() != u';')
                return std::nullopt;
            ++m_index;
            result.append({*key, value});
        }
    }

private:
    QChar peek() const { return m_index < m_text.size() ? m_text[m_index] : QChar(); }

    bool skipSpaceAndComments()
    {
        while (m_index < m_text.size()) {
            const QChar c = m_text[m_index];
            if (c.isSpace() || c == QChar(0xFEFF)) {
                ++m_index;
            } else if (c == u'/' && m_index + 1 < m_text.size() && m_text[m_index + 1] == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_index + 2);
                if (end < 0)
                    return false;
                m_index = end + 2;
            } else if (c == u'/' && m_index + 1 < m_text.size() && m_text[m_index + 1] == u'/') {
                const qsizetype end = m_text.indexOf(u'\n', m_index);
                m_index = end < 0 ? m_text.size() : end + 1;
            } else {
                return true;
            }
        }
        return true;
    }

    static bool isBareCharacter(QChar c)
    {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"_.:/$-").contains(c);
    }

    std::optional<QString> token()
    {
        if (peek() == u'"')
            return quoted();
        const qsizetype start = m_index;
        while (m_index < m_text.size() && isBareCharacter(m_text[m_index]))
            ++m_index;
        if (m_index == start)
            return std::nullopt;
        return m_text.mid(start, m_index - start);
    }

    std::optional<QString> quoted()
    {
        ++m_index; // opening quote
        QString result;
        while (m_index < m_text.size()) {
            const QChar c = m_text[m_index++];
            if (c == u'"')
                return result;
            if (c != u'\\') {
                result.append(c);
                continue;
            }
            if (m_index >= m_text.size())
                return std::nullopt;
            const QChar escaped = m_text[m_index++];
            switch (escaped.unicode()) {
            case u'n': result.append(u'\n'); break;
            case u't': result.append(u'\t'); break;
            case u'r': result.append(u'\r'); break;
            case u'0': result.append(QChar(0)); break;
            case u'U':
            case u'u': {
                if (m_index + 4 > m_text.size())
                    return std::nullopt;
                bool ok = false;
                const ushort unit = m_text.mid(m_index, 4).toUShort(&ok, 16);
                if (!ok)
                    return std::nullopt;
                result.append(QChar(unit));
                m_index += 4;
                break;
            }
            default: result.append(escaped); break;
            }
        }
        return std::nullopt; // unterminated
    }

    QString m_text;
    qsizetype m_index = 0;
};

} // namespace

std::optional<QList<std::pair<QString, QString>>> parseEntries(const QByteArray& utf8)
{
    return Parser(QString::fromUtf8(utf8)).entries();
}

std::optional<QHash<QString, QString>> parse(const QByteArray& utf8)
{
    const auto entries = parseEntries(utf8);
    if (!entries)
        return std::nullopt;
    QHash<QString, QString> table;
    table.reserve(entries->size());
    for (const auto& [key, value] : *entries)
        table.insert(key, value);
    return table;
}

} // namespace qv::StringsFile
