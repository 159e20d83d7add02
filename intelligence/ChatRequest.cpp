#include "ChatRequest.h"

namespace qv {

ChatRequest::ContentPart ChatRequest::ContentPart::textPart(QString text)
{
    return {.type = QStringLiteral("text"), .text = std::move(text), .imageURL = std::nullopt};
}

ChatRequest::ContentPart ChatRequest::ContentPart::imagePart(QString url)
{
    return {.type = QStringLiteral("image_url"), .text = std::nullopt, .imageURL = std::move(url)};
}

json::Value ChatRequest::ContentPart::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("type"), type).setIfPresent(QStringLiteral("text"), text);
    if (imageURL)
        writer.setValue(QStringLiteral("image_url"), json::ObjectWriter().set(QStringLiteral("url"), *imageURL));
    return writer;
}

json::Value ChatRequest::Message::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("role"), role);
    if (const auto* text = std::get_if<QString>(&content)) {
        writer.set(QStringLiteral("content"), *text);
    } else {
        const auto& parts = std::get<std::vector<ContentPart>>(content);
        json::Value::Array array;
        array.reserve(parts.size());
        for (const ContentPart& part : parts)
            array.push_back(part.toJson());
        writer.setValue(QStringLiteral("content"), std::move(array));
    }
    return writer;
}

ChatRequest ChatRequest::planning(const QString& model, const QString& requestText,
                                  const std::vector<ContentPart>& sampleParts)
{
    Content userContent = requestText;
    if (!sampleParts.empty()) {
        std::vector<ContentPart> parts{ContentPart::textPart(requestText)};
        parts.insert(parts.end(), sampleParts.begin(), sampleParts.end());
        userContent = std::move(parts);
    }
    return {.model = model,
            .messages = {{.role = QStringLiteral("system"), .content = planningInstructions()},
                         {.role = QStringLiteral("user"), .content = std::move(userContent)}},
            .responseFormat = ResponseFormat{QStringLiteral("json_object")}};
}

ChatRequest ChatRequest::connectionTest(const QString& model)
{
    return {.model = model,
            .messages = {{.role = QStringLiteral("user"), .content = QStringLiteral("Reply with OK only.")}},
            .responseFormat = std::nullopt};
}

json::Value ChatRequest::toJson() const
{
    json::Value::Array encodedMessages;
    encodedMessages.reserve(messages.size());
    for (const Message& message : messages)
        encodedMessages.push_back(message.toJson());
    json::ObjectWriter writer;
    writer.set(QStringLiteral("model"), model).setValue(QStringLiteral("messages"), std::move(encodedMessages));
    if (responseFormat) {
        writer.setValue(QStringLiteral("response_format"),
                        json::ObjectWriter().set(QStringLiteral("type"), responseFormat->type));
    }
    return writer;
}

QByteArray ChatRequest::encoded() const
{
    return json::toCompactJson(toJson());
}

} // namespace qv
