#pragma once

#include "FileExportProgressState.h"
#include "SheetDialog.h"

#include <QPointer>

#include <functional>

class QHBoxLayout;
class QProgressBar;

namespace qv {

class QVSpinner;
class QVButton;
class QVLabel;
class QVSymbolView;

// The sheet that follows a file export: a spinner or a symbol, a title and a detail that tell how
// it goes, and the buttons that fit the moment: Cancel while writing; Reveal and Done after
// success; Cancel and Retry after a failure; none while cancelling. At the end the focus is on Done
// or Retry, which tell screen readers the outcome. 420 points wide. It shows its state and calls
// back; it changes nothing itself.
class FileExportProgressSheet final : public SheetDialog {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onReveal;
        std::function<void()> onRetry;
        std::function<void()> onCancel; // while exporting
        std::function<void()> onClose;  // Done after success, Cancel after a failure
    };

    static constexpr int sheetWidth = 420;

    FileExportProgressSheet(FileExportProgressState& state, Callbacks callbacks, QWidget* window);

    // Escape: cancels while exporting, closes after a failure, does nothing otherwise.
    void reject() override;

    QVLabel* titleLabel() const { return m_title; }
    QVLabel* detailLabel() const { return m_detail; }
    QProgressBar* progressBar() const { return m_progress; }
    // The buttons of the current phase, left to right.
    QList<QVButton*> buttons() const;

private:
    void showPhase();
    void showProgress();
    QVButton* addButton(const QString& title, bool primary, const std::function<void()>& action,
                        const QString& symbol = {});

    QPointer<FileExportProgressState> m_state;
    Callbacks m_callbacks;
    QVSpinner* m_spinner = nullptr;
    QVSymbolView* m_symbol = nullptr;
    QHBoxLayout* m_statusRow = nullptr;
    QVLabel* m_title = nullptr;
    QVLabel* m_detail = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_buttonRow = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
};

} // namespace qv
