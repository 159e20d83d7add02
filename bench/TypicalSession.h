#pragma once

// A guide as captures make them: click steps with a described control, evidence frames, planning
// metadata and one mark each, for benchmarks at the sizes users reach; their screenshots are real
// screens' (RealScreens.h), stored as captures store them.
#include "CaptureSession.h"
#include "RealScreens.h"
#include "RecordingSource.h"
#include "ScreenCapturer.h"
#include "ScreenshotThumbnails.h"
#include "SessionStore.h"
#include "UuidText.h"
#include "linux/MovieWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>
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

// A screen as a capture stores it: the picture and its PNG file's bytes.
struct CapturedScreen {
    QImage screen;
    QByteArray png;
};

// The screen of the session step `variant` (sessionScene), encoded as a capture encodes it.
inline CapturedScreen capturedScreen(int variant, std::optional<ScreenKind> only = std::nullopt,
                                     QSize size = QSize(1920, 1080))
{
    QImage screen = realScreen(sessionScene(variant, only), size);
    QByteArray png = ScreenCapturer::pngData(screen);
    return {std::move(screen), std::move(png)};
}

// The screen of the `n`th window of a session: a picture unlike its neighbours'.
inline QByteArray screenshotPNG(int n, QSize size = QSize(1920, 1080))
{
    return capturedScreen(12 * n, std::nullopt, size).png;
}

// The screens of `count` windows one after another, for guides whose every step shows a picture
// unlike the step before.
inline std::vector<CapturedScreen> windowScreens(int count)
{
    std::vector<CapturedScreen> screens;
    for (int n = 0; n < count; ++n)
        screens.push_back(capturedScreen(12 * n));
    return screens;
}

// Stores a step's screenshot under `fileName` as a capture leaves it, with its small picture for
// lists beside it.
inline void storeCapturedScreen(const SessionStore& store, const QUuid& sessionID, const QString& fileName,
                                const CapturedScreen& captured)
{
    const std::optional<QString> screenshot = store.screenshotURL(sessionID, fileName);
    const std::optional<QString> thumbnail = store.thumbnailURL(sessionID, fileName);
    QFile file(screenshot.value_or(QString()));
    if (!screenshot || !thumbnail || !file.open(QIODevice::WriteOnly) || file.write(captured.png) != captured.png.size())
        qFatal("cannot write a screenshot");
    file.close();
    ScreenshotThumbnails::write(captured.screen, *screenshot, *thumbnail);
}

namespace screens {

// The screen during the change an action causes, `progress` (0..1) of the way from the scene `from`
// to `to`: a page scrolls, a dialog fades in or out, a new window slides in.
inline QImage transition(const Scene& from, const Scene& to, double progress)
{
    if (from.window == to.window && from.dialog == to.dialog) {
        Scene between = to;
        between.scroll = int(from.scroll + (to.scroll - from.scroll) * progress);
        return realScreen(between);
    }
    QImage image = realScreen(from);
    const QImage next = realScreen(to);
    QPainter painter(&image);
    if (from.window != to.window) {
        // The new window slides up into place.
        const int offset = int((1 - progress) * 600);
        painter.drawImage(QPoint(0, offset), next, QRect(0, 0, next.width(), next.height() - offset));
    } else {
        painter.setOpacity(progress);
        painter.drawImage(0, 0, next);
    }
    return image;
}

// Draws the pointer at `at`; what lay under it is kept in `under` to be put back.
inline void drawPointer(QImage& frame, QPoint at, QImage& under)
{
    const QRect area(at, QSize(14, 20));
    under = frame.copy(area);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(at);
    arrow.lineTo(at + QPoint(0, 17));
    arrow.lineTo(at + QPoint(4, 13));
    arrow.lineTo(at + QPoint(8, 19));
    arrow.lineTo(at + QPoint(10, 18));
    arrow.lineTo(at + QPoint(7, 12));
    arrow.lineTo(at + QPoint(12, 12));
    arrow.closeSubpath();
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
}

inline QPoint clickPoint(int step)
{
    return QPoint(400 + (step * 397) % 1300, 150 + (step * 211) % 820);
}

} // namespace screens

// A finished recorded capture in the store, as captures leave it: `steps` click steps spread evenly
// over a movie of `movieSeconds`, each with its screenshot (the screen at its click) and small
// picture, and the screen recording made by the recorder's own writer at 30 frames a second, in
// which the pointer travels from click to click and each click changes the screen as in a real
// session (sessionScene). Evidence frames are not made yet. The movie is made once per fixture and
// kept in the temporary folder.
inline CaptureSession storeRecordedSession(const SessionStore& store, int steps, int movieSeconds,
                                           std::optional<ScreenKind> only = std::nullopt)
{
    CaptureSession session = typicalSession(steps);
    session.recordingFile = QStringLiteral("recording.mov");
    session.recordingDuration = movieSeconds;
    const double spacing = double(movieSeconds) / steps;
    store.create(session);
    for (int i = 0; i < steps; ++i) {
        CaptureStep& step = session.steps[std::size_t(i)];
        step.recordingTime = (i + 0.5) * spacing;
        step.visualEvidence.reset();
        step.actionPoint = screens::clickPoint(i);
        storeCapturedScreen(store, session.id, *step.screenshotFile, capturedScreen(i, only));
    }
    store.save(session);

    const QString movie = QDir::temp().filePath(QStringLiteral("quillora-bench-real-%1-%2-%3s-v1.mov")
                                                    .arg(only ? int(*only) : -1)
                                                    .arg(steps)
                                                    .arg(movieSeconds));
    if (!QFile::exists(movie)) {
        const QString part = movie + QStringLiteral(".part");
        QFile::remove(part);
        const QSize size(1920, 1080);
        MovieWriter writer(part, {.size = size, .bitRate = RecordingSizing::bitRate(size), .realTime = false});
        constexpr int rate = 30;
        int shown = -1; // the step whose change the frame shows, or -1 before the first
        double shownProgress = 1;
        QImage frame = realScreen(sessionScene(0, only));
        for (int n = 0; n < movieSeconds * rate; ++n) {
            const double time = double(n) / rate;
            // The last action at or before this time, and how far its change has come (it starts
            // 0.1 s after the click and takes 0.3 s, drawn in quarters).
            const int last = std::min(steps - 1, int(std::floor(time / spacing - 0.5)));
            const double since = last >= 0 ? time - (last + 0.5) * spacing : 0;
            const double progress = std::round(std::clamp((since - 0.1) / 0.3, 0.0, 1.0) * 4) / 4;
            if (last != shown || progress != shownProgress) {
                if (last < 0 || last + 1 >= steps)
                    frame = realScreen(sessionScene(std::max(last, 0), only));
                else if (progress <= 0 || progress >= 1)
                    frame = realScreen(sessionScene(progress >= 1 ? last + 1 : last, only));
                else
                    frame = screens::transition(sessionScene(last, only), sessionScene(last + 1, only), progress);
                shown = last;
                shownProgress = progress;
            }
            // The pointer glides to the next click in the second before it.
            const int target = std::min(steps - 1, last + 1);
            const double toNext = (target + 0.5) * spacing - time;
            const QPoint from = screens::clickPoint(std::max(last, 0));
            const QPoint to = screens::clickPoint(target);
            const double glide = std::clamp(1 - toNext, 0.0, 1.0);
            const QPoint pointer = from + (to - from) * glide;
            QImage under;
            screens::drawPointer(frame, pointer, under);
            if (!writer.append(frame, std::chrono::nanoseconds(std::int64_t(time * 1e9))))
                qFatal("the movie writer refused a frame");
            QPainter(&frame).drawImage(pointer, under);
        }
        if (const std::optional<QString> failure = writer.finish())
            qFatal("the movie could not be written: %s", qPrintable(*failure));
        if (!QFile::rename(part, movie))
            qFatal("cannot keep the movie");
    }
    const QString placed = store.recordingURL(session.id, *session.recordingFile);
    if (::link(movie.toLocal8Bit().constData(), placed.toLocal8Bit().constData()) != 0 && !QFile::copy(movie, placed))
        qFatal("cannot place the movie");
    return session;
}

} // namespace qv::bench
