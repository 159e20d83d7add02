#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

class QVButton;

// What an empty-state placeholder shows. A button appears only when both its title and its action
// are given; the row of buttons appears when either title is given (so a title without an action
// leaves an empty row).
struct QVEmptyStateContent {
    QString systemImage = {};
    QString title = {};
    QString message = {};
    std::optional<QString> actionTitle = std::nullopt;
    std::function<void()> action = {};
    std::optional<QString> secondaryActionTitle = std::nullopt;
    std::function<void()> secondaryAction = {};
};

// A placeholder centred in the space it is given: a large muted symbol, a title, a message (centred
// lines, at most 300 points wide) and up to two buttons (primary, then secondary). Texts are shown
// as plain text.
class QVEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit QVEmptyState(QVEmptyStateContent content, QWidget* parent = nullptr);

    // The row of buttons (nullptr when neither title is given) and its buttons (nullptr when absent).
    QWidget* buttonRow() const { return m_buttonRow; }
    QVButton* primaryButton() const { return m_primary; }
    QVButton* secondaryButton() const { return m_secondary; }

private:
    QWidget* m_buttonRow = nullptr;
    QVButton* m_primary = nullptr;
    QVButton* m_secondary = nullptr;
};

} // namespace qv
