#pragma once

#include <QPdfView>

namespace qv {

// The preview's pages: a Tab stop of their own, since the keyboard scrolls them (arrows, the page
// keys); they show the focus mark along their edge and are a named document for screen readers.
class PreviewPages final : public QPdfView {
    Q_OBJECT
public:
    explicit PreviewPages(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace qv
