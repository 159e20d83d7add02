#include "shell/AboutWindowController.h"
#include "shell/AppUpdateController.h"
#include "shell/FeedbackSupport.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace qv;

TEST(AboutWindowTest, OneWindowWhileOpenAFreshOneAfterItsCloseAndLinksLeaveItOpen)
{
    std::vector<QUrl> opened;
    AboutWindowController about([&](const QUrl& url) { opened.push_back(url); });
    EXPECT_EQ(about.window(), nullptr);
    about.show();
    AboutWindow* first = about.window();
    ASSERT_NE(first, nullptr);
    about.show();
    EXPECT_EQ(about.window(), first) << "brought forward, not made again";
    EXPECT_EQ(first->size(), AboutWindow::contentSize);
    EXPECT_EQ(first->findChild<QLabel*>("aboutVersion")->text(),
              QVLocalized("about.versionBuild", AboutWindow::version(), AboutWindow::build()));
    test::renderToGallery(*first, first->size(), QStringLiteral("about-window"));

    const QList<AboutLinkRow*> rows = first->findChildren<AboutLinkRow*>();
    ASSERT_EQ(rows.size(), 3);
    QTest::mouseMove(rows[0]);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(rows[0], &enter);
    EXPECT_TRUE(rows[0]->isHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows[0], &leave);
    EXPECT_FALSE(rows[0]->isHovering());
    for (AboutLinkRow* row : rows)
        QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<QUrl>{AboutWindow::websiteURL, AboutWindow::privacyURL, AboutWindow::termsURL}));
    EXPECT_TRUE(first->isVisible());

    QTest::mouseClick(first->findChild<QAbstractButton*>("aboutCloseButton"), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return about.window() == nullptr; })) << "let go once closed";
    about.show();
    EXPECT_NE(about.window(), nullptr);
    EXPECT_TRUE(about.window()->isVisible());
}

TEST(AboutWindowTest, EveryControlIsNamedAndReachedFromTheKeyboard)
{
    AboutWindowController about([](const QUrl&) {});
    about.show();
    const test::KeyboardWalk walk = test::walkKeyboard(*about.window());
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
}

TEST(AboutWindowTest, EscapeAndCtrlWCloseIt)
{
    AboutWindowController about([](const QUrl&) {});
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        about.show();
        ASSERT_NE(about.window(), nullptr);
        test::pressKey(*about.window(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(test::waitUntil([&] { return about.window() == nullptr; })) << QKeySequence(key).toString().toStdString();
    }
}

TEST(AboutWindowTest, VersionTextsReadADashWhenTheBuildDoesNotSay)
{
    const QString kept = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(AboutWindow::version(), "-");
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
    EXPECT_EQ(AboutWindow::version(), "1.4.2");
    QCoreApplication::setApplicationVersion(kept);
}

TEST(FeedbackSupportTest, TheMessageNamesVersionBuildAndSystemAndFallsBackToTheContactPage)
{
    const QString kept = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    const QString body = FeedbackSupport::messageBody();
    QCoreApplication::setApplicationVersion(kept);
    EXPECT_TRUE(body.contains("unknown")) << body.toStdString();
    EXPECT_TRUE(body.contains(QSysInfo::kernelVersion())) << body.toStdString();

    const QUrl composer = FeedbackSupport::composerURL();
    EXPECT_EQ(composer.scheme(), "mailto");
    EXPECT_EQ(composer.path(), FeedbackSupport::supportAddress);
    const QUrlQuery query(composer);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), QVLocalized("feedback.email.subject"));
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), FeedbackSupport::messageBody())
        << "line breaks and ampersands survive the address";

    // The desktop's opener starts xdg-open for any address, so only the desktop's defaults tell
    // whether a mail program is there; one that cannot be started also leads to the contact page.
    const struct {
        bool hasMailProgram;
        bool mailProgramStarts;
        std::vector<QUrl> opened;
    } cases[] = {
        {true, true, {composer}},
        {false, true, {FeedbackSupport::contactURL}},
        {true, false, {composer, FeedbackSupport::contactURL}},
    };
    for (const auto& c : cases) {
        std::vector<QUrl> opened;
        FeedbackSupport::openComposer(
            [&](const QUrl& url) {
                opened.push_back(url);
                return c.mailProgramStarts || url.scheme() != "mailto";
            },
            [&] { return c.hasMailProgram; });
        EXPECT_EQ(opened, c.opened) << c.hasMailProgram << c.mailProgramStarts;
    }
}

TEST(FeedbackSupportTest, AMailProgramIsOneTheDesktopNamesForEMailAddresses)
{
    const QTemporaryDir desktop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), desktop.filePath("config"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), desktop.filePath("system-config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), desktop.filePath("data"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), desktop.filePath("system-data"));
    // xdg-mime is a shell script: on a busy machine it may take longer than a menu command waits.
    constexpr std::chrono::minutes patient(1);
    EXPECT_FALSE(FeedbackSupport::hasMailProgram(environment, patient));

    QDir().mkpath(desktop.filePath("data/applications"));
    test::writeAll(desktop.filePath("data/applications/mail.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail %u\nMimeType=x-scheme-handler/mailto;\n");
    EXPECT_TRUE(FeedbackSupport::hasMailProgram(environment, patient));
}

TEST(AppUpdateControllerTest, TheCheckSaysThePackageManagerUpdatesTheProgram)
{
    QWidget owner;
    owner.show();
    AppUpdateController updates;
    updates.checkForUpdates(&owner);
    auto* notice = owner.findChild<QMessageBox*>("updatesNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible()) << "shown without blocking";
    EXPECT_EQ(notice->text(), QVLocalized("updates.packageManager"));
    notice->accept();
}
