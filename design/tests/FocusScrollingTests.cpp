#include "KeyboardWalk.h"
#include "QVButton.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Tab from the button below a scrolled body back into it shows the control it reaches, as Tab within
// the body does.
TEST(FocusScrollingTest, TabIntoAScrolledBodyFromOutsideShowsTheFocusedControl)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Sheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    for (int row = 1; row <= 20; ++row)
        column->addWidget(new QVButton(QStringLiteral("Choice %1").arg(row)));
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFixedHeight(120);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(scroll);
    layout->addWidget(new QVButton(QStringLiteral("Done")));
    const test::KeyboardWalk walk = test::walkKeyboard(window);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
}

// A long list taller than its view that keeps its own current row in view, as the library's guide
// list does, and answers where that row is.
class TallList final : public QWidget {
public:
    static constexpr int rowHeight = 40;
    static constexpr int rows = 30;

    explicit TallList(QScrollArea& area) : m_area(area)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Guides"));
        setFixedHeight(rows * rowHeight);
    }

    int current = 0;

    QRect rowRect() const { return QRect(0, current * rowHeight, width(), rowHeight); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return query == Qt::ImCursorRectangle ? QVariant(rowRect()) : QWidget::inputMethodQuery(query);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        const QRect row = rowRect().translated(mapTo(m_area.widget(), QPoint()));
        m_area.ensureVisible(row.center().x(), row.center().y(), row.width() / 2, row.height() / 2);
    }

private:
    QScrollArea& m_area;
};

// Tab away from a long list and back again leaves its current row where the person saw it: the list
// is not first turned to its top and then scrolled back to the row from the other side.
TEST(FocusScrollingTest, TabBackIntoATallListKeepsItsCurrentRowInPlace)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Library"));
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(200);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* list = new TallList(*scroll);
    column->addWidget(list);
    scroll->setWidget(body);
    auto* done = new QVButton(QStringLiteral("Done"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(scroll);
    layout->addWidget(done);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    list->current = 12;
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    // The current row in the middle of the view, where scrolling with the wheel might have left it.
    const int shown = list->mapTo(body, list->rowRect().topLeft()).y() - 80;
    scroll->verticalScrollBar()->setValue(shown);
    ASSERT_TRUE(test::tabTo(window, done));
    ASSERT_EQ(scroll->verticalScrollBar()->value(), shown);

    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        ASSERT_TRUE(test::tabTo(window, done));
        test::pressKey(window, Qt::Key_Tab, modifiers);
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), shown) << (modifiers == Qt::NoModifier ? "Tab" : "Shift+Tab");
    }
}

} // namespace
} // namespace qv
