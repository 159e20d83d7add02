#include "KeyboardWalk.h"
#include "LibraryTestSupport.h"
#include "QVElidingLabel.h"
#include "../../../design/tests/DesignTestSupport.h"
#include "library/SessionCard.h"
#include "library/SessionDateFormatter.h"
#include "library/SessionListRow.h"
#include "library/SessionPinButton.h"
#include "library/SessionTextPrompt.h"

#include "QVDesignSystem.h"
#include "TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QTest>

namespace qv {
namespace {

// What the card or row reported, in order.
struct Recorder {
    QStringList calls;
    SessionItemActions actions{
        .select = [this](const SessionSummary&) { calls.append("select"); },
        .open = [this](const SessionSummary&) { calls.append("open"); },
        .exportProject = [this](const SessionSummary&) { calls.append("export"); },
        .reveal = [this](const SessionSummary&) { calls.append("reveal"); },
        .remove = [this](const SessionSummary&) { calls.append("delete"); },
        .duplicate = [this](const SessionSummary&) { calls.append("duplicate"); },
        .rename = [this](const SessionSummary&, const QString& name) { calls.append("rename:" + name); },
        .addTag = [this](const SessionSummary&, const QString& tag) { calls.append("addTag:" + tag); },
        .removeTag = [this](const SessionSummary&, const QString& tag) { calls.append("removeTag:" + tag); },
        .keepDraft = [this](const SessionSummary&) { calls.append("keepDraft"); },
        .togglePin = [this](const SessionSummary&) { calls.append("pin"); },
    };
};

SessionItem itemWith(QStringList tags, bool newest = false, bool interrupted = false)
{
    CaptureSession session = test::session("Guide", 0, tags, {test::step("Click")});
    session.updatedAt = session.createdAt.addDays(2);
    return SessionItem{.session = SessionSummary::of(session), .isNewest = newest, .isInterrupted = interrupted};
}

template <class View>
std::unique_ptr<View> shown(const SessionItemActions& actions, SessionItem item)
{
    auto view = std::make_unique<View>(actions);
    view->resize(View::height == SessionCard::height ? 240 : 700, View::height);
    view->setItem(std::move(item));
    view->show();
    return view;
}

TEST(SessionItemView, CardsShowTwoTagsAndRowsThree)
{
    Recorder recorder;
    const std::tuple<int, std::size_t, const char*, std::size_t, const char*> cases[] = {
        // tags, card badges, card extra, row badges, row extra
        {0, 0, "", 0, ""}, {2, 2, "", 2, ""}, {3, 2, "+1", 3, ""}, {5, 2, "+3", 3, "+2"},
    };
    for (const auto& [count, cardBadges, cardExtra, rowBadges, rowExtra] : cases) {
        QStringList tags;
        for (int i = 0; i < count; ++i)
            tags.append(QStringLiteral("t%1").arg(i));
        const auto card = shown<SessionCard>(recorder.actions, itemWith(tags));
        const auto row = shown<SessionListRow>(recorder.actions, itemWith(tags));
        EXPECT_EQ(card->tagBadges().size(), cardBadges) << count;
        EXPECT_EQ(card->extraTagText(), cardExtra) << count;
        EXPECT_EQ(row->tagBadges().size(), rowBadges) << count;
        EXPECT_EQ(row->extraTagText(), rowExtra) << count;
    }
}

TEST(SessionItemView, ANameLaidOutAtItsOwnSizeIsShownWhole)
{
    for (const QString& name : {QStringLiteral("Record the quarterly review"), QStringLiteral("Set up a shared printer"),
                               QStringLiteral("共有プリンターを設定する"), QStringLiteral("iiiiiiiiiiiiiiiiiiiiil")}) {
        QVElidingLabel label(name, QVFont::itemTitle(), QVColor::text, Qt::ElideMiddle);
        label.resize(label.sizeHint());
        EXPECT_EQ(label.fontMetrics().elidedText(name, Qt::ElideMiddle, label.width()), name) << name.toStdString();
    }
}

TEST(SessionItemView, ChipsFollowTheNewestAndUnfinishedMarks)
{
    Recorder recorder;
    const std::tuple<bool, bool, QVChip::Tone, bool> cases[] = {
        {false, false, QVChip::Tone::ink, false},
        {true, false, QVChip::Tone::accent, false},
        {true, true, QVChip::Tone::ink, true},
    };
    for (const auto& [newest, interrupted, stepTone, unfinished] : cases) {
        const auto card = shown<SessionCard>(recorder.actions, itemWith({}, newest, interrupted));
        EXPECT_EQ(card->stepCountChip()->tone(), stepTone);
        EXPECT_EQ(card->stepCountChip()->text(), "1 step");
        EXPECT_EQ(card->unfinishedChip() != nullptr, unfinished);
        if (unfinished) {
            EXPECT_EQ(card->unfinishedChip()->tone(), QVChip::Tone::accent);
        }
        const auto row = shown<SessionListRow>(recorder.actions, itemWith({}, newest, interrupted));
        EXPECT_EQ(row->showsWarning(), unfinished);
    }
}

TEST(SessionItemView, TheCardDatesTheCreationInChineseAndTheRowTheLastChangeInTheUsersRegion)
{
    const test::PinnedTimeZone zone("UTC");
    Recorder recorder;
    const SessionItem item = itemWith({});
    const auto card = shown<SessionCard>(recorder.actions, item);
    const auto row = shown<SessionListRow>(recorder.actions, item);
    EXPECT_EQ(card->dateText(), SessionDateFormatter::card().format(item.session.createdAt));
    EXPECT_TRUE(card->dateText().startsWith("03/09")) << card->dateText().toStdString();
    EXPECT_EQ(row->dateText(), SessionDateFormatter::row().format(item.session.updatedAt));
    EXPECT_NE(row->dateText(), SessionDateFormatter::row().format(item.session.createdAt));
}

TEST(SessionItemView, APressSelectsOnceADoubleClickOpensAndThePinOnlyPins)
{
    Recorder recorder;
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<SessionItemView> view;
        if (kind == 0)
            view = shown<SessionCard>(recorder.actions, itemWith({}));
        else
            view = shown<SessionListRow>(recorder.actions, itemWith({}));
        recorder.calls.clear();
        const QPoint inside(40, 40);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, inside);
        QTest::mouseMove(view.get(), inside + QPoint(30, 10));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inside + QPoint(30, 10));
        EXPECT_EQ(recorder.calls, QStringList{"select"});

        // A double click: the first press, then the second, which arrives as the double click.
        recorder.calls.clear();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, inside);
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, inside);
        EXPECT_EQ(recorder.calls, (QStringList{"select", "select", "open"}));

        recorder.calls.clear();
        test::hover(*view, true); // a card shows its pin under the pointer
        ASSERT_TRUE(view->pinButton()->isVisible());
        QTest::mouseClick(view->pinButton(), Qt::LeftButton);
        EXPECT_EQ(recorder.calls, QStringList{"pin"});
    }
}

TEST(SessionItemView, OnlyACardHidesItsPinWhenUnpinnedAndNotUnderThePointer)
{
    Recorder recorder;
    const auto card = shown<SessionCard>(recorder.actions, itemWith({}));
    EXPECT_FALSE(card->pinButton()->isVisible());
    test::hover(*card, true);
    EXPECT_TRUE(card->pinButton()->isVisible());
    test::hover(*card, false);
    EXPECT_FALSE(card->pinButton()->isVisible());
    SessionItem pinned = itemWith({});
    pinned.session.isPinned = true;
    card->setItem(pinned);
    EXPECT_TRUE(card->pinButton()->isVisible());
    EXPECT_EQ(card->pinButton()->toolTip(), "Unpin");
    const auto row = shown<SessionListRow>(recorder.actions, itemWith({}));
    EXPECT_TRUE(row->pinButton()->isVisible());
}

TEST(SessionItemView, TheDialogsHandOverTheirTextsAsTyped)
{
    Recorder recorder;
    const auto card = shown<SessionCard>(recorder.actions, itemWith({"Docs"}));
    auto entry = [&](SessionMenuEntry::Command command) {
        for (const SessionMenuEntry& each : card->menuEntries()) {
            if (each.command == command)
                return each;
        }
        return SessionMenuEntry{};
    };

    card->perform(entry(SessionMenuEntry::Command::rename));
    auto* rename = qobject_cast<SessionTextPrompt*>(card->openDialog());
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->field()->text(), "Guide");
    const test::KeyboardWalk walk = test::walkKeyboard(*rename);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.calls, QStringList{"rename:Guide"});

    card->perform(entry(SessionMenuEntry::Command::addTag));
    auto* addTag = qobject_cast<SessionTextPrompt*>(card->openDialog());
    ASSERT_TRUE(addTag);
    EXPECT_EQ(addTag->field()->text(), "");
    QTest::mouseClick(addTag->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.calls.last(), "addTag:");

    card->perform(entry(SessionMenuEntry::Command::addTag));
    auto* cancelled = qobject_cast<SessionTextPrompt*>(card->openDialog());
    ASSERT_TRUE(cancelled);
    cancelled->field()->lineEdit()->setText("  typed  ");
    QTest::mouseClick(cancelled->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.calls.size(), 2);

    for (const auto command : {SessionMenuEntry::Command::open, SessionMenuEntry::Command::duplicate,
                               SessionMenuEntry::Command::exportProject, SessionMenuEntry::Command::reveal,
                               SessionMenuEntry::Command::remove})
        card->perform(entry(command));
    EXPECT_EQ(recorder.calls.mid(2), (QStringList{"open", "duplicate", "export", "reveal", "delete"}));
}

TEST(SessionItemView, AMenuActsOnTheSessionItWasOpenedForWhenTheCardMovesOn)
{
    QStringList deleted;
    const SessionItemActions actions{.remove = [&](const SessionSummary& session) { deleted.append(session.name); }};
    SessionItem first = itemWith({});
    first.session.name = "First";
    const auto card = shown<SessionCard>(actions, first);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), card->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(card.get(), &click);
    auto* menu = card->findChild<QMenu*>("library.sessionMenu");
    ASSERT_TRUE(menu);

    // The library is read again while the menu is open, and the card now shows another guide.
    SessionItem second = itemWith({});
    second.session.name = "Second";
    card->setItem(second);
    menu->actions().last()->trigger(); // "Delete"
    EXPECT_EQ(deleted, QStringList{"First"});
    menu->close();
}

TEST(SessionItemView, ScreenReadersMeetOneListItemNamingTheSessionWithItsPin)
{
    Recorder recorder;
    SessionItem item = itemWith({"Docs"}, false, true);
    item.isSelected = true;
    const auto row = shown<SessionListRow>(recorder.actions, item);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row.get());
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::ListItem);
    const QString name = accessible->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith("Guide, Steps from actions")) << name.toStdString();
    EXPECT_TRUE(name.contains("Unfinished"));
    EXPECT_TRUE(name.endsWith("Docs"));
    EXPECT_TRUE(accessible->state().selected);
    ASSERT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), "Pin");
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_TRUE(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction("Open in Editor");
    EXPECT_EQ(recorder.calls, (QStringList{"select", "open"}));
}

} // namespace
} // namespace qv
