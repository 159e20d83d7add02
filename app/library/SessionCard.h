#pragma once

#include "SessionItemView.h"

#include <vector>

namespace qv {

class QVElidingLabel;
class QVChip;
class QVLabel;
class QVTagBadge;

// A session as a card of the library's grid, 187 points high and as wide as its column: the first
// screenshot (118 points high, filled and cut to the card) with the step-count and unfinished chips
// over it, then the name, the capture mode and target with the creation date, and the first two
// tags. A border marks the selection (and, thinner, the pointer); the pin shows on a pinned card
// and while the pointer is over it.
class SessionCard : public SessionItemView {
    Q_OBJECT

public:
    static constexpr int height = 187;
    static constexpr int thumbnailHeight = 118;

    explicit SessionCard(const SessionItemActions& actions, QWidget* parent = nullptr);

    // For tests and the gallery: what the card shows now.
    QVChip* stepCountChip() const { return m_stepCount; }
    QVChip* unfinishedChip() const { return m_unfinished; }
    QString extraTagText() const;
    QString dateText() const override;

protected:
    void itemChanged() override;
    void pictureChanged() override;
    void hoverChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Content;
    class Border;

    void layoutChildren();

    Content* m_content;
    Border* m_border;
    QVChip* m_stepCount = nullptr;
    QVChip* m_unfinished = nullptr;
    QVElidingLabel* m_name;
    QVElidingLabel* m_modeAndTarget;
    QVLabel* m_date;
    QVLabel* m_extraTags;
};

} // namespace qv
