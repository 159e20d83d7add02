#pragma once

#include "QVColor.h"

#include <QAbstractButton>

namespace qv {

// One choice among several drawn side by side (the export sheet's formats and layout presets): a
// symbol and a title, optionally a second line, on a card face with a hairline border; the chosen
// one on the hover face with a stronger, wider border. Corner radius 7. The whole tile is
// clickable; it is checkable so that screen readers hear which one is chosen, and its owner sets
// that state (a click does not unchoose a chosen tile).
class ChoiceTile final : public QAbstractButton {
    Q_OBJECT
public:
    struct Content {
        QString symbol;
        QString title;
        QString subtitle{};  // a second, smaller line; none when empty
        double titleSize = 12.5;
        bool centred = false; // symbol and title centred on one line, else leading with padding
        QVDynamicColor color = QVColor::text;
    };

    explicit ChoiceTile(Content content, QWidget* parent = nullptr);
    const Content& content() const { return m_content; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Content m_content;
};

} // namespace qv
