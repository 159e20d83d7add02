#include "HUDView.h"

#include "QVColor.h"
#include "QVElidingLabel.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVStatusDot.h"
#include "QVSurface.h"
#include "QVSymbolButton.h"
#include "common/OwnWindowTracking.h"
#include "common/WindowTransparency.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>

namespace qv {

namespace {

using Tint = HUDPresentation::Tint;

constexpr QVDynamicColor white{0xFFFFFF, 0xFFFFFF};

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QColor tintColor(Tint tint, const QWidget* widget)
{
    switch (tint) {
    case Tint::muted:
        return QVColor::textMuted.resolve(widget);
    case Tint::accent:
        return QVColor::accent.resolve(widget);
    case Tint::faintWhite:
        return withAlpha(Qt::white, 0.66);
    case Tint::green:
        return QColor(0x3D, 0xC2, 0x5F);
    case Tint::yellow:
        return QColor(0xF2, 0xC1, 0x2E);
    }
    return Qt::white;
}

constexpr double barTextSize = 10.5;
// A desktop's font may run wider than the one the bar was measured for: the state text shrinks to
// this before it is shortened.
constexpr double smallestStatusTextSize = 9;

QFont barFont()
{
    return QVFont::text(barTextSize, QFont::DemiBold);
}

// The step count on its faint rounded face.
QLabel* stepCountOnFace(QWidget* parent)
{
    auto* face = new QVSurface({withAlpha(Qt::white, 0.06), 7}, parent);
    auto* layout = new QHBoxLayout(face);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(face);
    label->setFixedSize(34, 24);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setFont(barFont());
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colors);
    layout->addWidget(label);
    return label;
}

// The bar's buttons: a symbol in its tint on the faint face of the capture panels. They never take
// the focus: the program being captured keeps it.
QVSymbolButton* barButton(const QString& symbol, double symbolSize, QVDynamicColor tint, QSize frame, QWidget* parent)
{
    auto* button = new QVSymbolButton(symbol, QString(),
                                      {.symbolSize = symbolSize, .color = tint, .face = QVSymbolButton::Face::overlay,
                                       .frame = frame},
                                      parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void setHelp(QWidget* widget, const QString& text)
{
    widget->setToolTip(text);
    widget->setAccessibleName(text);
}

} // namespace

HUDView::HUDView(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions))
{
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(9, 0, 9, 0);
    bar->setSpacing(6);

    // The state's dot and text share what the fixed sections leave, at least 62 points.
    auto* status = new QWidget(this);
    status->setMinimumWidth(62);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    auto* dot = new QVStatusDot(6, status);
    m_dot = dot;
    m_status = new QVElidingLabel(QString(), barFont(), white, Qt::ElideRight, status);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_status->installEventFilter(this);
    statusRow->addWidget(dot, 0, Qt::AlignVCenter);
    statusRow->addWidget(m_status, 1, Qt::AlignVCenter);
    bar->addWidget(status, 1);

    m_stepCount = stepCountOnFace(this);
    bar->addWidget(m_stepCount->parentWidget(), 0, Qt::AlignVCenter);

    // The planning symbol, 14 × 24, with its help text as tool tip.
    m_intelligence = new QVSymbolView(QString(), 10.5, tintColor(Tint::faintWhite, this), this);
    m_intelligence->setFixedSize(14, 24);
    bar->addWidget(m_intelligence, 0, Qt::AlignVCenter);

    m_pause = barButton(QStringLiteral("pause.fill"), 13, white, QSize(24, 24), this);
    setHelp(m_pause, QVLocalized("hud.togglePause.help"));
    connect(m_pause, &QAbstractButton::clicked, this, [this] { m_actions.togglePause(m_presentation.resumes); });
    bar->addWidget(m_pause, 0, Qt::AlignVCenter);

    m_finish = barButton(QStringLiteral("stop.circle"), 16, QVColor::accent, QSize(24, 24), this);
    setHelp(m_finish, QVLocalized("hud.finish.help"));
    connect(m_finish, &QAbstractButton::clicked, this, [this] { m_actions.finish(); });
    bar->addWidget(m_finish, 0, Qt::AlignVCenter);

    m_more = barButton(QStringLiteral("chevron.down"), 11, white, QSize(18, 24), this);
    m_more->setAccessibleName(QVLocalized("hud.more"));
    bar->addWidget(m_more, 0, Qt::AlignVCenter);
    buildMenu();

    present(m_presentation);
}

void HUDView::buildMenu()
{
    // A child of its button, which shows it to screen readers while it is open.
    m_menu = new QMenu(m_more);
    // An open menu is a window of ours too: no screenshot shows it.
    trackAsOwnWindow(m_menu);
    const std::function<void()> handlers[] = {
        [this] { m_actions.showLiveDocument(); },
        {},
        [this] { m_actions.undoLastStep(); },
        [this] { m_actions.togglePause(m_presentation.resumes); },
        {},
        [this] { m_actions.finish(); },
    };
    for (const std::function<void()>& handler : handlers) {
        if (!handler) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(QString());
        connect(action, &QAction::triggered, this, handler);
    }
    m_more->setMenu(m_menu);
}

void HUDView::present(const HUDPresentation& presentation)
{
    m_presentation = presentation;
    m_dot->setActive(presentation.dot == Tint::accent);
    m_status->setFullText(presentation.statusKey.isEmpty() ? QString() : QVLocalized(presentation.statusKey));
    fitStatusText();
    m_stepCount->setText(presentation.stepCountText);
    m_stepCount->setAccessibleName(QVLocalizedPlural("stepCount", qint64(presentation.stepCount)));
    m_intelligence->setSymbol(presentation.intelligenceSymbol);
    m_intelligence->setColor(tintColor(presentation.intelligenceTint, m_intelligence));
    setHelp(m_intelligence, QVLocalized(presentation.intelligenceHelpKey));
    m_pause->setSymbol(presentation.pauseSymbol);
    // Named for what it does now; the help says both.
    m_pause->setAccessibleName(QVLocalized(presentation.resumes ? "capture.resume" : "capture.pause"));
    m_pause->setEnabled(presentation.buttonsEnabled);
    m_finish->setEnabled(presentation.buttonsEnabled);
    const QList<QAction*> items = m_menu->actions();
    for (std::size_t index = 0; index < presentation.menu.size(); ++index) {
        const HUDPresentation::MenuItem& item = presentation.menu[index];
        if (item.isSeparator())
            continue;
        items[qsizetype(index)]->setText(QVLocalized(item.key));
        items[qsizetype(index)]->setEnabled(item.enabled);
    }
}

void HUDView::fitStatusText()
{
    double size = barTextSize;
    QFont font = barFont();
    while (size > smallestStatusTextSize
           && QFontMetricsF(font).horizontalAdvance(m_status->fullText()) > m_status->width()) {
        size -= 0.25;
        font = QVFont::text(size, QFont::DemiBold);
    }
    m_status->setFont(font);
}

bool HUDView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_status && event->type() == QEvent::Resize)
        fitStatusText();
    return QWidget::eventFilter(watched, event);
}

void HUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = WindowTransparency::cornerRadius(*this, 10);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(bar, withAlpha(Qt::black, 0.88));
    // The border is stroked inside the bar: half a point in from its edge.
    painter.setPen(QPen(withAlpha(Qt::white, 0.08), 1));
    painter.setBrush(Qt::NoBrush);
    const double inner = std::max(0.0, radius - 0.5);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
}

void HUDView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void HUDView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset)
        window()->move(event->globalPosition().toPoint() - *m_dragOffset);
}

void HUDView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragOffset.reset();
}

} // namespace qv
