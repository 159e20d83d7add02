#pragma once

#include <QWidget>

class QLineEdit;

namespace qv {

// A titled one-line text field for dialogs: the title above an input box 36 points high
// (QVColor::canvas face, QVColor::borderStrong outline). The input uses the interface font at 13
// points, or the fixed-width font at 11 points when `usesMonospacedFont`.
class QVDialogTextField : public QWidget {
    Q_OBJECT

public:
    explicit QVDialogTextField(const QString& title, bool usesMonospacedFont = false, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The input itself, for focus, validators and the like.
    QLineEdit* lineEdit() const { return m_edit; }

Q_SIGNALS:
    // At every change of the text, typed or set.
    void textChanged(const QString& text);

private:
    QLineEdit* m_edit;
};

} // namespace qv
