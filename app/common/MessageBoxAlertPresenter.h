#pragma once

#include "EditorAlert.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace qv {

// The alerts of an editor window as message boxes: window-modal on the window of the moment
// (application-modal while it has none), opened without waiting, every text plain text.
class MessageBoxAlertPresenter final : public EditorAlertPresenter {
public:
    explicit MessageBoxAlertPresenter(std::function<QWidget*()> window);

    void present(const EditorAlert& alert, Answer answer) override;

    // The message box of an alert, not yet shown; `answer` runs once it has closed.
    static QMessageBox* makeMessageBox(const EditorAlert& alert, QWidget* parent, Answer answer);

private:
    std::function<QWidget*()> m_window;
};

} // namespace qv
