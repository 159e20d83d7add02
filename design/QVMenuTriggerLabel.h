#pragma once

#include <QPushButton>

#include <optional>

class QPainter;

namespace qv {

// The control that opens a menu, drawn as its label: an optional leading symbol, the title, a
// flexible space and an up-and-down chevron, in the interface font at 12.5 points, at least 30
// points high; the width is the caller's. Give it its menu with QPushButton::setMenu. The title is
// plain text (an ampersand is no mnemonic).
class QVMenuTriggerLabel : public QPushButton {
    Q_OBJECT

public:
    explicit QVMenuTriggerLabel(const QString& title, std::optional<QString> systemImage = std::nullopt,
                                QWidget* parent = nullptr);

    // Hides QAbstractButton::setText, which would read an ampersand as a mnemonic.
    void setText(const QString& title);

    std::optional<QString> systemImage() const { return m_systemImage; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLabel(QPainter& painter);

    std::optional<QString> m_systemImage;
};

} // namespace qv
