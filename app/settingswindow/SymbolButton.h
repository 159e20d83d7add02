#pragma once

#include "QVColor.h"

#include <QAbstractButton>

namespace qv {

// A plain button that is only a symbol in a colour; its accessible name and tool tip say what it
// does.
class SymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    SymbolButton(const QString& symbol, double size, QVDynamicColor color, const QString& accessibleName,
                 QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
    QVDynamicColor m_color;
};

} // namespace qv
