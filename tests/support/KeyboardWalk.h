#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAccessibleInterface;

// A window walked as a keyboard and screen-reader user meets it: Tab and Shift+Tab through its
// focus stops, the arrow keys inside its lists, and its accessible tree. What such a user cannot
// reach, hear or see comes back as problems, one readable line each, so that a test of a window is
//
//     const test::KeyboardWalk walk = test::walkKeyboard(window);
//     EXPECT_TRUE(walk.problems.isEmpty()) << walk.report();
namespace qv::test {

struct KeyboardWalkOptions {
    // Controls that act but are deliberately reached another way than Tab (the capture HUD, whose
    // bar never takes the keyboard, is reached by its hot keys and by a screen reader's actions).
    // Their roles and names are still checked.
    std::function<bool(QAccessibleInterface& control)> reachedOtherwise{};
    // Whether the focus mark is checked in pictures of both looks.
    bool checkFocusMarks = true;
};

struct KeyboardWalk {
    // The focus stops in Tab order, starting from the first one Tab reaches.
    std::vector<QPointer<QWidget>> stops;
    // The accessible names of the controls reached (by Tab or by arrows inside a list).
    QStringList reachedNames;
    QStringList problems;
    // The problems and the stops, for a failure message.
    QString report() const;
    // Whether a stop has this accessible name (or object name).
    bool reaches(const QString& name) const;
    // The stops in Tab order beginning at `first` (Tab goes round in a circle); empty when `first`
    // is not a stop.
    std::vector<QWidget*> stopsFrom(const QWidget* first) const;
};

// Shows and activates `window`, then:
// - presses Tab until the focus comes back to where it started, and Shift+Tab the same way: both
//   must visit the same stops, every stop must be a control that says what it is, with a name, and
//   each one the keys reach must show in the scrolled areas it stands in (scrolled into view);
// - at each stop, in the light and the dark look, compares the picture of the control while it
//   has the focus with its picture without it: they must differ (a visible focus mark);
// - inside a stop that is a list, table or tab bar, presses the arrow keys to reach its items (the
//   radio buttons of a group are reached by the arrows from the one that is its stop);
// - walks the accessible tree: every visible control that acts (has an action, takes the focus or
//   shows the pointing hand) must have a role that says what it is (not a filler or a panel) and
//   a name a person understands (not empty, not a symbol or key name such as
//   "checkmark.circle.fill"), and must be reached by Tab or by the arrows, unless it is disabled;
//   the window itself must be a window or a dialog (a popup: a popup menu) with a name.
KeyboardWalk walkKeyboard(QWidget& window, const KeyboardWalkOptions& options = {});

// Only the last part: roles and names of `window`'s accessible tree, and the window's own role.
QStringList accessibilityProblems(QWidget& window);

// Whether a text reads as an internal name (a symbol's or a text key's) rather than words.
bool looksLikeInternalName(const QString& text);

// Presses `key` (with `modifiers`) where the keyboard's focus is in `window`, as a user would.
void pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Presses Tab in `window` until `target` has the focus; false when it never gets it.
bool tabTo(QWidget& window, const QWidget* target);

} // namespace qv::test
