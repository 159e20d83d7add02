#include "Gallery.h"
#include "KeyboardWalk.h"
#include "ManualScheduler.h"
#include "QVButton.h"
#include "QVLocalized.h"
#include "QVSegmentedControl.h"
#include "QVSpinner.h"
#include "QVSwitch.h"
#include "TestEnvironment.h"
#include "../../../capture/tests/FakeScreen.h"
#include "common/SheetBody.h"
#include "shell/CaptureSheet.h"
#include "shell/WindowChoiceRow.h"
#include "shell/WindowPreviewModel.h"
#include "shell/WindowPreviewPane.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace std::chrono_literals;

namespace {

constexpr qint32 kOwnProcess = 4000;

WindowInfo window(quint32 id, qint32 processID, QString title, QRectF frame)
{
    return WindowInfo{.id = id, .processID = processID, .title = std::move(title), .frame = frame, .isOnScreen = true};
}

WindowDescription described(quint32 id, qint32 processID, QString appName, QString title, QRectF frame,
                            int layer = 0, double alpha = 1)
{
    return {.window = window(id, processID, std::move(title), frame), .appName = std::move(appName), .layer = layer,
            .alpha = alpha};
}

// The window list the sheet and the preview read.
using Desktop = test::FakeWindowList;

QString text(const char* key)
{
    return QVLocalized(QString::fromUtf8(key));
}

class CaptureSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop.list = {window(11, 100, "Downloads", QRectF(40, 60, 1440.7, 900.2)),
                        window(12, 101, "build", QRectF(300, 200, 800, 500))};
    }

    CaptureSheet& open(CaptureMode mode = CaptureMode::actionDriven)
    {
        CaptureSheet::Services services;
        services.listWindows = [this] {
            ++listings;
            return CaptureSheet::capturableWindows(desktop.describedWindows(), kOwnProcess);
        };
        services.selectRegion = [this](const std::optional<QRectF>& initial, RegionSelector::Completion done) {
            regionRequests.push_back(initial);
            regionDone = std::move(done);
        };
        services.windows = &desktop;
        services.previewModel = &preview;
        sheet = std::make_unique<CaptureSheet>(
            mode, CaptureSheet::Binding{[this] { return options; }, [this](const CaptureOptions& o) { options = o; }},
            [this] { ++cancels; }, [this] { ++starts; }, nullptr, services);
        sheet->show();
        return *sheet;
    }

    Desktop desktop;
    test::ManualScheduler scheduler;
    std::vector<quint32> shots;
    WindowPreviewModel preview{scheduler, desktop, [this](quint32 id) -> std::optional<QImage> {
                                   shots.push_back(id);
                                   QImage picture(200, 100, QImage::Format_RGB32);
                                   picture.fill(Qt::darkCyan);
                                   return picture;
                               }};
    CaptureOptions options;
    std::unique_ptr<CaptureSheet> sheet;
    int listings = 0;
    int cancels = 0;
    int starts = 0;
    std::vector<std::optional<QRectF>> regionRequests;
    RegionSelector::Completion regionDone;
};

} // namespace

TEST(CaptureSheetWindows, OnlyOtherProgramsOrdinaryVisibleWindowsOfAUsableSizeAreListed)
{
    WindowDescription hidden = described(10, 100, "Files", "Minimised", QRectF(0, 0, 400, 300));
    hidden.window.isOnScreen = false;
    const std::vector<WindowDescription> windows{
        described(1, 100, "Files", "  Downloads\n", QRectF(40, 60, 1440.7, 900.2)),
        described(2, kOwnProcess, "quillora", "Library", QRectF(0, 0, 900, 600)), // ours
        described(3, 101, "Terminal", "   ", QRectF(10, 10, 120, 80)),            // exactly the smallest size
        described(4, 101, "Terminal", "narrow", QRectF(10, 10, 119.5, 400)),
        described(5, 101, "Terminal", "low", QRectF(10, 10, 400, 79)),
        described(1, 102, "Again", "same number", QRectF(0, 0, 400, 300)),
        described(6, 0, "Nobody", "no process", QRectF(0, 0, 400, 300)),
        described(0, 103, "Nothing", "no number", QRectF(0, 0, 400, 300)),
        described(7, 104, "", "", QRectF(5, 5, 500, 400)),
        described(8, 100, "Fader", "Fading", QRectF(0, 0, 400, 300), 0, 0.05),
        described(9, 100, "Panel", "Top bar", QRectF(0, 0, 1920, 400), 1),
        described(11, 100, "Desktop", "Desktop", QRectF(0, 0, 1920, 1080), -1),
        hidden,
    };
    const std::vector<CaptureWindowSelection> listed = CaptureSheet::capturableWindows(windows, kOwnProcess);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], (CaptureWindowSelection{1, 100, "Files", "Downloads", QRectF(40, 60, 1440.7, 900.2)}));
    EXPECT_EQ(listed[1].id, 3u);
    EXPECT_EQ(listed[1].title, text("captureSheet.window"));
    EXPECT_EQ(listed[2].appName, text("captureSheet.unknownApp"));
    EXPECT_EQ(listed[2].title, text("captureSheet.window"));

    EXPECT_EQ(WindowChoiceRow::sizeText(listed[0].frame), "1440\u00D7900");
}

TEST(CaptureSheetWindows, TheRegionIsDescribedBySizeThenOriginTruncatedTowardZero)
{
    EXPECT_EQ(CaptureSheet::regionDescription(std::nullopt), text("captureSheet.region.prompt"));
    const std::pair<QRectF, QString> cases[] = {
        {QRectF(0, 25, 1280, 720), QVLocalized("captureSheet.region.origin", QStringLiteral("1280"), QStringLiteral("720")) + "(0, 25)"},
        {QRectF(-0.5, -1440.9, 99.9, 50), QVLocalized("captureSheet.region.origin", QStringLiteral("99"), QStringLiteral("50")) + "(0, -1440)"},
    };
    for (const auto& [region, expected] : cases)
        EXPECT_EQ(CaptureSheet::regionDescription(region), expected);
}

TEST_F(CaptureSheetTest, OpeningChoosesTheFrontmostWindowAndShowsItLive)
{
    CaptureSheet& shown = open();
    EXPECT_EQ(listings, 1);
    ASSERT_TRUE(options.selectedWindow);
    EXPECT_EQ(options.selectedWindow->id, 11u);
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_EQ(shown.width(), CaptureSheet::windowTargetWidth);
    ASSERT_EQ(shown.windowRows().size(), 2u);
    EXPECT_TRUE(shown.windowRows()[0]->isSelected());
    EXPECT_EQ(shown.previewPane()->shownSize(), "1440×900");

    // A shot now, then one 0.9 s after each.
    EXPECT_EQ(shots, std::vector<quint32>{11});
    ASSERT_TRUE(preview.image());
    EXPECT_DOUBLE_EQ(preview.image()->deviceIndependentSize().width(), 1440.7) << "shown at the window's size";
    EXPECT_EQ(shown.previewPane()->shownMessage(), QString());
    scheduler.advance(899ms);
    EXPECT_EQ(shots.size(), 1u);
    scheduler.advance(1ms);
    EXPECT_EQ(shots.size(), 2u);

    // Another window restarts the preview for it.
    QTest::mouseClick(shown.windowRows()[1], Qt::LeftButton);
    EXPECT_EQ(options.selectedWindow->id, 12u);
    EXPECT_EQ(shots.back(), 12u);
    test::renderToGallery(shown, shown.size(), QStringLiteral("capture-sheet-window"));

    // Closing the sheet ends the preview.
    shown.hide();
    const std::size_t taken = shots.size();
    scheduler.advance(5s);
    EXPECT_EQ(shots.size(), taken);
}

TEST_F(CaptureSheetTest, ScreenReadersHearWhichWindowIsChosenAndWhatTheCountdownSets)
{
    CaptureSheet& shown = open();
    for (const std::size_t chosen : {std::size_t(1), std::size_t(0)}) {
        QTest::mouseClick(shown.windowRows()[chosen], Qt::LeftButton);
        for (std::size_t row = 0; row < shown.windowRows().size(); ++row) {
            SCOPED_TRACE(row);
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(shown.windowRows()[row]);
            EXPECT_EQ(heard->role(), QAccessible::RadioButton);
            EXPECT_EQ(bool(heard->state().checked), row == chosen);
        }
    }
    // The drop-down's own name is its value on this desktop; its row's title labels it.
    auto* countdown = shown.findChild<QComboBox*>(QStringLiteral("countdownPicker"));
    ASSERT_NE(countdown, nullptr);
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(countdown);
    EXPECT_EQ(picker->text(QAccessible::Name), countdown->currentText());
    const auto labels = picker->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), text("captureSheet.countdown"));
}

TEST_F(CaptureSheetTest, NoRowShrinksBelowItsTextAndTheButtonsStayInView)
{
    // As high as its content where the screen has room for it (here it has), whatever the target.
    for (const CaptureTarget target : {CaptureTarget::activeWindow, CaptureTarget::region}) {
        SCOPED_TRACE(toString(target).toStdString());
        options.target = target;
        CaptureSheet& shown = open();
        EXPECT_LE(shown.height(), SheetBody::room(shown).height());
        for (const QLabel* label : shown.findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_GE(label->height(), needed) << label->text().toStdString();
        }
        for (const QWidget* button : {static_cast<QWidget*>(shown.startButton()),
                                      shown.findChild<QWidget*>(QStringLiteral("cancelButton"))}) {
            EXPECT_TRUE(shown.rect().contains(QRect(button->mapTo(&shown, QPoint()), button->size())))
                << button->objectName().toStdString();
        }
        sheet.reset();
    }
}

TEST_F(CaptureSheetTest, ACaptureStartsWithKeysOnly)
{
    CaptureSheet& shown = open();
    const test::KeyboardWalk walk = test::walkKeyboard(shown);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    // Tab goes as the sheet reads: the window list before the buttons at its foot.
    const std::vector<QWidget*> stops
        = walk.stopsFrom(shown.findChild<QWidget*>(QStringLiteral("refreshWindowsButton")));
    ASSERT_FALSE(stops.empty()) << walk.report().toStdString();
    const auto at = [&](const QWidget* stop) { return std::find(stops.begin(), stops.end(), stop) - stops.begin(); };
    EXPECT_LT(at(shown.windowRows()[0]), at(shown.startButton())) << walk.report().toStdString();

    // The list is one exclusive choice, the chosen window its stop: the arrows choose another.
    ASSERT_TRUE(test::tabTo(shown, shown.windowRows()[0]));
    test::pressKey(shown, Qt::Key_Down);
    ASSERT_TRUE(options.selectedWindow);
    EXPECT_EQ(options.selectedWindow->id, 12u);
    EXPECT_EQ(shown.focusWidget(), shown.windowRows()[1]);
    ASSERT_TRUE(test::tabTo(shown, shown.startButton()));
    test::pressKey(shown, Qt::Key_Return);
    EXPECT_EQ(starts, 1);
}

TEST_F(CaptureSheetTest, ReturnAndSpacePressTheFocusedButtonNeverStartPastIt)
{
    struct Case {
        const char* button;
        int key;
        CaptureTarget target;
        std::function<bool(int listedBefore)> pressed;
    };
    const Case cases[] = {
        {"cancelButton", Qt::Key_Return, CaptureTarget::activeWindow, [this](int) { return cancels == 1; }},
        {"cancelButton", Qt::Key_Space, CaptureTarget::activeWindow, [this](int) { return cancels == 1; }},
        {"refreshWindowsButton", Qt::Key_Return, CaptureTarget::activeWindow, [this](int before) { return listings == before + 1; }},
        {"chooseRegionButton", Qt::Key_Return, CaptureTarget::region, [this](int) { return regionRequests.size() == 1; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.button) + (each.key == Qt::Key_Return ? ", Return" : ", Space"));
        cancels = starts = listings = 0;
        regionRequests.clear();
        options.target = each.target;
        options.region = QRectF(10, 10, 300, 200); // Start is on for every target
        CaptureSheet& shown = open();
        ASSERT_TRUE(shown.startButton()->isEnabled());
        ASSERT_TRUE(test::tabTo(shown, shown.findChild<QWidget*>(each.button)));
        const int listedBefore = listings;
        test::pressKey(shown, each.key);
        EXPECT_TRUE(each.pressed(listedBefore));
        EXPECT_EQ(starts, 0) << "the capture started";
        sheet.reset();
    }
}

TEST_F(CaptureSheetTest, AfterTheRegionIsDrawnOrCancelledTheFocusIsBackOnChooseRegion)
{
    options.target = CaptureTarget::region;
    CaptureSheet& shown = open();
    for (const std::optional<QRectF>& drawn : {std::optional<QRectF>(), std::optional<QRectF>(QRectF(0, 0, 640, 480))}) {
        ASSERT_TRUE(test::tabTo(shown, shown.regionButton()));
        test::pressKey(shown, Qt::Key_Return);
        ASSERT_FALSE(shown.regionButton()->isEnabled()) << "while the region is being drawn";
        regionDone(drawn);
        EXPECT_EQ(shown.focusWidget(), shown.regionButton());
    }
}

TEST_F(CaptureSheetTest, OtherTargetsKeepTheWindowAndTheWayBackListsAgain)
{
    CaptureSheet& shown = open();
    shown.targetPicker()->segment(1)->click();
    EXPECT_EQ(options.target, CaptureTarget::fullScreen);
    EXPECT_EQ(shown.width(), CaptureSheet::otherTargetWidth);
    EXPECT_FALSE(shown.previewPane()->isVisible());
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_EQ(options.selectedWindow->id, 11u) << "kept for the way back";
    const std::size_t taken = shots.size();
    scheduler.advance(5s);
    EXPECT_EQ(shots.size(), taken) << "no shots for the full screen";

    // The chosen window keeps its listing; it is not refreshed.
    desktop.list[0].title = "Renamed";
    shown.targetPicker()->segment(0)->click();
    EXPECT_EQ(listings, 2);
    EXPECT_EQ(options.selectedWindow->title, "Downloads");

    // Gone: the first listed window; nothing listed: no window, and no start.
    desktop.list.erase(desktop.list.begin());
    shown.refreshWindows();
    EXPECT_EQ(options.selectedWindow->id, 12u);
    desktop.list.clear();
    shown.refreshWindows();
    EXPECT_FALSE(options.selectedWindow);
    EXPECT_FALSE(shown.startButton()->isEnabled());
    EXPECT_EQ(shown.previewPane()->shownMessage(), text("captureSheet.window.preview.empty"));
}

// The list is as high as its rows after Refresh too, not only when the sheet opens.
TEST_F(CaptureSheetTest, RefreshKeepsTheWindowRowsInView)
{
    CaptureSheet& shown = open();
    desktop.list.push_back(window(13, 102, "notes.txt", QRectF(0, 0, 640, 480)));
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        shown.refreshWindows();
        QCoreApplication::processEvents();
        ASSERT_EQ(shown.windowRows().size(), 3u);
        for (WindowChoiceRow* row : shown.windowRows()) {
            const QScrollArea* list = nullptr;
            for (const QScrollArea* area : shown.findChildren<QScrollArea*>()) {
                if (area->widget() && area->widget()->isAncestorOf(row))
                    list = area;
            }
            ASSERT_TRUE(list);
            const QRect place(row->mapTo(list->viewport(), QPoint()), row->size());
            EXPECT_TRUE(row->isVisible() && list->viewport()->rect().contains(place))
                << row->window().title.toStdString() << " at " << place.y() << " in a list " << list->viewport()->height()
                << " high";
        }
    }
    test::renderToGallery(shown, shown.size(), QStringLiteral("capture-sheet-window-refreshed"));
}

TEST_F(CaptureSheetTest, ARegionIsDrawnOnScreenAndACancelledDrawingChangesNothing)
{
    options.target = CaptureTarget::region;
    CaptureSheet& shown = open(CaptureMode::screenRecording);
    EXPECT_EQ(shown.width(), CaptureSheet::otherTargetWidth);
    EXPECT_FALSE(shown.startButton()->isEnabled());
    EXPECT_EQ(shown.regionButton()->text(), text("captureSheet.region.choose"));
    EXPECT_EQ(shots.size(), 0u);

    shown.regionButton()->click();
    EXPECT_FALSE(shown.regionButton()->isEnabled()) << "while the region is being drawn";
    ASSERT_EQ(regionRequests, std::vector<std::optional<QRectF>>{std::nullopt});
    regionDone(QRectF(0, 25, 1280, 720));
    EXPECT_EQ(options.region, QRectF(0, 25, 1280, 720));
    EXPECT_TRUE(shown.startButton()->isEnabled());
    EXPECT_EQ(shown.regionButton()->text(), text("captureSheet.region.rechoose"));
    test::renderToGallery(shown, shown.size(), QStringLiteral("capture-sheet-region"));

    shown.regionButton()->click();
    EXPECT_EQ(regionRequests.back(), QRectF(0, 25, 1280, 720)) << "the drawing starts from the present region";
    regionDone(std::nullopt);
    EXPECT_EQ(options.region, QRectF(0, 25, 1280, 720));
    EXPECT_TRUE(shown.regionButton()->isEnabled());
}

TEST_F(CaptureSheetTest, TheOptionsEditInPlaceAndEscapeAndReturnEndTheSheet)
{
    options.target = CaptureTarget::region;
    CaptureSheet& shown = open();
    auto* countdown = shown.findChild<QComboBox*>("countdownPicker");
    ASSERT_EQ(countdown->count(), 4);
    QStringList offered;
    for (int index = 0; index < countdown->count(); ++index)
        offered << countdown->itemData(index).toString();
    EXPECT_EQ(offered, (QStringList{"0", "3", "5", "10"}));
    EXPECT_EQ(countdown->currentText(), text("captureSheet.countdown.3"));
    countdown->activated(3);
    EXPECT_EQ(options.countdownSeconds, 10);
    // The sheet's options are the switches the settings show for the same settings.
    for (const char* name : {"highlightClicksSwitch", "mergeKeystrokesSwitch"})
        ASSERT_TRUE(shown.findChild<QVSwitch*>(name)) << name;
    EXPECT_EQ(shown.findChild<QVSwitch*>("mergeKeystrokesSwitch")->accessibleName(), text("captureSheet.merge"));
    shown.findChild<QAbstractButton*>("highlightClicksSwitch")->click();
    EXPECT_FALSE(options.highlightClicks);

    QTest::keyClick(&shown, Qt::Key_Return); // no region yet: Start is off
    EXPECT_EQ(starts, 0);
    shown.regionButton()->click();
    regionDone(QRectF(10, 10, 300, 200));
    QTest::keyClick(&shown, Qt::Key_Return);
    EXPECT_EQ(starts, 1);
    QTest::keyClick(&shown, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

TEST(WindowPreviewModelTest, AWindowTooSmallOrAShotThatFailsShowsTheUnavailableMessage)
{
    Desktop desktop;
    test::ManualScheduler scheduler;
    bool fails = false;
    WindowPreviewModel model(scheduler, desktop, [&](quint32) -> std::optional<QImage> {
        if (fails)
            throw std::runtime_error("the screen could not be read");
        return QImage(40, 40, QImage::Format_RGB32);
    });
    WindowPreviewPane pane(model, desktop);
    const auto* busy = pane.findChild<QVSpinner*>();
    ASSERT_TRUE(busy);
    const CaptureWindowSelection gone{.id = 5, .processID = 9, .appName = "A", .title = "B", .frame = QRectF(0, 0, 400, 16)};
    model.run(gone); // not listed any more: its stored frame is used, and 16 points is too low
    EXPECT_FALSE(model.image());
    EXPECT_EQ(model.message(), text("captureSheet.window.preview.unavailable"));
    EXPECT_TRUE(busy->isVisibleTo(&pane));

    desktop.list = {window(5, 9, "B", QRectF(0, 0, 400, 16.5))};
    scheduler.advance(900ms);
    EXPECT_TRUE(model.image()) << "its present bounds, just over the limit";
    EXPECT_FALSE(model.message());
    EXPECT_FALSE(busy->isVisibleTo(&pane)) << "the picture replaces the busy mark";

    fails = true;
    scheduler.advance(900ms);
    EXPECT_FALSE(model.image());
    EXPECT_EQ(model.message(), text("captureSheet.window.preview.unavailable"));

    model.run(std::nullopt);
    EXPECT_EQ(model.message(), text("captureSheet.window.preview.empty"));
}

TEST_F(CaptureSheetTest, PresentedOverItsOwnersWindowItIsGoneOnceCancelled)
{
    QWidget owner;
    owner.show();
    const QPointer<CaptureSheet> presented = CaptureSheet::present(
        &owner, CaptureMode::actionDriven,
        {[this] { return options; }, [this](const CaptureOptions& changed) { options = changed; }}, [this] { ++starts; });
    ASSERT_TRUE(presented);
    EXPECT_TRUE(presented->isVisible());
    EXPECT_EQ(presented->parentWidget(), &owner);
    QTest::keyClick(presented.data(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return presented.isNull(); }));
    EXPECT_EQ(starts, 0);
}
