#include "IntelligenceLogEntry.h"

#include "ReferenceDateCoding.h"

namespace qv {

IntelligenceLogEntry IntelligenceLogEntry::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .id = reader.required<QUuid>(QStringLiteral("id")),
        .date = reader.required<QDateTime>(QStringLiteral("date"), &ReferenceDateCoding::decode),
        .level = reader.required<IntelligenceLogLevel>(QStringLiteral("level")),
        .operation = reader.required<QString>(QStringLiteral("operation")),
        .message = reader.required<QString>(QStringLiteral("message")),
    };
}

QJsonValue IntelligenceLogEntry::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .setValue(QStringLiteral("date"), ReferenceDateCoding::encode(date))
        .set(QStringLiteral("level"), level)
        .set(QStringLiteral("operation"), operation)
        .set(QStringLiteral("message"), message);
}

} // namespace qv
