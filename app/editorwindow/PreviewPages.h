#pragma once

#include <QPdfView>

namespace qv {

// The preview's pages: a Tab stop of their own, since the keyboard scrolls them (arrows, the page
// keys, Home, End); a named document for screen readers with the focus mark around the pages.
class PreviewPages final : public QPdfView {
    Q_OBJECT
public:
    explicit PreviewPages(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qv
