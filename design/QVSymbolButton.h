#pragma once

#include "QVAbstractButton.h"
#include "QVColor.h"

#include <QMenu>
#include <QPointer>

namespace qv {

class QVFocusRing;

// A button that shows a symbol (QVSymbol), alone or before a short title, centred in its frame;
// the whole frame takes clicks. Its label is its tool tip and what screen readers call it (a
// button with a title is called by its title unless given another name). Its face, by style:
// - plain: the symbol only; it brightens under the pointer and dims while pressed;
// - square: a rounded square in QVColor::hover under the pointer, while pressed, checked
//   (a chosen tool) or highlighted by its owner (the row it belongs to is under the pointer);
// - circle: a round card face with an outline (a button over a picture), its focus mark outside it
//   (QVFocusRing);
// - overlay: a faint white face for the dark capture panels, stronger while pressed.
// A button given a menu opens it below itself when clicked.
class QVSymbolButton : public QVAbstractButton {
    Q_OBJECT

public:
    enum class Face { plain, square, circle, overlay };

    struct Look {
        double symbolSize = 13;
        QVDynamicColor color = QVColor::text;
        Face face = Face::plain;
        QSize frame = QSize(); // none: as large as the symbol (and title) need
    };

    QVSymbolButton(const QString& symbol, const QString& label, Look look, QWidget* parent = nullptr);
    ~QVSymbolButton() override;

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    // The tool tip, and the accessible name of a button without a title.
    void setLabel(const QString& label);
    // A title after the symbol (toolbar buttons); empty for none.
    QString title() const { return text(); }
    void setTitle(const QString& title);
    const Look& look() const { return m_look; }
    void setColor(QVDynamicColor color);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu);

    QSize sizeHint() const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QColor circleFace(bool pressed, bool hovered) const;

    QString m_symbol;
    Look m_look;
    bool m_highlighted = false;
    QPointer<QMenu> m_menu;
    QPointer<QVFocusRing> m_focusRing; // a round face's, made at the first focus
};

} // namespace qv
