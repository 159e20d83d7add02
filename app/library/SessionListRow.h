#pragma once

#include "SessionItemView.h"

#include <vector>

class QHBoxLayout;

namespace qv {

class QVElidingLabel;
class QVLabel;
class QVSymbolView;
class QVTagBadge;

// A session as a row of the library's list, 76 points high: an 88 by 52 picture, the name (with a
// warning for an unfinished draft) over the capture mode and target and the first three tags, then
// the step count over the date of the last change, and the pin, always shown. The row's background
// marks the selection and, lighter, the pointer.
class SessionListRow : public SessionItemView {
    Q_OBJECT

public:
    static constexpr int height = 76;

    explicit SessionListRow(const SessionItemActions& actions, QWidget* parent = nullptr);

    QString extraTagText() const;
    QString dateText() const override;
    bool showsWarning() const;

protected:
    void itemChanged() override;
    void pictureChanged() override;
    void hoverChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Thumbnail;

    Thumbnail* m_thumbnail;
    QVElidingLabel* m_name;
    QVSymbolView* m_warning;
    QVLabel* m_modeAndTarget;
    QHBoxLayout* m_metaLine;
    QVLabel* m_extraTags;
    QVLabel* m_stepCount;
    QVLabel* m_date;
};

} // namespace qv
