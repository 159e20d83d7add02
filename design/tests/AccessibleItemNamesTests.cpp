#include "QVAccessibleItemNames.h"
#include "TestEnvironment.h"
#include "WindowSide.h"

#include <QAccessible>
#include <QListView>
#include <QScopeGuard>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace qv {
namespace {

// What a screen reader listening to the program is told: the name changes of rows, as
// (row, name now).
std::vector<std::pair<int, QString>> s_heard;

void listen(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::NameChanged)
        return;
    QAccessibleInterface* row = event->accessibleInterface();
    ASSERT_TRUE(row && row->tableCellInterface());
    s_heard.emplace_back(row->tableCellInterface()->rowIndex(), row->text(QAccessible::Name));
}

// The window side of the next test: on the display (xcb) with the accessibility bus on, where Qt
// tells screen readers what happens; what it would send them is heard here instead.
TEST(ItemNamesHost, DISABLED_EveryRowThatReadsOtherwiseIsToldItsNewName)
{
    // The bridge asks the accessibility bus whether it is on, and is on once it has the answer.
    ASSERT_TRUE(test::waitUntil([] { return QAccessible::isActive(); })) << "the accessibility bridge is off";
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(listen);
    const auto restore = qScopeGuard([previous] { QAccessible::installUpdateHandler(previous); });
    QStringListModel rows({QStringLiteral("1, Open"), QStringLiteral("2, Save"), QStringLiteral("3, Close")});
    QListView view;
    view.setModel(&rows);
    new QVAccessibleItemNames(view);
    view.show();

    using Heard = std::vector<std::pair<int, QString>>;
    const struct {
        const char* change;
        std::function<void()> make;
        Heard heard;
    } cases[] = {
        {"renamed", [&] { rows.setData(rows.index(1), QStringLiteral("2, Save as")); }, {{1, "2, Save as"}}},
        {"the same text again", [&] { rows.setData(rows.index(1), QStringLiteral("2, Save as")); }, {}},
        {"moved to the top", [&] { rows.moveRows({}, 2, 1, {}, 0); },
         {{0, "3, Close"}, {1, "1, Open"}, {2, "2, Save as"}}},
        {"the first removed", [&] { rows.removeRows(0, 1); }, {{0, "1, Open"}, {1, "2, Save as"}}},
        {"all replaced", [&] { rows.setStringList({QStringLiteral("1, Open"), QStringLiteral("2, Print")}); },
         {{1, "2, Print"}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.change);
        s_heard.clear();
        each.make();
        EXPECT_EQ(s_heard, each.heard);
    }
}

// Each place whose row now reads otherwise is told, once; places that read as before are not.
TEST(ItemNamesTest, EveryRowThatReadsOtherwiseIsToldItsNewName)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    EXPECT_TRUE(test::runWindowSide(QStringLiteral("ItemNamesHost.*")));
}

} // namespace
} // namespace qv
