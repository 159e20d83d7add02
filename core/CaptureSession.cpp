#include "CaptureSession.h"

#include "QVLocalized.h"
#include "SessionDateCoding.h"
#include "UnicodeText.h"

#include <algorithm>

namespace qv {

std::vector<CaptureStep> CaptureSession::exportableSteps() const
{
    std::vector<CaptureStep> result;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(result),
                 [](const CaptureStep& step) { return !step.isSkipped; });
    return result;
}

int CaptureSession::captureCount() const
{
    return int(std::count_if(steps.begin(), steps.end(),
                             [](const CaptureStep& step) { return !step.isSkipped && isCaptured(step.kind); }));
}

bool CaptureSession::hasTag(QStringView tag) const
{
    return hasTag(tags, tag);
}

bool CaptureSession::hasTag(const QStringList& tags, QStringView tag)
{
    return std::any_of(tags.begin(), tags.end(),
                       [&](const QString& stored) { return UnicodeText::equalIgnoringCase(stored, tag); });
}

void CaptureSession::addTag(QStringView tag)
{
    const QString trimmed = UnicodeText::trimmed(tag);
    if (trimmed.isEmpty() || hasTag(trimmed))
        return;
    tags.append(trimmed);
}

void CaptureSession::removeTag(QStringView tag)
{
    tags.removeIf([&](const QString& stored) { return UnicodeText::equalIgnoringCase(stored, tag); });
}

QString CaptureSession::defaultName(const QDateTime& at)
{
    // A format string is rendered with the C locale: ASCII digits, Gregorian calendar.
    return QStringLiteral("Quillora ") + at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

CaptureSession CaptureSession::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    const std::int64_t schemaVersion = reader.optional<std::int64_t>(QStringLiteral("schemaVersion"), 1);
    const CapturePlatform originPlatform = reader.lenient(QStringLiteral("originPlatform"), CapturePlatform::unknown);
    const QUuid id = reader.required<QUuid>(QStringLiteral("id"));
    QString name = reader.optional<QString>(QStringLiteral("name")).value_or(QVLocalized("session.untitled"));
    const QDateTime createdAt = reader.optional<QDateTime>(QStringLiteral("createdAt"), &SessionDateCoding::decode)
                                    .value_or(QDateTime::currentDateTimeUtc());
    const QDateTime updatedAt =
        reader.optional<QDateTime>(QStringLiteral("updatedAt"), &SessionDateCoding::decode).value_or(createdAt);
    return {
        .schemaVersion = schemaVersion < 2 ? 1 : schemaVersion, // older layouts all count as 1
        .originPlatform = originPlatform,
        .id = id,
        .name = std::move(name),
        .createdAt = createdAt,
        .updatedAt = updatedAt,
        .mode = reader.lenient(QStringLiteral("mode"), CaptureMode::actionDriven),
        .target = reader.lenient(QStringLiteral("target"), CaptureTarget::activeWindow),
        .regionRect = reader.optional<QRectF>(QStringLiteral("regionRect")),
        .sourceLanguage = reader.optional<QString>(QStringLiteral("sourceLanguage"), QStringLiteral("zh-Hans")),
        .nameIntelligenceSource = reader.optional<IntelligenceSource>(QStringLiteral("nameIntelligenceSource")),
        .recordingFile = reader.optional<QString>(QStringLiteral("recordingFile")),
        .recordingDuration = reader.optional<double>(QStringLiteral("recordingDuration")),
        .steps = reader.optional<std::vector<CaptureStep>>(QStringLiteral("steps"), std::vector<CaptureStep>()),
        .tags = reader.optional<QStringList>(QStringLiteral("tags"), QStringList()),
        .isPinned = reader.optional<bool>(QStringLiteral("isPinned"), false),
        .isFinished = reader.optional<bool>(QStringLiteral("isFinished"), true),
    };
}

json::Value CaptureSession::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("schemaVersion"), schemaVersion)
        .set(QStringLiteral("originPlatform"), originPlatform)
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .setValue(QStringLiteral("createdAt"), SessionDateCoding::encode(createdAt))
        .setValue(QStringLiteral("updatedAt"), SessionDateCoding::encode(updatedAt))
        .set(QStringLiteral("mode"), mode)
        .set(QStringLiteral("target"), target)
        .setIfPresent(QStringLiteral("regionRect"), regionRect)
        .set(QStringLiteral("sourceLanguage"), sourceLanguage)
        .setIfPresent(QStringLiteral("nameIntelligenceSource"), nameIntelligenceSource)
        .setIfPresent(QStringLiteral("recordingFile"), recordingFile)
        .setIfPresent(QStringLiteral("recordingDuration"), recordingDuration)
        .set(QStringLiteral("steps"), steps)
        .set(QStringLiteral("tags"), tags)
        .set(QStringLiteral("isPinned"), isPinned)
        .set(QStringLiteral("isFinished"), isFinished);
    return writer;
}

} // namespace qv
