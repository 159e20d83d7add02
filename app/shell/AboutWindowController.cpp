#include "AboutWindowController.h"

#include "ProgramIdentity.h"
#include "QVCloseButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVSymbol.h"
#include "common/WindowTransparency.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

namespace {

constexpr double kCardRadius = 14;
constexpr int kRowHeight = 42;

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QVLabel* centred(QVLabel* label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// ---- AboutWindow

AboutWindow::AboutWindow(std::function<void(const QUrl&)> openURL, QWidget* parent)
    : QVSurface(QVSurface::card(kCardRadius), parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(QVLocalized(QStringLiteral("menu.about")));
    // Its rounded card needs transparency; without a compositing manager the card is square.
    WindowTransparency::applyTo(*this);
    setLook(QVSurface::card(WindowTransparency::cornerRadius(*this, kCardRadius)));
    setFixedSize(contentSize);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(12, 8, 12, 0);
    closeRow->addStretch();
    auto* close = new QVCloseButton(QVLocalized(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("aboutCloseButton"));
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    closeRow->addWidget(close);
    stack->addLayout(closeRow);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setFixedSize(78, 78);
    icon->setScaledContents(true);
    icon->setPixmap(QIcon(QStringLiteral(":/shell/app.quillora.Quillora.svg")).pixmap(QSize(78, 78), devicePixelRatioF()));
    stack->addSpacing(2);
    stack->addWidget(icon, 0, Qt::AlignHCenter);

    stack->addSpacing(12);
    stack->addWidget(centred(new QVLabel(QStringLiteral("Quillora"), QVFont::text(24, QFont::DemiBold), QVColor::text)));
    stack->addSpacing(4);
    auto* versionLabel = centred(new QVLabel(QVLocalized(QStringLiteral("about.versionBuild"), version(), build()),
                                             QVFont::text(12.5, QFont::Medium), QVColor::textSecondary));
    versionLabel->setObjectName(QStringLiteral("aboutVersion"));
    stack->addWidget(versionLabel);
    stack->addSpacing(16);
    auto* introduction = centred(new QVLabel(QVLocalized(QStringLiteral("about.introduction")),
                                             QVFont::text(13, QFont::Normal), QVColor::textSecondary));
    introduction->setWordWrap(true);
    introduction->setFixedWidth(350); // as wide as the text needs, up to 350 points
    stack->addWidget(introduction, 0, Qt::AlignHCenter);

    auto* card = new QVSurface({QVColor::canvas, 7, QVColor::border});
    auto* links = new QVBoxLayout(card);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(0);
    const auto addRow = [&](const QString& titleKey, const QString& detail, const QString& symbol, const QUrl& url) {
        auto* row = new AboutLinkRow(QVLocalized(titleKey), detail, symbol, url);
        connect(row, &QAbstractButton::clicked, this, [openURL, url] { openURL(url); });
        links->addWidget(row);
    };
    addRow(QStringLiteral("about.website"), websiteURL.host(), QStringLiteral("globe"), websiteURL);
    links->addWidget(new QVDivider(QVColor::border));
    addRow(QStringLiteral("about.privacyPolicy"), QString(), QStringLiteral("hand.raised"), privacyURL);
    links->addWidget(new QVDivider(QVColor::border));
    addRow(QStringLiteral("about.terms"), QString(), QStringLiteral("doc.text"), termsURL);
    auto* cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(24, 20, 24, 0);
    cardRow->addWidget(card);
    stack->addLayout(cardRow);

    stack->addStretch();
    stack->addSpacing(16);
    auto* copyright = centred(new QVLabel(QVLocalized(QStringLiteral("about.copyright")), QVFont::meta(), QVColor::textMuted));
    copyright->setContentsMargins(0, 0, 0, 20);
    stack->addWidget(copyright);
}

QString AboutWindow::version()
{
    return orDash(ProgramIdentity::version());
}

QString AboutWindow::build()
{
    return orDash(ProgramIdentity::build());
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    // A window without a title bar moves by its background.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition() - QPointF(pos());
}

void AboutWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move((event->globalPosition() - m_dragOffset).toPoint());
}

// ---- AboutLinkRow

AboutLinkRow::AboutLinkRow(const QString& title, const QString& detail, const QString& symbol, const QUrl& url,
                           QWidget* parent)
    : QVAbstractButton(parent), m_detail(detail), m_symbol(symbol), m_url(url)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kRowHeight);
}

QSize AboutLinkRow::sizeHint() const
{
    return QSize(360, kRowHeight);
}

void AboutLinkRow::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF bounds(rect());
    if (state.hovered || state.pressed) {
        QColor face = QVColor::hover.resolve(this);
        if (state.pressed)
            face = QVPainting::pressedFace(face, *this);
        painter.fillRect(bounds, face);
    }
    const QRectF content = bounds.adjusted(12, 0, -12, 0);
    QVSymbol::paint(painter, QRectF(content.left(), content.top(), 20, content.height()), m_symbol, 14,
                    QVColor::textSecondary.resolve(this));
    const QRectF arrow(content.right() - 12, content.top(), 12, content.height());
    QVSymbol::paint(painter, arrow, QStringLiteral("arrow.up.right"), 10, QVColor::textMuted.resolve(this));
    double right = arrow.left() - 12;
    if (!m_detail.isEmpty()) {
        const double width = QFontMetricsF(QVFont::meta()).horizontalAdvance(m_detail);
        painter.setFont(QVFont::meta());
        painter.setPen(QVColor::textMuted.resolve(this));
        painter.drawText(QRectF(right - width, content.top(), width, content.height()), Qt::AlignVCenter, m_detail);
        right -= width + 8;
    }
    const double left = content.left() + 20 + 12;
    painter.setFont(QVFont::button());
    painter.setPen(QVColor::text.resolve(this));
    painter.drawText(QRectF(left, content.top(), std::max(0.0, right - left), content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    QVFocusMark::paint(painter, *this, bounds, 0);
}

// ---- AboutWindowController

AboutWindowController::AboutWindowController(std::function<void(const QUrl&)> openURL, QObject* parent)
    : QObject(parent)
    , m_openURL(openURL ? std::move(openURL) : [](const QUrl& url) { QDesktopServices::openUrl(url); })
{
}

AboutWindowController::~AboutWindowController()
{
    delete m_window.data();
}

void AboutWindowController::show()
{
    if (!m_window) {
        m_window = new AboutWindow(m_openURL);
        m_window->setAttribute(Qt::WA_DeleteOnClose); // let go when closed; the next show makes a new one
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace qv
