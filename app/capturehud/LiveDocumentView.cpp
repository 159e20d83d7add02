#include "LiveDocumentView.h"

#include "LiveStepList.h"
#include "LiveStepRow.h"
#include "QVAbstractButton.h"
#include "QVColor.h"
#include "QVDisclosure.h"
#include "QVDivider.h"
#include "QVElidingLabel.h"
#include "QVEmptyState.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <map>

namespace qv {

namespace {

// The header of the skipped steps: a chevron, a crossed-out eye and "N skipped"; pressing it shows
// or hides them.
class SkippedDisclosure final : public QVAbstractButton {
public:
    explicit SkippedDisclosure(QWidget* parent) : QVAbstractButton(parent)
    {
        setCheckable(true);
        setExpands(true); // heard as expanded or collapsed
        setFocusPolicy(Qt::NoFocus);
        setFont(QVFont::meta());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(200, fontMetrics().height() + 20); }

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override
    {
        QColor color = (state.hovered ? QVColor::text : QVColor::textSecondary).resolve(this);
        if (state.pressed)
            color.setAlphaF(0.6f);
        painter.setFont(font());
        QVDisclosure::paint(painter, QRectF(rect()).adjusted(14, 10, -14, -10), state.checked, QStringLiteral("eye.slash"),
                            text(), color, color);
    }
};

QVLabel* metaLabel(QVDynamicColor color, QWidget* parent)
{
    return new QVLabel(QString(), QVFont::meta(), color, parent);
}

} // namespace

LiveDocumentView::LiveDocumentView(SessionStore store, std::function<void(const QUuid&)> onInclude, QWidget* parent)
    : QWidget(parent), m_store(std::move(store)), m_onInclude(std::move(onInclude))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the name and the kept count, then the planning state and the skipped count.
    auto* header = new QVBoxLayout;
    header->setContentsMargins(14, 14, 14, 14);
    header->setSpacing(5);
    column->addLayout(header);
    auto* first = new QHBoxLayout;
    header->addLayout(first);
    m_title = new QVElidingLabel(QString(), QVFont::itemTitle(), QVColor::text, Qt::ElideRight, this);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    first->addWidget(m_title, 1, Qt::AlignBaseline);
    first->addWidget(new QVSymbolView(QStringLiteral("list.number"), 11, QVColor::textSecondary, this), 0,
                     Qt::AlignVCenter);
    m_keptCount = metaLabel(QVColor::textSecondary, this);
    first->addWidget(m_keptCount, 0, Qt::AlignBaseline);

    auto* second = new QHBoxLayout;
    second->setSpacing(5);
    header->addLayout(second);
    m_statusSymbol = new QVSymbolView(QStringLiteral("desktopcomputer"), 11, QVColor::textMuted, this);
    m_status = metaLabel(QVColor::textMuted, this);
    m_separator = metaLabel(QVColor::textMuted, this);
    m_separator->setText(QStringLiteral("·"));
    m_skipped = metaLabel(QVColor::textMuted, this);
    for (QWidget* part : std::initializer_list<QWidget*>{m_statusSymbol, m_status, m_separator, m_skipped})
        second->addWidget(part, 0, Qt::AlignVCenter);
    second->addStretch(1);

    column->addWidget(new QVDivider(QVColor::border, this));

    // Content: the empty state, or the steps.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    m_empty = new QVEmptyState({.systemImage = QStringLiteral("sparkles"),
                                .title = QVLocalized("liveDocument.empty.title"),
                                .message = QVLocalized("liveDocument.empty.message")},
                               m_stack);
    m_stack->addWidget(m_empty);

    m_scroll = new QScrollArea(m_stack);
    // The panel never takes the keyboard; to screen readers the area is named after what it holds.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAccessibleName(QVLocalized("liveDocument.title"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* steps = new LiveStepList(m_scroll);
    steps->setBackgroundRole(QPalette::Base);
    auto* stepsColumn = new QVBoxLayout(steps);
    stepsColumn->setContentsMargins(0, 6, 0, 6);
    stepsColumn->setSpacing(0);
    m_keptLayout = new QVBoxLayout;
    m_keptLayout->setSpacing(0);
    stepsColumn->addLayout(m_keptLayout);
    m_disclosure = new SkippedDisclosure(steps);
    stepsColumn->addWidget(m_disclosure);
    m_skippedList = new QWidget(steps);
    m_skippedLayout = new QVBoxLayout(m_skippedList);
    m_skippedLayout->setContentsMargins(0, 0, 0, 0);
    m_skippedLayout->setSpacing(0);
    m_skippedList->setVisible(false);
    stepsColumn->addWidget(m_skippedList);
    stepsColumn->addStretch(1);
    connect(m_disclosure, &QAbstractButton::toggled, m_skippedList, &QWidget::setVisible);
    m_scroll->setWidget(steps);
    m_stack->addWidget(m_scroll);

    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(scrollMilliseconds);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });

    present(std::nullopt, CaptureCoordinator::IntelligenceState::local);
    m_presented = false;
}

void LiveDocumentView::present(const std::optional<CaptureSession>& session,
                               CaptureCoordinator::IntelligenceState intelligence)
{
    const LiveDocumentContent content = LiveDocumentContent::of(session);
    m_sessionID = session ? std::optional<QUuid>(session->id) : std::nullopt;

    m_title->setFullText(session ? session->name : QVLocalized("liveDocument.title"));
    m_keptCount->setText(QString::number(content.keptSteps.size()));
    const SymbolText planning = planningStatus(intelligence);
    m_statusSymbol->setSymbol(planning.symbol);
    m_status->setText(QVLocalized(planning.key));
    m_separator->setVisible(content.skippedCount > 0);
    m_skipped->setVisible(content.skippedCount > 0);
    m_skipped->setText(QVLocalized("liveDocument.skipped", content.skippedCount));

    updateRows(m_keptRows, *m_keptLayout, content.keptSteps, true);
    updateRows(m_skippedRows, *m_skippedLayout, content.skippedSteps, false);
    const bool hasSkipped = !content.skippedSteps.empty();
    m_disclosure->setVisible(hasSkipped);
    m_disclosure->setText(QVLocalized("liveDocument.skipped", qint64(content.skippedSteps.size())));
    m_disclosure->setAccessibleName(m_disclosure->text());
    m_stack->setCurrentWidget(content.keptSteps.empty() && !hasSkipped ? static_cast<QWidget*>(m_empty) : m_scroll);

    const std::optional<QUuid> previous = m_latestKeptStepID;
    m_latestKeptStepID = content.latestKeptStepID;
    if (m_presented && followsNewestKeptStep(previous, m_latestKeptStepID)) {
        // Once the new rows are laid out.
        QTimer::singleShot(0, this, [this, stepID = *m_latestKeptStepID] { scrollToBottomOf(stepID); });
    }
    m_presented = true;
}

void LiveDocumentView::updateRows(std::vector<LiveStepRow*>& rows, QVBoxLayout& layout,
                                  const std::vector<CaptureStep>& steps, bool numbered)
{
    std::map<QUuid, LiveStepRow*> existing;
    for (LiveStepRow* row : rows)
        existing.emplace(row->stepID(), row);
    std::vector<LiveStepRow*> updated;
    updated.reserve(steps.size());
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const CaptureStep& step = steps[index];
        const std::optional<int> number = numbered ? std::optional<int>(int(index) + 1) : std::nullopt;
        const auto found = existing.find(step.id);
        if (found != existing.end()) {
            found->second->setContent(step, number);
            updated.push_back(found->second);
            existing.erase(found);
        } else {
            updated.push_back(new LiveStepRow(m_sessionID, step, number, m_store, m_onInclude));
        }
    }
    if (updated != rows) {
        for (LiveStepRow* row : rows)
            layout.removeWidget(row);
        for (LiveStepRow* row : updated)
            layout.addWidget(row);
    }
    for (std::size_t index = 0; index < updated.size(); ++index)
        updated[index]->setShowsDivider(index + 1 < updated.size());
    // Later: the row may be the one whose Include button is being pressed.
    for (const auto& [id, row] : existing) {
        row->hide();
        row->deleteLater();
    }
    rows = std::move(updated);
}

void LiveDocumentView::scrollToBottomOf(const QUuid& stepID)
{
    const auto row = std::ranges::find_if(m_keptRows, [&](const LiveStepRow* candidate) {
        return candidate->stepID() == stepID;
    });
    if (row == m_keptRows.end())
        return;
    // The scroll area takes the height of new rows only when it next handles its layout request:
    // give it now, so that the scroll range reaches the new row.
    QWidget* content = m_scroll->widget();
    content->layout()->activate();
    int height = content->heightForWidth(content->width());
    if (height < 0)
        height = content->sizeHint().height();
    if (height > content->height())
        content->resize(content->width(), height);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int bottom = (*row)->geometry().bottom() + 1;
    const int target = std::clamp(bottom - m_scroll->viewport()->height(), bar->minimum(), bar->maximum());
    m_scrollAnimation->stop();
    if (!QVMotion::isEnabled() || !isVisible()) {
        bar->setValue(target);
        return;
    }
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

QString LiveDocumentView::statusSymbol() const
{
    return m_statusSymbol->symbol();
}

QWidget* LiveDocumentView::emptyState() const
{
    return m_empty;
}

bool LiveDocumentView::showsSkipped() const
{
    return m_disclosure->isChecked();
}

int LiveDocumentView::scrollTarget() const
{
    return m_scrollAnimation->state() == QAbstractAnimation::Running ? m_scrollAnimation->endValue().toInt()
                                                                    : m_scroll->verticalScrollBar()->value();
}

} // namespace qv
