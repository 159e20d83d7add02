#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace qv {

// An alert of an editor window: a message, its detail and its buttons, the first of them the
// default (Return).
struct EditorAlert {
    enum class Style { informational, critical };
    // The cancel button answers Escape; a destructive one is set apart from the others.
    enum class ButtonRole { accept, cancel, destructive };
    struct Button {
        QString title;
        ButtonRole role = ButtonRole::accept;
        bool operator==(const Button&) const = default;
    };

    Style style = Style::informational;
    QString message;
    QString detail;
    std::vector<Button> buttons;

    bool operator==(const EditorAlert&) const = default;
};

// Shows the alerts of one editor window on that window, window-modal, and returns at once. The
// answer is the index of the button the author pressed; it never comes once the window is gone.
class EditorAlertPresenter {
public:
    using Answer = std::function<void(std::size_t button)>;

    virtual ~EditorAlertPresenter() = default;
    virtual void present(const EditorAlert& alert, Answer answer) = 0;
};

} // namespace qv
