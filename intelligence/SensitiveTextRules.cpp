#include "SensitiveTextRules.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace qv::SensitiveTextRules {

namespace {

enum class Rule { email, token, keyValue, card };

struct RuleDefinition {
    Rule rule;
    const char* pattern; // ICU syntax, UTF-8
    std::uint32_t flags;
    int32_t group; // 0 for the whole match
};

// In the order they are applied; at an equal start the earlier rule wins.
//
// Text recognition misreads what it reads on screens in a few usual ways, which the rules accept
// where what is left could hardly be anything else:
// - A monospace font gives a narrow character a whole letter's room, and the engine then reads a
//   space beside it: beside an address's dots and hyphens ("jane. doe", "mary .major",
//   "example. com"), beside a token's "-" or "_" ("sk-proj -Q7fT...", "sk-proj - Q7fT..." in the
//   models of Chinese and Japanese, "rk_live_ 51Hq..."), or in place of its "_" ("sk_live Q7fT...",
//   "github pat 11AB..."), and beside a card number's hyphens ("5500 -0000-0000-0004").
// - An address's "@" read as "@G", "G@", "©" or "®" (monospace fonts draw it wide), or as "G" alone
//   between a lower-case local part holding a ".", "_", "-" or "+" and a lower-case domain under a
//   common top-level domain (names like "someGlobal.value", "dataGrid.in" or "self.logGroup.info"
//   have none). A spaced dot, "©" or "®" counts only before a common ending in lower case.
// - A token's prefix with "g" read as "9" or "q", "l" or "i" as "1" or "|" and "o" as "0": such a
//   prefix is still one when the separator its service writes follows ("_" after the first code
//   host's, "-" after the others'), since prose hyphenates such words ("9hp-outboard",
//   "QHP-certified") but never joins them so.
// - A token read with spaces (see above) is still one when a long random run follows its prefix and
//   at most two short words: digits, capitals and small letters mixed, as no word of prose is.
// - A card number whose last digit a text cursor or a selection's edge cut off or whose cursor was
//   read as a digit (see isCardNumber).
// Top-level domains common enough to take an address read with a spaced dot, a "©" or "®" for its
// "@" or a "G" alone for it; the engine reads them in lower case ("con", "net"), where a capital
// after a spaced dot begins a sentence ("user@host. Then").
#define QV_COMMON_ENDINGS "com|con|co|org|net|edu|gov|io|de|uk|cn|jp|fr|ru|in|us|ca|au|nl|ch|se|es|it|dev|ai"
// Token prefixes of common services' secret keys and access tokens: "sk" and "rk" (secret and
// restricted API keys), "ghp" and "github" (personal access tokens of one code host), "glpat"
// (another code host's), "xoxb" (chat bot tokens).
// As written, then as misread: those the first code host's "_" follows, those "-" follows.
#define QV_WRITTEN_PREFIXES "sk|rk|ghp|github|glpat|xoxb"
#define QV_MISREAD_UNDERSCORE_PREFIXES "[g9q]hp|[g9q][il1|]thub"
#define QV_MISREAD_HYPHEN_PREFIXES "[g9q][il1|]pat|x[o0]xb"
#define QV_TOKEN_PREFIXES \
    "(?:" QV_WRITTEN_PREFIXES "|" QV_MISREAD_UNDERSCORE_PREFIXES "|" QV_MISREAD_HYPHEN_PREFIXES ")"
// A token's separator as read: "-" or "_" with a space read on either side, or a space in its place.
#define QV_SPACED_SEPARATOR " ?[-_] ?"
#define QV_TOKEN_SEPARATOR "(?:" QV_SPACED_SEPARATOR "| )"
// Where a plain space stands for the separator, the run needs three digits or more, not all in one
// group, as a CamelCase name with a year ("MyOrganization2024Team") has not.
#define QV_SPREAD_DIGITS "(?=(?:[A-Za-z_-]*[0-9]){3})(?=[A-Za-z0-9_-]*[0-9][A-Za-z_-]+[0-9])"
#define QV_RANDOM_RUN "(?-i:(?=[A-Za-z0-9_-]*[0-9])(?=[A-Za-z0-9_-]*[a-z])(?=[A-Za-z0-9_-]*[A-Z])[A-Za-z0-9_-]{16,})"
const std::array<RuleDefinition, 4> kRules{{
    {Rule::email,
     R"([A-Z0-9._%+-]+(?:(?: [.-]|[.-] )[A-Z0-9._%+-]+)*(?:@|@G|G@)[A-Z0-9-]+(?:\.[A-Z0-9-]+)*\.[A-Z]{2,})"
     R"(|[A-Z0-9._%+-]+(?:(?: [.-]|[.-] )[A-Z0-9._%+-]+)*(?:@|@G|G@|[©®])[A-Z0-9-]+(?: ?\. ?[A-Z0-9-]+)*)"
     R"( ?\. ?(?-i:)" QV_COMMON_ENDINGS R"(|info|me|app)\b)"
     R"(|(?-i:[A-Za-z0-9%]*[._+-][A-Za-z0-9._%+-]*[a-z0-9]G[a-z0-9][a-z0-9-]*(?: ?\. ?[a-z0-9-]+)*))"
     R"( ?\. ?(?-i:)" QV_COMMON_ENDINGS R"()\b)",
     UREGEX_CASE_INSENSITIVE, 0},
    {Rule::token,
     R"(\b(?:(?:)" QV_WRITTEN_PREFIXES R"()[-_]|(?:)" QV_MISREAD_UNDERSCORE_PREFIXES R"()_|(?:)" QV_MISREAD_HYPHEN_PREFIXES R"()-))"
     R"([A-Za-z0-9_-]{8,}\b)"
     R"(|\b)" QV_TOKEN_PREFIXES
     R"((?:)" QV_SPACED_SEPARATOR R"((?:[A-Za-z0-9]{1,12})" QV_SPACED_SEPARATOR R"(){0,2})" QV_RANDOM_RUN
     R"(|)" QV_TOKEN_SEPARATOR R"((?:[A-Za-z0-9]{1,12})" QV_TOKEN_SEPARATOR R"(){0,2})" QV_SPREAD_DIGITS QV_RANDOM_RUN R"())"
     // What the run is read apart from, past a separator with a space on one side.
     R"((?:(?: [-_]|[-_] ?)[A-Za-z0-9]+)*\b)",
     UREGEX_CASE_INSENSITIVE, 0},
    // The key name "api key" as text recognition also reads it ("apl_key", "apLkey", "api_ key").
    {Rule::keyValue,
     R"((?:ap[il1|](?: ?[_-] ?| )?key|token|secret|password|passwd|pwd|account|账号|账户)\s*[:=：]\s*["']?([^\s"',;，；]{4,}))",
     UREGEX_CASE_INSENSITIVE, 1},
    {Rule::card, R"((?<!\d)(?:\d(?: ?- ?| )?){13,19}(?!\d))", 0, 0},
}};
#undef QV_RANDOM_RUN
#undef QV_SPREAD_DIGITS
#undef QV_TOKEN_SEPARATOR
#undef QV_SPACED_SEPARATOR
#undef QV_TOKEN_PREFIXES
#undef QV_MISREAD_HYPHEN_PREFIXES
#undef QV_MISREAD_UNDERSCORE_PREFIXES
#undef QV_WRITTEN_PREFIXES
#undef QV_COMMON_ENDINGS

// Compiled once; a pattern that does not compile stays empty and contributes nothing. Compiled
// patterns may be shared between threads, each making its own matcher.
const std::array<std::unique_ptr<icu::RegexPattern>, 4>& compiledPatterns()
{
    static const auto patterns = [] {
        std::array<std::unique_ptr<icu::RegexPattern>, 4> result;
        for (std::size_t i = 0; i < kRules.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError;
            std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
                icu::UnicodeString::fromUTF8(kRules[i].pattern), kRules[i].flags, parseError, status));
            if (U_SUCCESS(status))
                result[i] = std::move(pattern);
        }
        return result;
    }();
    return patterns;
}

std::vector<TextRange> matches(const icu::RegexPattern* pattern, QStringView text, int32_t group)
{
    std::vector<TextRange> found;
    if (!pattern || text.size() > std::numeric_limits<int32_t>::max())
        return found;
    const icu::UnicodeString input(false, text.utf16(), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || group > matcher->groupCount())
        return found;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(group, status);
        const int32_t end = matcher->end(group, status);
        if (U_FAILURE(status))
            return found;
        if (start >= 0 && end >= start)
            found.push_back({start, end - start});
    }
    return found;
}

bool passesLuhn(const std::vector<int>& digits)
{
    if (digits.empty())
        return false;
    int sum = 0;
    bool doubled = false;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        int value = *digit;
        if (doubled) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum > 0 && sum % 10 == 0;
}

// Card numbers of sixteen digits begin with 2 to 6.
bool plausibleFirstDigit(int digit)
{
    return digit >= 2 && digit <= 6;
}

// The decimal digits of a card match, separators left out, must number 13 to 19 and pass Luhn.
// A number written in four groups of four is one also with a digit too few at either end (cut off
// by a selection's edge or a cursor) or one too many at its end (a cursor read as a digit). A cut
// number cannot be checked, so its first digit must be plausible: the one shown when the last is
// cut, the one Luhn would give when the first is.
bool isCardNumber(QStringView match)
{
    std::vector<int> digits;
    std::vector<int> groups{0};
    for (const char32_t codePoint : match.toUcs4()) {
        if (u_isdigit(UChar32(codePoint))) {
            digits.push_back(u_charDigitValue(UChar32(codePoint)));
            ++groups.back();
        } else if (groups.back() > 0) {
            groups.push_back(0);
        }
    }
    if (groups.back() == 0)
        groups.pop_back();
    if (digits.size() >= 13 && digits.size() <= 19 && passesLuhn(digits))
        return true;
    if (groups.size() != 4 || groups[1] != 4 || groups[2] != 4)
        return false;
    if (groups[0] == 4 && groups[3] == 3)
        return plausibleFirstDigit(digits.front());
    if (groups[0] == 3 && groups[3] == 4) {
        std::vector<int> completed{0};
        completed.insert(completed.end(), digits.begin(), digits.end());
        for (int first = 0; first <= 9; ++first) {
            completed.front() = first;
            if (passesLuhn(completed))
                return plausibleFirstDigit(first);
        }
        return false;
    }
    return groups[0] == 4 && groups[3] == 5 && passesLuhn({digits.begin(), digits.end() - 1});
}

std::vector<TextRange> rangesOf(QStringView text, std::initializer_list<Rule> rules)
{
    const auto& patterns = compiledPatterns();
    std::vector<TextRange> collected;
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        const RuleDefinition& definition = kRules[i];
        if (std::find(rules.begin(), rules.end(), definition.rule) == rules.end())
            continue;
        for (const TextRange& range : matches(patterns[i].get(), text, definition.group)) {
            if (definition.rule != Rule::card || isCardNumber(text.sliced(range.start, range.length)))
                collected.push_back(range);
        }
    }
    std::stable_sort(collected.begin(), collected.end(),
                     [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    std::vector<TextRange> kept;
    for (const TextRange& range : collected) {
        if (std::none_of(kept.begin(), kept.end(), [&](const TextRange& other) { return other.overlaps(range); }))
            kept.push_back(range);
    }
    return kept;
}

} // namespace

bool TextRange::overlaps(const TextRange& other) const
{
    return length > 0 && other.length > 0 && start < other.end() && other.start < end();
}

std::vector<TextRange> ranges(QStringView text)
{
    return rangesOf(text, {Rule::email, Rule::token, Rule::keyValue, Rule::card});
}

bool containsSensitiveContent(QStringView text)
{
    return !ranges(text).empty();
}

std::vector<TextRange> credentialRanges(QStringView text)
{
    return rangesOf(text, {Rule::token, Rule::keyValue});
}

} // namespace qv::SensitiveTextRules
