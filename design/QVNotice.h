#pragma once

#include <QWidget>

#include <functional>

namespace qv {

class QVButton;
class QVLabel;

// A notice bar on a QVColor::accentSoft face (radius 10): a symbol in QVColor::accentText, a title
// over a message, and a secondary button on the right that calls `action`. Texts are shown as plain
// text.
class QVNotice : public QWidget {
    Q_OBJECT

public:
    QVNotice(const QString& systemImage, const QString& title, const QString& message, const QString& actionTitle,
             std::function<void()> action, QWidget* parent = nullptr);

    QVButton* actionButton() const { return m_button; }
    void setMessage(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVButton* m_button;
    QVLabel* m_message;
};

} // namespace qv
