#pragma once

#include "editor/EditorModel.h"
#include "ManualScheduler.h"
#include "RecordingFrameExtractor.h"
#include "SessionStore.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

// A click step on a 960 × 540 point display at scale 2 (screenshots of 1920 × 1080 pixels) with its
// click ring at pixel (400, 300).
inline CaptureStep clickStep(const QString& title, std::optional<QString> screenshotFile = std::nullopt,
                             std::optional<double> recordingTime = std::nullopt)
{
    return CaptureStep{
        .id = QUuid::createUuid(),
        .kind = ActionKind::click,
        .capturedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
        .recordingTime = recordingTime,
        .screenshotFile = std::move(screenshotFile),
        .displayID = 1,
        .displayFrame = QRectF(0, 0, 960, 540),
        .scaleFactor = 2,
        .actionPoint = QPointF(200, 150),
        .title = title,
    };
}

inline Annotation mark(AnnotationKind kind, QPointF start, QPointF end, bool pendingReview = false)
{
    return Annotation{.id = QUuid::createUuid(), .kind = kind, .start = start, .end = end, .lineWidth = 4,
                      .requiresPrivacyReview = pendingReview};
}

// A frame read from a recording: a small picture of one colour, as PNG bytes.
inline ExtractedRecordingFrame recordingFrame(double time, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ExtractedRecordingFrame{png, time, size};
}

inline CaptureSession sessionWith(std::vector<CaptureStep> steps)
{
    const QDateTime created(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    return CaptureSession{.id = QUuid::createUuid(), .name = QStringLiteral("Publish a note"), .createdAt = created,
                          .updatedAt = created, .steps = std::move(steps)};
}

// Counts the emissions of one signal while it lives.
class SignalCounter {
public:
    template <class Sender, class Signal>
    SignalCounter(Sender* sender, Signal signal)
        : m_connection(QObject::connect(sender, signal, [this] { ++m_count; }))
    {
    }
    ~SignalCounter() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

// A library in a temporary folder, virtual time, and one model over a session stored there.
class EditorFixture : public ::testing::Test {
protected:
    QTemporaryDir folder;
    SessionStore store{folder.path()};
    ManualScheduler scheduler;
    std::unique_ptr<EditorModel> model;

    // Stores the session with screenshots of one colour under the given names, then opens it.
    EditorModel& open(CaptureSession session, const std::vector<std::pair<QString, QSize>>& screenshots = {})
    {
        store.create(session);
        for (const auto& [fileName, size] : screenshots)
            writeScreenshot(session.id, fileName, size);
        model = std::make_unique<EditorModel>(std::move(session), store, scheduler);
        return *model;
    }

    void writeScreenshot(const QUuid& sessionID, const QString& fileName, QSize size,
                         QColor color = QColor(40, 120, 200))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(store.imagesDirectory(sessionID) + "/" + fileName, "PNG"));
    }

    bool manifestExists() const { return QFile::exists(store.manifestURL(model->session().id)); }
    CaptureSession stored() const { return store.load(model->session().id); }

    // Waits (with a deadline) for compositions on the thread pool to come back.
    bool waitFor(const std::function<bool()>& condition) { return waitUntil(condition); }

    const CaptureStep& step(std::size_t index) const { return model->session().steps.at(index); }
};

} // namespace qv::test
