#pragma once

#include "Json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qv {

// The JSON object the model is asked to write. Decoded strictly: members are matched exactly,
// absent or null optional members read as none, a present member of the wrong type rejects the
// whole answer, and unknown members are ignored. What each member may change is decided by
// ModelOutputMerge.
struct ModelOutput {
    struct FlowRelation {
        QString kind{}; // any text; only the five relation kinds are used
        std::optional<QUuid> relatedStepID{};
    };

    struct Step {
        QUuid id{};
        std::optional<QString> title{};
        std::optional<QString> caption{};
        std::optional<bool> keep{};
        std::optional<double> confidence{};
        std::optional<QString> reason{};
        std::optional<QString> actionTarget{};
        std::optional<QString> observedResult{};
        std::optional<FlowRelation> flowRelation{};
        std::optional<QStringList> evidenceSources{};
    };

    std::optional<QString> documentTitle{};
    std::vector<Step> steps{}; // in the proposed order; empty when absent

    // Throws json::DecodingError.
    static ModelOutput decode(const QByteArray& bytes);
    static ModelOutput fromJson(const json::Value& value, const json::CodingPath& path = {});

    // Models often wrap their JSON in a Markdown code block even when asked not to. Gives the
    // trimmed content, or, when it starts with three backticks, what lies between the end of that
    // opening line and the last three backticks. Only a bare line feed ends the opening line (a CR LF
    // pair counts as one character). Throws CloudPlannerError: invalidResponse for a block without
    // a bare line feed or without a closing fence, emptyResponse when nothing is left.
    static QByteArray modelJSONData(const QString& content);
};

} // namespace qv
