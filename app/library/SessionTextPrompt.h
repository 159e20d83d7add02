#pragma once

#include <QDialog>

#include <functional>

namespace qv {

class QVButton;
class QVDialogTextField;

// The small dialog of the rename and add-tag commands: a title, an optional hint, one text field
// and two buttons. It is window-modal on the window of `parent` and deletes itself when closed;
// confirming hands the field's text, exactly as typed, to `confirmed`.
class SessionTextPrompt : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title{};
        QString message{}; // none when empty
        QString placeholder{};
        QString confirm{};
    };

    SessionTextPrompt(const Texts& texts, const QString& text, std::function<void(const QString&)> confirmed,
                      QWidget* parent);

    QVDialogTextField* field() const { return m_field; }
    QVButton* confirmButton() const { return m_confirm; }
    QVButton* cancelButton() const { return m_cancel; }

private:
    QVDialogTextField* m_field;
    QVButton* m_confirm;
    QVButton* m_cancel;
};

} // namespace qv
