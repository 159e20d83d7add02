// The capture coordinator's steps: the write chain, pictures, typing runs, corrections, outcomes,
// drags and hover steps.
#include "CaptureCoordinatorTest.h"

#include "ImageDecoding.h"
#include "KeyCodes.h"
#include "QVLocalized.h"
#include "StepTitler.h"

#include <QFile>
#include <QRegularExpression>

namespace qv {
namespace {

const QPointF savePoint(120, 110);
const QPointF openPoint(300, 200);
const QRectF window(50, 40, 320, 240);

class CaptureStepTest : public CaptureCoordinatorTest {
protected:
    // The guide's manifest as stored.
    // The manifest's text without its identifiers: they are random hexadecimal, and may hold the
    // digits a test typed by chance.
    QString storedText(const CaptureSession& session)
    {
        flushManifests();
        QFile manifest(m_store.manifestURL(session.id));
        QString text = manifest.open(QIODevice::ReadOnly) ? QString::fromUtf8(manifest.readAll()) : QString();
        static const QRegularExpression identifier(
            QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
        return text.remove(identifier);
    }

    CaptureStepTest()
    {
        m_inspector->place(savePoint, control(QStringLiteral("Save")));
        m_inspector->place(openPoint, control(QStringLiteral("Open"), QStringLiteral("AXButton"), QRectF(280, 190, 60, 20)));
        m_inspector->focused = control(QStringLiteral("Name"), QStringLiteral("AXTextField"), QRectF(60, 60, 200, 24));
        m_inspector->frontmostWindow = window;
    }

    // A capture begins on a calculator's display that has the keys and is named after the number it
    // shows: "0" as the first key ("9") is read, `shown` once the later digits followed.
    void typeIntoDisplay(const QString& shown, std::initializer_list<quint16> laterDigits)
    {
        const QRectF displayFrame(60, 30, 240, 40);
        ActionTarget display = control(QStringLiteral("0"), QStringLiteral("AXStaticText"), displayFrame);
        m_inspector->focused = display;
        display.label = shown;
        m_inspector->place(displayFrame.center(), display);
        begin();
        key(25);
        m_inspector->focused = display;
        for (const quint16 digit : laterDigits)
            key(digit);
    }

    const CaptureStep& step(std::size_t index) const { return live().steps.at(index); }

    // An editor's window (7 to the window system) titled `title`, with its text body, which has
    // the focus and no name of its own, and its Save button.
    static constexpr QRectF notesBody{60, 60, 300, 200};
    void notesTitled(const QString& title)
    {
        m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = title, .frame = window}};
        m_inspector->known.windowTitle = title;
        ActionTarget body = control(QString(), QStringLiteral("AXTextArea"), notesBody);
        body.label.reset();
        body.windowTitle = title;
        m_inspector->focused = body;
        m_inspector->place(notesBody.center(), body);
        ActionTarget save = control(QStringLiteral("Save"));
        save.windowTitle = title;
        m_inspector->place(savePoint, save);
    }
};

TEST_F(CaptureStepTest, StepsKeepInputOrderWhenTheFirstPictureIsSlow)
{
    begin();
    m_screenshots->delays = {600ms, 0ms};
    press(savePoint);
    wait(100ms);
    press(openPoint);
    EXPECT_EQ(coordinator().stepCount(), 2); // counted at once
    EXPECT_EQ(coordinator().lastStepTitle(), StepTitler::title(ActionKind::click, control(QStringLiteral("Open"))));
    EXPECT_EQ(coordinator().lastStepContext(),
              QStringLiteral("Editor · ") + displayName(CaptureTarget::activeWindow));
    wait(300ms);
    EXPECT_TRUE(live().steps.empty()); // the second step waits for the first

    wait(1s);
    ASSERT_EQ(live().steps.size(), 2u);
    EXPECT_EQ(step(0).target.label, QStringLiteral("Save"));
    EXPECT_EQ(step(0).screenshotFile, QStringLiteral("step-0001.png"));
    EXPECT_EQ(step(1).target.label, QStringLiteral("Open"));
    EXPECT_EQ(step(1).screenshotFile, QStringLiteral("step-0002.png"));
    EXPECT_LT(*step(0).recordingTime, *step(1).recordingTime);
    EXPECT_TRUE(QFile::exists(imageFile(live().id, QStringLiteral("step-0002.png"))));
    // The picture is the frontmost window, from a single screenshot (no live picture yet).
    EXPECT_EQ(step(0).displayID, 7u);
    EXPECT_EQ(step(0).displayFrame, window);
    EXPECT_EQ(picture(step(0)).size(), QSize(320, 240));
    EXPECT_EQ(step(0).actionPoint, savePoint);
    EXPECT_TRUE(step(0).showsClickHighlight);
    EXPECT_EQ(step(0).clickHighlightColorHex, 0xEC3013u);
    EXPECT_EQ(onDisk().steps.size(), 2u);
}

TEST_F(CaptureStepTest, TheStepDefaultsShapeEveryNewStep)
{
    begin(CaptureTarget::fullScreen, {.isFramed = true, .framingTightness = 5, .showsClickHighlight = false});
    press(savePoint);
    key(0);
    wait(2s);
    ASSERT_EQ(live().steps.size(), 2u);
    for (const CaptureStep& made : live().steps) {
        EXPECT_FALSE(made.isFramed); // a full-screen capture is never framed
        EXPECT_EQ(made.framingTightness, 5);
        EXPECT_FALSE(made.showsClickHighlight);
    }
}

TEST_F(CaptureStepTest, AControlThatLooksUnchangedIsLookedAtOnceMore)
{
    struct Case {
        const char* name;
        ActionTarget before;
        ActionTarget after;
        bool looksAgain;
        bool confirmed;
    };
    ActionTarget unticked = control(QStringLiteral("Wrap"), QStringLiteral("AXCheckBox"));
    unticked.isSelected = false;
    ActionTarget ticked = unticked;
    ticked.isSelected = true;
    ActionTarget folded = control(QStringLiteral("Details"), QStringLiteral("AXDisclosureTriangle"));
    folded.isExpanded = false;
    const std::vector<Case> cases{
        {"check box unchanged", unticked, unticked, true, true},
        {"check box changed", unticked, ticked, false, false},
        {"disclosure unchanged", folded, folded, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        begin();
        m_inspector->place(savePoint, test.before);
        press(savePoint);
        m_inspector->place(savePoint, test.after);
        wait(100ms);
        EXPECT_EQ(live().steps.size(), test.looksAgain ? 0u : 1u);
        wait(50ms);
        ASSERT_EQ(live().steps.size(), 1u);
        EXPECT_EQ(step(0).isOutcomeUnchangedConfirmed, test.confirmed);
        EXPECT_EQ(step(0).outcomeTarget, test.after);
        // A check box that provably did not change is left out of the guide.
        EXPECT_EQ(step(0).isSkipped, test.confirmed);
        finishCapture();
    }

    // A toolkit that reports the new state only after the second look: the quarter-second look that
    // sees the box on wins, and the step stays in the guide.
    begin();
    m_inspector->place(savePoint, unticked);
    press(savePoint);
    wait(150ms);
    ASSERT_EQ(live().steps.size(), 1u);
    ASSERT_TRUE(step(0).isSkipped);
    m_inspector->place(savePoint, ticked);
    wait(250ms);
    EXPECT_FALSE(step(0).isOutcomeUnchangedConfirmed);
    EXPECT_EQ(step(0).outcomeTarget, ticked);
    EXPECT_FALSE(step(0).isSkipped);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->steps.front().isSkipped);
}

TEST_F(CaptureStepTest, TypingMakesOneStepPerRunAndNeverKeepsWhatWasTyped)
{
    begin();
    key(0);
    key(1);
    wait(1s);
    key(2); // 1 s after the last key: the same run
    key(KeyCode::deleteKey, false);
    wait(1199ms);
    EXPECT_EQ(coordinator().stepCount(), 0);
    wait(1ms);
    ASSERT_EQ(coordinator().stepCount(), 1);

    key(KeyCode::forwardDelete, false); // a run of deletions only
    press(savePoint);                   // ends the run before the click's step
    key(3);
    send(InputEvent::Scroll{openPoint, -4}); // ends the run at once
    key(123, false);                          // no text, no deletion: nothing
    wait(3s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::typing, ActionKind::typing, ActionKind::click, ActionKind::typing}));
    EXPECT_EQ(step(0).typingIntent, TypingIntent::text);
    EXPECT_EQ(step(0).title, QVLocalized("title.typing.labelled", QStringLiteral("Name")));
    EXPECT_EQ(step(1).typingIntent, TypingIntent::delete_);
    EXPECT_EQ(step(1).title, QVLocalized("title.typing.delete.labelled", QStringLiteral("Name")));
    EXPECT_EQ(step(0).actionPoint, QPointF(160, 72)); // the field's centre
    EXPECT_EQ(step(0).keyboardShortcut, std::nullopt);
}

// Ctrl+L in a browser: the browser tells of the focus in its address bar only after the first key
// typed there has come in, and keeps the page's field marked focused until then.
TEST_F(CaptureStepTest, TypingGoesWhereTheFocusMovedThoughTheProgramToldOfItAfterTheFirstKey)
{
    begin();
    key(0);
    wait(100ms);
    m_inspector->focused = control(QStringLiteral("Address and search bar"), QStringLiteral("AXTextField"));
    key(1);
    wait(2s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::typing});
    EXPECT_EQ(step(0).title, QVLocalized("title.typing.labelled", QStringLiteral("Address and search bar")));

    // A click that ends a run sooner comes before the program has moved the focus: the run is the
    // field's it was typed in.
    m_inspector->focused = control(QStringLiteral("Name"), QStringLiteral("AXTextField"), QRectF(60, 60, 200, 24));
    key(2);
    press(savePoint);
    wait(3s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::typing, ActionKind::typing, ActionKind::click}));
    EXPECT_EQ(step(1).title, QVLocalized("title.typing.labelled", QStringLiteral("Name")));
}

// Where a program tells of no control with the focus (GTK 4's entry rows) or only of its table (a
// spreadsheet), the keys go into the field or the cell pressed last, until a key or a shortcut moves
// on; a list of suggestions that takes the focus while a field is typed into leaves the typing in the
// field.
TEST_F(CaptureStepTest, TypingGoesIntoTheFieldPressedWhereTheProgramTellsOfNoFocus)
{
    const QPointF namePoint(160, 300);
    const QPointF cellPoint(400, 300);
    m_inspector->place(namePoint, control(QStringLiteral("Name"), QStringLiteral("AXTextField")));
    m_inspector->place(cellPoint, control(QStringLiteral("D8"), QStringLiteral("AXCell")));
    const ActionTarget noControl{.appName = QStringLiteral("Editor"), .bundleID = QStringLiteral("org.example.editor")};
    ActionTarget table = control(QStringLiteral("Sheet Sheet1"), QStringLiteral("AXTable"));
    begin();
    m_inspector->focused = noControl;
    press(namePoint);
    key(0);
    wait(2s);
    press(cellPoint);
    m_inspector->focused = table;
    key(1);
    wait(2s);
    key(36, false); // Return: the focus moves on
    key(2);
    wait(2s);
    m_inspector->focused = control(QStringLiteral("Search"), QStringLiteral("AXTextField"), QRectF(500, 40, 200, 24));
    key(3);
    wait(100ms);
    m_inspector->focused = control(QStringLiteral("Suggestions"), QStringLiteral("AXList"));
    wait(2s);
    // A shortcut may take the keys elsewhere (Ctrl+L to a browser's address bar): they no longer go
    // into the field pressed before it.
    press(namePoint);
    wait(2s);
    m_inspector->focused = noControl;
    send(InputEvent::Shortcut{37, EventFlag::control, {}});
    wait(2s);
    key(4);
    wait(2s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::typing, ActionKind::click, ActionKind::typing,
                                    ActionKind::typing, ActionKind::typing, ActionKind::click, ActionKind::shortcut,
                                    ActionKind::typing}));
    EXPECT_EQ(step(1).title, QVLocalized("title.typing.labelled", QStringLiteral("Name")));
    EXPECT_EQ(step(3).title, QVLocalized("title.typing.labelled", QStringLiteral("D8")));
    EXPECT_EQ(step(4).title, QVLocalized("title.typing.labelled", QStringLiteral("Sheet Sheet1")));
    EXPECT_EQ(step(5).title, QVLocalized("title.typing.labelled", QStringLiteral("Search")));
    EXPECT_NE(step(8).title, QVLocalized("title.typing.labelled", QStringLiteral("Name")));
}

// A press into a field closes any menu: keys typed after it go into the field, also while the
// program still says the entry of its menu bar that opened the dialog has the focus.
TEST_F(CaptureStepTest, TypingGoesIntoTheFieldPressedWhileAMenuEntryStillSaysItHasTheFocus)
{
    const QPointF namePoint(160, 300);
    m_inspector->place(namePoint, control(QStringLiteral("Name:"), QStringLiteral("AXTextField")));
    m_inspector->focused = control(QStringLiteral("File"), QStringLiteral("AXMenuBarItem"));
    begin();
    press(namePoint);
    key(0);
    wait(2s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::typing}));
    EXPECT_EQ(step(1).title, QVLocalized("title.typing.labelled", QStringLiteral("Name:")));
}

std::vector<ActionKind> kindsOf(const CaptureSession& session)
{
    std::vector<ActionKind> kinds;
    for (const CaptureStep& step : session.steps)
        kinds.push_back(step.kind);
    return kinds;
}

// A calculator's display has the keys and is named after the number it shows ("0", then what was
// typed): the typing steps, the look after them and the next run, which begins with the number
// shown, name nothing.
TEST_F(CaptureStepTest, AControlNamedAfterWhatItShowsIsNamedByNothingOnceTypedInto)
{
    typeIntoDisplay(QStringLiteral("90,817"), {29, 28, 26, 18});
    wait(2s);
    key(KeyCode::deleteKey, false);
    wait(2s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->steps.size(), 2u);
    EXPECT_EQ(finished->steps[0].title, QVLocalized("title.typing.text"));
    EXPECT_EQ(finished->steps[1].title, QVLocalized("title.typing.delete"));
    for (const CaptureStep& step : finished->steps) {
        EXPECT_EQ(step.target.label, std::nullopt);
        ASSERT_TRUE(step.outcomeTarget);
        EXPECT_EQ(step.outcomeTarget->label, std::nullopt);
    }
    const QString stored = storedText(*finished);
    ASSERT_TRUE(stored.contains(QStringLiteral("\"typing\""))) << "the manifest was read";
    EXPECT_FALSE(stored.contains(QStringLiteral("817"))) << stored.toStdString();
}

// The keys open a list of suggestions over the field they go into, each named after what was
// typed: the look after the run finds a suggestion where the field was, and keeps none of its texts.
TEST_F(CaptureStepTest, ASuggestionTheKeysOpenedOverTheirFieldIsStoredWithoutItsTexts)
{
    const QRectF fieldFrame(60, 60, 200, 24);
    m_inspector->focused = control(QStringLiteral("Search"), QStringLiteral("AXTextField"), fieldFrame);
    begin();
    for (const quint16 letter : {40, 13, 16, 38, 34, 11, 31})
        key(letter);
    ActionTarget suggestion = control(QStringLiteral("kwyjibo - Search"), QStringLiteral("AXCell"), fieldFrame.adjusted(0, 10, 0, 30));
    suggestion.help = QStringLiteral("kwyjibo");
    suggestion.ancestryLabels = {QStringLiteral("kwyjibo")};
    m_inspector->place(fieldFrame.center(), suggestion);
    wait(2s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished), std::vector{ActionKind::typing});
    EXPECT_EQ(finished->steps[0].title, QVLocalized("title.typing.labelled", QStringLiteral("Search")));
    ASSERT_TRUE(finished->steps[0].outcomeTarget) << "the look after the run was made";
    EXPECT_EQ(finished->steps[0].outcomeTarget->role, QStringLiteral("AXCell"));
    const QString stored = storedText(*finished);
    EXPECT_FALSE(stored.contains(QStringLiteral("kwyjibo"))) << stored.toStdString();
}

// A run so short that the key ending it (Return) comes before its control was looked at again: what
// the digits made of the display's name is still in no step, the look after the run included.
TEST_F(CaptureStepTest, ARunEndedAtOnceKeepsWhatItsControlNowShowsOutOfTheGuide)
{
    typeIntoDisplay(QStringLiteral("908"), {29, 28});
    wait(100ms);
    send(InputEvent::Shortcut{KeyCode::returnKey, 0, {}});
    wait(2s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished), (std::vector{ActionKind::typing, ActionKind::shortcut}));
    EXPECT_EQ(finished->steps[0].title, QVLocalized("title.typing.text"));
    const QString stored = storedText(*finished);
    ASSERT_TRUE(stored.contains(QStringLiteral("\"typing\""))) << "the manifest was read";
    EXPECT_FALSE(stored.contains(QStringLiteral("908"))) << stored.toStdString();
}

// An editor titles its window after the document's first line. Every step in that window keeps the
// title it had before the typing, and no caption quotes what the typing made of it: the click that
// put the focus there (looked at once keys had come), the typing run (whose first key the program
// had before it was asked), the look after it and whatever comes later. Another window keeps its
// own title.
TEST_F(CaptureStepTest, AWindowTitledAfterWhatIsTypedKeepsItsTitleFromBeforeTheTyping)
{
    const QRectF bodyFrame(60, 60, 300, 200);
    ActionTarget body = control(QString(), QStringLiteral("AXTextArea"), bodyFrame);
    body.label.reset();
    const ActionTarget save = control(QStringLiteral("Save"));
    const auto titled = [](ActionTarget target, const QString& title) {
        target.windowTitle = title;
        return target;
    };
    // The program's window is titled anew as it has the keys.
    const auto windowTitled = [&](const QString& title) {
        m_inspector->focused = titled(body, title);
        m_inspector->place(bodyFrame.center(), titled(body, title));
        m_inspector->place(savePoint, titled(save, title));
    };
    const QString untitled = QStringLiteral("Untitled - Notes");
    const QString typed = QStringLiteral("Agenda for Tuesday review");
    windowTitled(untitled);
    m_inspector->place(openPoint, titled(control(QStringLiteral("Open")), QStringLiteral("Preferences")));
    begin();
    press(bodyFrame.center());
    windowTitled(QStringLiteral("A - Notes"));
    key(0);
    wait(300ms);
    windowTitled(typed + QStringLiteral(" - Notes"));
    key(1);
    wait(2s); // the run ends, and is looked at afterwards
    press(savePoint);
    wait(1s);
    send(InputEvent::Shortcut{1, EventFlag::control, {}}); // Ctrl+S
    wait(1s);
    key(3); // a second run, in the window as the first left it
    windowTitled(typed + QStringLiteral(" and budget - Notes"));
    key(4);
    wait(2s);
    press(savePoint);
    wait(1s);
    press(openPoint);
    wait(1s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished),
              (std::vector{ActionKind::click, ActionKind::typing, ActionKind::click, ActionKind::shortcut,
                           ActionKind::typing, ActionKind::click, ActionKind::click}));
    for (std::size_t i = 0; i + 1 < finished->steps.size(); ++i) {
        const CaptureStep& step = finished->steps[i];
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_EQ(step.target.windowTitle, untitled);
        if (step.outcomeTarget) {
            EXPECT_EQ(step.outcomeTarget->windowTitle, untitled);
        }
    }
    EXPECT_EQ(finished->steps.back().target.windowTitle, QStringLiteral("Preferences"));
    const QString stored = storedText(*finished);
    ASSERT_TRUE(stored.contains(QStringLiteral("\"typing\""))) << "the manifest was read";
    EXPECT_FALSE(stored.contains(QStringLiteral("Tuesday"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("A - Notes"))) << stored.toStdString();
}

// The same on a machine too busy for the program to say in time which control has the keys: the
// window system tells which window they go to and how it is titled as they come, and neither the
// steps that follow nor the guide's name keep what the typing made of its title.
TEST_F(CaptureStepTest, AWindowTitledAfterWhatIsTypedKeepsItsTitleAlsoWhenItsControlIsNotKnownInTime)
{
    const QString untitled = QStringLiteral("Untitled - Notes");
    const QString typed = QStringLiteral("Agenda for Tuesday review");
    notesTitled(untitled);
    begin();
    press(notesBody.center());
    wait(1s);
    // Busy from the first key until the run has ended.
    m_inspectorThread.stalled = true;
    key(0);
    notesTitled(QStringLiteral("A - Notes"));
    key(1);
    notesTitled(typed + QStringLiteral(" - Notes"));
    key(2);
    wait(6s);
    m_inspectorThread.resume();
    wait(1s);
    press(savePoint);
    wait(1s);
    send(InputEvent::Shortcut{1, EventFlag::control, {}}); // Ctrl+S
    wait(1s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished),
              (std::vector{ActionKind::click, ActionKind::typing, ActionKind::click, ActionKind::shortcut}));
    for (const CaptureStep& step : finished->steps) {
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_EQ(step.target.windowTitle, untitled);
        if (step.outcomeTarget) {
            EXPECT_EQ(step.outcomeTarget->windowTitle, untitled);
        }
    }
    const QString stored = storedText(*finished);
    ASSERT_TRUE(stored.contains(QStringLiteral("\"typing\""))) << "the manifest was read";
    EXPECT_FALSE(stored.contains(QStringLiteral("Tuesday"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("A - Notes"))) << stored.toStdString();
}

// Busier still: the editor has shown the first key in its title before the program handles that
// key, and the press before it was not answered yet. The title from before the keys is the one the
// window system showed at the press.
TEST_F(CaptureStepTest, AWindowThatShowsTheFirstKeyBeforeItIsHandledKeepsItsTitleFromBeforeThePress)
{
    const QString untitled = QStringLiteral("Untitled - Notes");
    notesTitled(untitled);
    begin();
    m_inspectorThread.stalled = true;
    press(notesBody.center());
    notesTitled(QStringLiteral("Zq - Notes"));
    key(0);
    key(1);
    wait(6s);
    m_inspectorThread.resume();
    wait(1s);
    press(savePoint);
    wait(1s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished), (std::vector{ActionKind::click, ActionKind::typing, ActionKind::click}));
    for (const CaptureStep& step : finished->steps) {
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_EQ(step.target.windowTitle, untitled);
    }
    const QString stored = storedText(*finished);
    ASSERT_TRUE(stored.contains(QStringLiteral("\"typing\""))) << "the manifest was read";
    EXPECT_FALSE(stored.contains(QStringLiteral("Zq"))) << stored.toStdString();
}

// What a typing run makes of a window's title is learnt for the steps from that run on: a step
// before it, in a window that then had that title of its own, keeps it. And keys that come in a
// burst (a busy machine hands them over at once) read the window's title once, not once each.
TEST_F(CaptureStepTest, ATitleLearntFromTypingLeavesTheStepsBeforeTheRunAloneAndABurstOfKeysReadsItOnce)
{
    const QString report = QStringLiteral("Report - Notes"), untitled = QStringLiteral("Untitled - Notes");
    notesTitled(report);
    begin();
    press(savePoint);
    wait(1s);
    notesTitled(untitled); // a new document
    press(notesBody.center());
    wait(1s);
    const int readsBefore = m_windows.windowReads;
    for (quint16 code = 0; code < 20; ++code)
        key(code);
    EXPECT_LE(m_windows.windowReads - readsBefore, 1);
    notesTitled(report); // typed: "Report"
    wait(3s);
    press(savePoint);
    wait(1s);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished),
              (std::vector{ActionKind::click, ActionKind::click, ActionKind::typing, ActionKind::click}));
    EXPECT_EQ(finished->steps[0].target.windowTitle, report);
    for (std::size_t index = 1; index < finished->steps.size(); ++index)
        EXPECT_EQ(finished->steps[index].target.windowTitle, untitled) << index;
}

TEST_F(CaptureStepTest, WithoutMergingEveryKeystrokeIsAStep)
{
    begin(CaptureTarget::activeWindow, {.mergeKeystrokes = false});
    key(0);
    key(1);
    EXPECT_EQ(coordinator().stepCount(), 2);
}

// Without merging, each key is a run that ends before the program has shown the key: the display's
// name at the next key is what the earlier keys made of it, and names no step.
TEST_F(CaptureStepTest, WithoutMergingADisplayTypedIntoKeyByKeyIsNamedByNothing)
{
    const QRectF displayFrame(60, 30, 240, 40);
    const auto showing = [&](const QString& number) {
        const ActionTarget display = control(number, QStringLiteral("AXStaticText"), displayFrame);
        m_inspector->focused = display;
        m_inspector->place(displayFrame.center(), display);
    };
    showing(QStringLiteral("0"));
    begin(CaptureTarget::activeWindow, {.mergeKeystrokes = false});
    for (const auto& [digit, shown] : {std::pair{25, "9"}, std::pair{29, "90"}, std::pair{28, "908"}}) {
        key(quint16(digit));
        showing(QString::fromLatin1(shown));
        wait(300ms);
    }
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(kindsOf(*finished), (std::vector{ActionKind::typing, ActionKind::typing, ActionKind::typing}));
    for (std::size_t i = 1; i < finished->steps.size(); ++i)
        EXPECT_EQ(finished->steps[i].title, QVLocalized("title.typing.text"));
    const QString stored = storedText(*finished);
    ASSERT_TRUE(stored.contains(QStringLiteral("\"typing\""))) << "the manifest was read";
    // Whole texts only: the step's random identifiers may begin with the same digits.
    for (const QString& shown : {QStringLiteral("9"), QStringLiteral("90"), QStringLiteral("908")}) {
        EXPECT_FALSE(stored.contains(u'"' + shown + u'"') || stored.contains(u'“' + shown + u'”'))
            << shown.toStdString() << " in " << stored.toStdString();
    }
}

TEST_F(CaptureStepTest, InAPasswordFieldOnlyDeletionsAreRecorded)
{
    begin();
    m_inspector->focused = {.role = QStringLiteral("AXTextField"), .subrole = QStringLiteral("AXSecureTextField"),
                            .appName = QStringLiteral("Editor")};
    key(0, false, true);
    key(1, false, true);
    wait(2s);
    EXPECT_EQ(coordinator().stepCount(), 0);

    key(KeyCode::deleteKey, false, true);
    wait(2s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).typingIntent, TypingIntent::delete_);
    EXPECT_EQ(step(0).target.label, QVLocalized("title.password"));
}

TEST_F(CaptureStepTest, UndoRightAfterAClickRemovesItsStepAndPicture)
{
    begin();
    press(openPoint);
    wait(1s);
    press(savePoint);
    coordinator().undoLastStep(); // before the click's step is even written
    wait(1s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).target.label, QStringLiteral("Open"));
    EXPECT_EQ(coordinator().stepCount(), 1);
    EXPECT_EQ(coordinator().lastStepTitle(), step(0).title);
    EXPECT_FALSE(QFile::exists(imageFile(live().id, QStringLiteral("step-0002.png"))));
    EXPECT_TRUE(QFile::exists(imageFile(live().id, QStringLiteral("step-0001.png"))));

    coordinator().pause();
    coordinator().undoLastStep();
    wait(1s);
    EXPECT_TRUE(live().steps.empty());
    EXPECT_FALSE(coordinator().canUndo());
    EXPECT_EQ(coordinator().lastStepTitle(), std::nullopt);
    EXPECT_TRUE(onDisk().steps.empty());
}

TEST_F(CaptureStepTest, ASkippedDuplicateKeepsItsReasonAndAnIncludedStepStaysIncluded)
{
    const QPointF otherSavePoint = savePoint + QPointF(20, 0);
    const QPointF closePoint(120, 250);
    const QPointF helpPoint(300, 250);
    m_inspector->place(otherSavePoint, control(QStringLiteral("Save")));
    m_inspector->place(closePoint, control(QStringLiteral("Close")));
    m_inspector->place(helpPoint, control(QStringLiteral("Help")));
    begin();
    press(savePoint);
    wait(500ms);
    press(otherSavePoint); // the same action again within a second
    wait(2s);
    press(openPoint);
    wait(1s);
    ASSERT_EQ(live().steps.size(), 3u);
    const QUuid duplicate = step(1).id;
    EXPECT_TRUE(step(1).isSkipped);
    ASSERT_TRUE(step(1).intelligence.has_value());
    EXPECT_EQ(step(1).intelligence->reason, QVLocalized("intelligence.reason.duplicate"));
    EXPECT_EQ(coordinator().stepCount(), 2);

    // The author keeps it while the next step waits for its picture: the step's write must not
    // bring the old skip back.
    m_screenshots->delays = {1s};
    press(closePoint);
    wait(100ms);
    EXPECT_TRUE(coordinator().includeStep(duplicate));
    EXPECT_FALSE(step(1).isSkipped);
    EXPECT_EQ(coordinator().stepCount(), 3);
    wait(2s);
    press(helpPoint);
    wait(1s);
    ASSERT_EQ(live().steps.size(), 5u);
    EXPECT_FALSE(step(1).isSkipped);
    EXPECT_EQ(step(1).intelligence->source, IntelligenceSource::author);
    EXPECT_EQ(step(1).intelligence->reason, QVLocalized("intelligence.reason.authorIncluded"));
    EXPECT_FALSE(onDisk().steps.at(1).isSkipped);
    EXPECT_FALSE(coordinator().includeStep(QUuid::createUuid()));
}

TEST_F(CaptureStepTest, ADoubleClickKeepsTheFirstClicksPicture)
{
    begin();
    press(savePoint);
    wait(200ms);
    press(savePoint, 2);
    wait(1s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::doubleClick});
    EXPECT_EQ(step(0).title, StepTitler::clickTitle(control(QStringLiteral("Save")), QVLocalized("title.verb.doubleClick")));
    EXPECT_EQ(step(0).screenshotFile, QStringLiteral("step-0001.png"));
    EXPECT_EQ(m_screenshots->requests.size(), 1u);
    EXPECT_EQ(coordinator().lastStepTitle(), step(0).title);
}

TEST_F(CaptureStepTest, ADragKeepsThePressPointTakesTheEndPointAndReplacesThePicture)
{
    const QPointF pressPoint(100, 100);
    const QPointF endPoint(300, 120);
    ActionTarget handle = control(QStringLiteral("Handle"), QStringLiteral("AXSlider"));
    handle.isSelected = false;
    m_inspector->place(pressPoint, handle);
    const ActionTarget dropZone = control(QStringLiteral("Trash"), QStringLiteral("AXButton"), QRectF(290, 110, 30, 20));
    m_inspector->place(endPoint, dropZone);
    begin();
    m_screen.deliver(0, qRgb(200, 0, 0));
    press(pressPoint);
    wait(); // the click's step is written, its outcome look is pending
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(picture(step(0)).pixel(10, 10), qRgb(200, 0, 0));

    // What lies under the press point changes; the click's pending look must not record it now.
    handle.isSelected = true;
    m_inspector->place(pressPoint, handle);
    m_screen.deliver(0, qRgb(0, 0, 200));
    m_screenshots->delays = {1s}; // the author includes the step while the drag's picture is written
    send(InputEvent::DragEnded{pressPoint, endPoint});
    send(InputEvent::DragEnded{pressPoint, endPoint + QPointF(40, 0)}); // no new press: nothing
    wait(100ms);
    EXPECT_TRUE(coordinator().includeStep(step(0).id));
    wait(1s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::drag});
    EXPECT_EQ(step(0).intelligence->source, IntelligenceSource::author);
    EXPECT_EQ(step(0).actionPoint, pressPoint);
    EXPECT_EQ(step(0).dragEndPoint, endPoint);
    EXPECT_EQ(step(0).target.label, QStringLiteral("Handle"));
    EXPECT_EQ(step(0).outcomeTarget, dropZone);
    EXPECT_EQ(step(0).title, StepTitler::clickTitle(step(0).target, QVLocalized("title.verb.drag")));
    EXPECT_EQ(step(0).screenshotFile, QStringLiteral("step-0001.png"));
    EXPECT_EQ(picture(step(0)).pixel(10, 10), qRgb(0, 0, 200));

    // A click whose picture could not be taken gets a new file at the next ordinal.
    m_screen.streams[0]->onStop(QStringLiteral("display unplugged"));
    m_screen.unreadable = true;
    m_inspector->place(pressPoint + QPointF(0, 100), handle);
    press(pressPoint + QPointF(0, 100));
    wait(1s);
    ASSERT_EQ(step(1).screenshotFile, std::nullopt);
    m_screen.unreadable = false;
    send(InputEvent::DragEnded{pressPoint + QPointF(0, 100), endPoint});
    wait(1s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::drag, ActionKind::drag}));
    EXPECT_EQ(step(1).screenshotFile, QStringLiteral("step-0003.png"));
}

TEST_F(CaptureStepTest, ADragLeavesAStepThatIsNoLongerThePlainClickOfItsPress)
{
    struct Case {
        const char* name;
        bool doubleClicked;
        QPointF pressOffset; // of the drag's press point from the click step's point
        ActionKind kind;
    };
    const std::vector<Case> cases{
        {"already a double click", true, {}, ActionKind::doubleClick},
        {"pressed a point away", false, {1, 0}, ActionKind::click},
        {"pressed just under a point away", false, {0.9, 0}, ActionKind::drag},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        begin();
        press(savePoint);
        if (test.doubleClicked) {
            wait(100ms);
            press(savePoint, 2);
        }
        send(InputEvent::DragEnded{savePoint + test.pressOffset, openPoint});
        wait(1s);
        EXPECT_EQ(kinds(), std::vector{test.kind});
        finishCapture();
    }
}

TEST_F(CaptureStepTest, AQuarterSecondAfterAClickWhatVisiblyChangedIsKept)
{
    struct Case {
        const char* name;
        ActionTarget before;
        ActionTarget after;
        bool recorded;
    };
    ActionTarget popup = control(QStringLiteral("Font"), QStringLiteral("AXPopUpButton"));
    popup.isExpanded = false;
    ActionTarget opened = popup;
    opened.isExpanded = true;
    ActionTarget plain = control(QStringLiteral("Bold"));
    ActionTarget selected = plain;
    selected.isSelected = true;
    ActionTarget otherApp = control(QStringLiteral("OK"));
    otherApp.bundleID = QStringLiteral("org.example.dialog");
    ActionTarget relabelled = control(QStringLiteral("Bold on"));
    ActionTarget disabled = plain;
    disabled.isEnabled = false;
    ActionTarget identified = plain;
    identified.identifier = QStringLiteral("bold");
    ActionTarget identifiedRelabelled = identified;
    identifiedRelabelled.label = QStringLiteral("Bold on");
    const std::vector<Case> cases{
        {"a menu opens", popup, opened, true},
        {"selected where it had no state", plain, selected, false},
        {"another application in front", plain, otherApp, true},
        {"only the label changed", plain, relabelled, false},
        {"the same control by identifier, relabelled", identified, identifiedRelabelled, false},
        {"disabled", plain, disabled, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        begin();
        m_inspector->place(savePoint, test.before);
        press(savePoint);
        wait(200ms); // written, with what was seen at once (a menu that looked shut: looked at twice)
        ASSERT_EQ(live().steps.size(), 1u);
        const QString firstCaption = step(0).caption;
        m_inspector->place(savePoint, test.after);
        wait(250ms);
        EXPECT_EQ(step(0).outcomeTarget, test.recorded ? test.after : test.before);
        if (test.recorded) {
            EXPECT_NE(step(0).caption, firstCaption); // written again from what was seen
        }
        finishCapture();
    }
}

TEST_F(CaptureStepTest, OnlyTheNewestStepIsLookedAtAgain)
{
    ActionTarget bold = control(QStringLiteral("Bold"));
    bold.isSelected = false;
    ActionTarget boldOn = bold;
    boldOn.isSelected = true;
    m_inspector->place(savePoint, bold);
    begin();
    press(savePoint);
    wait();
    m_inspector->place(savePoint, boldOn);
    wait(100ms);
    press(openPoint); // a new step within the quarter second
    wait(1s);
    ASSERT_EQ(live().steps.size(), 2u);
    EXPECT_EQ(step(0).outcomeTarget, bold);

    // A step undone before its look: nothing is recorded.
    const QPointF italicPoint(200, 250);
    ActionTarget italic = control(QStringLiteral("Italic"));
    italic.isSelected = false;
    m_inspector->place(italicPoint, italic);
    press(italicPoint);
    wait();
    italic.isSelected = true;
    m_inspector->place(italicPoint, italic);
    coordinator().undoLastStep();
    wait(1s);
    ASSERT_EQ(live().steps.size(), 2u);
    EXPECT_EQ(step(1).target.label, QStringLiteral("Open"));
    EXPECT_EQ(step(1).outcomeTarget, control(QStringLiteral("Open"), QStringLiteral("AXButton"), QRectF(280, 190, 60, 20)));
}

TEST_F(CaptureStepTest, PicturesAreCutToWhatTheCaptureRecords)
{
    // Two monitors side by side; live pictures of both.
    m_screen.displayList.push_back({.id = 8, .frame = QRectF(400, 0, 400, 300), .scaleFactor = 1});
    const QRectF selectedFrame(60, 50, 200, 150);
    m_windows.list = {{.id = 42, .title = QStringLiteral("notes.txt"), .frame = QRectF(70, 60, 200, 150)}};
    const CaptureWindowSelection notes{.id = 42, .appName = {}, .title = {}, .frame = selectedFrame};
    const CaptureWindowSelection closed{.id = 99, .appName = {}, .title = {}, .frame = selectedFrame};
    struct Case {
        const char* name;
        CaptureTarget target;
        std::optional<QRectF> region;
        std::optional<CaptureWindowSelection> selection;
        std::optional<QRectF> frontmost;
        bool liveFrames;
        std::uint32_t display;
        QRectF picture;
        bool singleShot;
    };
    const std::vector<Case> cases{
        {"selected window, where it is now", CaptureTarget::activeWindow, {}, notes, window, true, 7, QRectF(70, 60, 200, 150), false},
        {"selected window, closed", CaptureTarget::activeWindow, {}, closed, window, true, 7, selectedFrame, false},
        {"the frontmost window", CaptureTarget::activeWindow, {}, {}, window, true, 7, window, false},
        {"no window: the control", CaptureTarget::activeWindow, {}, {}, {}, true, 7, QRectF(100, 100, 80, 30), false},
        {"a region on the other monitor", CaptureTarget::region, QRectF(500, 20, 100, 100), {}, window, true, 8, QRectF(500, 20, 100, 100), false},
        {"full screen", CaptureTarget::fullScreen, {}, {}, window, true, 7, QRectF(0, 0, 400, 300), false},
        {"too thin to cut", CaptureTarget::region, QRectF(10, 10, 300, 16), {}, {}, true, 7, QRectF(0, 0, 400, 300), true},
        {"no live pictures", CaptureTarget::activeWindow, {}, {}, window, false, 7, window, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_inspector->frontmostWindow = test.frontmost;
        begin(test.target, {}, test.region, test.selection);
        if (test.liveFrames) {
            m_screen.deliver(m_screen.streams.size() - 2, qRgb(1, 2, 3));
            m_screen.deliver(m_screen.streams.size() - 1, qRgb(4, 5, 6));
        }
        const int grabs = m_screen.grabs;
        press(savePoint);
        wait(1s);
        ASSERT_EQ(live().steps.size(), 1u);
        EXPECT_EQ(step(0).displayID, test.display);
        EXPECT_EQ(step(0).displayFrame, test.picture);
        EXPECT_EQ(m_screen.grabs > grabs, test.singleShot);
        finishCapture();
    }
}

TEST_F(CaptureStepTest, EveryPasswordFieldAPictureShowsIsKeptWithItsStep)
{
    // Two password fields show in the window, one lies beyond it; the click is on none of them.
    const QRectF inside(60, 100, 150, 20), atTheEdge(340, 200, 60, 20), beyond(500, 100, 80, 20);
    m_inspector->passwordFields = {inside, atTheEdge, beyond};
    begin();
    m_screen.deliver(0, qRgb(1, 2, 3));
    press(savePoint);
    wait();
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).displayFrame, window);
    EXPECT_EQ(step(0).secureFieldFrames, (std::vector<QRectF>{inside, atTheEdge}));

    // A drag's new picture brings the fields it shows.
    m_inspector->passwordFields = {atTheEdge};
    send(InputEvent::DragEnded{savePoint, openPoint});
    wait(1s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::drag});
    EXPECT_EQ(step(0).secureFieldFrames, std::vector<QRectF>{atTheEdge});
}

// The password fields a picture shows are marked for review as soon as its step is made, so that a
// program that ends before the work after the capture still leaves no field in the clear.
TEST_F(CaptureStepTest, PasswordFieldsAreMarkedForReviewWhenTheStepIsMade)
{
    const QRectF field(60, 100, 150, 20);
    m_inspector->passwordFields = {field};
    for (const bool automaticRedaction : {true, false}) {
        SCOPED_TRACE(automaticRedaction);
        m_automaticRedaction = automaticRedaction;
        begin();
        m_screen.deliver(0, qRgb(1, 2, 3));
        press(savePoint);
        wait();
        ASSERT_EQ(live().steps.size(), 1u);
        std::vector<QRectF> proposed;
        for (const Annotation& mark : step(0).annotations) {
            EXPECT_EQ(mark.kind, AnnotationKind::redaction);
            EXPECT_TRUE(mark.requiresPrivacyReview);
            proposed.push_back(mark.frame());
        }
        EXPECT_EQ(proposed, automaticRedaction ? std::vector{step(0).frameInImage(field)} : std::vector<QRectF>{});
        // The stored guide has them already.
        EXPECT_EQ(onDisk().steps.at(0).annotations, step(0).annotations);
        finishCapture();
    }
}

// A program that does not tell its password fields in time (it stopped answering, or answered after
// the question's limit) leaves the step's fields unknown, never "none": the step is stored so, searched again
// while it is the newest step in the same window, and settled by the first search that finishes.
TEST_F(CaptureStepTest, APasswordFieldSearchThatDidNotFinishIsMadeAgainWhileItsPageIsShown)
{
    const QRectF field(60, 100, 150, 20);
    m_inspector->passwordFields = {field};
    m_automaticRedaction = true;
    m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = QStringLiteral("Sign In"), .frame = window}};
    begin();
    m_screen.deliver(0, qRgb(1, 2, 3));
    // The program stops answering as the step is made.
    m_inspectorThread.stalled = true;
    press(savePoint);
    wait(5s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_TRUE(step(0).isSecureFieldSearchUnfinished);
    EXPECT_EQ(step(0).secureFieldFrames, std::vector<QRectF>{});
    EXPECT_TRUE(onDisk().steps.at(0).isSecureFieldSearchUnfinished) << "stored as not known";
    m_inspectorThread.resume();
    wait(2s);
    EXPECT_FALSE(step(0).isSecureFieldSearchUnfinished);
    EXPECT_EQ(step(0).secureFieldFrames, std::vector<QRectF>{field});
    ASSERT_EQ(step(0).pendingPrivacyRedactions().size(), 1u);
    EXPECT_EQ(step(0).pendingPrivacyRedactions().front().frame(), step(0).frameInImage(field));
    EXPECT_EQ(onDisk().steps.at(0).secureFieldFrames, std::vector<QRectF>{field});
    finishCapture();

    // Searches that never finish: asked again, until a click (a newer step on what may be another
    // page), or another window in front, ends the search for good; the step stays unknown.
    for (const bool newerStep : {true, false}) {
        SCOPED_TRACE(newerStep ? "a newer step" : "another window");
        m_inspector->searchesFinish = false;
        m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = QStringLiteral("Sign In"), .frame = window}};
        begin();
        m_screen.deliver(0, qRgb(1, 2, 3));
        press(savePoint);
        wait(3s);
        const int searches = m_inspector->passwordFieldSearches;
        wait(3s);
        EXPECT_GT(m_inspector->passwordFieldSearches, searches) << "searched again";
        if (newerStep) {
            m_inspector->searchesFinish = true; // the newer step's own search finishes
            press(openPoint);
        } else {
            m_windows.list.insert(m_windows.list.begin(), WindowInfo{.id = 8, .processID = 80, .title = QStringLiteral("Report"), .frame = window});
        }
        wait(3s);
        const int afterwards = m_inspector->passwordFieldSearches;
        wait(10s);
        EXPECT_EQ(m_inspector->passwordFieldSearches, afterwards) << "no search after that";
        EXPECT_TRUE(step(0).isSecureFieldSearchUnfinished);
        const std::optional<CaptureSession> finished = finishCapture();
        ASSERT_TRUE(finished);
        EXPECT_TRUE(finished->steps.at(0).isSecureFieldSearchUnfinished);
    }
}

// A large window on a busy machine: the short walk made while the step waits does not reach every
// control; the longer ones made again at once go on where it stopped and reach them all before the
// person acts again.
TEST_F(CaptureStepTest, APasswordFieldSearchCutShortIsSettledByALongerWalk)
{
    const QRectF field(60, 100, 150, 20);
    m_inspector->passwordFields = {field};
    m_inspector->walkTimeNeeded = SecureFieldWalk::atStep().time + 2 * SecureFieldWalk::again().time;
    m_automaticRedaction = true;
    m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = QStringLiteral("Sign In"), .frame = window}};
    begin();
    m_screen.deliver(0, qRgb(1, 2, 3));
    press(savePoint);
    wait(2s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_FALSE(step(0).isSecureFieldSearchUnfinished);
    EXPECT_EQ(step(0).secureFieldFrames, std::vector<QRectF>{field});
    ASSERT_EQ(step(0).pendingPrivacyRedactions().size(), 1u);
    EXPECT_EQ(onDisk().steps.at(0).secureFieldFrames, std::vector<QRectF>{field});
    finishCapture();
}

// A scroll or a command key may change the page inside the same window (a list scrolled, a form
// sent): a search made after it tells of the page then, not of the step's picture, which stays not
// known. Text typed into the step's field, or edited there with a shortcut, leaves the page as it
// was, and a search made after it still settles the step.
TEST_F(CaptureStepTest, OnlyAnInputThatMayChangeThePageEndsTheSearchForItsPasswordFields)
{
    const QRectF field(60, 100, 150, 20);
    struct Case {
        const char* name;
        InputEvent input;
        bool changesThePage;
    };
    const std::vector<Case> cases{
        {"a scroll", InputEvent::Scroll{savePoint, -3}, true},
        {"Ctrl+S", InputEvent::Shortcut{1, EventFlag::control, {}}, true},
        {"Alt+A", InputEvent::Shortcut{0, EventFlag::option, {}}, true},
        {"a typed key", InputEvent::KeyDown{0, true, false}, false},
        {"Ctrl+A", InputEvent::Shortcut{0, EventFlag::control, {}}, false},
        {"Ctrl+Shift+Z", InputEvent::Shortcut{6, EventFlag::control | EventFlag::shift, {}}, false},
    };
    for (const auto& [name, input, changesThePage] : cases) {
        SCOPED_TRACE(name);
        m_inspector->passwordFields = {field};
        m_inspector->searchesFinish = false;
        m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = QStringLiteral("Sign In"), .frame = window}};
        begin();
        m_screen.deliver(0, qRgb(1, 2, 3));
        press(savePoint);
        wait(1s);
        ASSERT_EQ(live().steps.size(), 1u);
        ASSERT_TRUE(step(0).isSecureFieldSearchUnfinished);
        // The program answers in time again; a page that changed shows no password field. The input
        // goes on for longer than a try takes to come, never pausing long enough to become a step.
        if (changesThePage)
            m_inspector->passwordFields = {};
        m_inspector->searchesFinish = true;
        for (int sent = 0; sent < 4; ++sent) {
            send(input);
            wait(300ms);
        }
        EXPECT_EQ(step(0).isSecureFieldSearchUnfinished, changesThePage);
        const std::optional<CaptureSession> finished = finishCapture();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->steps.at(0).isSecureFieldSearchUnfinished, changesThePage);
        if (!changesThePage) {
            EXPECT_EQ(finished->steps.at(0).secureFieldFrames, std::vector<QRectF>{field});
        }
    }
}

// A field clicked, its text selected with Ctrl+A and typed over, then the capture ended at once, on a
// busy machine: no step's own search finishes, yet one made again while the page shows settles every
// step of that page, also the typing step the end makes after it.
TEST_F(CaptureStepTest, OneFinishedSearchSettlesEveryStepOfItsPage)
{
    const QRectF field(60, 100, 150, 20);
    m_inspector->passwordFields = {field};
    m_inspector->searchesFinish = false;
    m_automaticRedaction = true;
    m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = QStringLiteral("Sign In"), .frame = window}};
    begin();
    m_screen.deliver(0, qRgb(1, 2, 3));
    press(savePoint);
    wait(1s);
    send(InputEvent::Shortcut{0, EventFlag::control, {}});
    wait(1s);
    ASSERT_EQ(live().steps.size(), 2u);
    ASSERT_TRUE(step(0).isSecureFieldSearchUnfinished);
    ASSERT_TRUE(step(1).isSecureFieldSearchUnfinished);
    send(InputEvent::KeyDown{0, true, false});
    m_inspector->searchesFinish = true;
    wait(1s); // less than a pause that ends the typing
    m_inspector->searchesFinish = false;
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->steps.size(), 3u);
    for (const CaptureStep& made : finished->steps) {
        SCOPED_TRACE(made.title.toStdString());
        EXPECT_FALSE(made.isSecureFieldSearchUnfinished);
        EXPECT_EQ(made.secureFieldFrames, std::vector<QRectF>{field});
        EXPECT_EQ(made.pendingPrivacyRedactions().size(), 1u);
    }
}

// A click's picture is the screen at the press, but its password fields are asked for only once the
// program answers again, after the next click: that search tells of the page after it, which may be
// another. The step stays not known; the next one, whose picture that page is, is settled.
TEST_F(CaptureStepTest, APasswordFieldSearchMadeAfterTheNextClickLeavesTheStepNotKnown)
{
    m_windows.list = {WindowInfo{.id = 7, .processID = 70, .title = QStringLiteral("Sign In"), .frame = window}};
    begin();
    m_screen.deliver(0, qRgb(1, 2, 3));
    m_inspectorThread.stalled = true;
    press(savePoint);
    wait(300ms);
    press(openPoint);
    wait(300ms);
    m_inspectorThread.resume();
    wait(5s);
    ASSERT_EQ(live().steps.size(), 2u);
    EXPECT_TRUE(step(0).isSecureFieldSearchUnfinished);
    EXPECT_FALSE(step(1).isSecureFieldSearchUnfinished);
    finishCapture();
}

// A disk that fills during a capture: the step is kept, without its picture, and nothing after it is
// recorded; the capture is to end with what it has, once, for the picture or the movie, whichever
// fails first.
TEST_F(CaptureStepTest, APictureOrMovieThatCannotBeWrittenEndsTheCaptureWithWhatItHas)
{
    for (const bool movieFirst : {false, true}) {
        SCOPED_TRACE(movieFirst ? "the movie first" : "a picture first");
        begin();
        QStringList told;
        const QMetaObject::Connection listening = QObject::connect(
            &coordinator(), &CaptureCoordinator::writingFailed, [&](const QString& reason) { told.append(reason); });
        press(savePoint);
        wait(1s);
        m_screenshots->failing = true;
        if (movieFirst)
            m_recorderLog->writingFails(QStringLiteral("disk full"));
        press(openPoint);
        wait(1s);
        ASSERT_EQ(live().steps.size(), movieFirst ? 1u : 2u);
        const QString reason = movieFirst ? QVLocalized("capture.error.videoWrite", QStringLiteral("disk full"))
                                          : QVLocalized("capture.error.writeFailed", QStringLiteral("disk full"));
        if (!movieFirst) {
            EXPECT_EQ(step(1).screenshotFile, std::nullopt);
            EXPECT_EQ(step(1).displayFrame, window); // the picture's place is still known
            m_recorderLog->writingFails(QStringLiteral("disk full"));
        }
        EXPECT_EQ(told, QStringList{reason});
        EXPECT_EQ(coordinator().lastError(), movieFirst ? reason : QVLocalized("capture.error.videoWrite", QStringLiteral("disk full")));
        press(savePoint + QPointF(0, 40));
        key(0);
        wait(3s);
        EXPECT_EQ(live().steps.size(), movieFirst ? 1u : 2u) << "nothing more is recorded";
        EXPECT_EQ(step(0).screenshotFile, QStringLiteral("step-0001.png"));
        m_screenshots->failing = false;
        const std::optional<CaptureSession> finished = finishCapture();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->steps.size(), movieFirst ? 1u : 2u);
        QObject::disconnect(listening);
    }
}

TEST_F(CaptureStepTest, AStepWithoutAnyScreenIsRecordedOnTheMainDisplay)
{
    m_screen.displayList.clear();
    begin();
    press(savePoint);
    wait(1s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).screenshotFile, std::nullopt);
    EXPECT_EQ(step(0).displayID, 7u);
    EXPECT_EQ(step(0).displayFrame, QRectF());
    EXPECT_EQ(step(0).scaleFactor, 2);
    EXPECT_TRUE(coordinator().lastError()->startsWith(QVLocalized("capture.error.shotFailed", QString())));
}

TEST_F(CaptureStepTest, APointerRestingOnAControlAfterTravellingIsAHoverStep)
{
    begin();
    press(savePoint);
    send(InputEvent::MouseMoved{savePoint + QPointF(2, 0)});
    wait(3s); // resting right after a click: no hover
    EXPECT_EQ(live().steps.size(), 1u);

    send(InputEvent::MouseMoved{savePoint + QPointF(60, 0)});
    send(InputEvent::MouseMoved{openPoint});
    wait(1499ms);
    EXPECT_EQ(live().steps.size(), 1u);
    wait(1ms);
    wait(5s); // resting longer: still one
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::dwell}));
    EXPECT_EQ(step(1).title, QVLocalized("title.dwell.labelled", QStringLiteral("Open")));
    EXPECT_EQ(step(1).actionPoint, openPoint);
    EXPECT_EQ(step(1).outcomeTarget, std::nullopt);
}

// A pointer that comes to rest on a control and then presses it made one step, the press; a hover
// on another control than the one pressed stays a step of its own.
TEST_F(CaptureStepTest, AHoverThatLeadsIntoAPressOnTheSameControlIsThePress)
{
    begin();
    press(savePoint);
    wait(3s);
    send(InputEvent::MouseMoved{savePoint + QPointF(60, 0)});
    send(InputEvent::MouseMoved{openPoint});
    wait(1500ms);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::dwell}));
    wait(308ms);
    press(openPoint + QPointF(3, 0));
    wait(1s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::click}));
    EXPECT_EQ(step(1).title, QStringLiteral("Click “Open”"));
    EXPECT_EQ(coordinator().stepCount(), 2);

    // Resting on Save, then pressing Open: the hover was on another control.
    send(InputEvent::MouseMoved{openPoint + QPointF(0, 60)});
    send(InputEvent::MouseMoved{savePoint});
    wait(2s);
    press(openPoint);
    wait(1s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::click, ActionKind::dwell, ActionKind::click}));
    EXPECT_EQ(step(2).title, QVLocalized("title.dwell.labelled", QStringLiteral("Save")));
}

// A drag that carries a slider's knob across and lets go has not come to rest over the slider.
TEST_F(CaptureStepTest, ThePointerLettingGoAfterADragIsNoHover)
{
    const QPointF knob(100, 100);
    const QPointF end(300, 120);
    m_inspector->place(knob, control(QStringLiteral("Guests"), QStringLiteral("AXSlider")));
    m_inspector->place(end, control(QStringLiteral("Guests"), QStringLiteral("AXSlider")));
    begin();
    press(knob);
    wait(1s);
    for (int x = 110; x <= 300; x += 10)
        send(InputEvent::MouseMoved{QPointF(x, 120)});
    send(InputEvent::DragEnded{knob, end});
    wait(5s);
    EXPECT_EQ(kinds(), std::vector{ActionKind::drag});
}

TEST_F(CaptureStepTest, AManualShotRecordsWhateverLiesUnderThePointer)
{
    begin();
    m_screen.pointer = savePoint;
    m_inspector->place(savePoint, {.label = QStringLiteral("Pause"), .role = QStringLiteral("AXButton"),
                                   .bundleID = QString::fromLatin1(ownBundle)});
    key(0);
    EXPECT_TRUE(coordinator().captureManualStep());
    wait(1s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::typing, ActionKind::manual}));
    EXPECT_EQ(step(1).title, QVLocalized("title.manual"));
    EXPECT_EQ(step(1).target.label, QStringLiteral("Pause"));
    EXPECT_EQ(step(1).outcomeTarget, std::nullopt);
}

// Keys pressed while a menu is open move through it or choose an entry (a letter of the entry, the
// space bar): they type nothing, so they make no typing step. The same keys in a field do.
TEST_F(CaptureStepTest, KeysInAnOpenMenuAreNoTyping)
{
    const std::vector<std::pair<QString, std::size_t>> cases{
        {QStringLiteral("AXMenuItem"), 0}, {QStringLiteral("AXMenu"), 0}, {QStringLiteral("AXMenuBar"), 0},
        {QStringLiteral("AXTextField"), 1}};
    for (const auto& [role, steps] : cases) {
        SCOPED_TRACE(role.toStdString());
        m_inspector->focused = control(QStringLiteral("Paragraph..."), role);
        begin();
        key(35);
        key(49);
        wait(2s);
        const std::optional<CaptureSession> finished = finishCapture();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->steps.size(), steps);
    }
}

} // namespace
} // namespace qv
