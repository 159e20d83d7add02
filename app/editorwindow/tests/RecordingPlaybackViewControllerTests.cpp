#include "CutTexts.h"
#include "Gallery.h"
#include "ManualScheduler.h"
#include "QVButton.h"
#include "QVLabel.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "QVSymbol.h"
#include "RecordingPlaybackTestSupport.h"
#include "TestEnvironment.h"
#include "editor/EditorModel.h"
#include "editorwindow/MediaMoviePlayer.h"
#include "editorwindow/RecordingPlaybackViewController.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

using Button = RecordingPlaybackViewController::EditButton;
using namespace std::chrono_literals;

class RecordingPlaybackTest : public ::testing::Test {
protected:
    // With the fake player, or with `real` where given.
    RecordingPlaybackViewController& make(std::optional<double> duration = 4, std::optional<double> startTime = {},
                                          bool editing = true, std::unique_ptr<RecordingMoviePlayer> real = nullptr)
    {
        auto fake = std::make_unique<test::FakeMoviePlayer>();
        player = fake.get();
        std::optional<RecordingEditingActions> actions;
        if (editing) {
            actions = RecordingEditingActions{
                .canReplace = [this] { return replaceAllowed; },
                .canSplit = [this] { return splitAllowed; },
                .canMerge = [this] { return mergeAllowed; },
                .onAdd = [this](const ExtractedRecordingFrame& frame) { added.push_back(frame); },
                .onReplace = [](const ExtractedRecordingFrame&) {},
                .onSplit =
                    [](const ExtractedRecordingFrame&) {
                        throw EditorModel::RecordingEditError(EditorModel::RecordingEditError::Kind::cannotSplitAtTime);
                    },
                .onMerge =
                    [this] {
                        if (!mergeAllowed)
                            throw EditorModel::RecordingEditError(EditorModel::RecordingEditError::Kind::noSelectedStep);
                        ++merges;
                    },
            };
        }
        controller = std::make_unique<RecordingPlaybackViewController>(
            moviePath, duration, startTime, [this] { ++closes; }, [this](double time) { reported.push_back(time); },
            std::move(actions), real ? std::move(real) : std::unique_ptr<RecordingMoviePlayer>(std::move(fake)), scheduler);
        return *controller;
    }

    QString status() const { return controller->editStatus()->text(); }
    std::vector<bool> enabled() const
    {
        std::vector<bool> states;
        for (QPushButton* button : controller->editingButtons())
            states.push_back(button->isEnabled());
        return states;
    }

    QTemporaryDir folder;
    QString moviePath = folder.filePath("recording.mp4");
    test::ManualScheduler scheduler;
    std::unique_ptr<RecordingPlaybackViewController> controller;
    test::FakeMoviePlayer* player = nullptr;
    bool replaceAllowed = true;
    bool splitAllowed = false;
    bool mergeAllowed = true;
    std::vector<ExtractedRecordingFrame> added;
    int merges = 0;
    int closes = 0;
    std::vector<double> reported;
};

// Pixels clearly lighter than a button's face in the symbol's square at the start of a design-system
// button (its symbol sits before its word, the two centred together).
int lightSymbolPixels(const QImage& picture, const QPushButton& button, const QWidget& window)
{
    const QRect face(button.mapTo(&window, QPoint(0, 0)), button.size());
    const int faceLightness = picture.pixelColor(face.left() + 4, face.center().y()).lightness();
    const double side = QVSymbol::boxSide(12.5);
    const double left = face.center().x() - (side + 6 + QFontMetricsF(button.font()).horizontalAdvance(button.text())) / 2;
    int light = 0;
    for (int y = int(face.center().y() - side / 2); y < int(face.center().y() + side / 2); ++y)
        for (int x = int(left); x < int(left + side); ++x)
            light += picture.pixelColor(x, y).lightness() > faceLightness + 30 ? 1 : 0;
    return light;
}

TEST_F(RecordingPlaybackTest, EveryButtonShowsItsSymbolAndWordInBothLooksAndEachLanguage)
{
    // The program's own player, over no movie: its button is there all the same, and nothing is decoded.
    for (const QString& language : {QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("ja")}) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        make(2, {}, true, std::make_unique<MediaMoviePlayer>(moviePath));
        ASSERT_EQ(status(), QVLocalized("recording.playback.failed"));
        // The buttons and the status line show whole at the window's size.
        controller->resize(RecordingPlaybackViewController::contentSize);
        controller->show();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::processEvents();
        EXPECT_EQ(test::cutTexts(*controller), QStringList()) << language.toStdString();
        EXPECT_EQ(controller->editStatus()->toolTip(), status());
        const test::GalleryPictures pictures =
            test::renderToGallery(*controller, QSize(900, 620), QStringLiteral("recording-playback-") + language);
        auto* play = controller->findChild<QVButton*>(QStringLiteral("playPause"));
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->text(), QVLocalized("recording.player.play")) << "the player's button says what it does";
        EXPECT_EQ(play->symbol(), QStringLiteral("play.fill"));
        // On the dark look every symbol is drawn lighter than its button, none black on dark.
        std::vector<const QPushButton*> buttons{play};
        for (QPushButton* button : controller->editingButtons())
            buttons.push_back(button);
        for (const QPushButton* button : buttons)
            EXPECT_GT(lightSymbolPixels(pictures.dark, *button, *controller), 8)
                << button->text().toStdString() << " in " << language.toStdString();
        controller.reset();
    }
    test::storeLanguageChoice(QStringLiteral("en"));
    QVLocalization::reload();
}

TEST_F(RecordingPlaybackTest, TheBarHoldsTheHeaderAndWithEditingActionsTheFourEditsInOrder)
{
    make(3725);
    EXPECT_EQ(controller->bar()->height(), 100);
    QStringList titles;
    for (QPushButton* button : controller->editingButtons())
        titles.append(button->text());
    EXPECT_EQ(titles, (QStringList{QVLocalized("recording.edit.add"), QVLocalized("recording.edit.replace"),
                                   QVLocalized("recording.edit.split"), QVLocalized("recording.edit.merge")}));
    EXPECT_EQ(controller->editingButton(Button::split)->toolTip(), QVLocalized("recording.edit.split"));
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(controller->findChild<QVLabel*>("recordingDuration")->text(), "62:05"); // not folded into hours
    test::renderToGallery(*controller, QSize(900, 620), "recording-playback");

    // Escape and Ctrl+W press Close.
    controller->show();
    controller->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    controller->editingButton(Button::merge)->setFocus();
    QTest::keyClick(controller->editingButton(Button::merge), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::keyClick(controller->editingButton(Button::merge), Qt::Key_W, Qt::ControlModifier); // as other windows
    EXPECT_EQ(closes, 2);

    for (const auto& [duration, text] : std::vector<std::pair<std::optional<double>, QString>>{
             {0.4, "00:00"}, {std::nullopt, ""}}) {
        make(duration, {}, false);
        EXPECT_EQ(controller->bar()->height(), 56);
        EXPECT_TRUE(controller->editingButtons().empty());
        EXPECT_FALSE(controller->editStatus());
        EXPECT_EQ(controller->findChild<QVLabel*>("recordingDuration")->text(), text);
    }
}

TEST_F(RecordingPlaybackTest, TheEditButtonsFollowTheOwnerAndWaitForTheFrame)
{
    test::writeColourMovie(moviePath, 2);
    make();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
    replaceAllowed = false;
    splitAllowed = true;
    mergeAllowed = false;
    controller->refreshEditingAvailability();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false}));

    // The frame under the playhead, read exactly, becomes the new step's picture.
    player->time = 1.0;
    player->playing = true;
    controller->editingButton(Button::add)->click();
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(status(), QVLocalized("recording.edit.extracting"));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    controller->refreshEditingAvailability(); // a selection change meanwhile starts no second edit
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    ASSERT_TRUE(test::waitUntil([&] { return !added.empty(); }));
    EXPECT_NEAR(added.front().actualTime, 1.0, 0.5 / test::movieFramesPerSecond);
    const QImage picture = QImage::fromData(added.front().pngData, "PNG");
    EXPECT_EQ(picture.size(), QSize(320, 180));
    EXPECT_TRUE(test::closeTo(picture.pixelColor(160, 90), test::movieFrameColor(30))) << picture.pixelColor(160, 90).name().toStdString();
    EXPECT_EQ(status(), QVLocalized("recording.edit.added"));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(RecordingPlaybackTest, EditsThatCannotBeDoneSayWhyOnTheStatusLine)
{
    test::writeColourMovie(moviePath, 1);
    make();
    const QString failed = QVLocalized("recording.edit.failed", QVLocalized("recording.edit.error.time"));
    for (const double time : {std::numeric_limits<double>::quiet_NaN(), -0.5}) {
        player->time = time;
        controller->addStepFromFrame();
        EXPECT_EQ(status(), failed); // at once, without reading a frame
        EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
    }

    player->time = 0.5;
    controller->splitStepAtFrame(); // the owner refuses the split
    ASSERT_TRUE(test::waitUntil([&] { return status() != QVLocalized("recording.edit.extracting"); }));
    EXPECT_EQ(status(), QVLocalized("recording.edit.failed", QVLocalized("recording.edit.error.splitTime")));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));

    // A movie gone since the window opened.
    ASSERT_TRUE(QFile::remove(moviePath));
    controller->addStepFromFrame();
    ASSERT_TRUE(test::waitUntil([&] { return status() != QVLocalized("recording.edit.extracting"); }));
    EXPECT_EQ(status(), QVLocalized("recording.edit.failed", QStringLiteral("Recording file is missing.")));
    EXPECT_TRUE(added.empty());

    // Merging needs no frame.
    controller->mergeStepWithNext();
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(status(), QVLocalized("recording.edit.merged"));
    mergeAllowed = false;
    controller->mergeStepWithNext();
    EXPECT_EQ(status(), QVLocalized("recording.edit.failed", QVLocalized("recording.edit.error.noStep")));

    // A movie the player cannot play says so on the status line.
    player->onFailure();
    EXPECT_EQ(status(), QVLocalized("recording.playback.failed"));
}

TEST_F(RecordingPlaybackTest, ThePlayheadIsReportedEveryTenthOfASecondExceptWhileASeekRuns)
{
    make();
    controller->show();
    EXPECT_TRUE(controller->hasTimeObserver());
    EXPECT_TRUE(player->playing); // without a start time it plays from where it stands
    player->time = 0.25;
    scheduler.advance(100ms);
    player->time = std::numeric_limits<double>::quiet_NaN(); // not loaded yet: nothing to report
    scheduler.advance(100ms);
    EXPECT_EQ(reported, (std::vector<double>{0.25}));

    // Two seeks asked one after the other: neither comes back as a playhead report until both are done.
    controller->seek(2, false);
    EXPECT_FALSE(player->playing);
    controller->seek(3, true);
    EXPECT_TRUE(controller->isApplyingExternalSeek());
    auto second = std::move(player->completions.back());
    player->completions.pop_back();
    player->completeSeeks();
    scheduler.advance(100ms);
    EXPECT_TRUE(controller->isApplyingExternalSeek());
    second(true);
    EXPECT_TRUE(player->playing);
    scheduler.advance(100ms); // the jump itself is not reported back
    player->time = 3.1;
    scheduler.advance(100ms);
    scheduler.advance(100ms); // a playhead that stands still is reported once
    EXPECT_EQ(reported, (std::vector<double>{0.25, 3.1}));

    for (const double time : {-1.0, std::numeric_limits<double>::infinity()})
        controller->seek(time, false);
    EXPECT_EQ(player->seeks, (std::vector<double>{2, 3}));

    controller->hide();
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(controller->hasTimeObserver());
    scheduler.advance(1s);
    EXPECT_EQ(reported.size(), 2u);

    // With a start time it seeks there and plays once the seek is done.
    make(4, 1.5);
    controller->show();
    EXPECT_EQ(player->seeks, (std::vector<double>{1.5}));
    EXPECT_FALSE(player->playing);
    player->completeSeeks();
    EXPECT_TRUE(player->playing);
}

} // namespace
} // namespace qv
