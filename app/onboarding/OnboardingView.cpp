#include "OnboardingView.h"

#include "common/WindowPlacement.h"

#include "AppSettings.h"
#include "OnboardingNavigation.h"
#include "OnboardingPages.h"
#include "PermissionsService.h"
#include "QVButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLinkButton.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVPlainText.h"
#include "QVScrollDocument.h"
#include "QVTheme.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

namespace qv {

namespace {

constexpr int pageCount = int(OnboardingPage::captureMode) + 1;

// Where the wizard is: one dot per page, the current one larger and brighter. Position only.
class PageDots final : public QWidget {
public:
    explicit PageDots(const OnboardingNavigation& navigation)
        : m_navigation(navigation)
    {
        setFixedSize(pageCount * 7 + (pageCount - 1) * 7, 10);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int index = 0; index < pageCount; ++index) {
            const bool current = index == int(m_navigation.page());
            QColor color = (current ? QVColor::text : QVColor::textMuted).resolve(this);
            if (!current)
                color.setAlphaF(0.45f);
            const double side = current ? 7 : 6;
            const QPointF centre(3.5 + index * 14, height() / 2.0);
            painter.setBrush(color);
            painter.drawEllipse(centre, side / 2, side / 2);
        }
    }

private:
    const OnboardingNavigation& m_navigation;
};

} // namespace

OnboardingView::OnboardingView(Services services, QWidget* parent)
    // Titled and closable, neither resizable nor minimisable.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_services(std::move(services))
{
    Q_ASSERT(m_services.settings && m_services.permissions && m_services.navigation);
    setObjectName(QStringLiteral("onboarding.window"));
    setWindowTitle(QVLocalized(QStringLiteral("onboarding.window.title")));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The wizard has a dark look of its own, whatever the desktop's.
    QVTheme::setAppearance(this, QVAppearance::dark);
    setFixedSize(windowSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A screen smaller than the wizard scrolls the page; the footer and its buttons stay in view.
    auto* pageScroll = new QScrollArea;
    m_pageScroll = pageScroll;
    pageScroll->setObjectName(QStringLiteral("onboarding.pageScroll"));
    pageScroll->setFrameShape(QFrame::NoFrame);
    // The page's controls take the keyboard and scroll themselves into view; the window scrolls a
    // page that has none (see keyPressEvent).
    pageScroll->setFocusPolicy(Qt::NoFocus);
    pageScroll->setWidgetResizable(true);
    auto* pageHolder = new QWidget;
    m_pageArea = new QHBoxLayout(pageHolder);
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    pageScroll->setWidget(pageHolder);
    // The window's own background shows through.
    pageHolder->setAutoFillBackground(false);
    pageScroll->viewport()->setAutoFillBackground(false);
    column->addWidget(pageScroll, 1);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, QColor(255, 255, 255, 20));
    divider->setPalette(line);
    column->addWidget(divider);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 16, 20, 16);
    footer->setSpacing(16);
    // Back: plain text, secondary, and faded where there is no page before.
    m_back = new QVLinkButton(QVLocalized(QStringLiteral("onboarding.back")), QVLinkButton::Tone::plain);
    m_back->setFont(QVFont::button());
    m_back->setObjectName(QStringLiteral("onboarding.back"));
    footer->addWidget(m_back);
    footer->addStretch(1);
    m_dots = new PageDots(*m_services.navigation);
    m_dots->setObjectName(QStringLiteral("onboarding.dots"));
    footer->addWidget(m_dots, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    m_forward = new QVButton(QString(), QVSecondaryButtonStyle{});
    m_forward->setObjectName(QStringLiteral("onboarding.forward"));
    m_forward->setDefault(true);
    footer->addWidget(m_forward);
    column->addLayout(footer);

    m_transition = new QVariantAnimation(this);
    m_transition->setDuration(180);
    m_transition->setEasingCurve(QEasingCurve::InOutQuad);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // The page comes in from the trailing edge as it fades in.
        m_pageArea->setContentsMargins(int((1 - t) * 40), 0, 0, 0);
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_page ? m_page->graphicsEffect() : nullptr))
            effect->setOpacity(t);
    });
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        m_pageArea->setContentsMargins(0, 0, 0, 0);
        if (m_page)
            m_page->setGraphicsEffect(nullptr);
    });

    connect(m_back, &QAbstractButton::clicked, m_services.navigation, &OnboardingNavigation::back);
    connect(m_forward, &QAbstractButton::clicked, this, &OnboardingView::goForward);
    connect(m_services.navigation, &OnboardingNavigation::pageChanged, this, &OnboardingView::showPage);
    // Back from the desktop's settings: what was switched on there shows at once.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_services.permissions->refresh();
    });
    showPage(m_services.navigation->page());
    m_transition->stop();
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    m_page->setGraphicsEffect(nullptr);
}

OnboardingView::~OnboardingView() = default;

QRect OnboardingView::placement(const QRect& available, const QMargins& frame)
{
    return WindowPlacement::firstPlace(windowSize, QSize(), available, frame);
}

void OnboardingView::showPage(OnboardingPage page)
{
    QWidget* next = makePage(page);
    next->setObjectName(QStringLiteral("onboarding.page.") + QString::number(int(page)));
    if (m_page) {
        delete m_pageArea->replaceWidget(m_page, next);
        delete m_page;
    } else {
        m_pageArea->addWidget(next, 1);
    }
    m_page = next;

    const bool last = !OnboardingNavigation::next(page);
    m_back->setEnabled(OnboardingNavigation::previous(page).has_value());
    m_forward->setText(QVLocalized(last ? QStringLiteral("onboarding.start") : QStringLiteral("onboarding.next")));
    m_forward->setButtonStyle(last ? QVButtonStyle(QVPrimaryButtonStyle{}) : QVButtonStyle(QVSecondaryButtonStyle{}));
    m_dots->setAccessibleName(QVLocalized(QStringLiteral("onboarding.pageOf"), int(page) + 1, pageCount));
    m_dots->update();

    m_transition->stop();
    if (QVMotion::isEnabled()) {
        auto* effect = new QGraphicsOpacityEffect(next);
        effect->setOpacity(0);
        next->setGraphicsEffect(effect);
        m_transition->start();
    }
}

QWidget* OnboardingView::makePage(OnboardingPage page)
{
    switch (page) {
    case OnboardingPage::welcome:
    case OnboardingPage::capture:
    case OnboardingPage::edit:
        return OnboardingPages::intro(page);
    case OnboardingPage::permissions: {
        auto* permissions = new PermissionsPage(*m_services.permissions, m_services.x11Session);
        permissions->setRelaunch(m_services.relaunch);
        permissions->setShowsRelaunchNotice(m_mayNeedRelaunch);
        connect(permissions, &PermissionsPage::permissionActionTaken, this, [this, permissions] {
            m_mayNeedRelaunch = true;
            permissions->setShowsRelaunchNotice(true);
        });
        return permissions;
    }
    case OnboardingPage::captureMode:
        return new ModePage(*m_services.settings);
    }
    return new QWidget;
}

void OnboardingView::goForward()
{
    if (m_services.navigation->forward() && m_services.onFinish)
        m_services.onFinish();
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        goForward();
        return;
    }
    // Keys no control used scroll the page, which is no Tab stop of its own.
    if (!QVScrollDocument::scrollByKey(*m_pageScroll, *event))
        QWidget::keyPressEvent(event);
}

void OnboardingView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A closed wizard follows nothing any more, also while it waits to be deleted.
    disconnect(qApp, nullptr, this, nullptr);
    if (m_services.onFinish)
        m_services.onFinish();
}

void OnboardingView::mousePressEvent(QMouseEvent* event)
{
    // The background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove())
        return;
    QWidget::mousePressEvent(event);
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor::fromRgbF(0.15f, 0.15f, 0.15f));
    background.setColorAt(1, QColor::fromRgbF(0.09f, 0.09f, 0.09f));
    painter.fillRect(rect(), background);
    painter.fillRect(QRectF(0, 0, width(), 1), QColor(255, 255, 255, 9));
}

} // namespace qv
