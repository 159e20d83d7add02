#include "BuildStatusWindow.h"

#include "QVLocalized.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

BuildStatusWindow::BuildStatusWindow(std::function<void()> quit)
    : m_quit(std::move(quit))
{
    setWindowTitle(QStringLiteral("Quillora"));
    setObjectName(QStringLiteral("buildStatusWindow"));
    auto* title = new QVLabel(QVLocalized(QStringLiteral("shell.buildStatus.title")), QVFont::paneTitle(), QVColor::text);
    title->setObjectName(QStringLiteral("buildStatusTitle"));
    auto* message = new QVLabel(QVLocalized(QStringLiteral("shell.buildStatus.message")), QVFont::nav(),
                                QVColor::textSecondary);
    message->setObjectName(QStringLiteral("buildStatusMessage"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* checks = new QVLabel(QVLocalized(QStringLiteral("shell.buildStatus.checks")), QVFont::nav(),
                               QVColor::textSecondary);
    checks->setWordWrap(true);
    auto* commands = new QVLabel(QStringLiteral("quillora --recording-soak\nquillora --recording-validate"),
                                 QVFont::monospaced(12.5), QVColor::text);
    commands->setObjectName(QStringLiteral("buildStatusCommands"));
    commands->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* quitButton = new QVButton(QVLocalized(QStringLiteral("shell.buildStatus.quit")),
                                    QVPrimaryButtonStyle{.height = QVControlSize::dialogButtonHeight});
    quitButton->setObjectName(QStringLiteral("quitButton"));
    connect(quitButton, &QAbstractButton::clicked, this, [this] { m_quit(); });
    // Return and Escape quit as well: the window holds nothing else to act on.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape)})
        connect(new QShortcut(key, this), &QShortcut::activated, quitButton, &QAbstractButton::click);

    auto* layout = new QVBoxLayout(this);
    const int margin = int(QVSpace::s6);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(int(QVSpace::s3));
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(checks);
    layout->addWidget(commands);
    layout->addSpacing(int(QVSpace::s2));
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
