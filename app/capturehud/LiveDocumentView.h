#pragma once

#include "LiveDocumentContent.h"
#include "QVLabel.h"
#include "SessionStore.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace qv {

class QVElidingLabel;
class LiveStepRow;
class QVEmptyState;

// The guide while it is being captured: a header with the session's name, the number of kept
// steps, the planning state and the number of skipped steps; below it the kept steps in order,
// numbered, and a collapsible list of the skipped ones, each with an Include button. A new newest
// kept step scrolls the list until its row touches the bottom. Shows what it is given; the only
// action, including a skipped step, goes to `onInclude`.
class LiveDocumentView : public QWidget {
    Q_OBJECT

public:
    static constexpr int scrollMilliseconds = 180;

    LiveDocumentView(SessionStore store, std::function<void(const QUuid&)> onInclude, QWidget* parent = nullptr);

    void present(const std::optional<CaptureSession>& session, CaptureCoordinator::IntelligenceState intelligence);

    // The parts, for the tests.
    QVElidingLabel* titleLabel() const { return m_title; }
    QLabel* keptCountLabel() const { return m_keptCount; }
    QLabel* statusLabel() const { return m_status; }
    QString statusSymbol() const;
    // Empty when no step is skipped.
    QLabel* skippedLabel() const { return m_skipped; }
    QWidget* emptyState() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    const std::vector<LiveStepRow*>& keptRows() const { return m_keptRows; }
    const std::vector<LiveStepRow*>& skippedRows() const { return m_skippedRows; }
    QAbstractButton* disclosure() const { return m_disclosure; }
    bool showsSkipped() const;
    // Where the list is scrolling to (or stands when it does not scroll).
    int scrollTarget() const;

private:
    void updateRows(std::vector<LiveStepRow*>& rows, QVBoxLayout& layout, const std::vector<CaptureStep>& steps,
                    bool numbered);
    void scrollToBottomOf(const QUuid& stepID);

    SessionStore m_store;
    std::function<void(const QUuid&)> m_onInclude;
    std::optional<QUuid> m_sessionID;
    bool m_presented = false;
    std::optional<QUuid> m_latestKeptStepID;

    QVElidingLabel* m_title = nullptr;
    QVLabel* m_keptCount = nullptr;
    QVSymbolView* m_statusSymbol = nullptr;
    QVLabel* m_status = nullptr;
    QVLabel* m_separator = nullptr;
    QVLabel* m_skipped = nullptr;
    QStackedWidget* m_stack = nullptr;
    QVEmptyState* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_keptLayout = nullptr;
    QAbstractButton* m_disclosure = nullptr;
    QWidget* m_skippedList = nullptr;
    QVBoxLayout* m_skippedLayout = nullptr;
    std::vector<LiveStepRow*> m_keptRows;
    std::vector<LiveStepRow*> m_skippedRows;
    QVariantAnimation* m_scrollAnimation = nullptr;
};

} // namespace qv
