#pragma once

#include "CaptureSession.h"
#include "DeterministicEvidence.h"
#include "DocumentGenerationPreferences.h"
#include "Json.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qv {

// The one text the cloud model reads about a capture: the language, the author's choices and a
// short record per captured step; redacted screenshots travel beside it, never inside. Built anew
// for each request; texts are trimmed and cut in user-perceived characters, so a limit never splits
// a character, and absent values are left out rather than written as null.
struct RequestInput {
    static constexpr int protocolVersion = 1;
    static constexpr qsizetype maximumSteps = 120;

    // The four choices as the model reads them; the output language always a concrete code.
    struct Preferences {
        QString audience;
        QString detailLevel;
        QString tone;
        QString outputLanguage;

        json::Value toJson() const;
    };

    struct Step {
        // The element after the action; only texts that are not blank and states that are known.
        struct Outcome {
            std::optional<QString> app;
            std::optional<QString> window;
            std::optional<QString> role;
            std::optional<QString> label;
            std::optional<QString> identifier;
            std::optional<bool> isEnabled;
            std::optional<bool> isSelected;
            std::optional<bool> isExpanded;

            explicit Outcome(const ActionTarget& target);
            json::Value toJson() const;
        };

        // The classified outcome without its changed region.
        struct ResultEvidence {
            OutcomeEvidenceKind kind;
            double changedPixelRatio;
            std::vector<OutcomeEvidenceSource> sources;
            double confidence;

            explicit ResultEvidence(const StepOutcomeEvidence& evidence);
            json::Value toJson() const;
        };

        QUuid id;
        ActionKind kind;
        std::optional<QString> pauseBefore; // "immediate", "short", "medium" or "long"
        std::optional<bool> sequenceBreak;  // only ever true: steps between were left out
        std::optional<ScrollDirection> scrollDirection;
        std::optional<ScrollDistance> scrollDistance;
        std::optional<TypingIntent> typingIntent;
        std::optional<QString> keyboardShortcut;
        std::optional<DragSummary> drag;
        QString title;
        std::optional<QString> app;
        std::optional<QString> window;
        std::optional<QString> role;
        std::optional<QString> roleDescription;
        std::optional<QString> subrole;
        std::optional<QString> label;
        std::optional<QString> identifier;
        std::optional<QString> help;
        std::optional<bool> isEnabled;
        std::optional<bool> isSelected;
        std::optional<bool> isExpanded;
        QStringList ancestry;
        std::optional<Outcome> outcome;
        std::optional<ResultEvidence> resultEvidence;
        bool unchangedOutcomeConfirmed;
        std::optional<ConfirmedNoOp> confirmedNoOp;
        std::vector<IntelligenceEvidenceSource> availableEvidenceSources;

        Step(const CaptureStep& step, std::optional<QString> pauseBefore, std::optional<bool> sequenceBreak);
        json::Value toJson() const;
    };

    QString language;
    Preferences preferences;
    std::vector<Step> steps; // captured steps in session order: the first 3 and the last 117 of longer sessions

    RequestInput(const CaptureSession& session, const DocumentGenerationPreferences& preferences);

    // Absent when the text is absent or blank, else its first `limit` characters after trimming.
    static std::optional<QString> limited(const std::optional<QString>& text, qsizetype limit);

    json::Value toJson() const;
    // Compact JSON as text; throws json::EncodingError for a non-finite number, before anything
    // is sent.
    QString encodedText() const;
};

} // namespace qv
