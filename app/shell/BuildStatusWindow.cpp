#include "BuildStatusWindow.h"

#include "QVLocalized.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

BuildStatusWindow::BuildStatusWindow(std::function<void()> quit)
    : m_quit(std::move(quit))
{
    setWindowTitle(QStringLiteral("Quillora"));
    setObjectName(QStringLiteral("buildStatusWindow"));
    auto* title = new QLabel(QVLocalized(QStringLiteral("shell.buildStatus.title")));
    title->setObjectName(QStringLiteral("buildStatusTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* message = new QLabel(QVLocalized(QStringLiteral("shell.buildStatus.message")));
    message->setObjectName(QStringLiteral("buildStatusMessage"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {title, message})
        label->setTextFormat(Qt::PlainText);
    auto* quitButton = new QPushButton(QVLocalized(QStringLiteral("shell.buildStatus.quit")));
    quitButton->setObjectName(QStringLiteral("quitButton"));
    quitButton->setDefault(true);
    quitButton->setAutoDefault(true);
    connect(quitButton, &QPushButton::clicked, this, [this] { m_quit(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(quitButton, 0, Qt::AlignRight);
    setFixedWidth(520);
}

void BuildStatusWindow::show()
{
    QWidget::show();
    raise();
    activateWindow();
}

void BuildStatusWindow::show(OnboardingPage)
{
    show();
}

void BuildStatusWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_quit();
}

} // namespace qv
