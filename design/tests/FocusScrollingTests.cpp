#include "KeyboardWalk.h"
#include "QVButton.h"

#include <QDialog>
#include <QScrollArea>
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

} // namespace
} // namespace qv
