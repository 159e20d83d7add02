#include "ChatResponse.h"
#include "CloudPlannerError.h"
#include "ModelOutput.h"

#include <gtest/gtest.h>

#include <variant>

using namespace qv;

namespace {

using Extracted = std::variant<QByteArray, CloudPlannerError::Kind>;

Extracted extract(const QString& content)
{
    try {
        return ModelOutput::modelJSONData(content);
    } catch (const CloudPlannerError& error) {
        return error.kind();
    }
}

bool decodes(const char* json)
{
    try {
        ModelOutput::decode(json);
        return true;
    } catch (const json::DecodingError&) {
        return false;
    }
}

} // namespace

TEST(ModelOutput, TakesTheJSONOutOfTheModelsText)
{
    using Kind = CloudPlannerError::Kind;
    const struct {
        const char* name;
        const char* content;
        Extracted expected;
    } cases[] = {
        {"bare object, trimmed", " \n {\"a\":1} \t\n", QByteArray("{\"a\":1}")},
        {"fence with a language tag", "```json\n{\"a\":1}\n```", QByteArray("{\"a\":1}")},
        {"text after the closing fence is dropped", "```\n{}\n```\nThat is all.", QByteArray("{}")},
        {"two blocks: from the first line feed to the last fence", "```\n{}\n```\nand\n```\n[]\n```",
         QByteArray("{}\n```\nand\n```\n[]")},
        {"text before a fence is not looked past", "Here:\n```\n{}\n```", QByteArray("Here:\n```\n{}\n```")},
        {"carriage return and line feed are one character", "```json\r\n{}\r\n```", Kind::invalidResponse},
        {"no line feed after the fence", "```json {} ```", Kind::invalidResponse},
        {"no closing fence", "```json\n{\"a\":1}", Kind::invalidResponse},
        {"empty block", "```json\n  \n```", Kind::emptyResponse},
        {"only white space", " \n\u3000", Kind::emptyResponse},
    };
    for (const auto& test : cases)
        EXPECT_EQ(extract(QString::fromUtf8(test.content)), test.expected) << test.name;
}

TEST(ModelOutput, DecodesStrictlyAndIgnoresWhatItDoesNotKnow)
{
    const char* id = "\"3F2504E0-4F89-11D3-9A0C-0305E82C3301\"";
    const auto step = [&](const QByteArray& members) -> QByteArray {
        return QByteArray("{\"steps\":[{\"id\":") + id + members + "}]}";
    };
    const struct {
        const char* name;
        QByteArray json;
        bool decodes;
    } cases[] = {
        {"empty object", "  {}  ", true},
        {"unknown members and other letter cases ignored", step(",\"Title\":1,\"protocolVersion\":1"), true},
        {"null keep and null relation are absent", step(",\"keep\":null,\"flowRelation\":null"), true},
        {"any relation kind text", step(",\"flowRelation\":{\"kind\":\"jumps\"}"), true},
        {"integral confidence", step(",\"confidence\":1"), true},
        {"keep as text", step(",\"keep\":\"yes\""), false},
        {"confidence as text", step(",\"confidence\":\"0.5\""), false},
        {"relation without kind", step(",\"flowRelation\":{\"relatedStepID\":" + QByteArray(id) + "}"), false},
        {"related step not a UUID", step(",\"flowRelation\":{\"kind\":\"starts\",\"relatedStepID\":\"1\"}"), false},
        {"evidence sources not strings", step(",\"evidenceSources\":[1]"), false},
        {"identifier in another letter case", "{\"steps\":[{\"ID\":" + QByteArray(id) + "}]}", false},
        {"identifier not a UUID", "{\"steps\":[{\"id\":\"step-1\"}]}", false},
        {"title not a string", "{\"documentTitle\":5}", false},
        {"not an object", "[]", false},
        {"prose around the object", "Sure! {}", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(decodes(test.json.constData()), test.decodes) << test.name;

    const ModelOutput output = ModelOutput::decode(
        "{\"documentTitle\":\"Export\",\"steps\":[{\"id\":\"3f2504e0-4f89-11d3-9a0c-0305e82c3301\",\"keep\":false,"
        "\"confidence\":0.25,\"flowRelation\":{\"kind\":\"duplicates\",\"relatedStepID\":" + QByteArray(id) + "},"
        "\"evidenceSources\":[\"accessibility\",\"nonsense\"]}]}");
    ASSERT_EQ(output.steps.size(), 1u);
    const ModelOutput::Step& decoded = output.steps.front();
    EXPECT_EQ(output.documentTitle, "Export");
    EXPECT_EQ(decoded.id, QUuid("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"));
    EXPECT_EQ(decoded.keep, false);
    EXPECT_EQ(decoded.confidence, 0.25);
    EXPECT_EQ(decoded.flowRelation->kind, "duplicates");
    EXPECT_EQ(decoded.flowRelation->relatedStepID, decoded.id);
    EXPECT_EQ(decoded.evidenceSources, (QStringList{"accessibility", "nonsense"}));
    EXPECT_FALSE(decoded.title);
}

TEST(ChatResponse, ReadsOnlyTheFirstChoice)
{
    EXPECT_EQ(ChatResponse::decode(R"({"choices":[{"message":{"content":"a"}},{"message":{"content":"b"}}]})")
                  .firstContent(),
              "a");
    EXPECT_EQ(ChatResponse::decode(R"({"choices":[]})").firstContent(), std::nullopt);
    EXPECT_EQ(ChatResponse::decode(R"({"choices":[{"message":{"content":null}},{"message":{"content":"b"}}]})")
                  .firstContent(),
              std::nullopt);
    EXPECT_EQ(ChatResponse::decode(R"({"choices":[{"message":{}}],"usage":{}})").firstContent(), std::nullopt);

    for (const char* body : {R"({"id":"x"})", R"({"choices":[{}]})", R"({"choices":[{"message":{"content":[]}}]})",
                             R"({"choices":{}})", "<html>Bad gateway</html>"}) {
        EXPECT_THROW(ChatResponse::decode(body), json::DecodingError) << body;
    }
}
