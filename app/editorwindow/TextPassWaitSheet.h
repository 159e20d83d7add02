#pragma once

#include "SheetDialog.h"
#include "shell/EditorWindow.h"

#include <functional>

class QProgressBar;

namespace qv {

class QVButton;
class QVLabel;

// Shown while an export or a share waits for the work after the capture to have read the guide's
// pictures for sensitive text: a spinner, a title, a detail, how far the reading got and Cancel
// (also Escape), which gives up the export and leaves the reading to go on. 420 points wide. Its
// owner closes it when the reading has ended.
class TextPassWaitSheet final : public SheetDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 420;

    TextPassWaitSheet(TextPassProgress progress, std::function<void()> onCancel, QWidget* window);

    void reject() override;
    void setProgress(TextPassProgress progress);

    QVLabel* titleLabel() const { return m_title; }
    QProgressBar* progressBar() const { return m_progress; }
    QVButton* cancelButton() const { return m_cancel; }

private:
    std::function<void()> m_onCancel;
    QVLabel* m_title = nullptr;
    QProgressBar* m_progress = nullptr;
    QVButton* m_cancel = nullptr;
};

} // namespace qv
