#include "CaptureSheet.h"

#include "QVAccessibility.h"
#include "QVButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVRadioGroup.h"
#include "QVSectionLabel.h"
#include "QVSegmentedControl.h"
#include "QVSurface.h"
#include "QVSwitch.h"
#include "QVSymbolButton.h"
#include "WindowChoiceRow.h"
#include "WindowPreviewModel.h"
#include "WindowPreviewPane.h"
#include "common/SheetBody.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <unistd.h>

#include <set>

namespace qv {

namespace {

constexpr CaptureTarget kTargets[] = {CaptureTarget::activeWindow, CaptureTarget::fullScreen, CaptureTarget::region};

QVLabel* wrappingLabel(const QString& text, const QFont& font, QVDynamicColor color)
{
    auto* label = new QVLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

int targetIndex(CaptureTarget target)
{
    return int(std::find(std::begin(kTargets), std::end(kTargets), target) - std::begin(kTargets));
}

QString integerText(double value)
{
    return QString::number(qint64(value)); // truncated toward zero
}

} // namespace

CaptureSheet::Services CaptureSheet::Services::standard()
{
    return {.listWindows = [] { return CaptureSheet::listWindows(); },
            .selectRegion = &RegionSelector::select,
            .windows = &WindowSystem::system(),
            .previewModel = nullptr};
}

CaptureSheet::CaptureSheet(CaptureMode mode, Binding options, std::function<void()> onCancel,
                           std::function<void()> onStart, QWidget* parent, Services services)
    : QDialog(parent)
    , m_mode(mode)
    , m_options(std::move(options))
    , m_onCancel(std::move(onCancel))
    , m_onStart(std::move(onStart))
    , m_services(std::move(services))
{
    if (!m_services.windows)
        m_services.windows = &WindowSystem::system();
    if (m_services.previewModel) {
        m_previewModel = m_services.previewModel;
    } else {
        m_ownPreviewModel = std::make_unique<WindowPreviewModel>();
        m_previewModel = m_ownPreviewModel.get();
    }
    setObjectName(QStringLiteral("captureSheet"));
    setWindowTitle(QVLocalized(QStringLiteral("captureSheet.title")));
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QVColor::canvas.resolve(this));
    setPalette(palette);
    build();
    // Escape, the window's close button and Cancel all end as Cancel.
    connect(this, &QDialog::rejected, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    sync();
}

CaptureSheet::~CaptureSheet()
{
    m_previewModel->cancel();
}

CaptureSheet* CaptureSheet::present(QWidget* owner, CaptureMode mode, Binding options, std::function<void()> onStart)
{
    auto* sheet = new CaptureSheet(mode, std::move(options), {}, std::move(onStart), owner);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

std::vector<CaptureWindowSelection> CaptureSheet::capturableWindows(const std::vector<WindowDescription>& windows,
                                                                    qint32 ownProcessID)
{
    std::vector<CaptureWindowSelection> listed;
    std::set<quint32> taken;
    for (const auto& [window, appName, layer, alpha] : windows) {
        if (window.id == 0 || taken.contains(window.id) || !window.isOnScreen)
            continue;
        // A window that does not name its process cannot be told apart from our own.
        if (window.processID == 0 || window.processID == ownProcessID)
            continue;
        if (layer != 0 || !(alpha > 0.05))
            continue;
        if (!window.frame.isValid() || window.frame.width() < 120 || window.frame.height() < 80)
            continue;
        taken.insert(window.id);
        const QString title = window.title.trimmed();
        listed.push_back({.id = window.id,
                          .processID = window.processID,
                          .appName = appName.isEmpty() ? QVLocalized(QStringLiteral("captureSheet.unknownApp")) : appName,
                          .title = title.isEmpty() ? QVLocalized(QStringLiteral("captureSheet.window")) : title,
                          .frame = window.frame});
    }
    return listed;
}

std::vector<CaptureWindowSelection> CaptureSheet::listWindows(const WindowSystem& system)
{
    return capturableWindows(system.describedWindows(), qint32(::getpid()));
}

QString CaptureSheet::regionDescription(const std::optional<QRectF>& region)
{
    if (!region)
        return QVLocalized(QStringLiteral("captureSheet.region.prompt"));
    return QVLocalized(QStringLiteral("captureSheet.region.origin"), integerText(region->width()),
                       integerText(region->height()))
        + u'(' + integerText(region->x()) + QStringLiteral(", ") + integerText(region->y()) + u')';
}

bool CaptureSheet::canStart() const
{
    const CaptureOptions options = m_options.get();
    switch (options.target) {
    case CaptureTarget::activeWindow:
        return options.selectedWindow.has_value();
    case CaptureTarget::fullScreen:
        return true;
    case CaptureTarget::region:
        return options.region.has_value();
    }
    return false;
}

quint32 CaptureSheet::previewTaskID() const
{
    const CaptureOptions options = m_options.get();
    return options.target == CaptureTarget::activeWindow && options.selectedWindow ? options.selectedWindow->id : 0;
}

std::vector<WindowChoiceRow*> CaptureSheet::windowRows() const
{
    const QList<WindowChoiceRow*> rows =
        m_windowScroll->widget()->findChildren<WindowChoiceRow*>(QString(), Qt::FindDirectChildrenOnly);
    return std::vector<WindowChoiceRow*>(rows.begin(), rows.end());
}

void CaptureSheet::refreshWindows()
{
    m_windows = m_services.listWindows ? m_services.listWindows() : std::vector<CaptureWindowSelection>{};
    if (m_options.get().target == CaptureTarget::activeWindow) {
        edit([this](CaptureOptions& options) {
            const bool stillListed = options.selectedWindow
                && std::ranges::any_of(m_windows, [&](const auto& window) { return window.id == options.selectedWindow->id; });
            if (!stillListed)
                options.selectedWindow = m_windows.empty() ? std::nullopt : std::optional(m_windows.front());
        });
    }
    rebuildWindowRows();
    sync();
}

void CaptureSheet::chooseRegion()
{
    if (m_choosingRegion || !m_services.selectRegion)
        return;
    // Disabled while the region is drawn, the button loses the focus to the next control; it gets it back.
    const bool hadFocus = focusWidget() == m_regionButton;
    m_choosingRegion = true;
    sync();
    const QPointer<CaptureSheet> self(this);
    m_services.selectRegion(m_options.get().region, [self, hadFocus](std::optional<QRectF> region) {
        if (!self)
            return;
        self->m_choosingRegion = false;
        if (region)
            self->edit([&](CaptureOptions& options) { options.region = region; });
        self->sync();
        if (hadFocus)
            self->m_regionButton->setFocus(Qt::OtherFocusReason);
    });
}

void CaptureSheet::edit(const std::function<void(CaptureOptions&)>& change)
{
    CaptureOptions options = m_options.get();
    change(options);
    m_options.set(options);
}

void CaptureSheet::targetChosen(CaptureTarget target)
{
    if (m_options.get().target == target)
        return;
    edit([&](CaptureOptions& options) { options.target = target; });
    // The other targets keep the chosen window and region for a way back.
    if (target == CaptureTarget::activeWindow)
        refreshWindows();
    sync();
}

void CaptureSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    refreshWindows();
    restartPreviewIfNeeded();
}

void CaptureSheet::hideEvent(QHideEvent* event)
{
    m_previewModel->cancel();
    m_runningPreviewID.reset();
    m_shown = false;
    QDialog::hideEvent(event);
}

void CaptureSheet::restartPreviewIfNeeded()
{
    if (!m_shown)
        return;
    const quint32 key = previewTaskID();
    if (m_runningPreviewID == key)
        return;
    m_runningPreviewID = key;
    const CaptureOptions options = m_options.get();
    m_previewModel->run(options.target == CaptureTarget::activeWindow ? options.selectedWindow : std::nullopt);
}

// ---- building

void CaptureSheet::build()
{
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);

    auto* head = new QVBoxLayout;
    head->setContentsMargins(20, 20, 20, 20);
    head->setSpacing(3);
    head->addWidget(new QVLabel(QVLocalized(QStringLiteral("captureSheet.title")), QVFont::sheetTitle(), QVColor::text));
    head->addWidget(wrappingLabel(QVLocalized(m_mode == CaptureMode::screenRecording
                                                  ? QStringLiteral("captureSheet.hint.screenRecording")
                                                  : QStringLiteral("captureSheet.hint.actionDriven")),
                                  QVFont::text(11.5, QFont::Normal), QVColor::textSecondary));
    sheet->addLayout(head);
    sheet->addWidget(new QVDivider(QVColor::border));

    auto* content = new QWidget;
    auto* body = new QHBoxLayout(content);
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(20);
    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(buildTargetSection());
    column->addWidget(buildOptionsSection());
    column->addStretch();
    body->addWidget(m_column, 0, Qt::AlignTop);
    m_previewPane = new WindowPreviewPane(*m_previewModel, *m_services.windows);
    body->addWidget(m_previewPane, 0, Qt::AlignTop);
    // Where the screen has no room for all of it, the body scrolls between the head and the buttons.
    m_body = new SheetBody(content);
    sheet->addWidget(m_body);
    sheet->addWidget(new QVDivider(QVColor::border));

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(16, 16, 16, 16);
    actions->setSpacing(8);
    actions->addStretch();
    auto* cancel = new QVButton(QVLocalized(QStringLiteral("common.cancel")), QVSecondaryButtonStyle{});
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    m_start = new QVButton(QVLocalized(QStringLiteral("captureSheet.start")), QVAccentButtonStyle{});
    m_start->setObjectName(QStringLiteral("startButton"));
    m_start->setDefault(true); // Return, while it is enabled
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (canStart() && m_onStart)
            m_onStart();
    });
    actions->addWidget(m_start);
    sheet->addLayout(actions);
}

QWidget* CaptureSheet::buildTargetSection()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QVSectionLabel(QVLocalized(QStringLiteral("captureSheet.target"))));
    m_targetPicker = new QVSegmentedControl({QVLocalized(QStringLiteral("target.activeWindow")),
                                           QVLocalized(QStringLiteral("target.fullScreen")),
                                           QVLocalized(QStringLiteral("target.region"))});
    m_targetPicker->setObjectName(QStringLiteral("targetPicker"));
    connect(m_targetPicker, &QVSegmentedControl::activated, this,
            [this](int index) { targetChosen(kTargets[std::clamp(index, 0, 2)]); });
    layout->addWidget(m_targetPicker);
    m_targetHint = wrappingLabel(QString(), QVFont::meta(), QVColor::textMuted);
    layout->addWidget(m_targetHint);

    // The window chooser.
    m_windowChooser = new QWidget;
    auto* chooser = new QVBoxLayout(m_windowChooser);
    chooser->setContentsMargins(0, 8, 0, 0);
    chooser->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(new QVLabel(QVLocalized(QStringLiteral("captureSheet.window.choose")),
                                  QVFont::text(12.5, QFont::Medium), QVColor::text));
    header->addStretch();
    auto* refresh = new QVSymbolButton(QStringLiteral("arrow.clockwise"), QVLocalized(QStringLiteral("captureSheet.window.refresh")),
                                       {.symbolSize = 12, .color = QVColor::text});
    refresh->setObjectName(QStringLiteral("refreshWindowsButton"));
    connect(refresh, &QAbstractButton::clicked, this, &CaptureSheet::refreshWindows);
    header->addWidget(refresh);
    m_refreshWindows = refresh;
    chooser->addLayout(header);

    m_windowScroll = new QScrollArea;
    m_windowScroll->setObjectName(QStringLiteral("windowList"));
    m_windowScroll->setWidgetResizable(true);
    m_windowScroll->setFrameShape(QFrame::NoFrame);
    // The rows take the keyboard and scroll themselves into view; the list is no stop of its own.
    m_windowScroll->setFocusPolicy(Qt::NoFocus);
    m_windowScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_windowScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QVSurface(QVSurface::well(7));
    m_windowRowsLayout = new QVBoxLayout(rows);
    m_windowRowsLayout->setContentsMargins(4, 4, 4, 4);
    m_windowRowsLayout->setSpacing(4);
    m_windowScroll->setWidget(rows);
    chooser->addWidget(m_windowScroll);

    m_windowEmpty = new QVSurface(QVSurface::well(6));
    m_windowEmpty->setObjectName(QStringLiteral("windowListEmpty"));
    auto* empty = new QVBoxLayout(m_windowEmpty);
    empty->setContentsMargins(12, 12, 12, 12);
    empty->addWidget(wrappingLabel(QVLocalized(QStringLiteral("captureSheet.window.empty")), QVFont::meta(),
                                   QVColor::textMuted));
    chooser->addWidget(m_windowEmpty);
    layout->addWidget(m_windowChooser);

    // The region chooser.
    m_regionChooser = new QWidget;
    auto* regionOuter = new QVBoxLayout(m_regionChooser);
    regionOuter->setContentsMargins(0, 8, 0, 0);
    auto* regionWell = new QVSurface(QVSurface::well(7));
    auto* region = new QHBoxLayout(regionWell);
    region->setContentsMargins(12, 12, 12, 12);
    region->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_regionTitle = new QVLabel(QString(), QVFont::text(12.5, QFont::Medium), QVColor::text);
    texts->addWidget(m_regionTitle);
    const QFont digits = QVFont::meta(); // the interface fonts' digits are of equal width
    m_regionDescription = new QVLabel(QString(), digits, QVColor::textSecondary);
    m_regionDescription->setObjectName(QStringLiteral("regionDescription"));
    texts->addWidget(m_regionDescription);
    region->addLayout(texts);
    region->addStretch();
    m_regionButton = new QVButton(QString(), QVSecondaryButtonStyle{});
    m_regionButton->setObjectName(QStringLiteral("chooseRegionButton"));
    connect(m_regionButton, &QPushButton::clicked, this, &CaptureSheet::chooseRegion);
    region->addWidget(m_regionButton);
    regionOuter->addWidget(regionWell);
    layout->addWidget(m_regionChooser);
    return section;
}

QWidget* CaptureSheet::optionRow(const QString& titleKey, const QString& hintKey, QWidget* control)
{
    auto* row = new QWidget;
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new QVLabel(QVLocalized(titleKey), QVFont::text(12.5, QFont::Normal), QVColor::text);
    texts->addWidget(title);
    texts->addWidget(wrappingLabel(QVLocalized(hintKey), QVFont::meta(), QVColor::textMuted));
    line->addLayout(texts, 1);
    line->addWidget(control, 0, Qt::AlignVCenter);
    outer->addLayout(line);
    outer->addWidget(new QVDivider(QVColor::border));
    QVAccessibility::setLabel(*title, *control);
    return row;
}

QWidget* CaptureSheet::buildOptionsSection()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QVSectionLabel(QVLocalized(QStringLiteral("captureSheet.options"))));

    m_countdown = new QComboBox;
    m_countdown->setObjectName(QStringLiteral("countdownPicker"));
    m_countdown->setFixedWidth(104);
    for (const int seconds : countdownChoices) {
        m_countdown->addItem(QVLocalized(seconds == 0 ? QStringLiteral("captureSheet.countdown.none")
                                                      : QStringLiteral("captureSheet.countdown.") + QString::number(seconds)),
                             seconds);
    }
    connect(m_countdown, &QComboBox::activated, this, [this](int index) {
        edit([&](CaptureOptions& options) { options.countdownSeconds = m_countdown->itemData(index).toInt(); });
    });
    m_highlight = new QVSwitch(QVLocalized(QStringLiteral("captureSheet.highlight")), QVSwitch::Size::small);
    m_highlight->setObjectName(QStringLiteral("highlightClicksSwitch"));
    connect(m_highlight, &QAbstractButton::toggled, this,
            [this](bool on) { edit([&](CaptureOptions& options) { options.highlightClicks = on; }); });
    m_merge = new QVSwitch(QVLocalized(QStringLiteral("captureSheet.merge")), QVSwitch::Size::small);
    m_merge->setObjectName(QStringLiteral("mergeKeystrokesSwitch"));
    connect(m_merge, &QAbstractButton::toggled, this,
            [this](bool on) { edit([&](CaptureOptions& options) { options.mergeKeystrokes = on; }); });

    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->addWidget(optionRow(QStringLiteral("captureSheet.countdown"), QStringLiteral("captureSheet.countdown.hint"),
                              m_countdown));
    rows->addWidget(optionRow(QStringLiteral("captureSheet.highlight"), QStringLiteral("captureSheet.highlight.hint"),
                              m_highlight));
    rows->addWidget(
        optionRow(QStringLiteral("captureSheet.merge"), QStringLiteral("captureSheet.merge.hint"), m_merge));
    layout->addLayout(rows);
    auto* privacy = wrappingLabel(QVLocalized(QStringLiteral("captureSheet.privacy")), QVFont::meta(), QVColor::textMuted);
    privacy->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(privacy);
    return section;
}

void CaptureSheet::rebuildWindowRows()
{
    for (WindowChoiceRow* row : windowRows())
        delete row;
    delete m_windowChoices;
    // The rows are one exclusive choice: one Tab stop, the arrows move the choice.
    m_windowChoices = new QVRadioGroup(m_windowScroll->widget());
    const CaptureOptions options = m_options.get();
    QWidget* previous = m_refreshWindows;
    for (const CaptureWindowSelection& window : m_windows) {
        const bool selected = options.selectedWindow && options.selectedWindow->id == window.id;
        auto* row = new WindowChoiceRow(window, selected);
        connect(row, &QAbstractButton::clicked, this, [this, window] {
            edit([&](CaptureOptions& chosen) { chosen.selectedWindow = window; });
            sync();
        });
        m_windowRowsLayout->insertWidget(m_windowRowsLayout->count(), row);
        // Shown now, not on the layout's later turn, so that the list is measured with its rows.
        row->show();
        m_windowChoices->add(row);
        // Rows made later than the buttons below still come before them in the Tab order, as
        // they do on the screen.
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    // As high as its rows, up to 168 points; more rows scroll.
    m_windowScroll->setFixedHeight(std::min(168, m_windowScroll->widget()->sizeHint().height()));
}

void CaptureSheet::sync()
{
    const CaptureOptions options = m_options.get();
    const bool windowTarget = options.target == CaptureTarget::activeWindow;
    m_targetPicker->setCurrentIndex(targetIndex(options.target));
    m_targetHint->setText(QVLocalized(windowTarget ? QStringLiteral("captureSheet.target.activeWindow.hint")
                                      : options.target == CaptureTarget::fullScreen
                                          ? QStringLiteral("captureSheet.target.fullScreen.hint")
                                          : QStringLiteral("captureSheet.target.region.hint")));
    m_windowChooser->setVisible(windowTarget);
    m_windowScroll->setVisible(!m_windows.empty());
    m_windowEmpty->setVisible(m_windows.empty());
    for (WindowChoiceRow* row : windowRows())
        row->setSelected(options.selectedWindow && options.selectedWindow->id == row->window().id);
    m_previewPane->setVisible(windowTarget);
    m_previewPane->setWindow(options.selectedWindow);

    m_regionChooser->setVisible(options.target == CaptureTarget::region);
    m_regionTitle->setText(
        QVLocalized(options.region ? QStringLiteral("captureSheet.region.chosen") : QStringLiteral("captureSheet.region.none")));
    m_regionDescription->setText(regionDescription(options.region));
    m_regionButton->setText(QVLocalized(options.region ? QStringLiteral("captureSheet.region.rechoose")
                                                       : QStringLiteral("captureSheet.region.choose")));
    m_regionButton->setEnabled(!m_choosingRegion);

    const int countdown = m_countdown->findData(options.countdownSeconds);
    m_countdown->setCurrentIndex(countdown);
    const QSignalBlocker highlightBlocker(m_highlight);
    m_highlight->setChecked(options.highlightClicks);
    const QSignalBlocker mergeBlocker(m_merge);
    m_merge->setChecked(options.mergeKeystrokes);
    m_start->setEnabled(canStart());

    m_column->setFixedWidth(windowTarget ? 360 : otherTargetWidth - 40);
    setFixedWidth(windowTarget ? windowTargetWidth : otherTargetWidth);
    m_body->fitSheet(*this);
    restartPreviewIfNeeded();
}

} // namespace qv
