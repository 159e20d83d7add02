#include "DesktopTestSupport.h"

#include "TestEnvironment.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/X11WindowSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// libatspi keeps a few strings of the messages it dispatches while it waits for an answer (programs
// started by a test announce themselves meanwhile); the leak suppression that names them needs
// whole allocation stacks.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif

namespace qv::test {

namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 30s;
constexpr auto answerTimeout = 10s;
constexpr auto hold = 150ms;

bool windowOfProcessShown(const X11WindowSystem& windows, qint64 pid)
{
    for (const WindowInfo& window : windows.windows()) {
        if (window.processID == pid && window.frame.width() > 0)
            return true;
    }
    return false;
}

QString accessibleName(AtspiAccessible* accessible)
{
    gchar* name = atspi_accessible_get_name(accessible, nullptr);
    const QString result = QString::fromUtf8(name);
    g_free(name);
    return result;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    const bool result = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return result;
}

// The extents in screen coordinates, or relative to the window where GTK 4 reports them.
std::optional<QRectF> extentsIn(AtspiAccessible* accessible, AtspiCoordType coordinates)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
    if (!component)
        return std::nullopt;
    AtspiRect* rect = atspi_component_get_extents(component, coordinates, nullptr);
    g_object_unref(component);
    std::optional<QRectF> result;
    // Rows scrolled out of view report the smallest integer as their place.
    if (rect && rect->width > 0 && rect->height > 0 && rect->x > INT_MIN && rect->y > INT_MIN)
        result = QRectF(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return result;
}

} // namespace

namespace {

// Visits the showing elements of the applications whose accessible name contains `application`
// (only in their windows named `window`, when one is named), breadth first, until the visitor
// answers true; the children of an element it answered true for are left out. With `visibleCounts`
// an element marked visible counts as showing (GTK 4 marks only its windows showing).
void visitShowing(const QString& application, const std::function<bool(AtspiAccessible*, AtspiRole)>& visitor,
                  const QString& window = {}, bool visibleCounts = false)
{
    // Every reference taken is kept here and released at the end.
    std::vector<AtspiAccessible*> queue;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint applications = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < applications; ++i) {
        if (AtspiAccessible* candidate = atspi_accessible_get_child_at_index(desktop, i, nullptr))
            queue.push_back(candidate);
    }
    g_object_unref(desktop);
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](AtspiAccessible* candidate) {
                                   if (accessibleName(candidate).contains(application, Qt::CaseInsensitive))
                                       return false;
                                   g_object_unref(candidate);
                                   return true;
                               }),
                queue.end());

    constexpr std::size_t searchLimit = 20000;
    bool done = false;
    for (std::size_t next = 0; next < queue.size() && next < searchLimit && !done; ++next) {
        AtspiAccessible* current = queue[next];
        const AtspiRole role = atspi_accessible_get_role(current, nullptr);
        const bool isApplication = role == ATSPI_ROLE_APPLICATION;
        if (!isApplication && !hasState(current, ATSPI_STATE_SHOWING)
            && !(visibleCounts && hasState(current, ATSPI_STATE_VISIBLE)))
            continue;
        if (!isApplication && visitor(current, role)) {
            done = true;
            continue;
        }
        const gint count = atspi_accessible_get_child_count(current, nullptr);
        for (gint i = 0; i < count && count < 2000; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(current, i, nullptr);
            if (child && isApplication && !window.isEmpty() && accessibleName(child) != window)
                g_object_unref(child);
            else if (child)
                queue.push_back(child);
        }
    }
    for (AtspiAccessible* accessible : queue)
        g_object_unref(accessible);
}

QString placeholderOf(AtspiAccessible* accessible)
{
    GHashTable* attributes = atspi_accessible_get_attributes(accessible, nullptr);
    if (!attributes)
        return {};
    const auto* text = static_cast<const gchar*>(g_hash_table_lookup(attributes, "placeholder-text"));
    const QString result = QString::fromUtf8(text);
    g_hash_table_unref(attributes);
    return result;
}

} // namespace

std::optional<QRectF> locate(const Wanted& wanted)
{
    std::optional<QRectF> found;
    visitShowing(
        wanted.application,
        [&](AtspiAccessible* current, AtspiRole role) {
            if (int(role) != wanted.role || accessibleName(current) != wanted.name
                || (!wanted.placeholder.isEmpty() && placeholderOf(current) != wanted.placeholder))
                return false;
            found = extentsIn(current, ATSPI_COORD_TYPE_SCREEN);
            return found.has_value();
        },
        wanted.window);
    return found;
}

std::optional<QRectF> locateInWindow(const Wanted& wanted)
{
    std::optional<QRectF> found;
    visitShowing(
        wanted.application,
        [&](AtspiAccessible* current, AtspiRole role) {
            if (int(role) != wanted.role || accessibleName(current) != wanted.name)
                return false;
            found = extentsIn(current, ATSPI_COORD_TYPE_WINDOW);
            return found.has_value();
        },
        wanted.window, /*visibleCounts=*/true);
    return found;
}

namespace {

bool isPopover(AtspiAccessible* accessible)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
    if (!component)
        return false;
    const bool result = atspi_component_get_layer(component, nullptr) == ATSPI_LAYER_POPUP;
    g_object_unref(component);
    return result;
}

// The element of a GTK 4 window matching `wanted`, with its reported bounds and those of the popover
// it lies in, when it lies in one.
struct Gtk4Match {
    AccessibleElement element;
    QRectF reported;
    std::optional<QRectF> popover;
};

bool findInGtk4Window(AtspiAccessible* current, const Wanted& wanted, std::optional<QRectF> popover, int depth,
                      std::optional<Gtk4Match>& match)
{
    if (depth > 60 || !hasState(current, ATSPI_STATE_VISIBLE))
        return false;
    const std::optional<QRectF> reported = extentsIn(current, ATSPI_COORD_TYPE_WINDOW);
    if (reported && isPopover(current))
        popover = reported;
    const AtspiRole role = atspi_accessible_get_role(current, nullptr);
    const auto describedAsWanted = [&] {
        if (wanted.description.isEmpty())
            return true;
        gchar* description = atspi_accessible_get_description(current, nullptr);
        const bool matches = QString::fromUtf8(description) == wanted.description;
        g_free(description);
        return matches;
    };
    if (int(role) == wanted.role && accessibleName(current) == wanted.name && reported && describedAsWanted()) {
        match = Gtk4Match{{.role = int(role),
                           .name = wanted.name,
                           .description = {},
                           .bounds = {},
                           .checked = hasState(current, ATSPI_STATE_CHECKED),
                           .focused = hasState(current, ATSPI_STATE_FOCUSED),
                           .enabled = hasState(current, ATSPI_STATE_SENSITIVE),
                           .labelledBy = {}},
                          *reported, popover};
        return true;
    }
    const gint count = atspi_accessible_get_child_count(current, nullptr);
    for (gint i = 0; i < count && count < 2000; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(current, i, nullptr);
        if (!child)
            continue;
        const bool found = findInGtk4Window(child, wanted, popover, depth + 1, match);
        g_object_unref(child);
        if (found)
            return true;
    }
    return false;
}

} // namespace

std::optional<AccessibleElement> findGtk4(const Wanted& wanted)
{
    std::optional<AccessibleElement> found;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint applications = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint a = 0; a < applications && !found; ++a) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, a, nullptr);
        if (!application)
            continue;
        const qint64 pid = atspi_accessible_get_process_id(application, nullptr);
        const gint windows = accessibleName(application).contains(wanted.application, Qt::CaseInsensitive)
                                 ? atspi_accessible_get_child_count(application, nullptr)
                                 : 0;
        for (gint w = 0; w < windows && !found; ++w) {
            AtspiAccessible* window = atspi_accessible_get_child_at_index(application, w, nullptr);
            if (!window)
                continue;
            const QString title = accessibleName(window);
            std::optional<Gtk4Match> match;
            const std::optional<QRectF> frame = extentsIn(window, ATSPI_COORD_TYPE_WINDOW);
            if (frame && (wanted.window.isEmpty() || title == wanted.window))
                findInGtk4Window(window, wanted, std::nullopt, 0, match);
            g_object_unref(window);
            if (!match)
                continue;
            // GTK 4 draws the window's content inside a border alike on every side, at a whole scale.
            const auto surfaces = X11WindowSystem::shared().surfaces(pid);
            auto drawn = std::ranges::find_if(surfaces, [&](const X11WindowSystem::Surface& surface) {
                return !surface.isPopup && surface.title == title;
            });
            // A window GTK 4 names after its type ("ClocksWindow") is the one of its program of
            // about its size.
            if (drawn == surfaces.end()) {
                double bestMisfit = 64;
                for (auto surface = surfaces.begin(); surface != surfaces.end(); ++surface) {
                    const double misfit = std::abs(surface->area.width() - frame->width()) + std::abs(surface->area.height() - frame->height());
                    if (!surface->isPopup && misfit < bestMisfit) {
                        bestMisfit = misfit;
                        drawn = surface;
                    }
                }
            }
            if (drawn == surfaces.end())
                continue;
            const double scale = std::max(1.0, std::round(drawn->area.width() / frame->width()));
            const auto place = [&](QPointF origin, QPointF reportedOrigin) {
                return QRectF(origin + (match->reported.topLeft() - reportedOrigin) * scale, match->reported.size() * scale);
            };
            if (!match->popover) {
                const QPointF border((drawn->area.width() - frame->width() * scale) / 2,
                                     (drawn->area.height() - frame->height() * scale) / 2);
                match->element.bounds = place(drawn->area.topLeft() + border, frame->topLeft());
            }
            for (const X11WindowSystem::Surface& surface : surfaces) {
                if (match->popover && surface.isPopup && surface.bounds.size() == match->popover->size() * scale)
                    match->element.bounds = place(surface.bounds.topLeft(), match->popover->topLeft());
            }
            if (match->element.bounds)
                found = match->element;
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

std::optional<QRectF> accessibleBounds(const QString& application, int atspiRole, const QString& name)
{
    return locate({application, atspiRole, name});
}

namespace {

QStringList labelNames(AtspiAccessible* accessible)
{
    QStringList names;
    GArray* relations = atspi_accessible_get_relation_set(accessible, nullptr);
    if (!relations)
        return names;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY) {
            for (gint target = 0; target < atspi_relation_get_n_targets(relation); ++target) {
                AtspiAccessible* label = atspi_relation_get_target(relation, target);
                names.append(accessibleName(label));
                g_object_unref(label);
            }
        }
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    return names;
}

} // namespace

namespace {

AccessibleElement describe(AtspiAccessible* accessible, AtspiRole role)
{
    gchar* description = atspi_accessible_get_description(accessible, nullptr);
    AccessibleElement element{.role = int(role),
                              .name = accessibleName(accessible),
                              .description = QString::fromUtf8(description),
                              .bounds = extentsIn(accessible, ATSPI_COORD_TYPE_SCREEN),
                              .checked = hasState(accessible, ATSPI_STATE_CHECKED),
                              .focused = hasState(accessible, ATSPI_STATE_FOCUSED),
                              .enabled = hasState(accessible, ATSPI_STATE_ENABLED),
                              .labelledBy = labelNames(accessible)};
    g_free(description);
    return element;
}

} // namespace

std::optional<QRectF> textOnScreen(const QString& application, const QString& text)
{
    std::optional<QRectF> found;
    visitShowing(application, [&](AtspiAccessible* accessible, AtspiRole) {
        AtspiText* iface = atspi_accessible_get_text_iface(accessible);
        if (!iface)
            return false;
        gchar* all = atspi_text_get_text(iface, 0, -1, nullptr);
        // Offsets count characters, not UTF-16 units.
        const QList<uint> characters = QString::fromUtf8(all).toUcs4();
        g_free(all);
        const QList<uint> wanted = text.toUcs4();
        const auto at = std::search(characters.begin(), characters.end(), wanted.begin(), wanted.end());
        if (at != characters.end() && !wanted.isEmpty()) {
            const gint start = gint(at - characters.begin());
            AtspiRect* rect = atspi_text_get_range_extents(iface, start, start + gint(wanted.size()),
                                                           ATSPI_COORD_TYPE_SCREEN, nullptr);
            if (rect && rect->width > 0 && rect->height > 0)
                found = QRectF(rect->x, rect->y, rect->width, rect->height);
            g_free(rect);
        }
        g_object_unref(iface);
        return found.has_value();
    });
    return found;
}

std::optional<AccessibleElement> focusedElement(const QString& application)
{
    std::optional<AccessibleElement> found;
    visitShowing(application, [&](AtspiAccessible* current, AtspiRole role) {
        if (!hasState(current, ATSPI_STATE_FOCUSED))
            return false;
        found = describe(current, role);
        return true;
    });
    return found;
}

namespace {

// The element around `accessible`, up to its window, outside of which it lies; empty when none.
QString outOfSightIn(AtspiAccessible* accessible)
{
    const std::optional<QRectF> place = extentsIn(accessible, ATSPI_COORD_TYPE_SCREEN);
    if (!place || place->isEmpty())
        return {};
    QString outside;
    AtspiAccessible* around = atspi_accessible_get_parent(accessible, nullptr);
    while (around && outside.isEmpty()) {
        const AtspiRole role = atspi_accessible_get_role(around, nullptr);
        if (role == ATSPI_ROLE_APPLICATION)
            break;
        if (const std::optional<QRectF> room = extentsIn(around, ATSPI_COORD_TYPE_SCREEN); room && !room->isEmpty()) {
            const QRectF shown = place->intersected(*room);
            // A pixel of rounding either way.
            if (shown.height() + 1 < std::min(place->height(), room->height())
                || shown.width() + 1 < std::min(place->width(), room->width())) {
                gchar* roleName = atspi_accessible_get_role_name(around, nullptr);
                outside = QString::fromUtf8(roleName) + QStringLiteral(" \"") + accessibleName(around)
                          + QStringLiteral("\"");
                g_free(roleName);
            }
        }
        const bool window = role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_WINDOW;
        AtspiAccessible* next = window ? nullptr : atspi_accessible_get_parent(around, nullptr);
        g_object_unref(around);
        around = next;
    }
    if (around)
        g_object_unref(around);
    return outside;
}

} // namespace

std::optional<SeenElement> focusedElementAsSeen(const QString& application, const QString& window)
{
    std::optional<SeenElement> found;
    visitShowing(
        application,
        [&](AtspiAccessible* current, AtspiRole role) {
            if (!hasState(current, ATSPI_STATE_FOCUSED))
                return false;
            found = SeenElement{describe(current, role), outOfSightIn(current)};
            return true;
        },
        window);
    return found;
}

std::vector<SeenElement> showingElementsAsSeen(const QString& application, int atspiRole)
{
    std::vector<SeenElement> elements;
    visitShowing(application, [&](AtspiAccessible* current, AtspiRole role) {
        if (int(role) == atspiRole)
            elements.push_back({describe(current, role), outOfSightIn(current)});
        return false;
    });
    return elements;
}

std::vector<AccessibleElement> showingElements(const QString& application, int atspiRole)
{
    std::vector<AccessibleElement> elements;
    visitShowing(application, [&](AtspiAccessible* current, AtspiRole role) {
        if (int(role) == atspiRole)
            elements.push_back(describe(current, role));
        return false;
    });
    return elements;
}

QStringList firefoxArguments(const QString& profile, const QString& page)
{
    QFile prefs(profile + QStringLiteral("/user.js"));
    EXPECT_TRUE(prefs.open(QIODevice::WriteOnly)) << profile.toStdString();
    prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                "user_pref(\"app.update.auto\", false);\n"
                "user_pref(\"network.captive-portal-service.enabled\", false);\n"
                "user_pref(\"network.connectivity-service.enabled\", false);\n"
                "user_pref(\"browser.safebrowsing.update.enabled\", false);\n"
                "user_pref(\"extensions.update.enabled\", false);\n"
                "user_pref(\"browser.tabs.warnOnClose\", false);\n");
    return {QStringLiteral("--no-remote"), QStringLiteral("--new-instance"), QStringLiteral("--profile"), profile,
            QStringLiteral("-width"), QStringLiteral("1000"), QStringLiteral("-height"), QStringLiteral("800"), page};
}

QStringList chromiumArguments(const QString& profile, const QString& page)
{
    // Its own password store, so that it asks no keyring for one.
    return {QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
            QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
            QStringLiteral("--password-store=basic"), QStringLiteral("--force-renderer-accessibility"),
            QStringLiteral("--window-size=1000,800"), QStringLiteral("--user-data-dir=") + profile, page};
}

OutsideApplication::OutsideApplication(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& environment)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start();
    m_process.waitForStarted(10000);
}

OutsideApplication::~OutsideApplication()
{
    const qint64 pid = m_process.processId();
    if (pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(pid), SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
    // Helpers that outlived the leader still belong to its session's group.
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
}

QPointF screenMiddle()
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const int screen = DefaultScreen(display);
    const QPointF middle(DisplayWidth(display, screen) / 2.0, DisplayHeight(display, screen) / 2.0);
    XCloseDisplay(display);
    return middle;
}

QString desktopUnavailableReason(bool needsWindowManager)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return "no X display: run the tests through scripts/test.sh, which starts a headless desktop";
    if (!X11WindowSystem::shared().isAvailable())
        return "the X display " + qEnvironmentVariable("DISPLAY") + " does not answer";
    if (!AtspiAccessibilityService::connectBus())
        return "no accessibility bus (AT-SPI) on this desktop";
    if (needsWindowManager && !X11WindowSystem::shared().hasWindowManager())
        return "no EWMH window manager runs on this display";
    return {};
}

void pause(std::chrono::milliseconds duration)
{
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

FixtureApp::FixtureApp(const QStringList& arguments, const QByteArray& display, bool waitForAccessibility)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // The fixture is not under test; its exit-time leak report would only be noise.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    if (!display.isEmpty())
        environment.insert("DISPLAY", QString::fromLatin1(display));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QV_CAPTURE_FIXTURE), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_failure = "the fixture did not start: " + m_process.errorString();
        return;
    }
    if (!waitForLine("ready", startTimeout)) {
        m_failure = "the fixture did not get ready";
        return;
    }
    const qint64 pid = m_process.processId();
    const X11WindowSystem windows(display);
    if (!waitUntil([&] { return windowOfProcessShown(windows, pid); }, startTimeout)) {
        m_failure = "the fixture's window never appeared";
        return;
    }
    if (waitForAccessibility) {
        const auto accessibility = AccessibilityService::system();
        const bool visible = waitUntil(
            [&] {
                const auto application = accessibility->applicationElement(pid);
                return application && application->element(AXAttribute::mainWindow);
            },
            startTimeout);
        if (!visible) {
            m_failure = "the fixture never appeared on the accessibility bus";
            return;
        }
    }
    m_pid = pid;
}

FixtureApp::~FixtureApp()
{
    quit();
}

bool FixtureApp::restart()
{
    m_process.write("restart\n");
    return waitForLine("ready " + QString::number(m_pid), startTimeout);
}

void FixtureApp::quit()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool FixtureApp::waitForLine(const QString& line, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    for (;;) {
        while (m_process.canReadLine())
            m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i] == line || m_lines[i].startsWith(line + ' ')) {
                m_lines.remove(0, i + 1);
                return true;
            }
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(20);
        QCoreApplication::processEvents();
    }
}

std::optional<QString> FixtureApp::ask(const QString& command, const QString& answerPrefix)
{
    m_process.write((command + '\n').toUtf8());
    m_process.waitForBytesWritten(1000);
    QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        while (m_process.canReadLine())
            m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].startsWith(answerPrefix)) {
                const QString answer = m_lines.takeAt(i);
                return answer;
            }
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return std::nullopt;
        m_process.waitForReadyRead(20);
    }
}

std::optional<QRectF> FixtureApp::askRect(const QString& request, const QString& name)
{
    // The answer reads "rect <name> <x> <y> <width> <height>".
    const auto answer = ask(request, "rect " + name + ' ');
    if (!answer)
        return std::nullopt;
    const QStringList fields = answer->split(' ');
    return QRectF(fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble(), fields[5].toDouble());
}

std::optional<QRectF> FixtureApp::rectOf(const QString& objectName)
{
    return askRect("where " + objectName, objectName);
}

std::optional<QRectF> FixtureApp::itemRect(int index)
{
    return askRect("item " + QString::number(index), "item" + QString::number(index));
}

std::optional<QString> FixtureApp::textOf(const QString& objectName)
{
    // The answer reads "text <name> <what the field holds>".
    const QString prefix = "text " + objectName + ' ';
    const auto answer = ask("text " + objectName, prefix.trimmed());
    return answer ? std::optional(answer->mid(prefix.size())) : std::nullopt;
}

bool FixtureApp::moveMainWindow(int x, int y)
{
    return ask(QStringLiteral("move %1 %2").arg(x).arg(y), "moved").has_value();
}

bool FixtureApp::hang(std::chrono::milliseconds duration)
{
    return ask(QStringLiteral("hang %1").arg(duration.count()), "hanging").has_value();
}

SyntheticInput::SyntheticInput(const QByteArray& display)
    : m_display(XOpenDisplay(display.isEmpty() ? nullptr : display.constData()))
{
}

SyntheticInput::~SyntheticInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void SyntheticInput::moveTo(QPointF point)
{
    XTestFakeMotionEvent(m_display, -1, qRound(point.x()), qRound(point.y()), CurrentTime);
    XFlush(m_display);
}

void SyntheticInput::press(unsigned button)
{
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XFlush(m_display);
}

void SyntheticInput::release(unsigned button)
{
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XFlush(m_display);
}

void SyntheticInput::click(QPointF point, unsigned button)
{
    moveTo(point);
    pause(30ms);
    // The server times the release, so that a busy test process cannot stretch the press into a
    // long one (a held press on a drop-down chooses the item under it as the button goes up).
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, std::chrono::milliseconds(hold).count());
    XFlush(m_display);
    pause(hold + 30ms);
}

void SyntheticInput::doubleClick(QPointF point)
{
    moveTo(point);
    pause(30ms);
    for (int i = 0; i < 2; ++i) {
        press(1);
        pause(60ms);
        release(1);
        pause(60ms);
    }
}

void SyntheticInput::drag(QPointF from, QPointF to)
{
    moveTo(from);
    pause(30ms);
    press(1);
    pause(hold);
    for (int step = 1; step <= 10; ++step) {
        moveTo(from + (to - from) * (step / 10.0));
        pause(15ms);
    }
    release(1);
    pause(30ms);
}

void SyntheticInput::key(unsigned long keysym, bool down)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
    XFlush(m_display);
}

void SyntheticInput::tap(unsigned long keysym, std::initializer_list<unsigned long> modifiers)
{
    for (const unsigned long modifier : modifiers)
        key(modifier, true);
    key(keysym, true);
    pause(hold);
    key(keysym, false);
    for (const unsigned long modifier : modifiers)
        key(modifier, false);
    pause(30ms);
}

void SyntheticInput::type(const QString& text)
{
    for (const QChar character : text) {
        const unsigned long keysym = character.unicode(); // Latin-1 keysyms equal their characters
        // A character on its key's second level (a capital, "@") is typed with Shift held, as a
        // person types it.
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        const bool shifted = code != 0 && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym;
        if (shifted)
            key(XK_Shift_L, true);
        key(keysym, true);
        pause(30ms);
        key(keysym, false);
        if (shifted)
            key(XK_Shift_L, false);
        pause(20ms);
    }
}

void FixtureAppTest::SetUp()
{
    const QString reason = desktopUnavailableReason(false);
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    app = std::make_unique<FixtureApp>();
    ASSERT_TRUE(app->isReady()) << app->failure().toStdString();
}

QPointF FixtureAppTest::centreOf(const QString& name)
{
    const auto rect = app->rectOf(name);
    EXPECT_TRUE(rect) << name.toStdString();
    return rect ? QPointF(qRound(rect->center().x()), qRound(rect->center().y())) : QPointF();
}

void SyntheticInput::scroll(QPointF point, bool up)
{
    moveTo(point);
    press(up ? 4 : 5);
    release(up ? 4 : 5);
    pause(20ms);
}

} // namespace qv::test
