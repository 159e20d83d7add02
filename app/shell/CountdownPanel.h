#pragma once

#include <QWidget>

namespace qv {

// The small dark card in the middle of the screen that counts down the seconds
// before a capture starts. It floats above other windows on every desktop and
// never takes the keyboard focus from the window the capture is about to
// record.
class CountdownPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{220, 92};

    explicit CountdownPanel(int remaining);

    int remaining() const { return m_remaining; }
    void setRemaining(int remaining);
    // Centres the panel on the available area of the screen that holds the active
    // window (else the primary screen); without a screen it stays where it is.
    void positionCentered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_remaining;
};

} // namespace qv
