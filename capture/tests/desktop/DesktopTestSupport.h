#pragma once

#include <QByteArray>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using Display = struct _XDisplay;

namespace qv::test {

// Why the tests cannot use the desktop (no display, no accessibility bus, no window manager), or
// empty when they can. scripts/test.sh runs them inside scripts/headless-desktop.sh.
QString desktopUnavailableReason(bool needsWindowManager);

// The middle of the X screen. The window manager places a new window at the pointer: from there a
// program's window shows whole, wherever the test before left the pointer.
QPointF screenMiddle();

// Runs the event loop for a while, so that queued input and accessibility events are delivered.
void pause(std::chrono::milliseconds duration);

// The fixture application, driven over its standard input and output.
class FixtureApp {
public:
    // Starts it on the given display (default: the test's own) and waits until its main window is
    // shown and, when asked, visible on the accessibility bus.
    explicit FixtureApp(const QStringList& arguments = {}, const QByteArray& display = {},
                        bool waitForAccessibility = true);
    ~FixtureApp();

    bool isReady() const { return m_pid > 0; }
    QString failure() const { return m_failure; }
    qint64 pid() const { return m_pid; }

    // The screen rectangle of a named widget ("where") or of an open drop-down list's entry ("item").
    std::optional<QRectF> rectOf(const QString& objectName);
    std::optional<QRectF> itemRect(int index);
    // What a named text field holds ("text").
    std::optional<QString> textOf(const QString& objectName);
    bool moveMainWindow(int x, int y);
    // Has it handle nothing for that long, from when this returns.
    bool hang(std::chrono::milliseconds duration);
    // Runs the application anew in the same process ("restart") and waits until it is ready.
    bool restart();
    // Waits for a line the application prints, such as "clicked saveButton".
    bool waitForLine(const QString& line, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void quit();

private:
    std::optional<QString> ask(const QString& command, const QString& answerPrefix);
    std::optional<QRectF> askRect(const QString& request, const QString& name);

    QProcess m_process;
    QStringList m_lines;
    qint64 m_pid = 0;
    QString m_failure;
};

// Real input through the XTEST extension on a connection of its own: presses are held ~150 ms,
// as a person would, so that applications see the press before the release.
class SyntheticInput {
public:
    explicit SyntheticInput(const QByteArray& display = {});
    ~SyntheticInput();

    void moveTo(QPointF point);
    void press(unsigned button);
    void release(unsigned button);
    void click(QPointF point, unsigned button = 1);
    void doubleClick(QPointF point);
    void drag(QPointF from, QPointF to);
    // A key by keysym, held briefly; modifiers are keysyms held around it.
    void tap(unsigned long keysym, std::initializer_list<unsigned long> modifiers = {});
    // Lower-case letters and digits only.
    void type(const QString& text);
    void scroll(QPointF point, bool up);

private:
    void key(unsigned long keysym, bool down);

    Display* m_display = nullptr;
};

// What the accessibility bus tells of one element.
struct AccessibleElement {
    int role = 0; // AtspiRole
    QString name;
    QString description;
    std::optional<QRectF> bounds; // on the screen
    bool checked = false;
    bool focused = false;
    bool enabled = true;
    QStringList labelledBy; // the names of the elements that label it
};

// Every showing element with that AT-SPI role of the applications whose accessible name contains
// `application`, breadth first.
std::vector<AccessibleElement> showingElements(const QString& application, int atspiRole);

// The screen bounds of the first showing element with that AT-SPI role and accessible name in an
// application whose accessible name contains `application`, searched breadth first; none until it
// is shown.
std::optional<QRectF> accessibleBounds(const QString& application, int atspiRole, const QString& name);

// Where the characters of `text` lie on the screen, in the first showing element of those
// applications whose text holds it; none until one does.
std::optional<QRectF> textOnScreen(const QString& application, const QString& text);

// The showing element of those applications that has the keyboard focus, if one has it.
std::optional<AccessibleElement> focusedElement(const QString& application);

// An element as a person sees it: `outOfSightIn` describes the element around it (a scrolled area,
// a pane, its window) outside of which it lies, by its role and name; empty when it shows whole, or as
// much of it as the elements around it have room for.
struct SeenElement {
    AccessibleElement element;
    QString outOfSightIn;
};
// In the window with that name only, when one is given: the search reads that window's tree alone.
std::optional<SeenElement> focusedElementAsSeen(const QString& application, const QString& window = {});
std::vector<SeenElement> showingElementsAsSeen(const QString& application, int atspiRole);

// An element to find on the accessibility bus by its role and name.
struct Wanted {
    QString application; // part of the application's accessible name
    int role = 0;        // AtspiRole
    QString name;
    QString placeholder = {};
    // The name of the window to look in, when another window has such an element too.
    QString window = {};
    // The accessible description, for GTK 4 controls (findGtk4) that are named after their type.
    QString description = {};
};
// accessibleBounds() with the placeholder and the window, when given, matching too.
std::optional<QRectF> locate(const Wanted& wanted);

// The bounds relative to its window of the first visible element that matches `wanted` by role and
// name (placeholders aside), as GTK 4 reports them; none until it shows.
std::optional<QRectF> locateInWindow(const Wanted& wanted);

// The first visible element of a GTK 4 program that matches `wanted` by role and name (placeholders
// aside), with its bounds on the screen: GTK 4 reports places relative to the window's content, and
// a popover's relative to the control that opened it while drawing it in a popup window of its own
// (a window of the program of the popover's size). None until it shows.
std::optional<AccessibleElement> findGtk4(const Wanted& wanted);

// The arguments that start a browser on `page` (a URL) in a window of 1000 by 800 points, with a
// fresh profile in the folder `profile` that asks nothing at start and reaches for no network.
// Firefox ESR's preferences are written into the folder.
QStringList firefoxArguments(const QString& profile, const QString& page);
QStringList chromiumArguments(const QString& profile, const QString& page);

// A program started in a session of its own, so that it and every process it starts (browsers start
// many) end together when this object goes.
class OutsideApplication {
public:
    OutsideApplication(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~OutsideApplication();
    OutsideApplication(const OutsideApplication&) = delete;
    OutsideApplication& operator=(const OutsideApplication&) = delete;

    qint64 processID() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// Tests on the fixture application: skipped with the reason when the desktop cannot serve them.
class FixtureAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    // The centre of a named widget, in whole screen points.
    QPointF centreOf(const QString& name);

    std::unique_ptr<FixtureApp> app;
    SyntheticInput input;
};

} // namespace qv::test
