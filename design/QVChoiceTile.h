#pragma once

#include "QVAbstractButton.h"
#include "QVColor.h"

namespace qv {

// One choice among several drawn side by side (export formats, layout presets, capture modes): a
// symbol and a title, optionally a second line, on a card face with a hairline border; the chosen
// one on the hover face with a stronger, wider border. The whole tile is clickable; it is
// checkable so that screen readers hear which one is chosen, and its owner sets that state (a
// click does not unchoose a chosen tile). Arrangements:
// - leading: symbol, then title over subtitle, with padding; corner radius 7;
// - centred: symbol and title centred on one line, in a narrow tile 34 points high; radius 7;
// - card: a large card (its owner gives the size): a large symbol at the top, a mark of the choice
//   at the top right, the title below and up to four lines of subtitle; radius 10.
class QVChoiceTile : public QVAbstractButton {
    Q_OBJECT

public:
    enum class Arrangement { leading, centred, card };

    struct Content {
        QString symbol;
        QString title;
        QString subtitle{}; // a second, smaller line (wrapped in a card); none when empty
        double titleSize = 12.5;
        Arrangement arrangement = Arrangement::leading;
        QVDynamicColor color = QVColor::text;
    };

    explicit QVChoiceTile(Content content, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;
    void nextCheckState() override {}

private:
    void paintCard(QPainter& painter, const QRectF& frame, bool chosen);

    Content m_content;
};

} // namespace qv
