#include "DesignTestSupport.h"
#include "QVButton.h"
#include "QVCard.h"
#include "QVChip.h"
#include "QVCloseButton.h"
#include "QVDialogTextField.h"
#include "QVDivider.h"
#include "QVEmptyState.h"
#include "QVFont.h"
#include "QVMenuTriggerLabel.h"
#include "QVNotice.h"
#include "QVSectionLabel.h"
#include "QVSidebarRow.h"
#include "QVSurface.h"
#include "TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::hover;
using test::pixelAt;
using test::sameColor;

class ComponentTest : public test::DesignWidgetTest {};

TEST_F(ComponentTest, EmptyStateShowsAButtonOnlyWithBothItsTitleAndItsAction)
{
    int primaryCalls = 0;
    int secondaryCalls = 0;
    const auto content = [&](std::optional<QString> title, bool action, std::optional<QString> secondaryTitle,
                             bool secondaryAction) {
        QVEmptyStateContent c{.systemImage = QStringLiteral("tray"), .title = QStringLiteral("Nothing here"),
                              .message = QStringLiteral("Start a capture.")};
        c.actionTitle = title;
        if (action)
            c.action = [&] { ++primaryCalls; };
        c.secondaryActionTitle = secondaryTitle;
        if (secondaryAction)
            c.secondaryAction = [&] { ++secondaryCalls; };
        return c;
    };
    struct Case {
        QVEmptyStateContent content;
        bool row;
        bool primary;
        bool secondary;
    };
    const Case cases[] = {
        {content(std::nullopt, false, std::nullopt, false), false, false, false},
        {content(QStringLiteral("New"), false, std::nullopt, false), true, false, false},
        {content(std::nullopt, true, std::nullopt, false), false, false, false},
        {content(QStringLiteral("New"), true, std::nullopt, false), true, true, false},
        {content(std::nullopt, false, QStringLiteral("Example"), true), true, false, true},
        {content(QStringLiteral("New"), true, QStringLiteral("Example"), false), true, true, false},
        {content(QStringLiteral("New"), true, QStringLiteral("Example"), true), true, true, true},
    };
    for (const Case& c : cases) {
        QVEmptyState state(c.content);
        EXPECT_EQ(state.buttonRow() != nullptr, c.row);
        EXPECT_EQ(state.primaryButton() != nullptr, c.primary);
        EXPECT_EQ(state.secondaryButton() != nullptr, c.secondary);
        if (state.primaryButton()) {
            EXPECT_TRUE(std::holds_alternative<QVPrimaryButtonStyle>(state.primaryButton()->buttonStyle()));
        }
        if (state.secondaryButton()) {
            EXPECT_TRUE(std::holds_alternative<QVSecondaryButtonStyle>(state.secondaryButton()->buttonStyle()));
        }
    }

    // A title without its action leaves an empty row: its 4 points of top padding and no button.
    QVEmptyState empty(content(QStringLiteral("New"), false, std::nullopt, false));
    empty.resize(400, 300);
    empty.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(empty.buttonRow()->height(), 4);

    QVEmptyState both(content(QStringLiteral("New"), true, QStringLiteral("Example"), true));
    both.primaryButton()->click();
    both.secondaryButton()->click();
    EXPECT_EQ(primaryCalls, 1);
    EXPECT_EQ(secondaryCalls, 1);
}

TEST_F(ComponentTest, EmptyStateSitsInTheMiddleOfItsSpace)
{
    QVEmptyState state({.systemImage = QStringLiteral("magnifyingglass"), .title = QStringLiteral("No match"),
                        .message = QStringLiteral("Try another word.")});
    state.resize(600, 400);
    state.show();
    QCoreApplication::sendPostedEvents();
    const QList<QLabel*> labels = state.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel* label : labels) {
        const QRect area(label->mapTo(&state, QPoint()), label->size());
        EXPECT_NEAR(area.center().x(), 300, 2) << label->text().toStdString();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST(SidebarRowLook, BackgroundByState)
{
    struct Case {
        QVSidebarRowState state;
        std::optional<QVDynamicColor> background;
    };
    const Case cases[] = {
        {{.isSelected = false, .drawsSelection = true, .isHovering = false}, std::nullopt},
        {{.isSelected = false, .drawsSelection = true, .isHovering = true}, QVColor::sidebarHover},
        {{.isSelected = true, .drawsSelection = true, .isHovering = false}, QVColor::sidebarSelection},
        {{.isSelected = true, .drawsSelection = true, .isHovering = true}, QVColor::sidebarSelection},
        {{.isSelected = true, .drawsSelection = false, .isHovering = false}, std::nullopt},
        // A selected row that leaves its selection to someone else shows nothing, even under the pointer.
        {{.isSelected = true, .drawsSelection = false, .isHovering = true}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sidebarRowBackground(c.state), c.background);
}

TEST_F(ComponentTest, SidebarRowShowsItsBackgroundAndReportsClicks)
{
    auto* row = new QVSidebarRow(new QLabel(QStringLiteral("Library")));
    row->setFixedWidth(200);
    test::Host host(row, QVAppearance::dark, Qt::black);
    host.resize(240, 60);
    host.show();
    EXPECT_EQ(row->height(), 36);
    const auto background = [&] { return pixelAt(row->grab().toImage(), 190, 18); };
    EXPECT_TRUE(sameColor(background(), Qt::black));
    hover(*row, true);
    EXPECT_TRUE(sameColor(background(), QVColor::sidebarHover.resolve(QVAppearance::dark)));
    row->setSelected(true);
    EXPECT_TRUE(sameColor(background(), QVColor::sidebarSelection.resolve(QVAppearance::dark)));
    row->setDrawsSelection(false);
    EXPECT_TRUE(sameColor(background(), Qt::black));

    QSignalSpy clicks(row, &QVSidebarRow::clicked);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(190, 18));
    EXPECT_EQ(clicks.count(), 1);
    // The content starts 12 points in.
    EXPECT_EQ(row->content()->x(), 12);
}

TEST_F(ComponentTest, CloseButtonAnswersEscapeWhereverTheFocusIs)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* close = new QVCloseButton(QStringLiteral("Close"));
    layout->addWidget(field);
    layout->addWidget(close);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QSignalSpy clicks(close, &QAbstractButton::clicked);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier); // the desktop's Close key
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));

    // A disabled close button does nothing.
    close->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ComponentTest, CloseButtonShowsItsCircleOnlyUnderThePointer)
{
    auto* close = new QVCloseButton(QStringLiteral("Close"));
    test::Host host(close, QVAppearance::light, Qt::black);
    host.show();
    EXPECT_EQ(close->size(), QSize(30, 30));
    // Inside the circle, away from the cross.
    const auto ring = [&] { return pixelAt(close->grab().toImage(), 15, 3); };
    EXPECT_TRUE(sameColor(ring(), Qt::black));
    hover(*close, true);
    EXPECT_TRUE(close->isHovering());
    EXPECT_TRUE(sameColor(ring(), QVColor::hover.resolve(QVAppearance::light)));
    // Only the circle is clickable.
    EXPECT_FALSE(close->hitButton(QPoint(1, 1)));
    EXPECT_TRUE(close->hitButton(QPoint(15, 15)));
}

TEST_F(ComponentTest, DialogTextFieldWritesEveryChangeAndSwitchesToMonospace)
{
    QVDialogTextField field(QStringLiteral("Model"));
    QVDialogTextField code(QStringLiteral("Endpoint"), true);
    QSignalSpy changes(&field, &QVDialogTextField::textChanged);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("gpt"));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(field.text(), QStringLiteral("gpt"));

    EXPECT_EQ(QFontInfo(field.lineEdit()->font()).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(code.lineEdit()->font()).pixelSize(), 11);
    EXPECT_TRUE(QFontInfo(code.lineEdit()->font()).fixedPitch());
    // The title is the same in both.
    const QLabel* fieldTitle = field.findChild<QLabel*>();
    const QLabel* codeTitle = code.findChild<QLabel*>();
    EXPECT_EQ(fieldTitle->font(), codeTitle->font());
    EXPECT_EQ(field.lineEdit()->parentWidget()->height(), 36);
}

TEST_F(ComponentTest, MenuTriggerStartsWithItsTitleWithoutASymbolAndAlwaysEndsWithTheChevron)
{
    QVMenuTriggerLabel plain(QStringLiteral("Format"));
    QVMenuTriggerLabel withSymbol(QStringLiteral("Format"), QStringLiteral("doc.richtext"));
    EXPECT_EQ(plain.sizeHint().height(), 30);
    EXPECT_NEAR(withSymbol.sizeHint().width() - plain.sizeHint().width(), 12.5 * 4 / 3 + 8, 1);

    const auto inkColumns = [](QVMenuTriggerLabel& trigger) {
        trigger.resize(200, 30);
        const QImage picture = trigger.grab().toImage();
        int first = picture.width();
        int last = -1;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (picture.pixelColor(x, y).alpha() > 0) {
                    first = qMin(first, x);
                    last = qMax(last, x);
                }
        return std::pair{first, last};
    };
    const auto [plainFirst, plainLast] = inkColumns(plain);
    EXPECT_LE(plainFirst, 2);
    EXPECT_GE(plainLast, 200 - 9);
    const auto [symbolFirst, symbolLast] = inkColumns(withSymbol);
    EXPECT_LE(symbolFirst, 3);
    EXPECT_GE(symbolLast, 200 - 9);
}

TEST_F(ComponentTest, ChipsCardsNoticesAndDividersWearTheirTokens)
{
    struct ChipCase {
        QVChip::Tone tone;
        QVDynamicColor background;
    };
    for (const ChipCase& c : {ChipCase{QVChip::Tone::neutral, QVColor::hover}, ChipCase{QVChip::Tone::ink, QVColor::ink},
                              ChipCase{QVChip::Tone::accent, QVColor::accent}}) {
        auto* chip = new QVChip(QStringLiteral("Draft"), std::nullopt, c.tone);
        test::Host host(chip, QVAppearance::dark);
        host.show();
        EXPECT_TRUE(sameColor(pixelAt(chip->grab().toImage(), 3, chip->height() / 2), c.background.resolve(QVAppearance::dark)));
    }

    auto* card = new QVCard(new QWidget);
    card->setFixedSize(120, 80);
    test::Host cardHost(card, QVAppearance::light, Qt::black);
    cardHost.show();
    const QImage cardPicture = cardHost.grab(card->geometry()).toImage();
    EXPECT_TRUE(sameColor(cardPicture.pixelColor(60, 40), QVColor::card.resolve(QVAppearance::light)));
    // Rounded corners: the very corner shows the background behind the card.
    EXPECT_TRUE(sameColor(cardPicture.pixelColor(0, 0), Qt::black));

    auto* notice = new QVNotice(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Permission needed"),
                                QStringLiteral("Capture needs Accessibility."), QStringLiteral("Grant"), [] {});
    notice->setFixedWidth(480);
    test::Host noticeHost(notice, QVAppearance::dark, Qt::black);
    noticeHost.show();
    EXPECT_TRUE(sameColor(pixelAt(notice->grab().toImage(), 240, 2), QVColor::accentSoft.resolve(QVAppearance::dark)));
    EXPECT_EQ(notice->actionButton()->x() + notice->actionButton()->width(), 480 - 16);
    // The texts end 36 points before the button: the row's spacing around a space of at least 12.
    const QLabel* noticeTitle = notice->findChildren<QLabel*>().constFirst();
    EXPECT_EQ(notice->actionButton()->x() - (noticeTitle->x() + noticeTitle->width()), 36);

    auto* divider = new QVDivider(QVColor::border);
    divider->setFixedWidth(100);
    test::Host dividerHost(divider, QVAppearance::light, Qt::black);
    dividerHost.show();
    // Half a point of the colour over the background: half its strength on a display of scale 1.
    const QColor line = QVColor::border.resolve(QVAppearance::light);
    EXPECT_TRUE(sameColor(dividerHost.grab(divider->geometry()).toImage().pixelColor(50, 0),
                          QColor(line.red() / 2, line.green() / 2, line.blue() / 2), 2));
    // Upright, the same line runs down the first half point of a column one point wide.
    auto* upright = new QVDivider(QVColor::border, Qt::Vertical);
    upright->setFixedHeight(40);
    test::Host uprightHost(upright, QVAppearance::light, Qt::black);
    uprightHost.show();
    const QImage uprightPicture = uprightHost.grab(upright->geometry()).toImage();
    ASSERT_EQ(uprightPicture.size(), QSize(1, 40));
    EXPECT_TRUE(sameColor(uprightPicture.pixelColor(0, 20), QColor(line.red() / 2, line.green() / 2, line.blue() / 2), 2));
}

TEST_F(ComponentTest, SurfaceFollowsTheLookUnlessItsColoursAreFixed)
{
    for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
        auto* host = new QWidget;
        auto* row = new QHBoxLayout(host);
        row->setContentsMargins(0, 0, 0, 0);
        auto* token = new QVSurface(QVSurface::well(0));
        // Half-transparent white over the black host: mid grey in either look.
        auto* fixed = new QVSurface({QColor::fromRgbF(1, 1, 1, 0.5f), 0});
        for (QVSurface* face : {token, fixed}) {
            face->setFixedSize(20, 20);
            row->addWidget(face);
        }
        test::Host window(host, look, Qt::black);
        window.show();
        EXPECT_TRUE(sameColor(window.grab(token->geometry()).toImage().pixelColor(10, 10), QVColor::well.resolve(look)));
        const QRect fixedArea(host->mapTo(&window, fixed->pos()), fixed->size());
        EXPECT_TRUE(sameColor(window.grab(fixedArea).toImage().pixelColor(10, 10), QColor(128, 128, 128), 2));
    }
}

TEST_F(ComponentTest, TextsFromOutsideAreNeverReadAsMarkup)
{
    const QString markup = QStringLiteral("<b>bold</b> & <img src=x>");
    QVSectionLabel section(markup);
    EXPECT_EQ(section.textFormat(), Qt::PlainText);
    EXPECT_EQ(section.text(), markup.toUpper());
    QVSectionLabel german(QStringLiteral("Straße"));
    EXPECT_EQ(german.text(), QStringLiteral("STRASSE"));

    QVNotice notice(QStringLiteral("info.circle"), markup, markup, QStringLiteral("OK"), [] {});
    for (QLabel* label : notice.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // A window title such as "R&D" neither becomes Alt+D nor loses its ampersand for screen readers.
    QVMenuTriggerLabel trigger(QStringLiteral("R&D"));
    EXPECT_TRUE(trigger.shortcut().isEmpty());
    trigger.setText(QStringLiteral("Q&A"));
    EXPECT_TRUE(trigger.shortcut().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&trigger)->text(QAccessible::Name), QStringLiteral("Q&A"));
}

} // namespace
} // namespace qv
