#pragma once

#include "CaptureMode.h"
#include "CaptureTarget.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace qv {

struct CaptureSession;

// What the library shows, sorts and searches of one guide, without its steps: a small part of the
// memory of the whole guide. Made from a whole guide only; to change a guide, load it from the store.
struct SessionSummary {
    QUuid id{};
    QString name{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    CaptureMode mode = CaptureMode::actionDriven;
    CaptureTarget target = CaptureTarget::activeWindow;
    QStringList tags{};
    bool isPinned = false;
    bool isFinished = true;
    // Steps that are neither skipped nor text blocks (CaptureSession::captureCount()).
    int captureCount = 0;
    // The screenshot of the first step that has one: the guide's picture in lists.
    std::optional<QString> firstScreenshotFile{};
    // What a search looks through: the name, the tags and every step's title in step order, one a
    // line, case-folded as a search compares them (once here, not at every keystroke).
    QString searchText{};

    static SessionSummary of(const CaptureSession& session);

    // As CaptureSession::hasTag: equal after Unicode case folding.
    bool hasTag(QStringView tag) const;

    bool operator==(const SessionSummary&) const = default;
};

} // namespace qv
