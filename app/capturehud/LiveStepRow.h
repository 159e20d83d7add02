#pragma once

#include "CaptureStep.h"
#include "QVLabel.h"
#include "SessionStore.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace qv {

class LiveStepThumbnail;

// One step of the live document: its picture, then its number (a kept step) or a crossed-out eye
// (a skipped step, drawn faded, with an Include button), its title, caption, the application acted
// on and the reason planning gave. Texts from outside are shown as plain text.
class LiveStepRow final : public QWidget {
    Q_OBJECT

public:
    // `number` is the position among the kept steps, none for a skipped step.
    LiveStepRow(std::optional<QUuid> sessionID, const CaptureStep& step, std::optional<int> number, SessionStore store,
                std::function<void(const QUuid&)> onInclude, QWidget* parent = nullptr);

    QUuid stepID() const { return m_stepID; }
    bool isSkippedRow() const { return m_includeButton != nullptr; }
    // The step as published now, at its (kept) position; the picture loads again only when
    // something that changes it changed.
    void setContent(const CaptureStep& step, std::optional<int> number);
    // The indented line under every row but the last.
    void setShowsDivider(bool shows);

    LiveStepThumbnail* thumbnail() const { return m_thumbnail; }
    QLabel* badge() const { return m_badge; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* captionLabel() const { return m_caption; }
    QLabel* appNameLabel() const { return m_appName; }
    QLabel* reasonLabel() const { return m_reason; }
    // The symbol of the reason line ("person.fill" or "sparkles").
    QString reasonSymbol() const;
    // None on a kept row.
    QAbstractButton* includeButton() const { return m_includeButton; }

private:
    QUuid m_stepID;
    LiveStepThumbnail* m_thumbnail = nullptr;
    QLabel* m_badge = nullptr;
    QVLabel* m_title = nullptr;
    QVLabel* m_caption = nullptr;
    QVLabel* m_appName = nullptr;
    QWidget* m_reasonRow = nullptr;
    QVSymbolView* m_reasonSymbol = nullptr;
    QVLabel* m_reason = nullptr;
    QAbstractButton* m_includeButton = nullptr;
    QWidget* m_divider = nullptr;
};

} // namespace qv
