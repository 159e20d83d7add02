#pragma once

#include "ChangeReview.h"
#include "SheetDialog.h"

#include <functional>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class QVButton;
class QVLabel;
class QVSymbolButton;

// The change-review sheet: every change of a regenerated document, to be accepted one by one or
// all at once, applied, undone and closed. It edits nothing itself; its owner applies, undoes and
// closes it through the actions. 760 × 620 points.
class ChangeReviewSheet final : public SheetDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCancel;
        std::function<void(const QSet<DocumentChangeID>&)> onApply;
        std::function<void()> onUndo;
        std::function<void()> onDone;
    };

    static constexpr QSize sheetSize{760, 620};
    // Rows are made as they are scrolled to, this many at a time.
    static constexpr int rowsPerBatch = 40;

    ChangeReviewSheet(DocumentChangeSet changeSet, Actions actions, QWidget* window);

    const ChangeReview& review() const { return m_review; }

    // The footer's buttons (hidden when the state does not offer them).
    QVButton* cancelButton() const { return m_cancel; }
    QVButton* acceptAllButton() const { return m_acceptAll; }
    QVButton* applyButton() const { return m_apply; }
    QVButton* undoButton() const { return m_undo; }
    QVButton* doneButton() const { return m_done; }
    // The accept toggle of a change; none until its row is made.
    QAbstractButton* toggleButton(const DocumentChangeID& id) const;
    int madeRowCount() const { return int(m_rows.size()); }

public Q_SLOTS:
    // Escape: Cancel while reviewing changes; nothing otherwise.
    void reject() override;

private:
    struct Row {
        DocumentChangeID id;
        QVSymbolButton* toggle;
    };

    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildFooter();
    void makeMoreRows();
    void refresh();

    ChangeReview m_review;
    Actions m_actions;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowColumn = nullptr;
    std::vector<Row> m_rows;
    QVButton* m_cancel = nullptr;
    QVButton* m_acceptAll = nullptr;
    QVButton* m_apply = nullptr;
    QVButton* m_undo = nullptr;
    QVButton* m_done = nullptr;
};

} // namespace qv
