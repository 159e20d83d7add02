#include "CanvasView.h"

#include "AnnotationGeometry.h"
#include "AnnotationPreview.h"
#include "EditorModel.h"
#include "QVColor.h"
#include "QVEmptyState.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSpinner.h"
#include "RectMath.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

namespace {

constexpr double shadowOpacity = 0.18;
constexpr int shadowRadius = 12;
constexpr double shadowOffsetY = 4;
constexpr double strokeWidth = 1.5;
constexpr double handleDiameter = 8;
constexpr double outlineCornerRadius = 3;
const QList<qreal> dashPattern{4 / strokeWidth, 3 / strokeWidth}; // 4 on, 3 off, in points

// A stroke of the given width drawn just inside the rectangle.
QRectF inner(const QRectF& rect, double width)
{
    return rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

// Blurs the alpha of a picture with three passes of a box blur each way, close to a Gaussian.
void blurAlpha(QImage& alpha, int radius)
{
    const int width = alpha.width();
    const int height = alpha.height();
    const int box = std::max(1, radius / 3);
    std::vector<int> line(std::size_t(std::max(width, height)));
    const auto pass = [&](uchar* first, int count, int stride) {
        for (int i = 0; i < count; ++i)
            line[std::size_t(i)] = first[i * stride];
        int sum = 0;
        for (int i = -box; i <= box; ++i)
            sum += line[std::size_t(std::clamp(i, 0, count - 1))];
        for (int i = 0; i < count; ++i) {
            first[i * stride] = uchar(sum / (2 * box + 1));
            sum += line[std::size_t(std::min(i + box + 1, count - 1))] - line[std::size_t(std::max(i - box, 0))];
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < height; ++y)
            pass(alpha.scanLine(y), width, 1);
        for (int x = 0; x < width; ++x)
            pass(alpha.bits() + x, height, int(alpha.bytesPerLine()));
    }
}

} // namespace

CanvasView::CanvasView(EditorModel& model, QWidget* parent) : QWidget(parent), m_model(model), m_gestures(model)
{
    setObjectName(QStringLiteral("editorCanvas"));
    setAccessibleName(QVLocalized("canvas.accessibleName"));
    setMouseTracking(false);
    setMinimumSize(200, 160);

    // The loading placeholder; the empty states are made as they are needed.
    m_loading = new QWidget(this);
    auto* spinner = new QVSpinner(16, QSize(), QVLocalized("canvas.loading.title"), m_loading);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->setSpacing(12);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addWidget(new QVLabel(QVLocalized("canvas.loading.title"), QVFont::text(13, QFont::DemiBold),
                                         QVColor::text, m_loading),
                             0, Qt::AlignHCenter);
    loadingLayout->addWidget(new QVLabel(QVLocalized("canvas.loading.message"), QVFont::meta(),
                                         QVColor::textSecondary, m_loading),
                             0, Qt::AlignHCenter);
    m_loading->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_loading, 0, Qt::AlignCenter);

    const auto refresh = [this] {
        updatePlaceholder();
        update();
    };
    for (auto signal : {&EditorModel::sessionChanged, &EditorModel::selectedStepIDsChanged,
                        &EditorModel::canvasImageChanged, &EditorModel::canvasImageLoadingChanged,
                        &EditorModel::canvasCropRectChanged, &EditorModel::toolChanged,
                        &EditorModel::selectedAnnotationIDChanged, &EditorModel::clickHighlightSelectedChanged,
                        &EditorModel::newMarkColorChanged, &EditorModel::newMarkLineWidthChanged})
        connect(&m_model, signal, this, refresh);
    connect(&m_gestures, &CanvasGestures::dragStateChanged, this, qOverload<>(&QWidget::update));
    updatePlaceholder();
}

CanvasView::~CanvasView() = default;

std::optional<CanvasGeometry> CanvasView::canvasGeometry() const
{
    const QImage& picture = m_model.canvasImage();
    if (picture.isNull())
        return std::nullopt;
    return CanvasGeometry(QSizeF(size()), QSizeF(picture.size()), m_model.canvasCropRect(),
                          CanvasGeometry::defaultInset, 1 / devicePixelRatioF());
}

void CanvasView::updatePlaceholder()
{
    const CaptureStep* step = m_model.selectedStep();
    Placeholder shown = Placeholder::none;
    if (!m_model.canvasImage().isNull())
        shown = Placeholder::none;
    else if (!step)
        shown = Placeholder::noStep;
    else if (step->kind == ActionKind::note)
        shown = Placeholder::note;
    else if (step->kind == ActionKind::section)
        shown = Placeholder::section;
    else if (m_model.isCanvasImageLoading())
        shown = Placeholder::loading;
    else
        shown = Placeholder::missingPicture;
    if (shown == m_placeholder)
        return;
    m_placeholder = shown;

    delete m_emptyState;
    m_emptyState = nullptr;
    m_loading->setVisible(shown == Placeholder::loading);
    QVEmptyStateContent content;
    switch (shown) {
    case Placeholder::none:
    case Placeholder::loading:
        return;
    case Placeholder::noStep:
        content = {.systemImage = QStringLiteral("square.dashed"), .title = QVLocalized("canvas.empty.title"),
                   .message = QVLocalized("canvas.empty.message")};
        break;
    case Placeholder::note:
        content = {.systemImage = QStringLiteral("text.quote"), .title = QVLocalized("canvas.note.title"),
                   .message = QVLocalized("canvas.textBlock.message")};
        break;
    case Placeholder::section:
        content = {.systemImage = QStringLiteral("text.line.first.and.arrowtriangle.forward"),
                   .title = QVLocalized("canvas.section.title"), .message = QVLocalized("canvas.textBlock.message")};
        break;
    case Placeholder::missingPicture:
        content = {.systemImage = QStringLiteral("photo.badge.exclamationmark"),
                   .title = QVLocalized("canvas.missingImage.title"),
                   .message = QVLocalized("canvas.missingImage.message")};
        break;
    }
    m_emptyState = new QVEmptyState(std::move(content), this);
    m_emptyState->setGeometry(rect());
    m_emptyState->show();
}

void CanvasView::paintShadow(QPainter& painter, const QRectF& imageRect)
{
    const QSize size = imageRect.size().toSize();
    if (size.isEmpty())
        return;
    if (size != m_shadowSize) {
        m_shadowSize = size;
        m_shadow = QImage(size + QSize(4 * shadowRadius, 4 * shadowRadius), QImage::Format_Alpha8);
        m_shadow.fill(0);
        QPainter shape(&m_shadow);
        shape.fillRect(QRect(QPoint(2 * shadowRadius, 2 * shadowRadius), size),
                       QColor(0, 0, 0, int(std::lround(255 * shadowOpacity))));
        shape.end();
        blurAlpha(m_shadow, shadowRadius);
    }
    const QPointF origin = imageRect.topLeft() + QPointF(-2 * shadowRadius, -2 * shadowRadius + shadowOffsetY);
    painter.drawImage(origin, m_shadow);
}

void CanvasView::paintPicture(QPainter& painter, const QRectF& imageRect)
{
    // Scaled once per picture and size: scaling the full-size picture smoothly at every paint (each
    // move of a mark repaints) would cost more than the rest of the paint.
    const QImage& picture = m_model.canvasImage();
    const qreal ratio = devicePixelRatioF();
    const QSize size = (imageRect.size() * ratio).toSize();
    if (size.isEmpty())
        return;
    if (picture.cacheKey() != m_shownPictureKey || size != m_shownPicture.size()) {
        m_shownPicture = picture.size() == size ? picture
                                                : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shownPicture.setDevicePixelRatio(ratio);
        m_shownPictureKey = picture.cacheKey();
    }
    painter.drawImage(imageRect.topLeft(), m_shownPicture);
}

QPen CanvasView::accentPen(bool dashed) const
{
    QPen pen(QVColor::accent.resolve(this), strokeWidth);
    if (dashed)
        pen.setDashPattern(dashPattern);
    return pen;
}

void CanvasView::paintHandle(QPainter& painter, QPointF center) const
{
    const QRectF circle(center - QPointF(handleDiameter / 2, handleDiameter / 2), QSizeF(handleDiameter, handleDiameter));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    painter.setPen(accentPen(false));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(inner(circle, strokeWidth));
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_emptyState)
        m_emptyState->setGeometry(rect());
}

void CanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QVColor::canvas.resolve(this));
    const std::optional<CanvasGeometry> geometry = canvasGeometry();
    if (!geometry)
        return;
    paintShadow(painter, geometry->imageRect());
    paintPicture(painter, geometry->imageRect());
    painter.setRenderHint(QPainter::Antialiasing);
    paintOverlay(painter, *geometry);
}

void CanvasView::paintOverlay(QPainter& painter, const CanvasGeometry& geometry) const
{
    const CaptureStep* step = m_model.selectedStep();

    // What the running drag would make.
    const auto start = m_gestures.dragStart();
    const auto current = m_gestures.dragCurrent();
    if (start && current) {
        if (m_model.tool() == EditorTool::crop) {
            const QRectF crop = geometry.viewRect(RectMath::spanned(*start, *current));
            QColor fill = QVColor::accent.resolve(this);
            fill.setAlphaF(0.1f);
            painter.fillRect(crop, fill);
            painter.setPen(accentPen(false));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(inner(crop, strokeWidth));
        } else if (const std::optional<Annotation> mark = m_gestures.provisionalMark()) {
            const int ordinal = step ? nextBadgeOrdinal(step->annotations) : 1;
            AnnotationPreview{*mark, geometry, ordinal}.paint(painter);
        }
    }

    // The selected mark, unless it is being moved.
    if (const std::optional<Annotation> selected = m_model.selectedAnnotation(); selected && !m_gestures.movingMark()) {
        const QRectF bounds = AnnotationGeometry::displayBounds(*selected).adjusted(
            -AnnotationGeometry::selectionPadding, -AnnotationGeometry::selectionPadding,
            AnnotationGeometry::selectionPadding, AnnotationGeometry::selectionPadding);
        painter.setPen(accentPen(true));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner(geometry.viewRect(bounds), strokeWidth), outlineCornerRadius, outlineCornerRadius);
        for (const auto& [handle, point] : AnnotationGeometry::resizeHandles(*selected))
            paintHandle(painter, geometry.viewPoint(point));
    }

    // The selected click ring, 4 points outside the ring itself, and its four handles.
    if (m_model.isClickHighlightSelected() && step && step->hasVisibleClickHighlight()) {
        if (const std::optional<QPointF> center = step->clickHighlightCenterInImage()) {
            const double r = step->clickHighlightRadius;
            const double diameter = 2 * (r / geometry.pixelsPerPoint()) + 8;
            const QPointF middle = geometry.viewPoint(*center);
            painter.setPen(accentPen(true));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(inner(QRectF(middle - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter)),
                                      strokeWidth));
            for (const QPointF handle : {QPointF(center->x(), center->y() - r), QPointF(center->x() + r, center->y()),
                                         QPointF(center->x(), center->y() + r), QPointF(center->x() - r, center->y())})
                paintHandle(painter, geometry.viewPoint(handle));
        }
    }

    // The label that says a manual crop is in force.
    if (m_model.tool() == EditorTool::crop && !start && step && step->customCrop) {
        const QFont font = QVFont::meta();
        painter.setFont(font);
        const QString text = QVLocalized("canvas.manualCrop");
        const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
        const QSizeF capsule(textSize.width() + 16, textSize.height() + 6);
        const QPointF center(geometry.imageRect().center().x(), geometry.imageRect().top() + 16);
        const QRectF box(center - QPointF(capsule.width() / 2, capsule.height() / 2), capsule);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QVColor::accent.resolve(this));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !canvasGeometry())
        return QWidget::mousePressEvent(event);
    m_gestures.press(event->position());
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<CanvasGeometry> geometry = canvasGeometry();
    if (!(event->buttons() & Qt::LeftButton) || !geometry)
        return QWidget::mouseMoveEvent(event);
    m_gestures.move(event->position(), *geometry);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (const std::optional<CanvasGeometry> geometry = canvasGeometry())
        m_gestures.release(event->position(), *geometry);
    else
        m_gestures.cancel();
}

} // namespace qv
