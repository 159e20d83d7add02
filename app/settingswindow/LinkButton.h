#pragma once

#include <QAbstractButton>

namespace qv {

// A button drawn as a link: its text in the action colour, underlined under the pointer, in the
// font it is given (the metadata font by default).
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};

} // namespace qv
