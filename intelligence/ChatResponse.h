#pragma once

#include "Json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// The envelope of a chat-completions answer, as far as the planner reads it. Decoded strictly:
// "choices" and each choice's "message" are required, "content" is a string or absent or null;
// other members are ignored.
struct ChatResponse {
    struct Message {
        std::optional<QString> content;
    };

    struct Choice {
        Message message;
    };

    std::vector<Choice> choices;

    // Throws json::DecodingError when the body is not such an object.
    static ChatResponse decode(const QByteArray& body);
    static ChatResponse fromJson(const json::Value& value, const json::CodingPath& path = {});

    // The text of the first choice; none without a choice or without content. Later choices are
    // never looked at.
    std::optional<QString> firstContent() const;
};

} // namespace qv
