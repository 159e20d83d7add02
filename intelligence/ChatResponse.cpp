#include "ChatResponse.h"

// The answer types are only ever read.
template <>
struct qv::json::Coding<qv::ChatResponse::Message> {
    static ChatResponse::Message decode(const Value& value, const CodingPath& path)
    {
        const ObjectReader reader(value, path);
        return {.content = reader.optional<QString>(QStringLiteral("content"))};
    }
};

template <>
struct qv::json::Coding<qv::ChatResponse::Choice> {
    static ChatResponse::Choice decode(const Value& value, const CodingPath& path)
    {
        const ObjectReader reader(value, path);
        return {.message = reader.required<ChatResponse::Message>(QStringLiteral("message"))};
    }
};

namespace qv {

ChatResponse ChatResponse::decode(const QByteArray& body)
{
    return fromJson(json::parse(body));
}

ChatResponse ChatResponse::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {.choices = reader.required<std::vector<Choice>>(QStringLiteral("choices"))};
}

std::optional<QString> ChatResponse::firstContent() const
{
    if (choices.empty())
        return std::nullopt;
    return choices.front().message.content;
}

} // namespace qv
