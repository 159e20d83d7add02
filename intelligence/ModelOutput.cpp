#include "ModelOutput.h"

#include "CloudPlannerError.h"
#include "UnicodeText.h"

template <>
struct qv::json::Coding<qv::ModelOutput::FlowRelation> {
    static ModelOutput::FlowRelation decode(const Value& value, const CodingPath& path)
    {
        const ObjectReader reader(value, path);
        return {.kind = reader.required<QString>(QStringLiteral("kind")),
                .relatedStepID = reader.optional<QUuid>(QStringLiteral("relatedStepID"))};
    }
};

template <>
struct qv::json::Coding<qv::ModelOutput::Step> {
    static ModelOutput::Step decode(const Value& value, const CodingPath& path)
    {
        const ObjectReader reader(value, path);
        return {.id = reader.required<QUuid>(QStringLiteral("id")),
                .title = reader.optional<QString>(QStringLiteral("title")),
                .caption = reader.optional<QString>(QStringLiteral("caption")),
                .keep = reader.optional<bool>(QStringLiteral("keep")),
                .confidence = reader.optional<double>(QStringLiteral("confidence")),
                .reason = reader.optional<QString>(QStringLiteral("reason")),
                .actionTarget = reader.optional<QString>(QStringLiteral("actionTarget")),
                .observedResult = reader.optional<QString>(QStringLiteral("observedResult")),
                .flowRelation = reader.optional<ModelOutput::FlowRelation>(QStringLiteral("flowRelation")),
                .evidenceSources = reader.optional<QStringList>(QStringLiteral("evidenceSources"))};
    }
};

namespace qv {

namespace {

const QString kFence = QStringLiteral("```");

// The first line feed that stands alone as a character: one right after a carriage return
// belongs to that line break and does not count.
qsizetype firstLoneLineFeed(const QString& text)
{
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
        if (i == 0 || text.at(i - 1) != u'\r')
            return i;
    }
    return -1;
}

} // namespace

ModelOutput ModelOutput::decode(const QByteArray& bytes)
{
    return fromJson(json::parse(bytes));
}

ModelOutput ModelOutput::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {.documentTitle = reader.optional<QString>(QStringLiteral("documentTitle")),
            .steps = reader.optional<std::vector<Step>>(QStringLiteral("steps")).value_or(std::vector<Step>{})};
}

QByteArray ModelOutput::modelJSONData(const QString& content)
{
    QString text = UnicodeText::trimmed(content);
    if (text.startsWith(kFence)) {
        const qsizetype lineFeed = firstLoneLineFeed(text);
        const qsizetype closingFence = text.lastIndexOf(kFence);
        if (lineFeed < 0 || closingFence < 0 || lineFeed >= closingFence)
            throw CloudPlannerError::invalidResponse();
        text = UnicodeText::trimmed(QStringView(text).mid(lineFeed + 1, closingFence - lineFeed - 1));
    }
    QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        throw CloudPlannerError::emptyResponse();
    return bytes;
}

} // namespace qv
