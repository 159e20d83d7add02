#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QSize>

namespace qv {

// The part of a sheet between its head and its buttons. The sheet fits the screen it opens on: it
// is as high as its content where the screen has room for it, else as high as the screen's free
// area allows, and this body scrolls the rest, while the head and the buttons stay in view; it is
// kept within the screen when it shows. The body never takes the focus itself: it scrolls to the
// control that does.
class SheetBody final : public QScrollArea {
    Q_OBJECT

public:
    explicit SheetBody(QWidget* content, QWidget* parent = nullptr);

    // The whole content's height at the body's width.
    QSize sizeHint() const override;

    // Sizes `sheet`, whose width is fixed, to its content, within room(); call again whenever
    // its content changes.
    void fitSheet(QWidget& sheet);

    // The largest size a sheet may take on the screen it opens on (its owner's): that screen's free
    // area, less room for the window manager's title bar.
    static QSize room(const QWidget& sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_sheet;
};

} // namespace qv
