#pragma once

#include <QScrollArea>

namespace qv {

// A scrolled column of read-only content (an activity log) that is a Tab stop of its own, since
// only the keyboard's arrows and page keys scroll it when nothing inside takes the focus. It is a
// named document for screen readers and shows the focus mark in a thin margin around its content,
// where the content cannot cover it.
class QVScrollDocument final : public QScrollArea {
    Q_OBJECT
public:
    explicit QVScrollDocument(const QString& name, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace qv
