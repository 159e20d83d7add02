#pragma once

#include <QScrollArea>

class QAbstractScrollArea;
class QKeyEvent;

namespace qv {

// A scrolled column of read-only content (an activity log) that is a Tab stop of its own, since
// only the keyboard's arrows, page keys, Home and End scroll it when nothing inside takes the
// focus. It is a named document for screen readers and shows the focus mark in a thin margin
// around its content, where the content cannot cover it. Scrolled views of another kind that are
// documents too (the preview's pages) are made so by the static functions.
class QVScrollDocument final : public QScrollArea {
    Q_OBJECT
public:
    explicit QVScrollDocument(const QString& name, QWidget* parent = nullptr);

    // Names `area` and makes it a document for screen readers.
    static void present(QAbstractScrollArea& area, const QString& name);
    static bool isPresented(const QObject& object);
    // The viewport margins that keep room for the mark.
    static QMargins markRoom();
    // The mark around the viewport, while `area` shows it; called from the area's own paint event
    // (its frame), not the viewport's.
    static void paintMark(QAbstractScrollArea& area);
    // Scrolls `area` by a key that reads on (the page keys, Up, Down, Home, End, without modifiers);
    // false for any other key.
    static bool scrollByKey(QAbstractScrollArea& area, const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qv
