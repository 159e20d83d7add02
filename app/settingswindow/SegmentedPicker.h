#pragma once

#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace qv {

// A row of segments of which at most one is selected, the settings' picker for a few choices. The
// selected segment is a raised card face; none is selected while the value shown is not among
// the choices. Each segment is a checkable button named by its title.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    // -1: no segment selected.
    int currentIndex() const;
    // Shows a value; sends nothing.
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const;
    int count() const { return int(m_segments.size()); }

Q_SIGNALS:
    // The user chose a segment.
    void activated(int index);

private:
    QButtonGroup* m_group;
    std::vector<QAbstractButton*> m_segments;
};

} // namespace qv
