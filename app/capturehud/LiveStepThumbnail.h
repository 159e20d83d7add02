#pragma once

#include "CaptureStep.h"
#include "SessionStore.h"

#include <QImage>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace qv {

// One step's picture in the live document: its screenshot composed with framing, marks and click
// ring, at most 720 pixels on the long side, fitted into the full width and 148 points of height.
// The picture is decoded and composed on the thread pool the first time the thumbnail is painted
// (so rows never scrolled into view compose nothing) and again whenever something that changes the
// picture changes; until then the previous picture, else a placeholder, stays. A composition that
// finishes after a newer one was asked for is dropped. A missing or unreadable screenshot leaves
// the placeholder; nothing is reported.
class LiveStepThumbnail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int thumbnailHeight = 148;
    static constexpr double maxPixel = 720;

    LiveStepThumbnail(std::optional<QUuid> sessionID, const CaptureStep& step, SessionStore store,
                      QWidget* parent = nullptr);

    // Everything of a step that changes its picture, as text: titles, captions and planning do not.
    static QString renderIdentity(const CaptureStep& step);

    void setStep(const CaptureStep& step);
    // The last picture a composition produced; null for the placeholder.
    const QImage& image() const { return m_image; }
    // How many compositions were started, for the tests.
    int loadCount() const { return m_loadCount; }

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void composed(const QString& identity, QImage image);

    std::optional<QUuid> m_sessionID;
    CaptureStep m_step;
    SessionStore m_store;
    QImage m_image;
    // The identity the newest composition was asked for; none before the first paint.
    std::optional<QString> m_requestedIdentity;
    int m_loadCount = 0;
};

} // namespace qv
