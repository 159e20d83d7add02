#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace qv {

// A row of segments of which exactly one is chosen, drawn as one rounded control. Each segment is
// a button named after its title, so screen readers and keyboards reach it.
class SegmentedControl final : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    // Chooses a segment without emitting `activated`.
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const { return m_segments.at(std::size_t(index)); }

    static constexpr int controlHeight = 24;

Q_SIGNALS:
    // The author chose a segment.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> m_segments;
    int m_current = 0;
};

} // namespace qv
