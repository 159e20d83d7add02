// The first-run wizard: the walk through its pages, the finish that happens once per window, the
// permission rows over a permission system the test answers for, the mode cards, the relaunch and
// the gallery of its five pages.
#include "FakePermissionSystem.h"
#include "AppSettings.h"
#include "CutTexts.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVLocalization.h"
#include "TestEnvironment.h"
#include "PermissionsService.h"
#include "PreferenceStore.h"
#include "QVButton.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "TestEnvironment.h"
#include "onboarding/OnboardingNavigation.h"
#include "onboarding/OnboardingPages.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWindowController.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QString text(const char* key)
{
    return QVLocalized(QString::fromLatin1(key));
}

TEST(OnboardingNavigation, WalksTheFivePagesInOrder)
{
    using P = OnboardingPage;
    struct Row {
        P page;
        std::optional<P> next;
        std::optional<P> previous;
    };
    const std::vector<Row> table{
        {P::welcome, P::capture, std::nullopt},  {P::capture, P::edit, P::welcome},
        {P::edit, P::permissions, P::capture},   {P::permissions, P::captureMode, P::edit},
        {P::captureMode, std::nullopt, P::permissions},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(int(row.page));
        EXPECT_EQ(OnboardingNavigation::next(row.page), row.next);
        EXPECT_EQ(OnboardingNavigation::previous(row.page), row.previous);
        OnboardingNavigation navigation(row.page);
        // Nothing is required to go on: every page but the last moves forward, the last finishes.
        EXPECT_EQ(navigation.forward(), !row.next.has_value());
        EXPECT_EQ(navigation.page(), row.next.value_or(row.page));
        navigation.setPage(row.page);
        navigation.back();
        EXPECT_EQ(navigation.page(), row.previous.value_or(row.page));
    }
}

class OnboardingTest : public ::testing::Test {
protected:
    OnboardingTest()
        : store(QStringLiteral("app.quillora.mac"), folder.path())
        , settings(store, folder.filePath(QStringLiteral("logo.png")), IntelligenceCredentialAccess::isolated())
    {
    }

    OnboardingWindowController& controller(bool x11Session = true)
    {
        made = std::make_unique<OnboardingWindowController>(OnboardingWindowController::Services{
            .settings = &settings,
            .permissions = &permissions,
            .onFinish = [this] { ++finished; },
            .relaunch = [this] { ++relaunched; },
            .x11Session = x11Session,
        });
        return *made;
    }

    QWidget* find(const QString& name) const
    {
        QWidget* found = made && made->window() ? made->window()->findChild<QWidget*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    void click(const QString& name) const
    {
        if (auto* button = qobject_cast<QAbstractButton*>(find(name)))
            QTest::mouseClick(button, Qt::LeftButton);
    }

    QTemporaryDir folder;
    PreferenceStore store;
    AppSettings settings;
    std::shared_ptr<test::FakePermissionSystem> system = std::make_shared<test::FakePermissionSystem>();
    PermissionsService permissions{system};
    std::unique_ptr<OnboardingWindowController> made;
    int finished = 0;
    int relaunched = 0;
};

// Return and Space press the button that has the focus, Back too; Return goes forward only where
// no button has it. Every page is walked with Tab and named for screen readers.
TEST_F(OnboardingTest, IsWalkedWithTabReturnAndSpace)
{
    // A page still fading in would show no focus mark in its pictures.
    QVMotion::setEnabled(false);
    OnboardingWindowController& wizard = controller();
    wizard.show(OnboardingPage::welcome);
    OnboardingView& window = *wizard.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto page = [&] { return wizard.navigation().page(); };

    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        const test::KeyboardWalk walk = test::walkKeyboard(window);
        EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
        EXPECT_TRUE(walk.reaches(window.forwardButton()->text()));
        if (index < 4) {
            ASSERT_TRUE(test::tabTo(window, window.forwardButton()));
            test::pressKey(window, index % 2 ? Qt::Key_Space : Qt::Key_Return);
            ASSERT_EQ(int(page()), index + 1);
        }
    }

    // On Back, Return and Space go back.
    ASSERT_TRUE(test::tabTo(window, window.backButton()));
    test::pressKey(window, Qt::Key_Return);
    EXPECT_EQ(page(), OnboardingPage::permissions);
    ASSERT_TRUE(test::tabTo(window, window.backButton()));
    test::pressKey(window, Qt::Key_Space);
    EXPECT_EQ(page(), OnboardingPage::edit);

    // With no button focused, Return goes forward; Space on Start finishes.
    window.setFocus(Qt::OtherFocusReason);
    test::pressKey(window, Qt::Key_Return);
    EXPECT_EQ(page(), OnboardingPage::permissions);
    wizard.navigation().setPage(OnboardingPage::captureMode);
    ASSERT_TRUE(test::tabTo(window, window.forwardButton()));
    test::pressKey(window, Qt::Key_Space);
    EXPECT_EQ(finished, 1);
    QVMotion::setEnabled(true);
}

TEST_F(OnboardingTest, TheWalkEndsWithOneFinishWhateverEndsIt)
{
    settings.setHasCompletedOnboarding(false);
    OnboardingWindowController& wizard = controller();
    wizard.show(OnboardingPage::welcome);
    QPointer<OnboardingView> window = wizard.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->backButton()->isEnabled());
    EXPECT_EQ(window->forwardButton()->text(), text("onboarding.next"));

    for (int step = 0; step < 4; ++step)
        QTest::mouseClick(window->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.navigation().page(), OnboardingPage::captureMode);
    EXPECT_EQ(window->forwardButton()->text(), text("onboarding.start"));
    EXPECT_TRUE(std::holds_alternative<QVPrimaryButtonStyle>(window->forwardButton()->buttonStyle()));
    QTest::mouseClick(window->backButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.navigation().page(), OnboardingPage::permissions);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(finished, 0);

    // Start pressed twice (Return, then a click that was already on its way): one finish.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_EQ(wizard.window(), nullptr);
    if (window)
        QTest::mouseClick(window->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);

    // Closing the window on any page, even the first, finishes the same way, once.
    settings.setHasCompletedOnboarding(false);
    wizard.show(OnboardingPage::welcome);
    wizard.window()->close();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(settings.hasCompletedOnboarding());
}

TEST_F(OnboardingTest, ShowTurnsTheOpenWizardAndANewWindowStartsWithoutTheNotice)
{
    OnboardingWindowController& wizard = controller();
    wizard.show(OnboardingPage::capture);
    OnboardingView* first = wizard.window();
    system->setAnswer(PermissionKind::screenRecording, PermissionStatus::granted);
    wizard.show(OnboardingPage::permissions);
    EXPECT_EQ(wizard.window(), first);
    EXPECT_EQ(wizard.navigation().page(), OnboardingPage::permissions);
    EXPECT_EQ(permissions.statuses().at(PermissionKind::screenRecording), PermissionStatus::granted) << "read afresh";

    // Asking the desktop shows the relaunch notice, for the rest of this window's life.
    auto* notice = find(QStringLiteral("onboarding.relaunchNotice"));
    EXPECT_TRUE(notice->isHidden());
    click(QStringLiteral("onboarding.openSettings.accessibility"));
    EXPECT_EQ(system->opened, QList{PermissionKind::accessibility});
    EXPECT_FALSE(find(QStringLiteral("onboarding.relaunchNotice"))->isHidden());
    wizard.navigation().forward();
    wizard.navigation().back();
    EXPECT_FALSE(find(QStringLiteral("onboarding.relaunchNotice"))->isHidden());

    // The relaunch marks onboarding complete first and leaves the window as it is.
    settings.setHasCompletedOnboarding(false);
    click(QStringLiteral("onboarding.relaunch"));
    EXPECT_EQ(relaunched, 1);
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(wizard.window(), first);

    first->close();
    wizard.show(OnboardingPage::permissions);
    EXPECT_NE(wizard.window(), nullptr);
    EXPECT_TRUE(find(QStringLiteral("onboarding.relaunchNotice"))->isHidden());
}

TEST(OnboardingPages, ARowShowsItsPermissionsStatus)
{
    using L = OnboardingPages::RowLook;
    struct Row {
        PermissionKind kind;
        PermissionStatus status;
        QString symbol;
        L::Tint tint;
        bool accent;
        bool actions;
    };
    const std::vector<Row> table{
        {PermissionKind::screenRecording, PermissionStatus::denied, "exclamationmark.circle.fill", L::Tint::accent, true, true},
        {PermissionKind::screenRecording, PermissionStatus::notDetermined, "circle.dashed", L::Tint::accent, true, true},
        {PermissionKind::screenRecording, PermissionStatus::granted, "checkmark.circle.fill", L::Tint::secondary, false, false},
        {PermissionKind::accessibility, PermissionStatus::denied, "circle.dashed", L::Tint::muted, false, true},
        {PermissionKind::inputMonitoring, PermissionStatus::notDetermined, "circle.dashed", L::Tint::muted, false, true},
        {PermissionKind::inputMonitoring, PermissionStatus::granted, "checkmark.circle.fill", L::Tint::secondary, false, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(toString(row.kind).toStdString() + " " + toString(row.status).toStdString());
        const L look = OnboardingPages::rowLook(row.kind, row.status);
        EXPECT_EQ(look.symbol, row.symbol);
        EXPECT_EQ(look.tint, row.tint);
        EXPECT_EQ(look.accentBorder, row.accent);
        EXPECT_EQ(look.accentChip, row.accent);
        EXPECT_EQ(look.showsDeniedLine, row.actions);
        EXPECT_EQ(look.offersActions, row.actions);
    }
}

TEST_F(OnboardingTest, RowsFollowTheDesktopWhenTheProgramIsActiveAgain)
{
    OnboardingWindowController& wizard = controller();
    wizard.show(OnboardingPage::permissions);
    const auto denied = [&](const char* kind) {
        QWidget* row = find(QStringLiteral("onboarding.permission.") + QLatin1String(kind));
        return row && row->findChild<QWidget*>(QStringLiteral("onboarding.denied")) != nullptr;
    };
    EXPECT_TRUE(denied("accessibility"));
    EXPECT_TRUE(denied("inputMonitoring")) << "not determined reads like denied";
    // Switched on in the desktop's settings; the rows change once the program is active again.
    system->setAnswer(PermissionKind::accessibility, PermissionStatus::granted);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(denied("accessibility"));

    // Only what can change here is offered: nothing to switch on for the display itself.
    EXPECT_EQ(made->window()->findChild<QWidget*>(QStringLiteral("onboarding.grant.screenRecording")), nullptr);
}

TEST_F(OnboardingTest, AWaylandSessionIsToldCaptureNeedsX11)
{
    controller(false).show(OnboardingPage::permissions);
    EXPECT_NE(find(QStringLiteral("onboarding.x11Required")), nullptr);
    made->window()->close();
    controller(true).show(OnboardingPage::permissions);
    EXPECT_EQ(made->window()->findChild<QWidget*>(QStringLiteral("onboarding.x11Required")), nullptr);
}

TEST_F(OnboardingTest, AModeCardStoresTheDefaultMode)
{
    controller().show(OnboardingPage::captureMode);
    auto* action = qobject_cast<QAbstractButton*>(find(QStringLiteral("onboarding.mode.actionDriven")));
    auto* recording = qobject_cast<QAbstractButton*>(find(QStringLiteral("onboarding.mode.screenRecording")));
    ASSERT_TRUE(action && recording);
    EXPECT_TRUE(action->isChecked());
    QTest::mouseClick(recording, Qt::LeftButton);
    EXPECT_EQ(settings.defaultMode(), CaptureMode::screenRecording);
    EXPECT_TRUE(recording->isChecked());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(recording->accessibleDescription(), text("onboarding.mode.selected"));
}

TEST(OnboardingPlacement, TheWindowFitsTheFreeAreaOfItsScreen)
{
    struct Row {
        QRect available;
        QMargins frame;
        QSize size;
    };
    const std::vector<Row> table{
        // Room to spare: the full size, centred below the top panel.
        {QRect(0, 32, 1920, 1048), QMargins(0, 37, 0, 0), QSize(1280, 800)},
        // A 1366 by 768 laptop with a bottom panel: the title bar and the footer stay on screen.
        {QRect(0, 0, 1366, 738), QMargins(1, 37, 1, 1), QSize(1280, 700)},
        // A small second screen to the right of the first.
        {QRect(1920, 0, 1024, 600), QMargins(), QSize(1024, 600)},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.available.width());
        const QRect place = OnboardingView::placement(row.available, row.frame);
        EXPECT_EQ(place.size(), row.size);
        EXPECT_TRUE(row.available.contains(place.marginsAdded(row.frame)));
        const QRect inside = row.available.marginsRemoved(row.frame);
        EXPECT_LE(std::abs(place.center().x() - inside.center().x()), 1);
        EXPECT_LE(std::abs(place.center().y() - inside.center().y()), 1);
    }
}

TEST_F(OnboardingTest, OnASmallScreenThePageScrollsAndTheButtonsStayInView)
{
    // The test screen is 800 by 600.
    QVMotion::setEnabled(false);
    OnboardingWindowController& wizard = controller();
    wizard.show(OnboardingPage::welcome);
    OnboardingView* window = wizard.window();
    ASSERT_TRUE(window);
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                           << frame.height() << " in " << available.width() << "x" << available.height();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("onboarding.pageScroll"));
    ASSERT_TRUE(scroll);
    for (OnboardingPage page : {OnboardingPage::welcome, OnboardingPage::capture, OnboardingPage::edit,
                                OnboardingPage::permissions, OnboardingPage::captureMode}) {
        SCOPED_TRACE(int(page));
        wizard.show(page);
        window->layout()->activate();
        QCoreApplication::processEvents();
        for (QWidget* button : {static_cast<QWidget*>(window->forwardButton()), static_cast<QWidget*>(window->backButton())})
            EXPECT_TRUE(window->rect().contains(QRect(button->mapTo(window, QPoint()), button->size())));
        // The whole height of the page can be scrolled into view; its width fits without scrolling.
        EXPECT_GE(scroll->viewport()->height() + scroll->verticalScrollBar()->maximum(),
                  window->page()->minimumSizeHint().height());
        EXPECT_LE(window->page()->minimumSizeHint().width(), scroll->viewport()->width());
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    }
    // The welcome page has no control to take the focus down with it: the keys scroll it. It fits
    // the test screen, so the window is made as small as on a smaller one.
    wizard.show(OnboardingPage::welcome);
    window->setFixedSize(800, 360);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 0; }));
    QWidget* focused = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focused, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(focused, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(focused, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bar->maximum());
    QTest::keyClick(focused, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QVMotion::setEnabled(true);
}

TEST_F(OnboardingTest, EveryPageShowsItsWholeTextsAndIsWalkedWithTheKeysInEveryLanguage)
{
    QVMotion::setEnabled(false);
    for (const QString& language : QVLocalization::languages()) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        OnboardingWindowController& wizard = controller();
        wizard.show(OnboardingPage::welcome);
        OnboardingView* window = wizard.window();
        ASSERT_TRUE(window);
        // At its full size, as on a 1366 by 768 screen and as on an 800 by 600 one.
        const QSize small = OnboardingView::placement(QRect(0, 0, 800, 600), QMargins(0, 37, 0, 0)).size();
        for (const QSize size : {OnboardingView::windowSize,
                                 OnboardingView::placement(QRect(0, 0, 1366, 738), QMargins(0, 37, 0, 0)).size(), small}) {
            window->setFixedSize(size);
            for (const auto& [page, name] : std::initializer_list<std::pair<OnboardingPage, const char*>>{
                     {OnboardingPage::welcome, "welcome"},
                     {OnboardingPage::capture, "capture"},
                     {OnboardingPage::edit, "edit"},
                     {OnboardingPage::permissions, "permissions"},
                     {OnboardingPage::captureMode, "mode"}}) {
                wizard.show(page);
                // Wrapping texts settle their heights over a few layout passes.
                for (int pass = 0; pass < 4; ++pass)
                    QCoreApplication::processEvents();
                EXPECT_EQ(test::cutTexts(*window), QStringList())
                    << language.toStdString() << " " << size.height() << " page " << name;
                if (size == small) {
                    // Each control reached with the keys, named, and scrolled into view.
                    const test::KeyboardWalk walk = test::walkKeyboard(*window, {.checkFocusMarks = false});
                    EXPECT_TRUE(walk.problems.isEmpty()) << language.toStdString() << " page " << name << "\n"
                                                         << walk.report().toStdString();
                }
                if (size == OnboardingView::windowSize)
                    test::renderToGallery(*window, size, QStringLiteral("onboarding-%1-%2").arg(QLatin1String(name), language));
            }
        }
        made.reset();
    }
    test::storeLanguageChoice(QStringLiteral("en"));
    QVLocalization::reload();
    QVMotion::setEnabled(true);
}

TEST_F(OnboardingTest, EveryPageInTheGallery)
{
    // Pictures of the pages at rest, not halfway through their transitions.
    QVMotion::setEnabled(false);
    OnboardingWindowController& wizard = controller(true);
    wizard.show(OnboardingPage::welcome);
    const std::vector<std::pair<OnboardingPage, QString>> pages{
        {OnboardingPage::welcome, QStringLiteral("welcome")},   {OnboardingPage::capture, QStringLiteral("capture")},
        {OnboardingPage::edit, QStringLiteral("edit")},         {OnboardingPage::permissions, QStringLiteral("permissions")},
        {OnboardingPage::captureMode, QStringLiteral("mode")},
    };
    // At its full size, as on a screen with room for it (the test screen has none).
    wizard.window()->setFixedSize(OnboardingView::windowSize);
    for (const auto& [page, name] : pages) {
        wizard.show(page);
        const test::GalleryPictures pictures =
            test::renderToGallery(*wizard.window(), OnboardingView::windowSize, QStringLiteral("onboarding-") + name);
        EXPECT_FALSE(pictures.dark.isNull());
    }
    // On a 1366 by 768 screen.
    const QSize laptop = OnboardingView::placement(QRect(0, 0, 1366, 738), QMargins(0, 37, 0, 0)).size();
    wizard.window()->setFixedSize(laptop);
    wizard.show(OnboardingPage::permissions);
    test::renderToGallery(*wizard.window(), laptop, QStringLiteral("onboarding-permissions-1366x768"));
    QVMotion::setEnabled(true);
}

} // namespace
