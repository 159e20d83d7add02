#pragma once

#include "Json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace qv {

// The JSON body of one request to a chat-completions service: the model, the conversation and,
// for planning, the demand for a JSON object. No other member is ever written.
struct ChatRequest {
    struct ContentPart {
        QString type;                    // "text" or "image_url"
        std::optional<QString> text;     // text parts only
        std::optional<QString> imageURL; // image parts only: a data URL

        static ContentPart textPart(QString text);
        static ContentPart imagePart(QString url);

        json::Value toJson() const;
        bool operator==(const ContentPart&) const = default;
    };

    // Plain text, or a list of parts.
    using Content = std::variant<QString, std::vector<ContentPart>>;

    struct Message {
        QString role; // "system" or "user"
        Content content;

        json::Value toJson() const;
    };

    struct ResponseFormat {
        QString type;
    };

    QString model;
    std::vector<Message> messages;
    std::optional<ResponseFormat> responseFormat;

    // The fixed English instructions sent as the system message of every planning request.
    static const QString& planningInstructions();

    // The instructions, then the request document: as plain text without sample parts, else as a
    // text part followed by the sample parts; asks for a JSON object.
    static ChatRequest planning(const QString& model, const QString& requestText,
                                const std::vector<ContentPart>& sampleParts);
    // One user message asking for "OK"; no instructions, no response format.
    static ChatRequest connectionTest(const QString& model);

    json::Value toJson() const;
    QByteArray encoded() const; // compact
};

} // namespace qv
