#include "ProgramDriver.h"

#include "SessionStore.h"
#include "TestEnvironment.h"
#include "linux/X11WindowSystem.h"

#include <QElapsedTimer>
#include <QProcess>

#include <atspi/atspi.h>

#include <algorithm>

namespace qv::test {

namespace {

using namespace std::chrono_literals;

const QString program = QStringLiteral("quillora");

// A window's size and place, for the reasons of a failure.
QString placement(const QRectF& frame)
{
    return QStringLiteral("%1×%2 at %3,%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
}

} // namespace

ProgramDriver::ProgramDriver(SyntheticInput& input, QString sessionsFolder)
    : m_input(input)
    , m_sessionsFolder(std::move(sessionsFolder))
{
}

std::optional<AccessibleElement> ProgramDriver::waitFor(int role,
                                                        const std::function<bool(const AccessibleElement&)>& matches,
                                                        const QString& what, std::chrono::milliseconds timeout)
{
    std::optional<AccessibleElement> found;
    std::optional<QRectF> previous;
    const bool settled = waitUntil(
        [&] {
            found.reset();
            for (const AccessibleElement& element : showingElements(program, role)) {
                if (element.bounds && matches(element)) {
                    found = element;
                    break;
                }
            }
            const std::optional<QRectF> bounds = found ? found->bounds : std::nullopt;
            return bounds && std::exchange(previous, bounds) == bounds;
        },
        timeout);
    EXPECT_TRUE(settled) << what.toStdString() << " never showed";
    return settled ? found : std::nullopt;
}

std::optional<AccessibleElement> ProgramDriver::waitFor(int role, const QString& name, std::chrono::milliseconds timeout)
{
    return waitFor(
        role, [&](const AccessibleElement& element) { return element.name == name; }, name, timeout);
}

bool ProgramDriver::isShowing(int role, const QString& name) const
{
    const std::vector<AccessibleElement> elements = showingElements(program, role);
    return std::any_of(elements.begin(), elements.end(),
                       [&](const AccessibleElement& element) { return element.name == name; });
}

bool ProgramDriver::waitUntilGone(int role, const QString& name, std::chrono::milliseconds timeout) const
{
    return waitUntil([&] { return !isShowing(role, name); }, timeout);
}

QPointF ProgramDriver::centre(const QRectF& bounds)
{
    return QPointF(qRound(bounds.center().x()), qRound(bounds.center().y()));
}

void ProgramDriver::press(int role, const QString& name)
{
    const std::optional<AccessibleElement> element = waitFor(role, name);
    ASSERT_TRUE(element) << name.toStdString();
    m_input.click(centre(*element->bounds));
}

void ProgramDriver::finishOnboarding()
{
    const QStringList pageTitles{QStringLiteral("Guides that write themselves"), QStringLiteral("Capture as you work"),
                                 QStringLiteral("Edit, redact and export"), QStringLiteral("What Quillora needs"),
                                 QStringLiteral("How do you want to capture?")};
    for (qsizetype page = 0; page + 1 < pageTitles.size(); ++page) {
        ASSERT_TRUE(waitFor(ATSPI_ROLE_LABEL, pageTitles[page])) << "page " << page + 1;
        ASSERT_NO_FATAL_FAILURE(press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Next")));
    }
    ASSERT_TRUE(waitFor(ATSPI_ROLE_LABEL, pageTitles.back()));
    ASSERT_NO_FATAL_FAILURE(press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Start Using Quillora")));
    ASSERT_TRUE(waitFor(ATSPI_ROLE_LABEL, QStringLiteral("No guides yet")));
    EXPECT_TRUE(waitUntilGone(ATSPI_ROLE_LABEL, pageTitles.back())) << "the wizard closed";
}

void ProgramDriver::startCaptureFromTheSheet(const QString& row)
{
    const std::optional<AccessibleElement> newCapture = waitFor(
        ATSPI_ROLE_PUSH_BUTTON,
        [](const AccessibleElement& element) {
            return element.name == QStringLiteral("New Capture") && !element.description.isEmpty();
        },
        QStringLiteral("New Capture"));
    ASSERT_TRUE(newCapture);
    // A program started before may have opened its window over the library.
    ASSERT_NO_FATAL_FAILURE(bringToFront(QStringLiteral("Quillora"), [&] { return std::optional(centre(*newCapture->bounds)); }));
    m_input.click(centre(*newCapture->bounds));
    if (row.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(press(ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Full screen")));
    } else {
        ASSERT_NO_FATAL_FAILURE(press(ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Active window")));
        const std::optional<AccessibleElement> window = waitFor(
            ATSPI_ROLE_RADIO_BUTTON, [&](const AccessibleElement& element) { return element.name.contains(row); },
            row);
        ASSERT_TRUE(window);
        m_input.click(centre(*window->bounds));
    }
    ASSERT_NO_FATAL_FAILURE(press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Start Capture")));
    // After the countdown: the movie runs, and input is listened to from then on.
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<CaptureSession> guides = storedGuides();
            return std::any_of(guides.begin(), guides.end(), [](const CaptureSession& guide) {
                return !guide.isFinished && guide.recordingFile;
            });
        },
        shownTimeout))
        << "the capture never started";
}

void ProgramDriver::pressCaptureHotKey()
{
    xdotool({QStringLiteral("keydown"), QStringLiteral("super+alt+5"), QStringLiteral("sleep"), QStringLiteral("0.2"),
             QStringLiteral("keyup"), QStringLiteral("super+alt+5")});
}

void ProgramDriver::bringToFront(const QString& title, const std::function<std::optional<QPointF>()>& inside)
{
    const X11WindowSystem& windows = X11WindowSystem::shared();
    QString over; // what lies there instead, for the failure's reason
    std::optional<QElapsedTimer> sinceAsked;
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<QPointF> point = inside();
            if (!point) {
                over = QStringLiteral("no point of it");
                return false;
            }
            const auto hit = windows.windowAt(*point);
            if (hit && hit->window.title == title)
                return true;
            over = hit ? QStringLiteral("%1 (window %2 of process %3, %4%5)")
                             .arg(hit->window.title)
                             .arg(hit->window.id)
                             .arg(hit->window.processID)
                             .arg(placement(hit->window.frame))
                             .arg(hit->isPopup ? QStringLiteral(", a popup") : QString())
                       : QStringLiteral("nothing");
            over += QStringLiteral(" at %1,%2").arg(point->x()).arg(point->y());
            if (sinceAsked && sinceAsked->elapsed() < 500)
                return false; // give the window manager time to answer
            sinceAsked.emplace().start();
            for (const WindowInfo& window : windows.windows()) {
                if (window.title == title) {
                    // Raised as well as activated: a window manager may activate a window without
                    // raising it.
                    over += QStringLiteral("; %1 is %2").arg(title, placement(window.frame));
                    const QString id = QString::number(window.id);
                    QProcess::execute(QStringLiteral("xdotool"),
                                      {QStringLiteral("windowraise"), id, QStringLiteral("windowactivate"), id});
                    break;
                }
            }
            return false;
        },
        20s))
        << title.toStdString() << " never came to the front: " << over.toStdString() << " lies there";
}

void ProgramDriver::xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0);
}

void ProgramDriver::type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

std::vector<CaptureSession> ProgramDriver::storedGuides() const
{
    return SessionStore(m_sessionsFolder).loadAll();
}

} // namespace qv::test
