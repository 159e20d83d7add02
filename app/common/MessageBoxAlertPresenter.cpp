#include "MessageBoxAlertPresenter.h"

#include "OwnWindowTracking.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

MessageBoxAlertPresenter::MessageBoxAlertPresenter(std::function<QWidget*()> window) : m_window(std::move(window)) {}

void MessageBoxAlertPresenter::present(const EditorAlert& alert, Answer answer)
{
    QWidget* window = m_window ? m_window() : nullptr;
    makeMessageBox(alert, window, std::move(answer))->open();
}

QMessageBox* MessageBoxAlertPresenter::makeMessageBox(const EditorAlert& alert, QWidget* parent, Answer answer)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(alert.style == EditorAlert::Style::critical ? QMessageBox::Critical : QMessageBox::Information);
    // Names and error texts come from outside: never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.message);
    box->setInformativeText(alert.detail);
    if (auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        detail->setTextFormat(Qt::PlainText);
    box->setAccessibleName(alert.message);

    std::vector<QAbstractButton*> buttons;
    QAbstractButton* cancel = nullptr;
    for (const EditorAlert::Button& button : alert.buttons) {
        const QMessageBox::ButtonRole role = button.role == EditorAlert::ButtonRole::cancel ? QMessageBox::RejectRole
            : button.role == EditorAlert::ButtonRole::destructive                           ? QMessageBox::DestructiveRole
                                                                                            : QMessageBox::AcceptRole;
        QPushButton* made = box->addButton(button.title, role);
        made->setAccessibleName(button.title);
        buttons.push_back(made);
        if (button.role == EditorAlert::ButtonRole::cancel && !cancel)
            cancel = made;
    }
    if (!buttons.empty())
        box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    // Escape presses the cancel button, or the only button there is.
    if (cancel)
        box->setEscapeButton(cancel);
    else if (buttons.size() == 1)
        box->setEscapeButton(buttons.front());

    trackAsOwnWindow(box);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answer = std::move(answer)] {
        const auto pressed = std::find(buttons.begin(), buttons.end(), box->clickedButton());
        if (pressed != buttons.end() && answer)
            answer(std::size_t(pressed - buttons.begin()));
    });
    return box;
}

} // namespace qv
