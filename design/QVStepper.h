#pragma once

#include <QWidget>

class QAbstractButton;

namespace qv {

// A pair of small buttons, minus and plus, drawn as one rounded control 44 × 20 points. Each click
// (repeated while held) reports its direction (-1 or +1); a direction that cannot go further is
// disabled by the owner. Each half is a button named by the caller.
class QVStepper : public QWidget {
    Q_OBJECT

public:
    QVStepper(const QString& decreaseName, const QString& increaseName, QWidget* parent = nullptr);

    QAbstractButton* decreaseButton() const { return m_decrease; }
    QAbstractButton* increaseButton() const { return m_increase; }
    void setCanStep(bool canDecrease, bool canIncrease);

Q_SIGNALS:
    void stepped(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* m_decrease;
    QAbstractButton* m_increase;
};

} // namespace qv
