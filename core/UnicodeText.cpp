#include "UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace qv::UnicodeText {

namespace {

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

const icu::Normalizer2& nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    Q_ASSERT(U_SUCCESS(status) && normalizer);
    return *normalizer;
}

char32_t codePointAt(QStringView text, qsizetype index, int& length)
{
    const QChar c = text[index];
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(c, text[index + 1]);
    }
    length = 1;
    return c.unicode();
}

char32_t codePointBefore(QStringView text, qsizetype end, int& length)
{
    const QChar c = text[end - 1];
    if (c.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(text[end - 2], c);
    }
    length = 1;
    return c.unicode();
}

// Iterates the boundaries of grapheme clusters; calls `visit(end)` after each cluster until it
// returns false.
template <class Visitor>
void forEachGrapheme(QStringView text, Visitor visit)
{
    UErrorCode status = U_ZERO_ERROR;
    // Creating an iterator is costly; one per thread is reused.
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!visit(i + 1))
                return;
        }
        return;
    }
    const icu::UnicodeString source = toIcu(text);
    iterator->setText(source);
    iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        if (!visit(qsizetype(end)))
            break;
    }
}

} // namespace

QString trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end) {
        int length = 0;
        if (!u_isUWhiteSpace(UChar32(codePointAt(text, start, length))))
            break;
        start += length;
    }
    while (end > start) {
        int length = 0;
        if (!u_isUWhiteSpace(UChar32(codePointBefore(text, end, length))))
            break;
        end -= length;
    }
    return text.mid(start, end - start).toString();
}

bool isBlank(QStringView text)
{
    return trimmed(text).isEmpty();
}

bool containsControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
    });
}

QString simplified(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (qsizetype index = 0; index < text.size();) {
        int length = 0;
        const char32_t codePoint = codePointAt(text, index, length);
        if (u_isUWhiteSpace(UChar32(codePoint))) {
            pendingSpace = !result.isEmpty();
        } else {
            if (pendingSpace)
                result += u' ';
            pendingSpace = false;
            result += text.mid(index, length);
        }
        index += length;
    }
    return result;
}

QString caseFolded(QStringView text)
{
    icu::UnicodeString folded = toIcu(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return fromIcu(folded);
}

bool equalIgnoringCase(QStringView a, QStringView b)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t result = u_strCaseCompare(reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()),
                                            U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && result == 0;
}

QString nfc(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normalised = nfcNormalizer().normalize(toIcu(text), status);
    return U_SUCCESS(status) ? fromIcu(normalised) : text.toString();
}

bool canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    return nfc(a) == nfc(b);
}

qsizetype graphemeCount(QStringView text)
{
    qsizetype count = 0;
    forEachGrapheme(text, [&](qsizetype) {
        ++count;
        return true;
    });
    return count;
}

QString graphemePrefix(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    qsizetype taken = 0;
    qsizetype end = text.size();
    forEachGrapheme(text, [&](qsizetype boundary) {
        if (++taken == count) {
            end = boundary;
            return false;
        }
        return true;
    });
    return text.left(end).toString();
}

QStringView utf8Prefix(QStringView text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype index = 0;
    while (index < text.size()) {
        const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
        const char16_t unit = text[index].unicode();
        const qsizetype size = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        index += pair ? 2 : 1;
    }
    return text.first(index);
}

} // namespace qv::UnicodeText
