#pragma once

#include "RecordingTimeline.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace qv {

class QVLabel;
class TimelineMarkerStrip;

// The strip below the canvas of a session with a screen recording: a header with the number of
// markers and, for a selected step on the timeline, its time and a button that plays the
// recording from there; the painted markers of the captured steps along the recording's length
// (the selected one taller with a dot above it, skipped ones dimmed); and a scale of the start, the
// middle and the end. It keeps no state: clicks go out through `onSelect` and `onPlay`.
class RecordingTimelineView final : public QWidget {
    Q_OBJECT
public:
    RecordingTimelineView(RecordingTimeline timeline, std::optional<QUuid> selectedStepID,
                          std::function<void(const QUuid&)> onSelect, std::function<void(double)> onPlay,
                          QWidget* parent = nullptr);

    const RecordingTimeline& timeline() const { return m_timeline; }
    const std::optional<QUuid>& selectedStepID() const { return m_selectedStepID; }
    void setContent(RecordingTimeline timeline, std::optional<QUuid> selectedStepID);

    // The index of the highlighted marker, if any.
    std::optional<std::size_t> selectedMarker() const;
    TimelineMarkerStrip* strip() const { return m_strip; }
    QAbstractButton* playButton() const { return m_play; }

    void select(std::size_t markerIndex);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    RecordingTimeline m_timeline;
    std::optional<QUuid> m_selectedStepID;
    std::function<void(const QUuid&)> m_onSelect;
    std::function<void(double)> m_onPlay;
    QVLabel* m_count;
    QVLabel* m_time;
    QAbstractButton* m_play;
    TimelineMarkerStrip* m_strip;
    QVLabel* m_start;
    QVLabel* m_middle;
    QVLabel* m_end;
};

// The painted markers of a RecordingTimelineView; a click on a marker selects its step, and each
// marker is a button for screen readers, with its help tag as tool tip.
class TimelineMarkerStrip final : public QWidget {
    Q_OBJECT
public:
    explicit TimelineMarkerStrip(RecordingTimelineView& owner);

    const RecordingTimeline& timeline() const { return m_owner.timeline(); }
    QRectF markerRect(std::size_t index) const;
    QString markerHelp(std::size_t index) const;
    QString markerAccessibleName(std::size_t index) const;
    bool isSelected(std::size_t index) const;
    void activate(std::size_t index) { m_owner.select(index); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    RecordingTimelineView& m_owner;
};

} // namespace qv
