#include "Json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <limits>

using namespace qv;
using json::DecodingError;
using Kind = json::DecodingError::Kind;

namespace {

enum class Fruit { apple, pear };

} // namespace

template <>
struct qv::EnumText<Fruit> {
    static constexpr std::array cases{std::pair{Fruit::apple, "apple"}, std::pair{Fruit::pear, "pear"}};
};

namespace {

QJsonValue parse(const char* text)
{
    return json::parse(QByteArray(text));
}

template <class Function>
Kind failureKind(Function function, QStringList* path = nullptr)
{
    try {
        function();
    } catch (const DecodingError& error) {
        if (path)
            *path = error.codingPath();
        return error.kind();
    }
    ADD_FAILURE() << "expected a decoding error";
    return Kind::dataCorrupted;
}

} // namespace

TEST(Json, EnumerationsHaveOneTable)
{
    EXPECT_EQ(toString(Fruit::pear), "pear");
    EXPECT_EQ(fromString<Fruit>(u"apple"), Fruit::apple);
    EXPECT_FALSE(fromString<Fruit>(u"Apple").has_value());
    constexpr auto cases = allCases<Fruit>();
    EXPECT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[1], Fruit::pear);
}

TEST(Json, RequiredOptionalAndLenientReading)
{
    const json::ObjectReader reader(parse(R"({"name": "n", "nothing": null, "fruit": "pear", "odd": "plum",
                                             "count": 3, "whole": 2.0, "half": 2.5, "flag": true})"),
                                    {"root"});
    EXPECT_EQ(reader.required<QString>("name"), "n");
    EXPECT_EQ(reader.required<int>("count"), 3);
    EXPECT_EQ(reader.required<int>("whole"), 2);
    EXPECT_EQ(reader.optional<QString>("nothing"), std::nullopt);
    EXPECT_EQ(reader.optional<QString>("absent"), std::nullopt);
    EXPECT_EQ(reader.optional<bool>("absent", true), true);
    EXPECT_EQ(reader.optional<Fruit>("fruit"), Fruit::pear);
    EXPECT_EQ(reader.lenient("odd", Fruit::apple), Fruit::apple);
    EXPECT_EQ(reader.lenient("nothing", Fruit::pear), Fruit::pear);
    EXPECT_TRUE(reader.contains("name"));
    EXPECT_FALSE(reader.contains("nothing"));

    QStringList path;
    EXPECT_EQ(failureKind([&] { reader.required<QString>("absent"); }, &path), Kind::keyNotFound);
    EXPECT_EQ(path, QStringList{"root"});
    EXPECT_EQ(failureKind([&] { reader.required<QString>("nothing"); }, &path), Kind::valueNotFound);
    EXPECT_EQ(path, QStringList({"root", "nothing"}));
    EXPECT_EQ(failureKind([&] { reader.optional<Fruit>("odd"); }), Kind::dataCorrupted);
    EXPECT_EQ(failureKind([&] { reader.optional<bool>("count"); }), Kind::typeMismatch);
    EXPECT_EQ(failureKind([&] { reader.optional<int>("half"); }), Kind::dataCorrupted);
    EXPECT_EQ(failureKind([&] { reader.optional<int>("flag"); }), Kind::typeMismatch);
    EXPECT_EQ(failureKind([&] { reader.lenient("count", Fruit::apple); }), Kind::typeMismatch);
    EXPECT_EQ(failureKind([&] { json::ObjectReader(parse("[1]")); }), Kind::typeMismatch);
}

TEST(Json, FailuresInsideReadValuesCarryTheirWholePath)
{
    const json::ObjectReader reader(parse(R"({"frame": [[1, 2], [3, "4"]], "tags": ["a", 2], "big": 2147483648,
                                             "points": [[1, 2], [3]], "kinds": ["pear", "kiwi"]})"),
                                    {"steps", "3"});
    struct Case {
        std::function<void()> read;
        Kind kind;
        QStringList path;
    };
    const Case cases[] = {
        {[&] { reader.optional<QRectF>("frame"); }, Kind::typeMismatch, {"steps", "3", "frame", "1", "1"}},
        {[&] { reader.required<QStringList>("tags"); }, Kind::typeMismatch, {"steps", "3", "tags", "1"}},
        {[&] { reader.required<int>("big"); }, Kind::dataCorrupted, {"steps", "3", "big"}},
        {[&] { reader.optional<std::vector<QPointF>>("points"); }, Kind::dataCorrupted, {"steps", "3", "points", "1"}},
        {[&] { reader.optional<std::vector<Fruit>>("kinds"); }, Kind::dataCorrupted, {"steps", "3", "kinds", "1"}},
    };
    for (const Case& c : cases) {
        QStringList path;
        EXPECT_EQ(failureKind(c.read, &path), c.kind) << path.join(u'.').toStdString();
        EXPECT_EQ(path, c.path);
    }
    EXPECT_EQ(reader.required<std::int64_t>("big"), 2147483648LL);
    EXPECT_THROW(json::decode<std::int64_t>(QJsonValue(std::numeric_limits<double>::quiet_NaN())), DecodingError);
}

TEST(Json, IntegerRanges)
{
    EXPECT_EQ(json::decode<std::int64_t>(parse("[9007199254740993]").toArray().at(0)), 9007199254740993LL);
    const QJsonArray extremes = parse("[9223372036854775807, -9223372036854775808, 9223372036854775808]").toArray();
    EXPECT_EQ(json::decode<std::int64_t>(extremes.at(0)), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(json::decode<std::int64_t>(extremes.at(1)), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(json::decode<std::int64_t>(extremes.at(2)), DecodingError);
    EXPECT_THROW(json::decode<std::int64_t>(QJsonValue(9223372036854775808.0)), DecodingError);
    EXPECT_EQ(json::decode<std::uint32_t>(QJsonValue(4294967295.0)), 4294967295U);
    EXPECT_THROW(json::decode<std::uint32_t>(QJsonValue(-1)), DecodingError);
    EXPECT_THROW(json::decode<std::uint32_t>(QJsonValue(4294967296.0)), DecodingError);
    EXPECT_THROW(json::decode<std::uint16_t>(QJsonValue(65536)), DecodingError);
    EXPECT_THROW(json::decode<int>(QJsonValue(1e300)), DecodingError);
}

TEST(Json, GeometryForms)
{
    EXPECT_EQ(json::decode<QRectF>(parse("[[[10, 20], [30, 40]]]").toArray().at(0)), QRectF(10, 20, 30, 40));
    EXPECT_EQ(json::encode(QRectF(1.5, 2, 3, 4)), parse("[[[1.5, 2], [3, 4]]]").toArray().at(0));
    EXPECT_EQ(json::decode<QPointF>(parse("[[-1, 2.5]]").toArray().at(0)), QPointF(-1, 2.5));
    QStringList path;
    EXPECT_EQ(failureKind([&] { json::decode<QPointF>(parse(R"([[1, "2"]])").toArray().at(0), {"p"}); }, &path),
              Kind::typeMismatch);
    EXPECT_EQ(path, QStringList({"p", "1"}));
    EXPECT_THROW(json::decode<QSizeF>(parse("[[1, 2, 3]]").toArray().at(0)), DecodingError);
    EXPECT_THROW(json::decode<QRectF>(parse("[[1, 2]]").toArray().at(0)), DecodingError);
}

TEST(Json, ArraysCarryTheIndexInThePath)
{
    QStringList path;
    EXPECT_EQ(failureKind([&] { json::decode<std::vector<Fruit>>(parse(R"(["apple", "kiwi"])"), {"fruits"}); }, &path),
              Kind::dataCorrupted);
    EXPECT_EQ(path, QStringList({"fruits", "1"}));
    EXPECT_EQ(json::decode<QStringList>(parse(R"(["a", "b"])")), QStringList({"a", "b"}));
}

TEST(Json, WriterLeavesOutAbsentValuesAndSortsKeys)
{
    json::ObjectWriter writer;
    writer.set("zeta", 1).set("alpha", QStringLiteral("a")).setIfPresent("gone", std::optional<double>{});
    writer.setIfPresent("here", std::optional<Fruit>(Fruit::pear));
    const QByteArray text = json::toPrettyJson(writer);
    EXPECT_FALSE(text.contains("gone"));
    EXPECT_FALSE(text.contains("null"));
    EXPECT_LT(text.indexOf("alpha"), text.indexOf("here"));
    EXPECT_LT(text.indexOf("here"), text.indexOf("zeta"));
    EXPECT_EQ(json::toCompactJson(writer), R"({"alpha":"a","here":"pear","zeta":1})");
}

TEST(Json, TextIsWhatQtWritesWithKeysSortedAndTheLaterOfTwoKeysKept)
{
    json::Value::Object inner{{"b", 2}, {"a", json::Value::Array{}}, {"e", json::Value::Object{}}};
    json::Value::Object root{{"zeta", inner},
                             {"Z", json::Value::Array{1, 2.5, true, nullptr, "x", json::Value::Array{json::Value::Object{}}}},
                             {QString::fromUtf8("\u00e4"), false},
                             {"_", 1},
                             {"dup", "first"},
                             {"dup", "second"}};
    const QJsonObject qt = json::Value(root).toObject();
    EXPECT_EQ(json::toPrettyJson(root), QJsonDocument(qt).toJson(QJsonDocument::Indented));
    EXPECT_EQ(json::toCompactJson(root), QJsonDocument(qt).toJson(QJsonDocument::Compact));
    EXPECT_EQ(json::Value(root)["dup"], QJsonValue("second"));
    EXPECT_EQ(json::toCompactJson(json::Value::Array{}), "[]");
    EXPECT_THROW(json::toCompactJson(json::Value(1)), json::EncodingError);
}

TEST(Json, NumbersAreWrittenShortestAndReadBackExactly)
{
    const double values[] = {0.0, -0.0, 1.0, -7.0, 0.1, 0.2, 1.0 / 3, -2.5, 688.25, 1920, 1e-7, 2.5e-5, 0.0001,
                             0.001, 0.00012, 1.5e-300, 123456789.125, 1200000.5, 1e15 + 0.5, 9007199254740992.0, 9007199254740994.0,
                             1e16, 1.5e20, 12345678901234567890.0, 1e21, 1.7976931348623157e308,
                             4.9406564584124654e-324, -2.2250738585072014e-308, 3.0e15};
    for (double value : values) {
        const QByteArray text = json::toCompactJson(json::Value::Array{value});
        EXPECT_EQ(text, QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)) << value;
        const double read = QJsonDocument::fromJson(text).array().at(0).toDouble();
        EXPECT_EQ(std::memcmp(&read, &value, sizeof value) == 0 || (value == 0 && read == 0), true) << text.constData();
    }
    const std::int64_t integers[] = {0, -1, 9007199254740993, std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t value : integers) {
        const QByteArray text = json::toCompactJson(json::Value::Array{value});
        EXPECT_EQ(text, "[" + QByteArray::number(qlonglong(value)) + "]");
        EXPECT_EQ(json::decode<std::int64_t>(json::parse(text).toArray().at(0)), value);
    }
}

TEST(Json, StringsAreEscapedAsJsonNeeds)
{
    QString text = QStringLiteral("quote\" \\ slash / tab\t line\n\r\b\f del\x7f ");
    for (char16_t c = 0; c < 0x20; ++c)
        text.append(QChar(c));
    text += QString::fromUtf8("\u00e9 \u20ac \U0001F600 ");
    text += QChar(0xD800); // a lone surrogate, which UTF-8 cannot hold
    text += QStringLiteral(" end");
    const QByteArray written = json::toCompactJson(json::Value::Array{text});
    EXPECT_EQ(written, QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    EXPECT_EQ(QJsonDocument::fromJson(written).array().at(0).toString(), text);
}

TEST(Json, NonFiniteNumbersNeverReachText)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values) {
        EXPECT_THROW(json::encode(value), json::EncodingError);
        EXPECT_THROW(json::encode(QPointF(0, value)), json::EncodingError);
        // Values that slipped into a tree by another road are refused when the text is made.
        const QJsonObject nested{{"steps", QJsonArray{QJsonObject{{"confidence", value}}}}};
        try {
            json::toPrettyJson(nested);
            FAIL() << "expected an encoding error";
        } catch (const json::EncodingError& error) {
            EXPECT_EQ(error.codingPath(), QStringList({"steps", "0", "confidence"}));
        }
        EXPECT_THROW(json::toCompactJson(nested), json::EncodingError);
        try {
            json::ObjectWriter().set("marks", std::vector<QPointF>{{0, 0}, {1, value}});
            FAIL() << "expected an encoding error";
        } catch (const json::EncodingError& error) {
            EXPECT_EQ(error.codingPath(), QStringList({"marks", "1"}));
        }
    }
}

TEST(Json, ParsingAcceptsAndRefusesWhatQJsonDocumentDoes)
{
    QByteArrayList inputs{"{}", "[]", " \n[1]\t\r", "\xEF\xBB\xBF[1]", "[1.]", "[.5]", "[-.5]", "[-0]", "[-0.0]", "[1.0]",
                          "[1e5]", "[1E+5]", "[-1.5e-3]", "[1e-400]", "[4.9e-324]", "[12345678901234567890]",
                          "[9223372036854775807]", "[-9223372036854775808]", "[9223372036854775808]",
                          "[9007199254740993]", R"(["\u0000", "\ud800", "\uDC00\uD800", "\ud83d\ude00", "\/", "\x"])",
                          "[\"a\x01\t\x7f\"]", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]", R"({"a":1,"a":2})",
                          R"({"b": {"d": [], "c": null}, "a": [true, false, null]})", R"({"": 1})",
                          // refused
                          "", "3", "\"x\"", "[1,]", "[01]", "[-]", "[1e]", "[+1]", "[0x1]", "[Infinity]", "[NaN]", "[1e400]",
                          "[1] x", "[tru]", "{\"a\" 1}", "{,}", "{1: 2}", "[1 2]", "[\"\\u12\"]", "[\"open]", "[1",
                          "[\"\xff\"]", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]",
                          "[\"\\\xc3\xa9\"]", QByteArray("\0[1]", 4)};
    for (int depth : {1024, 1025})
        inputs.append(QByteArray(depth, '[') + QByteArray(depth, ']'));
    for (const QByteArray& input : inputs) {
        QJsonParseError error{};
        const QJsonDocument expected = QJsonDocument::fromJson(input, &error);
        try {
            const json::Value parsed = json::parse(input);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << "accepted " << input.toPercentEncoding().constData();
            const QJsonValue converted = parsed;
            const QJsonDocument actual = converted.isArray() ? QJsonDocument(converted.toArray())
                                                             : QJsonDocument(converted.toObject());
            EXPECT_EQ(json::toCompactJson(parsed), expected.toJson(QJsonDocument::Compact)) << input.constData();
            EXPECT_EQ(actual, expected) << input.constData();
        } catch (const DecodingError& refusal) {
            EXPECT_EQ(refusal.kind(), Kind::dataCorrupted);
            EXPECT_NE(error.error, QJsonParseError::NoError) << "refused " << input.toPercentEncoding().constData();
        }
    }
    // Integers stay exact, other numbers are doubles.
    const json::Value numbers = json::parse("[9007199254740993, 2.0, 2.5]");
    EXPECT_EQ((*numbers.array())[0].exactInteger(), 9007199254740993LL);
    EXPECT_EQ((*numbers.array())[1].exactInteger(), 2);
    EXPECT_EQ((*numbers.array())[2].exactInteger(), std::nullopt);
}

TEST(Json, ReaderTakesTheLaterOfTwoKeysInBuiltValues)
{
    json::Value::Object members{{"b", 1}, {"a", 2}, {"b", 3}};
    const json::ObjectReader reader{json::Value(members)};
    EXPECT_EQ(reader.required<int>("b"), 3);
    EXPECT_EQ(reader.required<int>("a"), 2);
    EXPECT_FALSE(reader.contains("c"));
}

TEST(Json, MalformedTextIsDataCorrupted)
{
    EXPECT_EQ(failureKind([] { json::parse("{\"a\": }"); }), Kind::dataCorrupted);
    EXPECT_EQ(failureKind([] { json::parse(""); }), Kind::dataCorrupted);
}

TEST(Json, MembersAreFoundInTheBeginningOfATextOnlyWhenEachIsWholeThere)
{
    struct Case {
        QByteArray start;
        std::optional<QStringList> found;
    };
    const std::vector<Case> cases{
        {"\xEF\xBB\xBF{\n    \"at\": \"2026\",\n    \"on\": \"yes\",\n    \"steps\": [1, 2", QStringList{"2026", "yes"}},
        {"{\"first\": {\"at\": \"inner\"}, \"on\": \"yes\", \"list\": [\"at\"], \"at\": \"outer\", \"at\": \"later\"",
         QStringList{"outer", "yes"}},
        {"{\"at\": \"2026\", \"on\": \"ye", std::nullopt}, // cut inside a value
        {"{\"at\": \"2026\", \"first\": [1, 2", std::nullopt}, // cut before a member
        {"{\"at\": \"2026\"}", std::nullopt},                    // no such member
        {"[{\"at\": \"2026\", \"on\": \"yes\"}]", std::nullopt}, // not an object
        {"{\"at\" \"2026\", \"on\": \"yes\"}", std::nullopt}, // malformed
    };
    for (const Case& each : cases) {
        const std::optional<std::vector<json::Value>> members = json::membersInStart(each.start, {u"at", u"on"});
        std::optional<QStringList> found;
        if (members) {
            found.emplace();
            for (const json::Value& member : *members)
                found->append(member.toString());
        }
        EXPECT_EQ(found, each.found) << each.start.constData();
    }
    EXPECT_FALSE(json::membersInStart("{\"on\": true, \"at\": 12", {u"at", u"on"})) << "a number cut off may go on";
}
