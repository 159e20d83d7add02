#include "SensitiveTextRules.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

QStringList found(const QString& text)
{
    QStringList parts;
    for (const SensitiveTextRules::TextRange& range : SensitiveTextRules::ranges(text))
        parts.append(text.mid(range.start, range.length));
    return parts;
}

struct Case {
    const char* name;
    const char* text;
    QStringList expected;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class SensitiveTextRulesCases : public testing::TestWithParam<Case> {};

TEST_P(SensitiveTextRulesCases, FindsExactlyTheSensitiveParts)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(found(text), GetParam().expected) << GetParam().text;
    EXPECT_EQ(SensitiveTextRules::containsSensitiveContent(text), !GetParam().expected.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SensitiveTextRulesCases,
    testing::Values(
        // E-mail addresses, in any case; the domain needs a dot and two letters.
        Case{"an address in mixed case", "Signed in as Jane.Doe+work@Example.COM today", {"Jane.Doe+work@Example.COM"}},
        Case{"an address without a dotted domain", "mail jane@localhost or jane@example.c", {}},
        // The recogniser's usual misreads of an address on screen: a wide "@", a space after a dot,
        // a text cursor; a bare "G" only between small letters and before a common domain ending.
        Case{"addresses with the @ misread", "to jane.doe@Gexample.com, jane.doeG@example.org or jane.doe©example.net",
             {"jane.doe@Gexample.com", "jane.doeG@example.org", "jane.doe©example.net"}},
        Case{"an address with its @ read as G", "contact jane.doeGexample.com today", {"jane.doeGexample.com"}},
        Case{"an address with spaces after its dots and a cursor", "contact jane. doe@exampLe. con| now",
             {"jane. doe@exampLe. con"}},
        Case{"words with a capital G are no address",
             "call someGlobal.value, getGroup.name or NASA.Gov today; iGoogle.com MyGov.in Travel2Go.com myGroup. in "
             "dataGrid.in bigGap. co self.logGroup.info appGroup.app viewGroup.me",
             {}},
        // A spaced dot ends a sentence before a capital; a sign or a year is no "@".
        Case{"sentences after a name with an at sign", "user@host. Then admin@server. Next then@noon. It Acme©2024. All Intel®Core. The", {}},
        // Tokens: a known prefix, "-" or "_", eight or more characters, whole words only.
        Case{"a token", "key sk-Q7fT2mXw9LpA3nR8 here", {"sk-Q7fT2mXw9LpA3nR8"}},
        Case{"tokens with capital prefixes and underscores", "GHP_abcdefgh12 and glpat-x1y2z3w4v5", {"GHP_abcdefgh12", "glpat-x1y2z3w4v5"}},
        Case{"a short token and a prefix inside a word", "sk-short task-abcdefghijkl", {}},
        // The recogniser's usual confusions inside a known prefix (g/9/q, l/1/i/|, o/0) still make one.
        Case{"prefixes as the recogniser misreads them", "9hp_Q7fT2mXw9LpA g1pat-x1y2z3w4 x0xb-12345678 q|thub_abcdefgh12",
             {"9hp_Q7fT2mXw9LpA", "g1pat-x1y2z3w4", "x0xb-12345678", "q|thub_abcdefgh12"}},
        Case{"ordinary words near a misread prefix",
             "9hp engines at 9hp-rated and x0x0-abcdefgh or 5k-members-online, a 9hp-outboard-motor by QHP-certified "
             "g1thub-integrations",
             {}},
        // A space the recogniser reads in a token, before a random run of digits, capitals and small letters.
        Case{"tokens with a space read into them", "token=ghp Q7FT2mXw9LpA3nR8vK1zY4bC6dE sk-proj -Q7fT2mXw9LpA3nR8vK1z",
             {"ghp Q7FT2mXw9LpA3nR8vK1zY4bC6dE", "sk-proj -Q7fT2mXw9LpA3nR8vK1z"}},
        // Monospace fonts give "-", "_" and "." a letter's room: the recogniser reads a space beside
        // them, or a space in place of "_", also in the models of Chinese and Japanese.
        Case{"tokens with spaces read beside or in place of their separators",
             "sk-proj - 07fT2mXw9LpA3nR8vK1zY4bC rk_live_ 51HqLyjWDarjtT1zdp7dc sk_live Q7fT2mXw9LpA3nR8vK1zY4 "
             "github pat 11ABCDEFG0abcdefghijklmn",
             {"sk-proj - 07fT2mXw9LpA3nR8vK1zY4bC", "rk_live_ 51HqLyjWDarjtT1zdp7dc", "sk_live Q7fT2mXw9LpA3nR8vK1zY4",
              "github pat 11ABCDEFG0abcdefghijklmn"}},
        Case{"a prefix before words",
             "github integrations for Q3Planning teams, sk members of 2024, sk - see Q3Planning2024 notes. Follow us on "
             "GitHub MyOrganization2024Team, github ActionsRunner2024Ubuntu",
             {}},
        Case{"an address and a card number with spaces read beside their dots and hyphens",
             "from mary .major@example .net, card 5500 -0000-0000-0004 exp",
             {"mary .major@example .net", "5500 -0000-0000-0004 "}},
        // Key and value: only the value, at least four characters, ended by quotes and separators.
        Case{"a password value alone", "password: hunter2 next", {"hunter2"}},
        Case{"a value of three characters", "pwd: abc", {}},
        Case{"a quoted value", "API-Key = \"AbCd1234\" rest", {"AbCd1234"}},
        Case{"a full-width colon and comma", "账号：zhangsan2024，下一项", {"zhangsan2024"}},
        Case{"a key name ending a longer word", "access_token='tok9876';", {"tok9876"}},
        Case{"an api key name as the recogniser misreads it", "|apLkey=Q7fT2mXw9LpA3nR apl_key: abcd1234",
             {"Q7fT2mXw9LpA3nR", "abcd1234"}},
        // Cards: 13 to 19 digits that pass Luhn; a failing number, 12 or 20 digits or zeros are not.
        Case{"a card number with its trailing separator", "Card 4111 1111 1111 1111 exp", {"4111 1111 1111 1111 "}},
        Case{"a card number failing Luhn", "Card 4111-1111-1111-1112 exp", {}},
        // Four groups of four with a digit cut off at either end or a cursor read as a digit after it.
        Case{"card numbers cut or run on by a cursor", "4111 1111 1111 111 | 111 1111 1111 1111 | 5500 0000 0000 00041",
             {"4111 1111 1111 111 ", "111 1111 1111 1111 ", "5500 0000 0000 00041"}},
        Case{"grouped digits that are no card",
             "tel 4111 1111 1111 1112 or 41 1111 1111 1111; Phone 1234 5678 9012 345 Order no. 123 4567 8901 2345", {}},
        Case{"twelve and twenty digits", "ref 411111111111 and 41111111111111111110", {}},
        Case{"thirteen zeros", "zeros 0000000000000", {}},
        Case{"full-width digits", "wide ４１１１１１１１１１１１１１１１", {"４１１１１１１１１１１１１１１１"}},
        // Overlaps: the earlier start wins; at the same start the earlier rule.
        Case{"a token inside an address", "write to admin-sk-abcdefghij@example.com", {"admin-sk-abcdefghij@example.com"}},
        Case{"a card number after a key name", "account: 4111 1111 1111 1111", {"4111"}},
        Case{"plain text", "Nothing to see in this sentence.", {}}));

TEST(SensitiveTextRules, CredentialRangesLeaveAddressesAndNumbersAlone)
{
    const QString text = QStringLiteral("jane@example.com 4111 1111 1111 1111 token=abcd1234 sk-abcdefgh1234");
    QStringList parts;
    for (const SensitiveTextRules::TextRange& range : SensitiveTextRules::credentialRanges(text))
        parts.append(text.mid(range.start, range.length));
    EXPECT_EQ(parts, (QStringList{"abcd1234", "sk-abcdefgh1234"}));
}

} // namespace
