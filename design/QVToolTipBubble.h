#pragma once

#include <QString>

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace qv {

// What a tool-tip bubble says: a title, a sentence and, for a tool, its key.
struct QVToolTipContent {
    QString title{};
    QString description{};
    std::optional<QString> shortcut{}; // one capital letter

    bool operator==(const QVToolTipContent&) const = default;
};

// The dark bubble beside a button while the pointer rests on it: the title with the key in a small
// capsule, and a sentence below, 190 points wide. It comes and goes with a short fade and slide
// (QVMotion), lets clicks through to what lies under it, and is a tool tip to screen readers.
class QVToolTipBubble : public QWidget {
    Q_OBJECT
public:
    explicit QVToolTipBubble(QVToolTipContent content, QWidget* parent = nullptr);

    const QVToolTipContent& content() const { return m_content; }
    // Where the bubble stands once fully shown, in its parent's coordinates.
    void place(QPoint position);
    // Fades in or out; hidden once faded out.
    void setPresented(bool presented);
    bool isPresented() const { return m_presented; }

    static constexpr int bubbleWidth = 190;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setPresence(double presence);

    QVToolTipContent m_content;
    bool m_presented = false;
    double m_presence = 0; // 0 gone, 1 fully shown
    QPoint m_position;
    QVariantAnimation* m_animation;
};

} // namespace qv
