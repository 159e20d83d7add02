#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

namespace qv {

class QVAbstractButton;

// Buttons that make one exclusive choice, as the desktop's radio buttons: screen readers hear each
// as a radio button (checked while chosen); the group is one Tab stop, on the chosen button (else
// the first usable one); the arrow keys move the focus to the next or previous usable button and
// click it, so that the choice follows. What a click chooses stays the owner's business.
class QVRadioGroup : public QObject {
    Q_OBJECT

public:
    explicit QVRadioGroup(QObject* parent);

    // In the order the arrows go.
    void add(QVAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the Tab stop to the chosen button.
    void followChoice();
    void step(QVAbstractButton* from, int direction);

    std::vector<QPointer<QVAbstractButton>> m_buttons;
};

} // namespace qv
