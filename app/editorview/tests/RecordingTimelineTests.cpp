#include "editor/tests/EditorTestSupport.h"
#include "editorview/RecordingTimelineLayout.h"
#include "editorview/RecordingTimelineView.h"
#include "QVLabel.h"
#include "QVLocalized.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

namespace qv {
namespace {

namespace Layout = RecordingTimelineLayout;

RecordingTimelineMarker marker(double time, double duration, int ordinal, bool skipped = false)
{
    return RecordingTimelineMarker{QUuid::createUuid(), QStringLiteral("Step %1").arg(ordinal), time, time / duration,
                                   ordinal, skipped};
}

TEST(RecordingTimelineLayout, MarkersSitAtTheirTimesAcrossTheUsableWidth)
{
    // A strip 216 points wide: usable 200 from 8 in.
    EXPECT_DOUBLE_EQ(Layout::markerCentre(216, 0), 8);
    EXPECT_DOUBLE_EQ(Layout::markerCentre(216, 1), 208);
    EXPECT_DOUBLE_EQ(Layout::markerCentre(216, 0.25), 58);
    EXPECT_EQ(Layout::markerRect(216, 0.25), QRectF(51, 0, 14, 34));
    EXPECT_EQ(Layout::trackRect(216), QRectF(8, 15.5, 200, 3));
    EXPECT_DOUBLE_EQ(Layout::usableWidth(10), 1); // never nothing
}

TEST(RecordingTimelineLayout, AClickFindsTheTopMostMarkerUnderIt)
{
    RecordingTimeline timeline{100, {marker(10, 100, 1), marker(11, 100, 2), marker(60, 100, 3)}};
    // 10 s and 11 s lie 2 points apart on a 216-point strip: the later one is drawn over the earlier.
    EXPECT_EQ(Layout::markerAt(timeline, 216, {Layout::markerCentre(216, 0.1), 17}), 1u);
    EXPECT_EQ(Layout::markerAt(timeline, 216, {Layout::markerCentre(216, 0.1) - 6, 17}), 0u);
    EXPECT_EQ(Layout::markerAt(timeline, 216, {Layout::markerCentre(216, 0.6) + 6.5, 2}), 2u);
    EXPECT_FALSE(Layout::markerAt(timeline, 216, {Layout::markerCentre(216, 0.6) + 8, 17}));
    EXPECT_FALSE(Layout::markerAt(timeline, 216, {Layout::markerCentre(216, 0.6), 35}));
}

class RecordingTimelineViewTest : public ::testing::Test {
protected:
    void build(RecordingTimeline content, std::optional<QUuid> selected)
    {
        view = std::make_unique<RecordingTimelineView>(
            std::move(content), selected, [this](const QUuid& id) { selections.push_back(id); },
            [this](double time) { plays.push_back(time); });
        view->resize(540, int(Layout::height));
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QString label(const char* name) const { return view->findChild<QVLabel*>(QString::fromLatin1(name))->text(); }
    bool labelShown(const char* name) const { return view->findChild<QVLabel*>(QString::fromLatin1(name))->isVisible(); }

    std::unique_ptr<RecordingTimelineView> view;
    std::vector<QUuid> selections;
    std::vector<double> plays;
};

TEST_F(RecordingTimelineViewTest, AClickOnAMarkerSelectsItsStepAndPlayStartsAtTheSelectedOne)
{
    const RecordingTimeline timeline{90, {marker(4.4, 90, 1), marker(45, 90, 2, true), marker(89.5, 90, 3)}};
    build(timeline, timeline.markers[2].stepID);
    EXPECT_EQ(label("editor.recordingTimeline.count"), QVLocalized("recording.timeline.count", 3));
    EXPECT_EQ(label("editor.recordingTimeline.start") + " " + label("editor.recordingTimeline.middle") + " "
                  + label("editor.recordingTimeline.end"),
              "00:00 00:45 01:30");
    EXPECT_EQ(label("editor.recordingTimeline.time"), "01:30");
    EXPECT_EQ(view->selectedMarker(), 2u);

    // Each marker where its time puts it; a skipped one can be chosen too.
    TimelineMarkerStrip* strip = view->strip();
    for (std::size_t i = 0; i < timeline.markers.size(); ++i) {
        const double x = Layout::markerCentre(strip->width(), timeline.markers[i].position);
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(std::lround(x)), 17));
    }
    EXPECT_EQ(selections, (std::vector{timeline.markers[0].stepID, timeline.markers[1].stepID, timeline.markers[2].stepID}));

    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    EXPECT_EQ(plays, std::vector{89.5});
}

TEST_F(RecordingTimelineViewTest, WithoutASelectedMarkerTheHeaderHasNoTimeOrPlay)
{
    build(RecordingTimeline{60, {}}, std::nullopt);
    EXPECT_EQ(label("editor.recordingTimeline.count"), QVLocalized("recording.timeline.count", 0));
    EXPECT_FALSE(labelShown("editor.recordingTimeline.time"));
    EXPECT_FALSE(view->playButton()->isVisible());
    // A selected step without a marker (a note, a step without a time) is the same.
    view->setContent(RecordingTimeline{60, {marker(3, 60, 1)}}, QUuid::createUuid());
    EXPECT_FALSE(view->playButton()->isVisible());
    EXPECT_EQ(label("editor.recordingTimeline.count"), QVLocalized("recording.timeline.count", 1));
}

TEST_F(RecordingTimelineViewTest, ScreenReadersFindEachMarkerAsAButtonThatSelectsItsStep)
{
    const RecordingTimeline timeline{60, {marker(3, 60, 1), marker(30, 60, 2)}};
    build(timeline, timeline.markers[0].stepID);
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(view->strip());
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->childCount(), 2);
    QAccessibleInterface* second = strip->child(1);
    EXPECT_EQ(second->role(), QAccessible::Button);
    EXPECT_EQ(second->text(QAccessible::Name), QVLocalized("recording.timeline.marker.accessibility", 2, "Step 2"));
    EXPECT_EQ(second->text(QAccessible::Description),
              QVLocalized("recording.timeline.marker.help", 2, "Step 2", "00:30"));
    EXPECT_TRUE(strip->child(0)->state().checked);
    EXPECT_EQ(strip->indexOfChild(second), 1);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selections, std::vector{timeline.markers[1].stepID});
}

} // namespace
} // namespace qv
