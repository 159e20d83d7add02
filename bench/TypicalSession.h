#pragma once

// A guide as captures make them: click steps with a described control, evidence frames, planning
// metadata and one mark each, for benchmarks at the sizes users reach.
#include "CaptureSession.h"
#include "SessionStore.h"
#include "UuidText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace qv::bench {

inline CaptureStep typicalStep(int ordinal, const QDateTime& at)
{
    const QUuid id = QUuid::createUuid();
    return {
        .id = id,
        .kind = ActionKind::click,
        .target = {.label = QStringLiteral("Save changes"), .role = QStringLiteral("AXButton"),
                   .roleDescription = QStringLiteral("button"), .identifier = QStringLiteral("save-button"),
                   .isEnabled = true, .ancestryLabels = {QStringLiteral("Toolbar"), QStringLiteral("Document window")},
                   .appName = QStringLiteral("Text Editor"), .bundleID = QStringLiteral("org.example.editor"),
                   .windowTitle = QStringLiteral("notes.txt"), .elementFrame = QRectF(640.5, 88, 96, 28)},
        .capturedAt = at.addSecs(ordinal),
        .recordingTime = ordinal * 1.5,
        .screenshotFile = QStringLiteral("step-%1.png").arg(ordinal, 4, 10, QLatin1Char('0')),
        .visualEvidence = StepVisualEvidence{
            .before = VisualEvidenceFrame(lowerUuidText(id) + QStringLiteral("-before.png"), ordinal * 1.5 - 0.2,
                                          VisualEvidenceSource::recording, 0.8),
            .after = VisualEvidenceFrame(lowerUuidText(id) + QStringLiteral("-after.png"), ordinal * 1.5 + 0.4,
                                         VisualEvidenceSource::recording, 0.9)},
        .displayID = 1,
        .displayFrame = QRectF(0, 0, 1920, 1080),
        .actionPoint = QPointF(688.25, 102),
        .title = QStringLiteral("Click \"Save changes\""),
        .caption = QStringLiteral("Saves the document so that the changes are kept."),
        .intelligence = StepIntelligence(IntelligenceSource::local, 0.82, QStringLiteral("Changes the document"),
                                         QStringLiteral("the Save button"), QStringLiteral("the document is saved"),
                                         std::nullopt, {IntelligenceEvidenceSource::accessibility}),
        .annotations = {Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::arrow,
                                   .start = QPointF(100, 100), .end = QPointF(600, 180)}},
    };
}

inline CaptureSession typicalSession(int steps)
{
    const QDateTime created = QDateTime::currentDateTimeUtc().addDays(-10);
    CaptureSession session{.id = QUuid::createUuid(), .name = QStringLiteral("Publish a release note"),
                           .createdAt = created, .updatedAt = created, .sourceLanguage = QStringLiteral("en"),
                           .recordingFile = QStringLiteral("recording.mov"), .tags = {QStringLiteral("docs")}};
    for (int i = 1; i <= steps; ++i)
        session.steps.push_back(typicalStep(i, created));
    return session;
}

// A 1920 x 1080 screenshot of a window with rows of text, as a capture stores it; `variant` varies
// its content, every row of it. With `editedRow`, the rows are those of variant 0 but around that
// one, which tells of the edit: the screen of a step that changed a few rows of the one before.
inline QByteArray screenshotPNG(int variant = 0, std::optional<int> editedRow = std::nullopt)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 242));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 260, 1080), QColor(44, 46, 52));
    painter.setPen(Qt::black);
    for (int row = 0; row < 40; ++row) {
        if (editedRow && std::abs(row - *editedRow % 40) <= 1) {
            painter.drawText(300, 56 + row * 24, QStringLiteral("Row %1 edited in step %2").arg(row).arg(variant));
            continue;
        }
        const int rowVariant = editedRow ? 0 : variant;
        painter.fillRect(QRect(300, 60 + row * 24, 500 + (row * 37 + rowVariant * 11) % 700, 2), QColor(200, 204, 210));
        painter.drawText(300, 56 + row * 24, QStringLiteral("Row %1 of picture %2 with a few words").arg(row).arg(rowVariant));
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A 1920 x 1080 movie of that many seconds at 30 frames a second with the recorder's keyframe
// spacing, made once with the ffmpeg command and kept in the temporary folder.
inline QString cachedMovie(int seconds)
{
    const QString path = QDir::temp().filePath(QStringLiteral("quillora-bench-movie-%1s.mp4").arg(seconds));
    if (QFile::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30"), QStringLiteral("-t"),
                  QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("superfast"), QStringLiteral("-g"), QStringLiteral("60"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4"),
                  QStringLiteral("-y"), path + ".part"});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0 || !QFile::rename(path + ".part", path))
        qFatal("ffmpeg could not make the movie");
    return path;
}

// A finished recorded capture in the store: `steps` click steps spread over a movie of
// `movieSeconds`, each with its screenshot, and that movie, without evidence frames yet. The
// screens differ in every row from step to step, or with `fewRowsChange` in a few rows only.
inline CaptureSession storeRecordedSession(const SessionStore& store, int steps, int movieSeconds,
                                           bool fewRowsChange = false)
{
    CaptureSession session = typicalSession(steps);
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = movieSeconds;
    for (int i = 0; i < steps; ++i) {
        session.steps[std::size_t(i)].recordingTime = (i + 0.5) * movieSeconds / steps;
        session.steps[std::size_t(i)].visualEvidence.reset();
    }
    store.create(session);
    for (int i = 0; i < steps; ++i) {
        const QByteArray png = fewRowsChange ? screenshotPNG(i, i) : screenshotPNG(i);
        QFile file(store.imagesDirectory(session.id) + u'/' + *session.steps[std::size_t(i)].screenshotFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            qFatal("cannot write the screenshots");
    }
    const QString movie = cachedMovie(movieSeconds);
    const QString placed = store.recordingURL(session.id, *session.recordingFile);
    if (::link(movie.toLocal8Bit().constData(), placed.toLocal8Bit().constData()) != 0 && !QFile::copy(movie, placed))
        qFatal("cannot place the movie");
    return session;
}

} // namespace qv::bench
