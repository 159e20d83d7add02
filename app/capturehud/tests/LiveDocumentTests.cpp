// The live document: what it lists for a session, its reason lines, when its pictures load, its
// following of the newest step, and the panel on a running capture.
#include "CaptureHudTest.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVElidingLabel.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "capturehud/LiveDocumentPanel.h"
#include "capturehud/LiveStepRow.h"
#include "capturehud/LiveStepThumbnail.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace qv {
namespace {

using Intelligence = CaptureCoordinator::IntelligenceState;

CaptureStep step(const QString& title, bool skipped = false, ActionKind kind = ActionKind::click)
{
    CaptureStep made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.title = title;
    made.isSkipped = skipped;
    return made;
}

std::vector<QString> titles(const std::vector<CaptureStep>& steps)
{
    std::vector<QString> result;
    for (const CaptureStep& each : steps)
        result.push_back(each.title);
    return result;
}

StepIntelligence planned(IntelligenceSource source, double confidence, std::optional<QString> reason)
{
    return StepIntelligence(source, confidence, std::move(reason), std::nullopt, std::nullopt, std::nullopt, {});
}

TEST(LiveDocumentContent, KeepsTextBlocksOutOfTheListsButCountsEverySkippedStep)
{
    EXPECT_TRUE(LiveDocumentContent::of(std::nullopt).keptSteps.empty());
    EXPECT_EQ(LiveDocumentContent::of(std::nullopt).latestKeptStepID, std::nullopt);

    CaptureSession session;
    session.steps = {step("A"), step("B", true), step("Heading", false, ActionKind::section), step("C"),
                     step("Aside", true, ActionKind::note)};
    const LiveDocumentContent content = LiveDocumentContent::of(session);
    EXPECT_EQ(titles(content.keptSteps), (std::vector<QString>{"A", "C"}));
    EXPECT_EQ(titles(content.skippedSteps), (std::vector<QString>{"B"}));
    EXPECT_EQ(content.skippedCount, 2);
    EXPECT_EQ(content.latestKeptStepID, session.steps[3].id);

    session.steps = {step("B", true)};
    EXPECT_EQ(LiveDocumentContent::of(session).latestKeptStepID, std::nullopt);
}

TEST(LiveDocumentContent, TheReasonLineCarriesTheConfidenceInWholePercent)
{
    const struct {
        std::optional<StepIntelligence> intelligence;
        std::optional<ReasonLine> line;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {planned(IntelligenceSource::local, 0.9, std::nullopt), std::nullopt},
        {planned(IntelligenceSource::cloud, 0.9, QString()), std::nullopt},
        {planned(IntelligenceSource::local, 0.125, "Opens the menu"), ReasonLine{"sparkles", "Opens the menu (13%)"}},
        {planned(IntelligenceSource::cloud, 0.5, "Saves"), ReasonLine{"sparkles", "Saves (50%)"}},
        {planned(IntelligenceSource::author, 1, "Included by you"), ReasonLine{"person.fill", "Included by you (100%)"}},
        {planned(IntelligenceSource::local, std::nan(""), "Unsure"), ReasonLine{"sparkles", "Unsure (0%)"}},
    };
    for (const auto& c : cases) {
        const std::optional<ReasonLine> line = reasonLine(c.intelligence);
        EXPECT_EQ(line.has_value(), c.line.has_value());
        if (line && c.line) {
            EXPECT_EQ(line->symbol, c.line->symbol);
            EXPECT_EQ(line->text, c.line->text);
        }
    }
}

TEST(LiveDocumentContent, FollowsOnlyANewNewestKeptStep)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    EXPECT_TRUE(followsNewestKeptStep(std::nullopt, a));
    EXPECT_TRUE(followsNewestKeptStep(a, b));
    EXPECT_FALSE(followsNewestKeptStep(a, a));
    EXPECT_FALSE(followsNewestKeptStep(a, std::nullopt));
}

TEST(LiveStepThumbnail, OnlyWhatChangesThePictureChangesItsIdentity)
{
    CaptureStep base = step("Save");
    base.screenshotFile = "shot-1.png";
    base.actionPoint = QPointF(40, 30);
    base.annotations.push_back(
        Annotation{.id = QUuid::createUuid(), .start = QPointF(1, 2), .end = QPointF(30, 40), .fontSize = 18});
    const QString identity = LiveStepThumbnail::renderIdentity(base);

    const std::pair<const char*, std::function<void(CaptureStep&)>> unchanged[] = {
        {"title", [](CaptureStep& s) { s.title = "Save the file"; }},
        {"caption", [](CaptureStep& s) { s.caption = "In the toolbar"; }},
        {"intelligence", [](CaptureStep& s) { s.intelligence = planned(IntelligenceSource::cloud, 0.7, "Saves"); }},
        {"skip", [](CaptureStep& s) { s.isSkipped = true; }},
    };
    for (const auto& [name, change] : unchanged) {
        CaptureStep changed = base;
        change(changed);
        EXPECT_EQ(LiveStepThumbnail::renderIdentity(changed), identity) << name;
    }
    const std::pair<const char*, std::function<void(CaptureStep&)>> reloading[] = {
        {"screenshot", [](CaptureStep& s) { s.screenshotFile = "shot-2.png"; }},
        {"kind", [](CaptureStep& s) { s.kind = ActionKind::drag; }},
        {"framing", [](CaptureStep& s) { s.isFramed = !s.isFramed; }},
        {"tightness", [](CaptureStep& s) { s.framingTightness = 5; }},
        {"click ring", [](CaptureStep& s) { s.showsClickHighlight = !s.showsClickHighlight; }},
        {"ring point", [](CaptureStep& s) { s.clickHighlightPoint = QPointF(3, 4); }},
        {"action point", [](CaptureStep& s) { s.actionPoint = QPointF(41, 30); }},
        {"drag end", [](CaptureStep& s) { s.dragEndPoint = QPointF(90, 80); }},
        {"crop", [](CaptureStep& s) { s.customCrop = QRectF(0, 0, 50, 40); }},
        {"mark added", [](CaptureStep& s) { s.annotations.push_back(s.annotations.front()); }},
        {"mark moved", [](CaptureStep& s) { s.annotations.front().end = QPointF(31, 40); }},
        {"mark recoloured", [](CaptureStep& s) { s.annotations.front().colorHex = 0x00FF00; }},
    };
    for (const auto& [name, change] : reloading) {
        CaptureStep changed = base;
        change(changed);
        EXPECT_NE(LiveStepThumbnail::renderIdentity(changed), identity) << name;
    }
}

// A live document on a running capture whose clicks leave real screenshots.
class LiveDocumentTest : public CaptureHudTest {
protected:
    LiveDocumentTest() { QVMotion::setEnabled(false); }
    ~LiveDocumentTest() override { QVMotion::setEnabled(true); }

    // The live session with its steps replaced: the screenshot of the first click for each.
    void showSteps(const std::vector<CaptureStep>& steps)
    {
        CaptureSession session = live();
        session.steps = steps;
        replaceLive(session);
    }
    CaptureStep shotStep(const QString& title, bool skipped = false)
    {
        CaptureStep made = live().steps.front();
        made.id = QUuid::createUuid();
        made.title = title;
        made.isSkipped = skipped;
        return made;
    }
    // A capture whose session holds kept A, skipped B and kept C.
    std::array<CaptureStep, 3> captureKeptSkippedKept()
    {
        begin();
        clickSave();
        const std::array<CaptureStep, 3> steps{shotStep("A"), shotStep("B", true), shotStep("C")};
        showSteps({steps.begin(), steps.end()});
        return steps;
    }
    static bool loaded(const LiveStepRow* row) { return !row->thumbnail()->image().isNull(); }

    std::vector<QUuid> included;
    LiveDocumentView view{m_store, [this](const QUuid& id) { included.push_back(id); }};
};

TEST_F(LiveDocumentTest, WithoutASessionItShowsItsTitleAndTheEmptyState)
{
    view.present(std::nullopt, Intelligence::local);
    EXPECT_EQ(view.titleLabel()->fullText(), QVLocalized("liveDocument.title"));
    EXPECT_EQ(view.keptCountLabel()->text(), "0");
    EXPECT_FALSE(view.skippedLabel()->isVisibleTo(&view));
    EXPECT_TRUE(view.emptyState()->isVisibleTo(&view));
    EXPECT_EQ(view.statusSymbol(), "desktopcomputer");
    EXPECT_EQ(view.statusLabel()->text(), QVLocalized("hud.ai.local"));
}

TEST_F(LiveDocumentTest, NumbersTheKeptStepsAndFoldsTheSkippedOnesAway)
{
    const CaptureStep b = captureKeptSkippedKept()[1];
    view.present(coordinator().session(), Intelligence::planning);

    EXPECT_EQ(view.keptCountLabel()->text(), "2");
    EXPECT_EQ(view.skippedLabel()->text(), QVLocalized("liveDocument.skipped", 1));
    EXPECT_TRUE(view.skippedLabel()->isVisibleTo(&view));
    EXPECT_EQ(view.statusSymbol(), "sparkles");
    ASSERT_EQ(view.keptRows().size(), 2u);
    EXPECT_EQ(view.keptRows()[0]->badge()->text(), "1");
    EXPECT_EQ(view.keptRows()[1]->badge()->text(), "2");
    EXPECT_EQ(view.keptRows()[1]->titleLabel()->text(), "C");
    EXPECT_EQ(view.keptRows()[0]->includeButton(), nullptr);
    // Its steps are a list to screen readers, each row an item named by its step.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view.keptRows()[1]);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "C");
    EXPECT_EQ(row->parent()->role(), QAccessible::List);
    EXPECT_EQ(view.disclosure()->text(), QVLocalized("liveDocument.skipped", 1));
    ASSERT_EQ(view.skippedRows().size(), 1u);
    const LiveStepRow* skipped = view.skippedRows().front();
    EXPECT_FALSE(skipped->isVisibleTo(&view)); // folded away
    // Screen readers hear the fold as collapsed, then expanded: a button that shows content.
    QAccessibleInterface* fold = QAccessible::queryAccessibleInterface(view.disclosure());
    EXPECT_EQ(fold->role(), QAccessible::Button);
    EXPECT_TRUE(fold->state().expandable && fold->state().collapsed && !fold->state().expanded);
    view.disclosure()->click();
    EXPECT_TRUE(skipped->isVisibleTo(&view));
    EXPECT_TRUE(fold->state().expanded && !fold->state().collapsed);
    EXPECT_FALSE(fold->state().checkable);
    EXPECT_EQ(skipped->badge()->text(), QString());
    ASSERT_NE(skipped->includeButton(), nullptr);
    EXPECT_EQ(skipped->includeButton()->accessibleName(), QVLocalized("liveDocument.include"));
    skipped->includeButton()->click();
    EXPECT_EQ(included, std::vector<QUuid>{b.id});

    // Only skipped steps: no kept row, but the fold.
    showSteps({b});
    view.present(coordinator().session(), Intelligence::planning);
    EXPECT_EQ(view.keptCountLabel()->text(), "0");
    EXPECT_TRUE(view.keptRows().empty());
    EXPECT_TRUE(view.disclosure()->isVisibleTo(&view));
    EXPECT_FALSE(view.emptyState()->isVisibleTo(&view));
}

TEST_F(LiveDocumentTest, PicturesLoadWhenShownAndAgainOnlyWhenThePictureChanges)
{
    begin();
    clickSave();
    CaptureStep a = shotStep("A");
    CaptureStep missing = shotStep("Missing");
    missing.screenshotFile = "gone.png";
    showSteps({a, missing});
    view.resize(LiveDocumentPanel::panelSize);
    view.present(coordinator().session(), Intelligence::local);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return loaded(view.keptRows()[0]); }));
    const LiveStepThumbnail& picture = *view.keptRows()[0]->thumbnail();
    EXPECT_LE(std::max(picture.image().width(), picture.image().height()), 720);
    EXPECT_EQ(picture.loadCount(), 1);

    // The missing screenshot keeps its placeholder.
    const LiveStepThumbnail& placeholder = *view.keptRows()[1]->thumbnail();
    ASSERT_TRUE(test::waitUntil([&] { return placeholder.loadCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(placeholder.image().isNull());

    a.title = "A, renamed";
    a.caption = "With a caption";
    a.intelligence = planned(IntelligenceSource::cloud, 0.8, "Saves");
    showSteps({a, missing});
    view.present(coordinator().session(), Intelligence::completed);
    EXPECT_EQ(picture.loadCount(), 1);
    EXPECT_EQ(view.keptRows()[0]->titleLabel()->text(), "A, renamed");
    EXPECT_EQ(view.keptRows()[0]->reasonSymbol(), "sparkles");

    // A crop loads it again; the old picture stays until the new one is there.
    const QImage before = picture.image();
    a.customCrop = QRectF(10, 5, 40, 20); // of an 80 × 30 screenshot
    showSteps({a, missing});
    view.present(coordinator().session(), Intelligence::completed);
    EXPECT_EQ(picture.loadCount(), 2);
    EXPECT_EQ(picture.image(), before);
    ASSERT_TRUE(test::waitUntil([&] { return picture.image() != before; }));
    EXPECT_EQ(picture.image().size(), QSize(40, 20));
}

TEST_F(LiveDocumentTest, ANewNewestKeptStepScrollsItsRowToTheBottom)
{
    begin();
    clickSave();
    std::vector<CaptureStep> steps;
    for (int index = 0; index < 6; ++index)
        steps.push_back(shotStep(QString::number(index + 1)));
    showSteps(steps);
    view.resize(LiveDocumentPanel::panelSize);
    view.present(coordinator().session(), Intelligence::local);
    view.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0); // the first showing does not scroll
    EXPECT_GT(bar->maximum(), 0);

    const auto rowBottom = [&](const LiveStepRow* row) {
        return row->geometry().bottom() + 1 - bar->value() - view.scrollArea()->viewport()->height();
    };
    steps.push_back(shotStep("7"));
    showSteps(steps);
    view.present(coordinator().session(), Intelligence::local);
    ASSERT_TRUE(test::waitUntil([&] { return bar->value() > 0; }));
    EXPECT_EQ(rowBottom(view.keptRows().back()), 0);

    // Including a step before the newest kept one leaves the list where it is; a newest one scrolls.
    bar->setValue(0);
    steps.insert(steps.begin() + 2, shotStep("skipped", true));
    showSteps(steps);
    view.present(coordinator().session(), Intelligence::local);
    steps[2].isSkipped = false;
    showSteps(steps);
    view.present(coordinator().session(), Intelligence::local);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    steps.push_back(shotStep("late", true));
    showSteps(steps);
    view.present(coordinator().session(), Intelligence::local);
    steps.back().isSkipped = false;
    showSteps(steps);
    view.present(coordinator().session(), Intelligence::local);
    ASSERT_TRUE(test::waitUntil([&] { return bar->value() > 0; }));
    EXPECT_EQ(rowBottom(view.keptRows().back()), 0);
}

class LiveDocumentPanelTest : public LiveDocumentTest {
protected:
    std::unique_ptr<LiveDocumentPanel> panel = std::make_unique<LiveDocumentPanel>(coordinator(), m_store);
};

TEST_F(LiveDocumentPanelTest, HangsBelowTheHUDAsAnOwnWindowThatNeverTakesTheFocus)
{
    EXPECT_EQ(panel->size(), LiveDocumentPanel::panelSize);
    EXPECT_EQ(panel->minimumSize(), LiveDocumentPanel::minimumPanelSize);
    EXPECT_EQ(panel->windowTitle(), QVLocalized("liveDocument.title"));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));

    panel->positionBesideHUD();
    panel->orderFront();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->frameGeometry().topRight(), QPoint(area.right() - 20, area.top() + 72));
    EXPECT_NE(QGuiApplication::focusWindow(), panel->windowHandle());
    const quint32 id = quint32(panel->winId());
    EXPECT_TRUE(isOwnWindow(id));

    // Closed by the user and asked for again: back where it was.
    panel->move(panel->pos() - QPoint(100, 0));
    const QPoint moved = panel->pos();
    panel->close();
    EXPECT_FALSE(isOwnWindow(id));
    panel->orderFront();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), moved);
}

TEST_F(LiveDocumentPanelTest, IncludingASkippedStepNumbersItAmongTheKeptOnes)
{
    captureKeptSkippedKept();
    LiveDocumentView& shown = panel->view();
    ASSERT_EQ(shown.skippedRows().size(), 1u);
    shown.disclosure()->click();
    // What a screen reader meets: every control named, the panel a window with a name.
    panel->orderFront();
    const QStringList problems = test::accessibilityProblems(*panel);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // The area its steps scroll in is named, and never a stop of the keyboard's.
    auto* scroll = shown.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(scroll)->text(QAccessible::Name), QVLocalized("liveDocument.title"));
    shown.skippedRows().front()->includeButton()->click();

    ASSERT_EQ(shown.keptRows().size(), 3u);
    EXPECT_TRUE(shown.skippedRows().empty());
    EXPECT_FALSE(shown.disclosure()->isVisibleTo(&shown));
    const LiveStepRow* row = shown.keptRows()[1];
    EXPECT_EQ(row->titleLabel()->text(), "B");
    EXPECT_EQ(row->badge()->text(), "2");
    EXPECT_EQ(shown.keptRows()[2]->badge()->text(), "3");
    EXPECT_EQ(row->reasonSymbol(), "person.fill");
    EXPECT_EQ(row->reasonLabel()->text(),
              QVLocalized("intelligence.reason.confidence", QVLocalized("intelligence.reason.authorIncluded"), 100));
    QCoreApplication::processEvents(); // the skipped row goes once its press is over
}

TEST_F(LiveDocumentPanelTest, Gallery)
{
    begin();
    clickSave();
    CaptureStep a = shotStep("Click “Save”");
    a.target.appName = "Editor";
    a.intelligence = planned(IntelligenceSource::local, 0.82, "Saves the document");
    CaptureStep b = shotStep("Scroll down", true);
    b.intelligence = planned(IntelligenceSource::local, 0.4, "Scrolling does not change the document");
    CaptureStep c = shotStep("Type the file name");
    c.caption = "A longer caption that wraps onto a second line of the live document panel";
    showSteps({a, b, c});
    panel->view().disclosure()->click();
    panel->resize(LiveDocumentPanel::panelSize);
    panel->orderFront();
    ASSERT_TRUE(test::waitUntil([&] { return loaded(panel->view().keptRows()[0]); }));
    panel->view().scrollArea()->verticalScrollBar()->setValue(0);
    test::renderToGallery(*panel, LiveDocumentPanel::panelSize, "live-document");

    LiveDocumentView empty{m_store, {}};
    empty.present(std::nullopt, Intelligence::waiting);
    test::renderToGallery(empty, LiveDocumentPanel::panelSize, "live-document-empty");
}

} // namespace
} // namespace qv
