#pragma once

#include "QVColor.h"

#include <QWidget>

namespace qv {

// A line QVBorder::hairline (0.5 points) high in a colour, as wide as it is offered.
class QVDivider : public QWidget {
    Q_OBJECT

public:
    explicit QVDivider(QVDynamicColor color, QWidget* parent = nullptr);

    QVDynamicColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVDynamicColor m_color;
};

} // namespace qv
