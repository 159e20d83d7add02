#include "LiveStepThumbnail.h"

#include "EnumText.h"
#include "GuiThread.h"
#include "NumberText.h"
#include "QVPictureWell.h"
#include "common/StepPictureComposer.h"

#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace qv {

namespace {

QString pointText(const std::optional<QPointF>& point)
{
    return point ? shortestNumberText(point->x()) + u',' + shortestNumberText(point->y()) : QStringLiteral("-");
}

QString rectText(const QRectF& rect)
{
    return shortestNumberText(rect.x()) + u',' + shortestNumberText(rect.y()) + u',' + shortestNumberText(rect.width())
        + u',' + shortestNumberText(rect.height());
}

} // namespace

LiveStepThumbnail::LiveStepThumbnail(std::optional<QUuid> sessionID, const CaptureStep& step, SessionStore store,
                                     QWidget* parent)
    : QWidget(parent), m_sessionID(sessionID), m_step(step), m_store(std::move(store))
{
    setFixedHeight(thumbnailHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString LiveStepThumbnail::renderIdentity(const CaptureStep& step)
{
    // The editor's signature covers the crop, framing, click ring and marks; the step's kind and the
    // geometry the framing and the ring are placed by complete it, since capture may change them.
    const QStringList fields{
        StepPictureComposer::signature(step, u"live"),
        toString(step.kind),
        pointText(step.actionPoint),
        rectText(step.displayFrame),
        shortestNumberText(step.scaleFactor),
        step.target.elementFrame ? rectText(*step.target.elementFrame) : QStringLiteral("-"),
    };
    return fields.join(u'|');
}

void LiveStepThumbnail::setStep(const CaptureStep& step)
{
    m_step = step;
    // Only a thumbnail that has been painted loads again; the others load when they come into view.
    if (m_requestedIdentity && *m_requestedIdentity != renderIdentity(step))
        load();
}

void LiveStepThumbnail::load()
{
    const QString identity = renderIdentity(m_step);
    m_requestedIdentity = identity;
    const std::optional<QString> path = m_sessionID ? m_store.screenshotURL(*m_sessionID, m_step) : std::nullopt;
    if (!path)
        return;
    ++m_loadCount;
    QThreadPool::globalInstance()->start(
        [guard = QPointer<LiveStepThumbnail>(this), step = m_step, path = *path, identity] {
            std::optional<StepPictureComposer::Composed> result = StepPictureComposer::compose(step, path, maxPixel);
            onGuiThread(guard, [guard, identity, image = result ? std::move(result->image) : QImage()]() mutable {
                guard->composed(identity, std::move(image));
            });
        },
        -1); // below the editor's pictures
}

void LiveStepThumbnail::composed(const QString& identity, QImage image)
{
    if (identity != m_requestedIdentity)
        return;
    m_image = std::move(image);
    update();
    Q_EMIT imageChanged();
}

void LiveStepThumbnail::paintEvent(QPaintEvent*)
{
    if (!m_requestedIdentity)
        load();
    QPainter painter(this);
    QVPictureWell::paint(painter, this, QRectF(rect()), m_image, QVPictureWell::Scaling::fit, 0, 22);
}

} // namespace qv
