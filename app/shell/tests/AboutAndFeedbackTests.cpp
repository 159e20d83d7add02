#include "shell/AboutWindowController.h"
#include "shell/AppUpdateController.h"
#include "shell/FeedbackSupport.h"
#include "Gallery.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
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

    for (const bool hasMailProgram : {true, false}) {
        std::vector<QUrl> opened;
        FeedbackSupport::openComposer([&](const QUrl& url) {
            opened.push_back(url);
            return hasMailProgram || url.scheme() != "mailto";
        });
        EXPECT_EQ(opened.front(), composer);
        EXPECT_EQ(opened.size(), hasMailProgram ? 1u : 2u);
        if (!hasMailProgram) {
            EXPECT_EQ(opened.back(), FeedbackSupport::contactURL);
        }
    }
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
