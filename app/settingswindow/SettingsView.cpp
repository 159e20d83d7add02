#include "SettingsView.h"

#include "AppSettings.h"
#include "CaptureSettings.h"
#include "GeneralSettings.h"
#include "IntegrationSettings.h"
#include "IntelligenceDiagnostics.h"
#include "IntelligenceSettings.h"
#include "OwnWindows.h"
#include "PrivacySettings.h"
#include "QVCloseButton.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "SettingsActionBar.h"
#include "SettingsAlert.h"
#include "SettingsPresenter.h"
#include "SettingsSidebar.h"
#include "SettingsWindowShape.h"
#include "StorageSettings.h"
#include "BrandingSettings.h"
#include "common/WindowTransparency.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QWindow>

#include <vector>

namespace qv {

namespace {

// The window's outline, drawn over everything else and letting every click through.
class Outline final : public QWidget {
public:
    explicit Outline(QWidget* window)
        : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QVPainting::strokeRoundedRectInside(painter, QRectF(rect()), SettingsWindowShape::cornerRadius(*this), 1,
                                            QVColor::borderStrong.resolve(this));
    }
};

// The Tab stops inside `container`, in the window's Tab order.
std::vector<QWidget*> tabStopsIn(QWidget& container)
{
    std::vector<QWidget*> stops;
    QWidget* at = &container;
    do {
        if (container.isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus))
            stops.push_back(at);
        at = at->nextInFocusChain();
    } while (at && at != &container);
    return stops;
}

// Puts the Tab stops of `later` right after those of `earlier`.
void tabAfter(QWidget& earlier, QWidget& later)
{
    const std::vector<QWidget*> before = tabStopsIn(earlier);
    if (before.empty())
        return;
    QWidget* previous = before.back();
    for (QWidget* stop : tabStopsIn(later)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

} // namespace

SettingsView::SettingsView(SettingsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_services(std::move(services))
{
    Q_ASSERT(m_services.settings && m_services.hotKeys);
    setObjectName(QStringLiteral("settings.window"));
    setWindowTitle(QVLocalized(QStringLiteral("settings.sidebar.title")));
    setAccessibleName(windowTitle());
    // Rounded corners need the desktop to show the window's transparent corners; without a
    // compositing manager the window is opaque and square.
    WindowTransparency::applyTo(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);

    m_presenter = new SettingsPresenter(*m_services.settings, this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SettingsSidebar(*m_presenter);
    m_sidebar->setFixedWidth(248);
    row->addWidget(m_sidebar);
    row->addWidget(new QVDivider(QVColor::border, Qt::Vertical));

    auto* detail = new QWidget;
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_detail->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 20, 24, 12);
    header->setSpacing(16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QVLabel(QString(), QVFont::paneTitle(), QVColor::text);
    m_title->setObjectName(QStringLiteral("settings.header.title"));
    m_subtitle = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    m_subtitle->setObjectName(QStringLiteral("settings.header.subtitle"));
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    auto* close = new QVCloseButton(QVLocalized(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("settings.close"));
    header->addWidget(close, 0, Qt::AlignTop);
    m_detail->addLayout(header);
    m_detail->addStretch(1); // the pane's place
    m_detail->addWidget(new QVDivider(QVColor::border));
    m_actionBar = new SettingsActionBar;
    m_detail->addWidget(m_actionBar);
    row->addWidget(detail, 1);

    m_outline = new Outline(this);
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("settings.resizeGrip"));

    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_presenter, &SettingsPresenter::selectionChanged, this, &SettingsView::showSection);
    connect(m_presenter, &SettingsPresenter::saveStateChanged, m_actionBar, &SettingsActionBar::setState);
    connect(m_actionBar, &SettingsActionBar::saveRequested, m_presenter, &SettingsPresenter::save);
    connect(m_actionBar, &SettingsActionBar::resetRequested, this, &SettingsView::confirmReset);
    showSection(m_presenter->selection());
}

SettingsView::~SettingsView() = default;

void SettingsView::showSection(SettingsSection section)
{
    m_title->setText(SettingsSections::title(section));
    m_subtitle->setText(SettingsSections::subtitle(section));
    m_actionBar->setCanReset(SettingsSections::canReset(section));
    QWidget* next = makePane(section);
    next->setObjectName(QStringLiteral("settings.pane.") + toString(section));
    if (m_pane) {
        // Hidden first, so that the pane can keep what it holds but has not stored yet.
        m_pane->hide();
        delete m_detail->replaceWidget(m_pane, next);
        delete m_pane;
    } else {
        // Where the stretch held the pane's place.
        delete m_detail->takeAt(1);
        m_detail->insertWidget(1, next, 1);
    }
    m_pane = next;
    // The pane is made after the footer's buttons; Tab still reaches them after its content.
    tabAfter(*m_pane, *m_actionBar);
}

QWidget* SettingsView::makePane(SettingsSection section)
{
    AppSettings& settings = *m_services.settings;
    switch (section) {
    case SettingsSection::capture:
        return new CaptureSettings(settings, m_services.selectRegion);
    case SettingsSection::intelligence:
        return new IntelligenceSettings(
            settings, m_services.diagnostics ? *m_services.diagnostics : IntelligenceDiagnostics::shared(),
            m_services.testConnection);
    case SettingsSection::privacy:
        return new PrivacySettings(settings, m_services.reopenWizard, m_services.openPrivacySettings);
    case SettingsSection::storage:
        return new StorageSettings(settings, m_services.maintenance, m_services.dialogs, m_services.revealFolder);
    case SettingsSection::branding:
        return new BrandingSettings(settings, m_services.dialogs);
    case SettingsSection::integration:
        return new IntegrationSettings;
    case SettingsSection::general:
        return new GeneralSettings(settings, *m_services.hotKeys, m_services.relaunch);
    }
    return new QWidget;
}

void SettingsView::confirmReset()
{
    if (!m_presenter->canResetSelection())
        return;
    const QString title = SettingsSections::title(m_presenter->selection());
    SettingsAlert::open(this, QStringLiteral("settings.resetConfirmation"),
                        QVLocalized(QStringLiteral("settings.actions.reset.title"), title),
                        QVLocalized(QStringLiteral("settings.actions.reset.message"), title),
                        {{QVLocalized(QStringLiteral("common.cancel")), QMessageBox::RejectRole},
                         {QVLocalized(QStringLiteral("settings.actions.reset")), QMessageBox::DestructiveRole,
                          [presenter = QPointer(m_presenter)] {
                              if (presenter)
                                  presenter->resetSelection();
                          }}});
}

void SettingsView::keyPressEvent(QKeyEvent* event)
{
    // Save is the window's default action: Return reaches here when the focused control does not
    // use it itself (a text field commits first and lets it through).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_presenter->save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove())
        return;
    QWidget::mousePressEvent(event);
}

void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QVPainting::fillRoundedRect(painter, QRectF(rect()), SettingsWindowShape::cornerRadius(*this),
                                QVColor::canvas.resolve(this));
}

void SettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_outline->setGeometry(rect());
    m_outline->raise();
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(width() - grip.width() - 2, height() - grip.height() - 2, grip.width(), grip.height());
    m_grip->raise();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window may be on screen during a capture: it must never be in a screenshot or a movie.
    m_registeredWindow = quint32(winId());
    OwnWindows::add(*m_registeredWindow);
}

void SettingsView::hideEvent(QHideEvent* event)
{
    if (m_registeredWindow)
        OwnWindows::remove(*m_registeredWindow);
    m_registeredWindow.reset();
    QWidget::hideEvent(event);
}

} // namespace qv
