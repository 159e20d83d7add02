#pragma once

#include "EnumText.h"
#include "Json.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace qv {

enum class IntelligenceLogLevel { info, success, warning, error };

template <>
struct EnumText<IntelligenceLogLevel> {
    static constexpr std::array cases{std::pair{IntelligenceLogLevel::info, "info"},
                                      std::pair{IntelligenceLogLevel::success, "success"},
                                      std::pair{IntelligenceLogLevel::warning, "warning"},
                                      std::pair{IntelligenceLogLevel::error, "error"}};
};

// One line of the activity log. The program's own messages are fixed English phrases.
struct IntelligenceLogEntry {
    QUuid id;
    QDateTime date;
    IntelligenceLogLevel level;
    QString operation; // tag chosen by the writer, such as "planning" or "recording"
    QString message;

    // All five keys required (the date in seconds since 1 January 2001), others ignored; an
    // unknown level fails.
    static IntelligenceLogEntry fromJson(const json::Value& value, const json::CodingPath& path = {});
    QJsonValue toJson() const;

    bool operator==(const IntelligenceLogEntry&) const = default;
};

} // namespace qv
