#include "SessionTextPrompt.h"

#include "QVDesignSystem.h"
#include "QVLocalized.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

SessionTextPrompt::SessionTextPrompt(const Texts& texts, const QString& text,
                                     std::function<void(const QString&)> confirmed, QWidget* parent)
    : QDialog(parent)
    , m_field(new QVDialogTextField(texts.placeholder))
    , m_confirm(new QVButton(texts.confirm, QVPrimaryButtonStyle{.height = QVControlSize::dialogButtonHeight}))
    , m_cancel(new QVButton(QVLocalized(QStringLiteral("common.cancel")),
                            QVSecondaryButtonStyle{.height = QVControlSize::dialogButtonHeight}))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(texts.title);
    setMinimumWidth(360);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(int(QVSpace::s3));
    auto* title = new QVLabel(texts.title, QVFont::sheetTitle(), QVColor::text);
    column->addWidget(title);
    if (!texts.message.isEmpty()) {
        auto* message = new QVLabel(texts.message, QVFont::meta(), QVColor::textSecondary);
        message->setWordWrap(true);
        column->addWidget(message);
    }
    m_field->setText(text);
    m_field->lineEdit()->setPlaceholderText(texts.placeholder);
    m_field->lineEdit()->selectAll();
    column->addWidget(m_field);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(int(QVSpace::s2));
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    m_confirm->setDefault(true);
    m_field->lineEdit()->setFocus();

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this, confirmed = std::move(confirmed)] {
        const QString typed = m_field->text();
        accept();
        if (confirmed)
            confirmed(typed);
    });
}

} // namespace qv
