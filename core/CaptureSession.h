#pragma once

#include "CaptureMode.h"
#include "CapturePlatform.h"
#include "CaptureStep.h"
#include "CaptureTarget.h"
#include "Json.h"
#include "StepIntelligence.h"

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// One recorded guide; the store keeps it as one JSON manifest. A plain value: each component edits
// its own copy and saves it through the store. Built with designated initialisers (every field has an initialiser, so any
// may be left out; the dates start invalid and must be set); no equality of its own.
struct CaptureSession {
    static constexpr std::int64_t currentSchemaVersion = 2;

    std::int64_t schemaVersion = currentSchemaVersion;
    CapturePlatform originPlatform = currentCapturePlatform();
    QUuid id{}; // also the name of the session's folder
    QString name{};
    QDateTime createdAt{};
    QDateTime updatedAt{}; // stamped by the store at every save
    CaptureMode mode = CaptureMode::actionDriven;
    CaptureTarget target = CaptureTarget::activeWindow;
    std::optional<QRectF> regionRect{}; // screen points, when the target is a region
    QString sourceLanguage{}; // language code of the session's texts
    std::optional<IntelligenceSource> nameIntelligenceSource{}; // who produced the current name
    std::optional<QString> recordingFile{}; // file name inside the session's folder
    std::optional<double> recordingDuration{}; // seconds
    std::vector<CaptureStep> steps{};
    QStringList tags{}; // in the order added; compared ignoring case
    bool isPinned = false;
    bool isFinished = true; // false for a capture still running or never finished: a draft

    // The steps not skipped, text blocks included.
    std::vector<CaptureStep> exportableSteps() const;
    // Steps that are neither skipped nor text blocks.
    int captureCount() const;

    // Tags are the same when they are equal after Unicode case folding. The argument of hasTag and
    // removeTag is taken as given; addTag trims it and keeps the first spelling of a tag.
    bool hasTag(QStringView tag) const;
    static bool hasTag(const QStringList& tags, QStringView tag);
    void addTag(QStringView tag);
    void removeTag(QStringView tag);

    // "Quillora " and the date as "yyyy-MM-dd HH.mm.ss" in the device's time zone, with ASCII
    // digits whatever the user's region.
    static QString defaultName(const QDateTime& at);

    // Forgiving where older or foreign manifests differ: only "id" is required, missing or null
    // keys take defaults, and unknown platform, mode, target or kind names fall back. The rest is
    // strict (the name source, the step details, the records inside a step, the JSON type of any
    // present value), and one failure rejects the manifest rather than yield part of a session.
    static CaptureSession fromJson(const json::Value& value, const json::CodingPath& path = {});
    // Throws json::EncodingError for a value that must not reach a file (a non-finite number,
    // an invalid date), before anything is written.
    json::Value toJson() const;
};

} // namespace qv
