#include "RegionSelector.h"

#include "OwnWindows.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "common/CaptureOptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace qv {

namespace {

RegionSelector* s_active = nullptr;

constexpr double kReadoutHeight = 24;
constexpr double kReadoutWidth = 96;
constexpr double kReadoutGap = 8;

} // namespace

// ---- RegionSelector

void RegionSelector::select(const std::optional<QRectF>& initial, Completion completion)
{
    if (s_active) {
        // Cancelled at once rather than never answered: a caller waits for its completion.
        if (completion)
            completion(std::nullopt);
        return;
    }
    s_active = new RegionSelector;
    s_active->present(initial, std::move(completion));
}

RegionSelector* RegionSelector::active()
{
    return s_active;
}

RegionSelector::~RegionSelector()
{
    for (RegionOverlayWindow* overlay : m_overlays)
        delete overlay;
}

void RegionSelector::present(const std::optional<QRectF>& initial, Completion completion)
{
    m_completion = std::move(completion);
    m_previousActiveWindow = QApplication::activeWindow();
    RegionSelector* self = this;
    // Every screen's picture first, before any overlay covers one of them.
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<QPixmap> backdrops;
    for (QScreen* screen : screens)
        backdrops.push_back(screen->grabWindow(0));
    for (qsizetype index = 0; index < screens.size(); ++index) {
        auto* overlay = new RegionOverlayWindow(
            screens[index], initial,
            [self](const std::optional<QRectF>& region) {
                if (s_active == self) // a finish after the end is ignored
                    self->finish(region);
            },
            backdrops[std::size_t(index)]);
        overlay->show();
        overlay->raise();
        m_overlays.push_back(overlay);
    }
    if (m_overlays.empty()) {
        finish(std::nullopt); // nothing to drag on: the caller keeps what it had
        return;
    }
    // Escape cancels from the start, before the first click gives an overlay the focus.
    RegionOverlayWindow* primary = m_overlays.front();
    primary->activateWindow();
    primary->setFocus(Qt::ActiveWindowFocusReason);
    primary->grabKeyboard();
}

void RegionSelector::finish(const std::optional<QRectF>& region)
{
    if (!m_completion)
        return;
    const Completion completion = std::move(m_completion);
    m_completion = nullptr;
    for (RegionOverlayWindow* overlay : m_overlays) {
        overlay->releaseKeyboard();
        overlay->hide();
        overlay->deleteLater(); // this may run inside one of their event handlers
    }
    m_overlays.clear();
    const QPointer<QWidget> previous = m_previousActiveWindow;
    s_active = nullptr;
    delete this;
    if (previous) {
        previous->raise();
        previous->activateWindow();
    }
    completion(region);
}

// ---- RegionOverlayWindow

RegionOverlayWindow::RegionOverlayWindow(QScreen* screen, const std::optional<QRectF>& initial,
                                         std::function<void(std::optional<QRectF>)> onFinish, QPixmap backdrop)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint | Qt::Tool)
    , m_screenFrame(CaptureOptions::captureFrame(*screen))
    , m_pixelsPerPoint(screen->devicePixelRatio())
    , m_backdrop(std::move(backdrop))
    , m_onFinish(std::move(onFinish))
{
    setObjectName(QStringLiteral("regionOverlay"));
    if (m_backdrop.isNull())
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setScreen(screen);
    setGeometry(screen->geometry());
    if (initial) {
        const QRectF local = localRect(*initial, m_screenFrame, m_pixelsPerPoint);
        // A screen the initial rectangle does not touch shows no selection.
        const QRectF shown = local.intersected(bounds());
        if (!local.isEmpty() && !shown.isEmpty())
            m_selection = shown;
    }
}

QRectF RegionOverlayWindow::localRect(const QRectF& global, const QRectF& screenFrame, double pixelsPerPoint)
{
    return QRectF((global.topLeft() - screenFrame.topLeft()) / pixelsPerPoint, global.size() / pixelsPerPoint);
}

QRectF RegionOverlayWindow::globalRect(const QRectF& local, const QRectF& screenFrame, double pixelsPerPoint)
{
    return QRectF(screenFrame.topLeft() + local.topLeft() * pixelsPerPoint, local.size() * pixelsPerPoint);
}

QRectF RegionOverlayWindow::bounds() const
{
    return QRectF(QPointF(0, 0), m_screenFrame.size() / m_pixelsPerPoint);
}

QString RegionOverlayWindow::readoutText(const QRectF& selection)
{
    // std::lround rounds halves away from zero.
    return QString::number(std::lround(selection.width())) + QStringLiteral(" \u00D7 ")
        + QString::number(std::lround(selection.height()));
}

QRectF RegionOverlayWindow::readoutBox(const QRectF& selection, const QRectF& bounds)
{
    double top = selection.top() - kReadoutGap - kReadoutHeight;
    if (top < bounds.top()) {
        top = selection.top() + kReadoutGap;
        top = std::min(top, bounds.bottom() - kReadoutGap - kReadoutHeight);
    }
    return QRectF(selection.center().x() - kReadoutWidth / 2, top, kReadoutWidth, kReadoutHeight);
}

void RegionOverlayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF screen = bounds();
    const double pixelsPerPoint = m_backdrop.isNull() ? 1 : m_backdrop.width() / screen.width();
    const auto backdropPart = [&](const QRectF& part) {
        return QRectF(part.topLeft() * pixelsPerPoint, part.size() * pixelsPerPoint);
    };
    if (!m_backdrop.isNull())
        painter.drawPixmap(screen, m_backdrop, backdropPart(screen));
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.45 * 255)));
    if (m_selection && !m_selection->isEmpty()) {
        // A hole through the dimming shows the region as it will be recorded.
        if (!m_backdrop.isNull()) {
            painter.drawPixmap(*m_selection, m_backdrop, backdropPart(*m_selection));
        } else {
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(*m_selection, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.setPen(QPen(QVColor::accent.resolve(this), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_selection->adjusted(0.5, 0.5, -0.5, -0.5));
        // The size the capture records, as the capture sheet tells it.
        drawLabel(painter, readoutText(globalRect(*m_selection, m_screenFrame, m_pixelsPerPoint)),
                  readoutBox(*m_selection, QRectF(rect())).center());
    } else {
        drawLabel(painter, QVLocalized(QStringLiteral("region.hint")), QRectF(rect()).center());
    }
}

void RegionOverlayWindow::drawLabel(QPainter& painter, const QString& text, const QPointF& centre) const
{
    const QFont font = QVFont::text(12, QFont::Medium);
    const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    const QRectF pill(centre.x() - size.width() / 2 - 10, centre.y() - size.height() / 2 - 5, size.width() + 20,
                      size.height() + 10);
    QVPainting::fillRoundedRect(painter, pill, 6, QColor(0, 0, 0, qRound(0.7 * 255)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, text);
}

void RegionOverlayWindow::mousePressEvent(QMouseEvent* event)
{
    m_anchor = event->position();
    m_selection.reset();
    update();
}

void RegionOverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_anchor)
        return;
    const QPointF point = event->position();
    const QRectF dragged(QPointF(std::min(point.x(), m_anchor->x()), std::min(point.y(), m_anchor->y())),
                         QPointF(std::max(point.x(), m_anchor->x()), std::max(point.y(), m_anchor->y())));
    // A region never leaves the screen on which its drag began.
    m_selection = dragged.intersected(bounds());
    update();
}

void RegionOverlayWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_anchor.reset();
    if (m_selection && m_selection->width() >= minimumSide && m_selection->height() >= minimumSide) {
        m_onFinish(globalRect(*m_selection, m_screenFrame, m_pixelsPerPoint));
        return;
    }
    m_selection.reset(); // too small: the hint again, for another drag
    update();
}

void RegionOverlayWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_onFinish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RegionOverlayWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OwnWindows::add(quint32(winId()));
}

void RegionOverlayWindow::hideEvent(QHideEvent* event)
{
    OwnWindows::remove(quint32(winId()));
    QWidget::hideEvent(event);
}

} // namespace qv
