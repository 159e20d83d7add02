#include "TextFormatter.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <optional>

namespace qv::TextFormatter {

namespace {

struct Conversion {
    qsizetype start = 0;
    qsizetype end = 0;              // one past the conversion character
    std::optional<int> position;    // 1-based, from "N$"
    QString flags;
    int width = -1;
    int precision = -1;
    QString length;
    QChar kind;
};

bool isLengthCharacter(QChar c)
{
    return c == u'h' || c == u'l' || c == u'q' || c == u'L' || c == u'z' || c == u't' || c == u'j';
}

bool isConversionCharacter(QChar c)
{
    static const QString kinds = QStringLiteral("@dDiuUxXoOfFeEgGaAcCsSp");
    return kinds.contains(c);
}

int readNumber(QStringView text, qsizetype& index)
{
    int value = 0;
    while (index < text.size() && text[index].isDigit() && text[index].unicode() < 128) {
        value = std::min(value * 10 + (text[index].unicode() - u'0'), 100000);
        ++index;
    }
    return value;
}

// Parses the conversion that starts at `start` (a '%'); nullopt when it is not one.
std::optional<Conversion> parseConversion(QStringView text, qsizetype start)
{
    Conversion conversion;
    conversion.start = start;
    qsizetype i = start + 1;

    qsizetype digitsEnd = i;
    const int digits = readNumber(text, digitsEnd);
    if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == u'$') {
        if (digits == 0)
            return std::nullopt;
        conversion.position = digits;
        i = digitsEnd + 1;
    }
    while (i < text.size() && QStringView(u"-+ #0'").contains(text[i]))
        conversion.flags.append(text[i++]);
    if (i < text.size() && text[i].isDigit())
        conversion.width = readNumber(text, i);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        conversion.precision = readNumber(text, i);
    }
    while (i < text.size() && isLengthCharacter(text[i]))
        conversion.length.append(text[i++]);
    if (i >= text.size() || !isConversionCharacter(text[i]))
        return std::nullopt;
    conversion.kind = text[i];
    conversion.end = i + 1;
    return conversion;
}

template <class Visitor>
void forEachConversion(QStringView pattern, Visitor visit)
{
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != u'%') {
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
            visit(std::optional<Conversion>{}, i, i + 2);
            i += 2;
            continue;
        }
        const std::optional<Conversion> conversion = parseConversion(pattern, i);
        const qsizetype end = conversion ? conversion->end : i + 1;
        visit(conversion, i, end);
        i = end;
    }
}

QString naturalText(const FormatArgument::Value& value)
{
    struct {
        QString operator()(const QString& text) const { return text; }
        QString operator()(long long number) const { return QString::number(number); }
        QString operator()(unsigned long long number) const { return QString::number(number); }
        QString operator()(double number) const
        {
            return QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
    } visitor;
    return std::visit(visitor, value);
}

// Exact decimal rounding as printf does it (2.25 with one digit is "2.2"), without any locale.
QString fixedPrecision(double magnitude, char style, int precision)
{
    const std::chars_format format = style == 'e' ? std::chars_format::scientific
        : style == 'g'                            ? std::chars_format::general
                                                  : std::chars_format::fixed;
    std::string buffer(std::size_t(precision) + 400, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format,
                                      style == 'g' ? std::max(precision, 1) : precision);
    if (result.ec != std::errc())
        return QString::number(magnitude, style == 'e' ? 'e' : 'f', precision);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString nonFinite(double number, bool upper)
{
    QString text = std::isnan(number) ? QStringLiteral("nan") : QStringLiteral("inf");
    if (std::isinf(number) && number < 0)
        text.prepend(u'-');
    return upper ? text.toUpper() : text;
}

QString withSign(QString digits, bool negative, const QString& flags)
{
    if (negative)
        return u'-' + digits;
    if (flags.contains(u'+'))
        return u'+' + digits;
    if (flags.contains(u' '))
        return u' ' + digits;
    return digits;
}

QString render(const Conversion& conversion, const FormatArgument::Value& value)
{
    const QChar kind = conversion.kind;
    QString text;
    bool numeric = false;

    const bool wantsSigned = kind == u'd' || kind == u'D' || kind == u'i';
    const bool wantsUnsigned = kind == u'u' || kind == u'U' || kind == u'x' || kind == u'X' || kind == u'o'
        || kind == u'O';
    const bool wantsFloat = QStringView(u"fFeEgGaA").contains(kind);

    if (wantsSigned || wantsUnsigned) {
        unsigned long long magnitude = 0;
        bool negative = false;
        if (const auto* s = std::get_if<long long>(&value)) {
            negative = *s < 0;
            magnitude = negative ? 0ULL - static_cast<unsigned long long>(*s) : static_cast<unsigned long long>(*s);
        } else if (const auto* u = std::get_if<unsigned long long>(&value)) {
            magnitude = *u;
        } else {
            return naturalText(value);
        }
        int base = 10;
        if (kind == u'x' || kind == u'X')
            base = 16;
        else if (kind == u'o' || kind == u'O')
            base = 8;
        // A negative number under an unsigned conversion shows its sign rather than a
        // two's-complement surprise.
        text = QString::number(magnitude, base);
        if (kind == u'X')
            text = text.toUpper();
        if (conversion.precision >= 0 && text.size() < conversion.precision)
            text = text.rightJustified(conversion.precision, u'0');
        text = withSign(text, negative, wantsSigned ? conversion.flags : QString());
        numeric = true;
    } else if (wantsFloat) {
        double number = 0;
        if (const auto* d = std::get_if<double>(&value))
            number = *d;
        else if (const auto* s = std::get_if<long long>(&value))
            number = double(*s);
        else if (const auto* u = std::get_if<unsigned long long>(&value))
            number = double(*u);
        else
            return naturalText(value);
        const bool upper = kind.isUpper();
        if (!std::isfinite(number)) {
            text = nonFinite(number, upper);
        } else {
            text = fixedPrecision(std::fabs(number), kind.toLower().toLatin1(),
                                  conversion.precision >= 0 ? conversion.precision : 6);
            if (upper)
                text = text.toUpper();
            text = withSign(text, std::signbit(number) && number != 0, conversion.flags);
        }
        numeric = true;
    } else if (kind == u'c' || kind == u'C') {
        unsigned long long code = 0;
        if (const auto* s = std::get_if<long long>(&value); s && *s > 0)
            code = static_cast<unsigned long long>(*s);
        else if (const auto* u = std::get_if<unsigned long long>(&value))
            code = *u;
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return naturalText(value);
        const char32_t character = char32_t(code);
        text = QString::fromUcs4(&character, 1);
    } else {
        text = naturalText(value);
        if ((kind == u's' || kind == u'S' || kind == u'@') && conversion.precision >= 0)
            text.truncate(conversion.precision);
    }

    if (conversion.width > text.size()) {
        if (conversion.flags.contains(u'-'))
            text = text.leftJustified(conversion.width, u' ');
        else if (numeric && conversion.flags.contains(u'0')) {
            const bool signed_ = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+' || text[0] == u' ');
            const QString sign = signed_ ? text.left(1) : QString();
            text = sign + text.mid(sign.size()).rightJustified(conversion.width - sign.size(), u'0');
        } else
            text = text.rightJustified(conversion.width, u' ');
    }
    return text;
}

} // namespace

QString format(QStringView pattern, std::span<const FormatArgument> arguments)
{
    QString result;
    result.reserve(pattern.size() + 16);
    qsizetype copiedUpTo = 0;
    std::size_t nextSequential = 0;

    forEachConversion(pattern, [&](const std::optional<Conversion>& conversion, qsizetype start, qsizetype end) {
        result.append(pattern.mid(copiedUpTo, start - copiedUpTo));
        copiedUpTo = end;
        if (!conversion) {
            // "%%" or something that is no conversion at all: keep a single "%" for the former,
            // the text as written for the latter.
            result.append(end - start == 2 && pattern[start + 1] == u'%' ? QStringView(u"%")
                                                                         : pattern.mid(start, end - start));
            return;
        }
        const std::size_t index = conversion->position ? std::size_t(*conversion->position - 1) : nextSequential++;
        if (index >= arguments.size()) {
            result.append(pattern.mid(start, end - start));
            return;
        }
        result.append(render(*conversion, arguments[index].value()));
    });
    result.append(pattern.mid(copiedUpTo));
    return result;
}

QStringList conversions(QStringView pattern)
{
    QList<std::pair<int, QString>> found;
    int nextSequential = 1;
    forEachConversion(pattern, [&](const std::optional<Conversion>& conversion, qsizetype, qsizetype) {
        if (!conversion)
            return;
        const int position = conversion->position ? *conversion->position : nextSequential++;
        found.append({position, conversion->length + conversion->kind});
    });
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    for (const auto& [position, text] : found)
        result.append(QString::number(position) + u':' + text);
    return result;
}

} // namespace qv::TextFormatter
