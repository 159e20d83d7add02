#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Desktop tests of windows run in two halves: the test side, a case of the ordinary run, starts this
// test program again as the window side (a disabled case, on the X display through xcb) and passes
// on its verdict; the window side shows windows and looks at what the display shows.
namespace qv::test {

// Runs the disabled cases `filter` names on the display of this run or, given a screen size
// ("1366x768"), in a headless desktop of that size of their own. Their output goes to ours.
::testing::AssertionResult runWindowSide(const QString& filter, const QString& screenSize = {},
                                         std::chrono::milliseconds deadline = std::chrono::minutes(2));

// What the display shows in `area` once `shown` holds for it, or the last picture when it never does
// within the deadline (then `shown` is false for what is returned).
QImage screenOnceShown(const QRect& area, const std::function<bool(const QImage&)>& shown,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace qv::test
