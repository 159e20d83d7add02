#include "RecordingTimelineView.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSymbolButton.h"
#include "RecordingTimeTexts.h"
#include "RecordingTimelineLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

namespace qv {

namespace {

namespace Layout = RecordingTimelineLayout;

// One marker as screen readers see it: a button named after its step that selects the step.
class MarkerAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MarkerAccessible(TimelineMarkerStrip* strip, std::size_t index) : m_strip(strip), m_index(index) {}

    bool isValid() const override { return m_strip && m_index < m_strip->timeline().markers.size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return m_strip->markerAccessibleName(m_index);
        if (kind == QAccessible::Description || kind == QAccessible::Help)
            return m_strip->markerHelp(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_strip->markerRect(m_index).toAlignedRect();
        return QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid() || !m_strip->isVisible()) {
            state.invisible = true;
            return state;
        }
        state.checkable = true;
        state.checked = m_strip->isSelected(m_index);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            m_strip->activate(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TimelineMarkerStrip> m_strip;
    std::size_t m_index;
};

// The strip with one accessible child per marker, made when first asked for.
class MarkerStripAccessible final : public QAccessibleWidget {
public:
    explicit MarkerStripAccessible(TimelineMarkerStrip* strip) : QAccessibleWidget(strip, QAccessible::Grouping) {}
    ~MarkerStripAccessible() override
    {
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(strip()->timeline().markers.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (m_ids.size() <= std::size_t(index)) {
            auto* marker = new MarkerAccessible(strip(), m_ids.size());
            m_ids.push_back(QAccessible::registerAccessibleInterface(marker));
        }
        return QAccessible::accessibleInterface(m_ids[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (QAccessible::accessibleInterface(m_ids[i]) == child)
                return i < std::size_t(childCount()) ? int(i) : -1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPointF local = strip()->mapFromGlobal(QPointF(x, y));
        const auto index = Layout::markerAt(strip()->timeline(), strip()->width(), local);
        return index ? child(int(*index)) : nullptr;
    }

private:
    TimelineMarkerStrip* strip() const { return static_cast<TimelineMarkerStrip*>(widget()); }
    mutable std::vector<QAccessible::Id> m_ids;
};

QAccessibleInterface* markerStripAccessible(const QString&, QObject* object)
{
    if (auto* strip = qobject_cast<TimelineMarkerStrip*>(object))
        return new MarkerStripAccessible(strip);
    return nullptr;
}

// Text from outside (a step's title) shown literally in a tool tip, never read as markup.
QString plainToolTip(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QVLabel* metaLabel(const QString& objectName, QVDynamicColor color, QWidget* parent)
{
    auto* label = new QVLabel(QString(), QVFont::meta(), color, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

RecordingTimelineView::RecordingTimelineView(RecordingTimeline timeline, std::optional<QUuid> selectedStepID,
                                             std::function<void(const QUuid&)> onSelect,
                                             std::function<void(double)> onPlay, QWidget* parent)
    : QWidget(parent)
    , m_timeline(std::move(timeline))
    , m_selectedStepID(selectedStepID)
    , m_onSelect(std::move(onSelect))
    , m_onPlay(std::move(onPlay))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(markerStripAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(QStringLiteral("editor.recordingTimeline"));
    setFixedHeight(int(Layout::height));

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new QVSymbolView(QStringLiteral("timeline.selection"), 12, QVColor::textSecondary, this));
    auto* title = new QVLabel(QVLocalized("recording.timeline"), QVFont::text(12, QFont::DemiBold), QVColor::text, this);
    title->setObjectName(QStringLiteral("editor.recordingTimeline.title"));
    header->addWidget(title);
    m_count = metaLabel(QStringLiteral("editor.recordingTimeline.count"), QVColor::textSecondary, this);
    header->addWidget(m_count);
    header->addStretch(1);
    m_time = metaLabel(QStringLiteral("editor.recordingTimeline.time"), QVColor::textSecondary, this);
    header->addWidget(m_time);
    m_play = new QVSymbolButton(QStringLiteral("play.fill"), QVLocalized("recording.playFromStep"),
                                {.symbolSize = 11, .color = QVColor::text, .frame = QSize(24, 24)}, this);
    m_play->setObjectName(QStringLiteral("editor.recordingTimeline.play"));
    m_play->setEnabled(bool(m_onPlay));
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        if (const auto index = selectedMarker(); index && m_onPlay)
            m_onPlay(m_timeline.markers[*index].recordingTime);
    });
    header->addWidget(m_play);

    m_strip = new TimelineMarkerStrip(*this);

    auto* scale = new QHBoxLayout;
    scale->setSpacing(0);
    scale->setContentsMargins(0, 0, 0, 0);
    m_start = metaLabel(QStringLiteral("editor.recordingTimeline.start"), QVColor::textMuted, this);
    m_middle = metaLabel(QStringLiteral("editor.recordingTimeline.middle"), QVColor::textMuted, this);
    m_end = metaLabel(QStringLiteral("editor.recordingTimeline.end"), QVColor::textMuted, this);
    scale->addWidget(m_start);
    scale->addStretch(1);
    scale->addWidget(m_middle);
    scale->addStretch(1);
    scale->addWidget(m_end);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(m_strip);
    layout->addLayout(scale);
    refresh();
}

void RecordingTimelineView::setContent(RecordingTimeline timeline, std::optional<QUuid> selectedStepID)
{
    m_timeline = std::move(timeline);
    m_selectedStepID = selectedStepID;
    refresh();
}

std::optional<std::size_t> RecordingTimelineView::selectedMarker() const
{
    return Layout::selectedMarker(m_timeline, m_selectedStepID);
}

void RecordingTimelineView::select(std::size_t markerIndex)
{
    if (markerIndex < m_timeline.markers.size() && m_onSelect)
        m_onSelect(m_timeline.markers[markerIndex].stepID);
}

void RecordingTimelineView::refresh()
{
    m_count->setText(QVLocalized("recording.timeline.count", qint64(m_timeline.markers.size())));
    const auto selected = selectedMarker();
    m_time->setVisible(selected.has_value());
    m_play->setVisible(selected.has_value());
    if (selected)
        m_time->setText(timeText(m_timeline.markers[*selected].recordingTime));
    m_start->setText(timeText(0));
    m_middle->setText(timeText(m_timeline.duration * 0.5));
    m_end->setText(timeText(m_timeline.duration));
    m_strip->update();
}

void RecordingTimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QVColor::card.resolve(this));
}

TimelineMarkerStrip::TimelineMarkerStrip(RecordingTimelineView& owner) : QWidget(&owner), m_owner(owner)
{
    setObjectName(QStringLiteral("editor.recordingTimeline.markers"));
    setAccessibleName(QVLocalized("recording.timeline"));
    setFixedHeight(int(Layout::stripHeight));
    setMouseTracking(true);
}

QRectF TimelineMarkerStrip::markerRect(std::size_t index) const
{
    return Layout::markerRect(width(), timeline().markers.at(index).position);
}

QString TimelineMarkerStrip::markerHelp(std::size_t index) const
{
    const RecordingTimelineMarker& marker = timeline().markers.at(index);
    return QVLocalized("recording.timeline.marker.help", marker.ordinal, marker.title, timeText(marker.recordingTime));
}

QString TimelineMarkerStrip::markerAccessibleName(std::size_t index) const
{
    const RecordingTimelineMarker& marker = timeline().markers.at(index);
    return QVLocalized("recording.timeline.marker.accessibility", marker.ordinal, marker.title);
}

bool TimelineMarkerStrip::isSelected(std::size_t index) const
{
    return m_owner.selectedStepID() && timeline().markers.at(index).stepID == *m_owner.selectedStepID();
}

bool TimelineMarkerStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = Layout::markerAt(timeline(), width(), help->pos()))
            QToolTip::showText(help->globalPos(), plainToolTip(markerHelp(*index)), this, markerRect(*index).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TimelineMarkerStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (const auto index = Layout::markerAt(timeline(), width(), event->position()))
        activate(*index);
    event->accept();
}

void TimelineMarkerStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = Layout::trackRect(width());
    painter.setBrush(QVColor::borderStrong.resolve(this));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // Plain bars: a long recording has hundreds of markers, repainted at every edit.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor skipped = QVColor::textMuted.resolve(this);
    skipped.setAlphaF(0.45f);
    const QColor included = QVColor::textSecondary.resolve(this);
    const auto& markers = timeline().markers;
    std::optional<QPointF> selectedCentre;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const RecordingTimelineMarker& marker = markers[i];
        const bool selected = isSelected(i);
        const QPointF centre(Layout::markerCentre(width(), marker.position), Layout::stripHeight / 2);
        const QSizeF bar = selected ? QSizeF(3, 28) : QSizeF(2, 20);
        painter.fillRect(QRectF(centre.x() - bar.width() / 2, centre.y() - bar.height() / 2, bar.width(), bar.height()),
                         marker.isSkipped ? skipped : included);
        if (selected && !selectedCentre)
            selectedCentre = centre;
    }
    if (selectedCentre) {
        // The dot of the selected step, 13 points above its marker's centre.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QVColor::accent.resolve(this));
        painter.setOpacity(markers[*m_owner.selectedMarker()].isSkipped ? 0.45 : 1);
        painter.drawEllipse(QPointF(selectedCentre->x(), selectedCentre->y() - 13), 4.5, 4.5);
    }
}

} // namespace qv
