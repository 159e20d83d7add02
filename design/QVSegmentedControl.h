#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace qv {

// A row of segments of which at most one is chosen, drawn as one rounded control 24 points high:
// a well-coloured track on which the chosen segment is a raised card face. None is chosen while the
// value shown is not among the choices. Each segment is a radio button to screen readers, named by
// its title (or, for a segment showing only a symbol, by its label, which is also its tool tip);
// the control itself is a group, named by the caller. It is one Tab stop, on the chosen segment
// (QVRadioGroup); the arrow keys choose the neighbouring one; Space chooses the focused one.
//
//     auto* quality = new QVSegmentedControl({tr("Standard"), tr("High")});
//     connect(quality, &QVSegmentedControl::activated, this, &Sheet::chooseQuality);
class QVSegmentedControl : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        QString title;
        QString symbol{}; // before the title, or alone when there is no title
        QString label{};  // the name of a segment without a title, and its tool tip
    };

    explicit QVSegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
    explicit QVSegmentedControl(const std::vector<Segment>& segments, QWidget* parent = nullptr);

    // -1 when none is chosen.
    int currentIndex() const { return m_current; }
    // Shows a choice (-1 or an index out of range: none) without emitting `activated`.
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const { return m_segments.at(std::size_t(index)); }
    int count() const { return int(m_segments.size()); }

    static constexpr int controlHeight = 24;

Q_SIGNALS:
    // The user chose a segment (also the one already chosen).
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(int index);

    std::vector<QAbstractButton*> m_segments;
    int m_current = -1;
};

} // namespace qv
