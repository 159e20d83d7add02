#pragma once

#include "QVColor.h"

#include <QAbstractButton>

namespace qv {

// A borderless button that is only a symbol, centred in its frame, whose whole frame takes clicks.
// Its tool tip and accessible name are the label given.
class PlainSymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    PlainSymbolButton(const QString& symbol, double symbolSize, QVDynamicColor color, QSize frame, const QString& label,
                      QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_symbolSize;
    QVDynamicColor m_color;
    QSize m_frame;
};

} // namespace qv
