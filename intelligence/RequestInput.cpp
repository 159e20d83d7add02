#include "RequestInput.h"

#include "StepSemanticSummary.h"
#include "UnicodeText.h"

#include <cmath>

namespace qv {

namespace {

constexpr qsizetype kAncestryCount = 6;
constexpr qsizetype kAncestryLimit = 120;

QStringList ancestryOf(const QStringList& labels)
{
    QStringList result;
    for (const QString& label : labels.mid(0, kAncestryCount)) {
        if (auto text = RequestInput::limited(label, kAncestryLimit))
            result.append(std::move(*text));
    }
    return result;
}

// A coarse class of the time since the previous step, never the exact time; none when the clock
// went backwards or a date is missing.
std::optional<QString> pauseBetween(const QDateTime& previous, const QDateTime& current)
{
    if (!previous.isValid() || !current.isValid())
        return std::nullopt;
    const double seconds = double(previous.msecsTo(current)) / 1000.0;
    if (!std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    if (seconds <= 1)
        return QStringLiteral("immediate");
    if (seconds <= 5)
        return QStringLiteral("short");
    if (seconds <= 30)
        return QStringLiteral("medium");
    return QStringLiteral("long");
}

} // namespace

std::optional<QString> RequestInput::limited(const std::optional<QString>& text, qsizetype limit)
{
    if (!text)
        return std::nullopt;
    QString result = UnicodeText::graphemePrefix(UnicodeText::trimmed(*text), limit);
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

json::Value RequestInput::Preferences::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("audience"), audience)
        .set(QStringLiteral("detailLevel"), detailLevel)
        .set(QStringLiteral("tone"), tone)
        .set(QStringLiteral("outputLanguage"), outputLanguage);
}

RequestInput::Step::Outcome::Outcome(const ActionTarget& target)
    : app(limited(target.appName, 120)),
      window(limited(target.windowTitle, 160)),
      role(limited(target.role, 80)),
      label(limited(target.label, 200)),
      identifier(limited(target.identifier, 160)),
      isEnabled(target.isEnabled),
      isSelected(target.isSelected),
      isExpanded(target.isExpanded)
{
}

json::Value RequestInput::Step::Outcome::toJson() const
{
    return json::ObjectWriter()
        .setIfPresent(QStringLiteral("app"), app)
        .setIfPresent(QStringLiteral("window"), window)
        .setIfPresent(QStringLiteral("role"), role)
        .setIfPresent(QStringLiteral("label"), label)
        .setIfPresent(QStringLiteral("identifier"), identifier)
        .setIfPresent(QStringLiteral("isEnabled"), isEnabled)
        .setIfPresent(QStringLiteral("isSelected"), isSelected)
        .setIfPresent(QStringLiteral("isExpanded"), isExpanded);
}

RequestInput::Step::ResultEvidence::ResultEvidence(const StepOutcomeEvidence& evidence)
    : kind(evidence.kind),
      changedPixelRatio(evidence.changedPixelRatio),
      sources(evidence.sources),
      confidence(evidence.confidence)
{
}

json::Value RequestInput::Step::ResultEvidence::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("changedPixelRatio"), changedPixelRatio)
        .set(QStringLiteral("sources"), sources)
        .set(QStringLiteral("confidence"), confidence);
}

RequestInput::Step::Step(const CaptureStep& step, std::optional<QString> pauseBefore,
                         std::optional<bool> sequenceBreak)
    : id(step.id),
      kind(step.kind),
      pauseBefore(std::move(pauseBefore)),
      sequenceBreak(sequenceBreak),
      scrollDirection(step.scrollDirection),
      typingIntent(step.typingIntent),
      keyboardShortcut(limited(step.keyboardShortcut, 24)),
      drag(step.dragSummary()),
      title(limited(step.title, 200).value_or(QString())),
      app(limited(step.target.appName, 120)),
      window(limited(step.target.windowTitle, 160)),
      role(limited(step.target.role, 80)),
      roleDescription(limited(step.target.roleDescription, 120)),
      subrole(limited(step.target.subrole, 80)),
      label(limited(step.target.label, 200)),
      identifier(limited(step.target.identifier, 160)),
      help(limited(step.target.help, 300)),
      isEnabled(step.target.isEnabled),
      isSelected(step.target.isSelected),
      isExpanded(step.target.isExpanded),
      ancestry(ancestryOf(step.target.ancestryLabels)),
      unchangedOutcomeConfirmed(step.isOutcomeUnchangedConfirmed),
      confirmedNoOp(DeterministicEvidence::confirmedNoOp(step)),
      availableEvidenceSources(StepSemanticSummary::evidenceSources(step))
{
    if (const auto scroll = step.scrollSummary())
        scrollDistance = scroll->distance;
    if (step.outcomeTarget)
        outcome.emplace(*step.outcomeTarget);
    if (step.outcomeEvidence)
        resultEvidence.emplace(*step.outcomeEvidence);
}

json::Value RequestInput::Step::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .setIfPresent(QStringLiteral("pauseBefore"), pauseBefore)
        .setIfPresent(QStringLiteral("sequenceBreak"), sequenceBreak)
        .setIfPresent(QStringLiteral("scrollDirection"), scrollDirection)
        .setIfPresent(QStringLiteral("scrollDistance"), scrollDistance)
        .setIfPresent(QStringLiteral("typingIntent"), typingIntent)
        .setIfPresent(QStringLiteral("keyboardShortcut"), keyboardShortcut);
    if (drag) {
        writer.setValue(QStringLiteral("drag"), json::ObjectWriter()
                                                    .set(QStringLiteral("direction"), drag->direction)
                                                    .set(QStringLiteral("distance"), drag->distance));
    }
    writer.set(QStringLiteral("title"), title)
        .setIfPresent(QStringLiteral("app"), app)
        .setIfPresent(QStringLiteral("window"), window)
        .setIfPresent(QStringLiteral("role"), role)
        .setIfPresent(QStringLiteral("roleDescription"), roleDescription)
        .setIfPresent(QStringLiteral("subrole"), subrole)
        .setIfPresent(QStringLiteral("label"), label)
        .setIfPresent(QStringLiteral("identifier"), identifier)
        .setIfPresent(QStringLiteral("help"), help)
        .setIfPresent(QStringLiteral("isEnabled"), isEnabled)
        .setIfPresent(QStringLiteral("isSelected"), isSelected)
        .setIfPresent(QStringLiteral("isExpanded"), isExpanded)
        .set(QStringLiteral("ancestry"), ancestry);
    if (outcome)
        writer.setValue(QStringLiteral("outcome"), outcome->toJson());
    if (resultEvidence) {
        try {
            writer.setValue(QStringLiteral("resultEvidence"), resultEvidence->toJson());
        } catch (const json::EncodingError& error) {
            throw error.prefixed(QStringLiteral("resultEvidence"));
        }
    }
    return writer.set(QStringLiteral("unchangedOutcomeConfirmed"), unchangedOutcomeConfirmed)
        .setIfPresent(QStringLiteral("confirmedNoOp"), confirmedNoOp)
        .set(QStringLiteral("availableEvidenceSources"), availableEvidenceSources);
}

RequestInput::RequestInput(const CaptureSession& session, const DocumentGenerationPreferences& generation)
    : language(sessionLanguageCode(session.sourceLanguage)),
      preferences{.audience = toString(generation.audience),
                  .detailLevel = toString(generation.detailLevel),
                  .tone = toString(generation.tone),
                  .outputLanguage = generation.outputLanguageCode(session.sourceLanguage)}
{
    std::vector<const CaptureStep*> captured;
    captured.reserve(session.steps.size());
    for (const CaptureStep& step : session.steps) {
        if (isCaptured(step.kind))
            captured.push_back(&step);
    }
    const qsizetype count = qsizetype(captured.size());
    // Long captures keep their beginning and their end.
    std::vector<qsizetype> positions;
    for (qsizetype position = 0; position < count; ++position) {
        if (count <= maximumSteps || position < 3 || position >= count - (maximumSteps - 3))
            positions.push_back(position);
    }
    steps.reserve(positions.size());
    for (std::size_t index = 0; index < positions.size(); ++index) {
        const CaptureStep& step = *captured[std::size_t(positions[index])];
        if (index == 0) {
            steps.emplace_back(step, std::nullopt, std::nullopt);
        } else if (positions[index] != positions[index - 1] + 1) {
            steps.emplace_back(step, std::nullopt, true);
        } else {
            const CaptureStep& previous = *captured[std::size_t(positions[index - 1])];
            steps.emplace_back(step, pauseBetween(previous.capturedAt, step.capturedAt), std::nullopt);
        }
    }
}

json::Value RequestInput::toJson() const
{
    json::Value::Array encodedSteps;
    encodedSteps.reserve(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            encodedSteps.push_back(steps[i].toJson());
        } catch (const json::EncodingError& error) {
            throw error.prefixed(QString::number(i)).prefixed(QStringLiteral("steps"));
        }
    }
    return json::ObjectWriter()
        .set(QStringLiteral("protocolVersion"), protocolVersion)
        .set(QStringLiteral("language"), language)
        .setValue(QStringLiteral("preferences"), preferences.toJson())
        .setValue(QStringLiteral("steps"), std::move(encodedSteps));
}

QString RequestInput::encodedText() const
{
    return QString::fromUtf8(json::toCompactJson(toJson()));
}

} // namespace qv
