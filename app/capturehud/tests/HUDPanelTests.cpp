// The capture HUD: what it shows for each state of the capture engine, its controls, and the window.
#include "CaptureHudTest.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVElidingLabel.h"
#include "QVFont.h"
#include "QVLocalized.h"
#include "QVSymbolButton.h"
#include "capturehud/CapturePanelPlacement.h"
#include "capturehud/HUDPanel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

namespace qv {
namespace {

using State = CaptureCoordinator::State;
using Intelligence = CaptureCoordinator::IntelligenceState;
using Tint = HUDPresentation::Tint;
using Item = HUDPresentation::MenuItem;

TEST(HUDPresentation, FollowsTheCaptureState)
{
    const struct {
        State state;
        bool canUndo;
        Tint dot;
        const char* status;
        const char* pauseSymbol;
        bool buttons;
        const char* pauseItem;
        bool undo;
    } cases[] = {
        {State::idle, false, Tint::muted, "", "pause.fill", true, "capture.pause", false},
        {State::capturing, false, Tint::accent, "menu.status.capturing", "pause.fill", true, "capture.pause", false},
        {State::capturing, true, Tint::accent, "menu.status.capturing", "pause.fill", true, "capture.pause", true},
        {State::paused, true, Tint::muted, "menu.status.paused", "play.fill", true, "capture.resume", true},
        {State::finishing, true, Tint::muted, "capture.finishing", "pause.fill", false, "capture.pause", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " canUndo " << c.canUndo);
        const HUDPresentation shown = HUDPresentation::of(c.state, 7, Intelligence::local, c.canUndo);
        EXPECT_EQ(shown.dot, c.dot);
        EXPECT_EQ(shown.statusKey, c.status);
        EXPECT_EQ(shown.stepCountText, "#7");
        EXPECT_EQ(shown.pauseSymbol, c.pauseSymbol);
        EXPECT_EQ(shown.resumes, c.state == State::paused);
        EXPECT_EQ(shown.buttonsEnabled, c.buttons);
        const std::array<Item, 6> menu{{{"liveDocument.open", true},
                                        {},
                                        {"capture.undoLastStep", c.undo},
                                        {c.pauseItem, c.buttons},
                                        {},
                                        {"capture.finish", c.buttons}}};
        EXPECT_EQ(shown.menu, menu);
    }
    EXPECT_EQ(HUDPresentation::of(State::capturing, 0, Intelligence::local, false).stepCountText, "#0");
    EXPECT_EQ(HUDPresentation::of(State::capturing, 1234, Intelligence::local, true).stepCountText, "#1234");
}

TEST(HUDPresentation, ShowsThePlanningState)
{
    const struct {
        Intelligence state;
        const char* symbol;
        Tint tint;
        const char* help;
    } cases[] = {
        {Intelligence::local, "sparkles", Tint::faintWhite, "hud.ai.local"},
        {Intelligence::waiting, "ellipsis", Tint::faintWhite, "hud.ai.waiting"},
        {Intelligence::planning, "sparkles", Tint::accent, "hud.ai.planning"},
        {Intelligence::completed, "checkmark", Tint::green, "hud.ai.completed"},
        {Intelligence::fallback, "exclamationmark.triangle", Tint::yellow, "hud.ai.fallback"},
    };
    for (const auto& c : cases) {
        const HUDPresentation shown = HUDPresentation::of(State::capturing, 0, c.state, false);
        EXPECT_EQ(shown.intelligenceSymbol, c.symbol) << c.help;
        EXPECT_EQ(shown.intelligenceTint, c.tint) << c.help;
        EXPECT_EQ(shown.intelligenceHelpKey, c.help);
    }
}

TEST(CapturePanelPlacement, StandsAtTheTopRightOfTheAvailableArea)
{
    // An area of 1440 × 850 below a 25-point top panel.
    const QRect area(0, 25, 1440, 850);
    EXPECT_EQ(CapturePanelPlacement::topRight(area, QSize(230, 40), CapturePanelPlacement::hudTop), QPoint(1190, 45));
    EXPECT_EQ(CapturePanelPlacement::topRight(area, QSize(380, 500), CapturePanelPlacement::liveDocumentTop),
              QPoint(1040, 97));
    // A primary screen right of another one.
    EXPECT_EQ(CapturePanelPlacement::topRight(QRect(1920, 0, 2560, 1400), QSize(230, 40), 20), QPoint(4230, 20));
}

// The bar alone, with the presses it reports.
class HUDViewTest : public ::testing::Test {
protected:
    std::vector<QString> calls;
    HUDView view{{
        .togglePause = [this](bool resume) { calls.push_back(resume ? "resume" : "pause"); },
        .undoLastStep = [this] { calls.push_back("undo"); },
        .showLiveDocument = [this] { calls.push_back("live"); },
        .finish = [this] { calls.push_back("finish"); },
    }};
};

TEST_F(HUDViewTest, ItsControlsFollowThePresentationAndReportThePresses)
{
    view.present(HUDPresentation::of(State::finishing, 12, Intelligence::completed, true));
    EXPECT_EQ(view.statusLabel()->fullText(), QVLocalized("capture.finishing"));
    EXPECT_EQ(view.stepCountLabel()->text(), "#12");
    EXPECT_EQ(view.intelligenceSymbol()->toolTip(), QVLocalized("hud.ai.completed"));
    EXPECT_EQ(view.intelligenceSymbol()->symbol(), "checkmark");
    EXPECT_FALSE(view.pauseButton()->isEnabled());
    EXPECT_FALSE(view.finishButton()->isEnabled());
    const QList<QAction*> items = view.moreMenu()->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(items[4]->isSeparator());
    EXPECT_EQ(items[0]->text(), QVLocalized("liveDocument.open"));
    EXPECT_TRUE(items[0]->isEnabled()); // the live document stays reachable while finishing
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_FALSE(items[3]->isEnabled());
    EXPECT_FALSE(items[5]->isEnabled());

    view.present(HUDPresentation::of(State::paused, 3, Intelligence::local, true));
    EXPECT_EQ(view.pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(items[3]->text(), QVLocalized("capture.resume"));
    view.pauseButton()->click();
    items[3]->trigger();
    view.present(HUDPresentation::of(State::capturing, 3, Intelligence::local, true));
    EXPECT_EQ(view.pauseButton()->symbol(), "pause.fill");
    EXPECT_EQ(items[3]->text(), QVLocalized("capture.pause"));
    view.pauseButton()->click();
    items[0]->trigger();
    items[2]->trigger();
    items[5]->trigger();
    view.finishButton()->click();
    EXPECT_EQ(calls, (std::vector<QString>{"resume", "resume", "pause", "live", "undo", "finish", "finish"}));
}

TEST_F(HUDViewTest, ScreenReadersHearPauseOrResumeAStepCountInWordsAndTheOpenMenu)
{
    const auto heard = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
    view.present(HUDPresentation::of(State::capturing, 3, Intelligence::local, true));
    EXPECT_EQ(heard(view.pauseButton())->text(QAccessible::Name), QVLocalized("capture.pause"));
    EXPECT_EQ(heard(view.pauseButton())->text(QAccessible::Description), QVLocalized("hud.togglePause.help"));
    EXPECT_EQ(heard(view.stepCountLabel())->text(QAccessible::Name), QVLocalizedPlural("stepCount", 3));
    view.present(HUDPresentation::of(State::paused, 1, Intelligence::local, true));
    EXPECT_EQ(heard(view.pauseButton())->text(QAccessible::Name), QVLocalized("capture.resume"));
    EXPECT_EQ(heard(view.stepCountLabel())->text(QAccessible::Name), QVLocalizedPlural("stepCount", 1));

    // The More menu is in the tree while it is open, under its button.
    view.show();
    QAccessibleInterface* more = heard(view.moreButton());
    EXPECT_EQ(more->childCount(), 0);
    view.moreMenu()->popup(view.moreButton()->mapToGlobal(QPoint(0, view.moreButton()->height())));
    ASSERT_TRUE(test::waitUntil([&] { return view.moreMenu()->isVisible(); }));
    ASSERT_EQ(more->childCount(), 1);
    QAccessibleInterface* menu = more->child(0);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(more->indexOfChild(menu), 0);
    view.moreMenu()->hide();
    EXPECT_EQ(more->childCount(), 0);
}

TEST_F(HUDViewTest, TheStateTextGetsTheRoomTheFixedSectionsLeave)
{
    view.present(HUDPresentation::of(State::capturing, 1234, Intelligence::fallback, false));
    view.resize(HUDPanel::panelSize);
    view.show();
    QCoreApplication::processEvents();
    // The dot and text first, at least 62 wide, then each fixed section at its size, left to right,
    // the last inside the 9-point padding.
    const QWidget* status = view.statusLabel()->parentWidget();
    EXPECT_EQ(status->x(), 9);
    EXPECT_GE(status->width(), 62);
    const std::pair<QWidget*, QSize> fixed[] = {{view.stepCountLabel(), {34, 24}},
                                                {view.intelligenceSymbol(), {14, 24}},
                                                {view.pauseButton(), {24, 24}},
                                                {view.finishButton(), {24, 24}},
                                                {view.moreButton(), {18, 24}}};
    // Where each section lies on the bar, whatever face it sits on.
    const auto onBar = [&](const QWidget* section) { return QRect(section->mapTo(&view, QPoint(0, 0)), section->size()); };
    int right = onBar(status).right();
    for (const auto& [section, size] : fixed) {
        EXPECT_EQ(section->size(), size);
        EXPECT_EQ(onBar(section).x(), right + 1 + 6);
        right = onBar(section).right();
    }
    EXPECT_EQ(right, 230 - 9 - 1);

    // Each state's text in that room whole, at a size no smaller than 9 points, with the desktop's font.
    for (const State state : {State::capturing, State::paused, State::finishing}) {
        view.present(HUDPresentation::of(state, 1234, Intelligence::fallback, false));
        const QVElidingLabel& text = *view.statusLabel();
        SCOPED_TRACE(text.fullText().toStdString());
        EXPECT_LE(QFontMetricsF(text.font()).horizontalAdvance(text.fullText()), text.width());
        EXPECT_GE(text.font().pointSizeF(), QVFont::text(9, QFont::DemiBold).pointSizeF() - 0.01);
    }
}

TEST_F(HUDViewTest, Gallery)
{
    view.present(HUDPresentation::of(State::capturing, 7, Intelligence::planning, true));
    const test::GalleryPictures capturing = test::renderToGallery(view, HUDPanel::panelSize, "hud-capturing");
    // The bar is near black whatever the look.
    for (const QImage* picture : {&capturing.light, &capturing.dark})
        EXPECT_LT(qGray(picture->pixel(picture->width() / 2, 3)), 60);
    view.present(HUDPresentation::of(State::paused, 7, Intelligence::completed, true));
    test::renderToGallery(view, HUDPanel::panelSize, "hud-paused");
    view.present(HUDPresentation::of(State::finishing, 7, Intelligence::fallback, true));
    test::renderToGallery(view, HUDPanel::panelSize, "hud-finishing");
}

class HUDPanelTest : public CaptureHudTest {
protected:
    int liveDocumentRequests = 0;
    int finishRequests = 0;
    std::unique_ptr<HUDPanel> panel = std::make_unique<HUDPanel>(
        coordinator(), [this] { ++liveDocumentRequests; }, [this] { ++finishRequests; });
};

TEST_F(HUDPanelTest, StandsAtTheTopRightAsAnOwnWindowThatNeverTakesTheFocus)
{
    EXPECT_EQ(panel->size(), HUDPanel::panelSize);
    const Qt::WindowFlags flags = panel->windowFlags();
    for (const Qt::WindowType flag :
         {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));

    panel->positionAtTopRight();
    panel->orderFront();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->frameGeometry().topRight(), QPoint(area.right() - 20, area.top() + 20));
    EXPECT_NE(QGuiApplication::focusWindow(), panel->windowHandle());
    const quint32 id = quint32(panel->winId());
    EXPECT_TRUE(isOwnWindow(id));
    panel.reset();
    EXPECT_FALSE(isOwnWindow(id));
}

// The bar never takes the keyboard (the hot keys pause, resume, undo and finish), yet a screen
// reader finds each of its controls named and presses it.
TEST_F(HUDPanelTest, AScreenReaderFindsEveryControlNamedAndPressesItWithoutTheFocus)
{
    begin();
    panel->positionAtTopRight();
    panel->orderFront();
    ASSERT_TRUE(test::waitUntil([&] { return panel->isVisible(); }));
    const QStringList problems = test::accessibilityProblems(*panel);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    HUDView& view = panel->view();
    const struct {
        QWidget* control;
        QString name;
    } controls[] = {
        {view.pauseButton(), QVLocalized("capture.pause")},
        {view.finishButton(), QVLocalized("hud.finish.help")},
        {view.moreButton(), QVLocalized("hud.more")},
    };
    for (const auto& [control, name] : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(accessible && accessible->actionInterface()) << name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
        EXPECT_FALSE(accessible->state().invisible) << name.toStdString();
    }
    QAccessible::queryAccessibleInterface(view.pauseButton())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(coordinator().state(), State::paused);
    EXPECT_NE(QGuiApplication::focusWindow(), panel->windowHandle());
}

TEST_F(HUDPanelTest, FollowsTheCaptureAndActsOnIt)
{
    HUDView& view = panel->view();
    EXPECT_EQ(view.statusLabel()->fullText(), QString());
    begin();
    EXPECT_EQ(view.statusLabel()->fullText(), QVLocalized("menu.status.capturing"));
    EXPECT_EQ(view.stepCountLabel()->text(), "#0");
    QAction* undo = view.moreMenu()->actions()[2];
    EXPECT_FALSE(undo->isEnabled()); // nothing to undo yet

    clickSave();
    clickSave();
    EXPECT_EQ(view.stepCountLabel()->text(), "#2");
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    wait(1s);
    EXPECT_EQ(coordinator().stepCount(), 1);
    EXPECT_EQ(view.stepCountLabel()->text(), "#1");

    view.pauseButton()->click();
    EXPECT_EQ(coordinator().state(), State::paused);
    EXPECT_EQ(view.pauseButton()->symbol(), "play.fill");
    view.moreMenu()->actions()[3]->trigger();
    EXPECT_EQ(coordinator().state(), State::capturing);

    // The owner's functions run on the next turn of the event loop, and not once the HUD is gone.
    view.finishButton()->click();
    view.moreMenu()->actions()[0]->trigger();
    EXPECT_EQ(finishRequests, 0);
    EXPECT_TRUE(test::waitUntil([&] { return finishRequests == 1 && liveDocumentRequests == 1; }));
    view.finishButton()->click();
    panel.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(finishRequests, 1);
}

} // namespace
} // namespace qv
