#pragma once

#include "QVColor.h"

#include <QWidget>

namespace qv {

// A line QVBorder::hairline (0.5 points) thick in a colour, as long as it is offered: across, or
// upright between two columns.
class QVDivider : public QWidget {
    Q_OBJECT

public:
    explicit QVDivider(QVDynamicColor color, QWidget* parent = nullptr);
    QVDivider(QVDynamicColor color, Qt::Orientation orientation, QWidget* parent = nullptr);

    QVDynamicColor color() const { return m_color; }
    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVDynamicColor m_color;
    Qt::Orientation m_orientation;
};

} // namespace qv
