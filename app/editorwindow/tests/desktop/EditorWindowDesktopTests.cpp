// The editor window on the headless desktop: a session of a library on disk, opened in a window of
// its own (a second run of this test program, on the X display), driven with real input through the
// display and read back through the accessibility bus, as the author and a screen reader meet it.
#include "AXInspector.h"
#include "Gallery.h"
#include "QVLocalized.h"
#include "QVTheme.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "editor/EditorTool.h"
#include "editorview/EditorView.h"
#include "editorview/RecordingTimelineView.h"
#include "editorview/StepListModel.h"
#include "editorview/StepListPanel.h"
#include "editorview/StepListView.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/tests/EditorWindowTestSupport.h"
#include "linux/AtspiAccessibilityService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScreen>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr auto hostDeadline = 120s;

void say(const QString& line)
{
    QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

QString rectLine(const QString& name, const QRect& rect)
{
    return QStringLiteral("rect %1 %2 %3 %4 %5").arg(name).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect global(const QWidget* widget, const QRect& local)
{
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// The window's side of the test: opens the session named by the environment in an editor window on
// the display and answers the test's questions over standard input and output until told to quit.
TEST(EditorWindowHost, DISABLED_ServesTheWindowOfALibrarySession)
{
    const SessionStore store(qEnvironmentVariable("QV_EDITOR_HOST_LIBRARY"));
    const CaptureSession session = store.load(QUuid::fromString(qEnvironmentVariable("QV_EDITOR_HOST_SESSION")));
    QVTheme::shared().install();
    EditorWindowController controller(session, store, [](const QUuid&) {});
    controller.show();
    EditorModel& model = controller.model();
    const auto titles = [&] {
        QStringList result;
        for (const CaptureStep& step : model.session().steps)
            result.append(step.title);
        return result.join(u'|');
    };
    QObject::connect(&model, &EditorModel::selectedStepIDsChanged, [&] {
        if (const CaptureStep* step = model.selectedStep())
            say("selected " + step->title);
    });
    QObject::connect(&model, &EditorModel::sessionChanged, [&] { say("order " + titles()); });
    QObject::connect(&model, &EditorModel::thumbnailsChanged, [&] { say(QStringLiteral("thumbnails %1").arg(model.thumbnails().size())); });

    EditorMainWindow* window = controller.window();
    StepListView& list = controller.view()->stepList()->view();
    bool done = false;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            done = true;
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QStringList words = QString::fromUtf8(pending.left(end)).split(u' ');
            pending.remove(0, end + 1);
            const QString& command = words.value(0);
            if (command == "quit") {
                done = true;
            } else if (command == "row") {
                const int row = words.value(1).toInt();
                say(rectLine("row", global(list.viewport(), list.visualRect(list.model()->index(row, 0)))));
            } else if (command == "tool") {
                // The button of the first tool of the palette.
                const QString name = QStringLiteral("editor.tool.") + toString(editorToolGroups().front().front());
                const QWidget* tool = window->findChild<QWidget*>(name);
                say(rectLine("tool", tool ? global(tool, tool->rect()) : QRect()));
            } else if (command == "marker") {
                TimelineMarkerStrip* strip = controller.view()->recordingTimeline()->strip();
                say(rectLine("marker", global(strip, strip->markerRect(std::size_t(words.value(1).toInt())).toAlignedRect())));
            } else if (command == "menu") {
                // The open menu: where it stands, which item is chosen and how many menus are open.
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                const QWidgetList windows = QApplication::topLevelWidgets();
                const auto open = std::count_if(windows.cbegin(), windows.cend(), [](const QWidget* shown) {
                    return qobject_cast<const QMenu*>(shown) && shown->isVisible();
                });
                if (!menu) {
                    say(QStringLiteral("menu none"));
                } else {
                    say(QStringLiteral("menu %1 %2 %3 %4").arg(menu->pos().x()).arg(menu->pos().y()).arg(open)
                            .arg(menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("-")));
                    menu->close();
                }
            } else if (command == "gallery") {
                // What the display shows of the window, in each look.
                for (const auto& [appearance, look] : {std::pair{QVAppearance::light, "light"}, std::pair{QVAppearance::dark, "dark"}}) {
                    QVTheme::shared().setForcedAppearance(appearance);
                    QDeadlineTimer settle(400ms);
                    while (!settle.hasExpired())
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    const QString path = test::galleryFolder() + "/editor-window-desktop-" + look + ".png";
                    window->screen()->grabWindow(window->winId()).save(path, "PNG");
                    say("saved " + path);
                }
            }
        }
    });
    say("ready " + window->windowTitle());
    QDeadlineTimer deadline(hostDeadline);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The test's side: a library with one recorded session, the window in the second process.
class EditorWindowDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
        if (!AtspiAccessibilityService::connectBus())
            GTEST_SKIP() << "no accessibility bus (AT-SPI) on this desktop";
        ASSERT_TRUE(library.isValid());
    }

    void TearDown() override
    {
        if (host.state() != QProcess::NotRunning) {
            host.write("quit\n");
            if (!host.waitForFinished(10000))
                host.kill();
            host.waitForFinished();
        }
    }

    CaptureSession storeSession()
    {
        std::vector<CaptureStep> steps{
            test::clickStep("Open the settings", "shot-1.png", 2),
            test::clickStep("Choose General", "shot-2.png", 9),
            test::clickStep("Type the team name", "shot-3.png", 17),
            test::clickStep("Click Publish", "shot-4.png", 28),
        };
        CaptureSession session = test::sessionWith(std::move(steps));
        session.name = QStringLiteral("Publish the team page");
        session.recordingFile = QStringLiteral("recording.mp4");
        session.recordingDuration = 34;
        store.create(session);
        const QColor accents[] = {QColor(0x2563EB), QColor(0x17A34A), QColor(0x7C3AED), QColor(0xEC3013)};
        for (int i = 0; i < 4; ++i)
            test::writeMockScreen(store, session.id, QStringLiteral("shot-%1.png").arg(i + 1), accents[i], i);
        return session;
    }

    bool startHost(const CaptureSession& session)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment.insert("QV_EDITOR_HOST_LIBRARY", library.path());
        environment.insert("QV_EDITOR_HOST_SESSION", session.id.toString());
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=EditorWindowHost.*"});
        return host.waitForStarted(10000) && waitForLine("ready " + session.name, 30s);
    }

    // Waits for a line of the window's process that starts with `prefix`; returns it.
    std::optional<QString> waitForLine(const QString& prefix, std::chrono::milliseconds timeout = 15s)
    {
        QDeadlineTimer deadline(timeout);
        while (!deadline.hasExpired()) {
            while (host.canReadLine()) {
                const QString line = QString::fromUtf8(host.readLine()).trimmed();
                lines.append(line);
                if (line.startsWith(prefix))
                    return line;
            }
            if (host.state() == QProcess::NotRunning)
                return std::nullopt;
            host.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
        return std::nullopt;
    }

    std::optional<QRect> ask(const QString& question)
    {
        host.write((question + "\n").toUtf8());
        const auto line = waitForLine("rect ");
        if (!line)
            return std::nullopt;
        const QStringList parts = line->split(u' ');
        return QRect(parts[2].toInt(), parts[3].toInt(), parts[4].toInt(), parts[5].toInt());
    }

    static void xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start("xdotool", arguments);
        ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(u' ').toStdString();
    }

    static QStringList at(QPoint point) { return {"mousemove", QString::number(point.x()), QString::number(point.y())}; }

    QTemporaryDir library{test::isolatedHome() + QStringLiteral("/library-XXXXXX")};
    SessionStore store{library.path()};
    QProcess host;
    QStringList lines;
};

TEST_F(EditorWindowDesktopTest, ALibrarySessionOpensAndAnswersRealInputAndScreenReaders)
{
    const CaptureSession session = storeSession();
    ASSERT_TRUE(startHost(session)) << lines.join(u'\n').toStdString();
    // The rows on screen get their thumbnails, composed in the background.
    ASSERT_TRUE(waitForLine("thumbnails 4", 30s)) << lines.join(u'\n').toStdString();

    // A screen reader finds a row by its step and the window by the guide's name.
    const auto third = ask("row 2");
    ASSERT_TRUE(third);
    AXInspector inspector;
    ActionTarget row;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            row = inspector.target(QPointF(third->center()));
            return row.label && row.label->contains("Type the team name");
        },
        15s))
        << row.label.value_or("(none)").toStdString();
    EXPECT_EQ(row.windowTitle.value_or(""), session.name);

    // A marker of the timeline is a button named after its step; a click on it selects the step.
    const auto marker = ask("marker 3");
    ASSERT_TRUE(marker);
    const ActionTarget markerTarget = inspector.target(QPointF(marker->center()));
    EXPECT_EQ(markerTarget.role.value_or(""), "AXButton");
    EXPECT_TRUE(markerTarget.label.value_or("").contains("Click Publish")) << markerTarget.label.value_or("").toStdString();
    xdotool(at(marker->center()) + QStringList{"sleep", "0.1", "click", "1"});
    EXPECT_TRUE(waitForLine("selected Click Publish")) << lines.join(u'\n').toStdString();

    // The tools are one exclusive choice: a screen reader hears radio buttons.
    const auto tool = ask("tool");
    ASSERT_TRUE(tool && tool->isValid());
    EXPECT_EQ(inspector.target(QPointF(tool->center())).role.value_or(""), "AXRadioButton");

    // The menu key opens the current row's menu at the row, its first item chosen, wherever the
    // pointer is: the window system sends it first as a context-menu event at the pointer.
    xdotool(at(third->center()) + QStringList{"sleep", "0.1", "click", "1", "sleep", "0.2"} + at(QPoint(5, 5))
            + QStringList{"sleep", "0.2", "key", "Menu", "sleep", "0.5"});
    // A busy machine may open the menu late: asked again until it shows.
    std::optional<QString> menu;
    const QDeadlineTimer menuShown(15s);
    do {
        host.write("menu\n");
        menu = waitForLine("menu ");
    } while (menu && *menu == "menu none" && !menuShown.hasExpired());
    ASSERT_TRUE(menu) << lines.join(u'\n').toStdString();
    const QStringList menuParts = menu->split(u' ');
    ASSERT_GE(menuParts.size(), 5) << menu->toStdString();
    EXPECT_TRUE(third->contains(QPoint(menuParts[1].toInt(), menuParts[2].toInt()))) << menu->toStdString();
    EXPECT_EQ(menuParts[3], "1") << "one menu";
    EXPECT_EQ(menuParts.mid(4).join(u' '), QVLocalized("recording.playFromStep")) << "its first item chosen";

    // The third row dragged above the first, with the mouse held down as a person does.
    const auto first = ask("row 0");
    ASSERT_TRUE(first);
    const QPoint from = third->center();
    const QPoint to(first->center().x(), first->top() + 3);
    QStringList drag = at(from) + QStringList{"sleep", "0.1", "mousedown", "1", "sleep", "0.2"};
    for (int step = 1; step <= 8; ++step)
        drag += at(from + (to - from) * step / 8) + QStringList{"sleep", "0.03"};
    drag += QStringList{"sleep", "0.1", "mouseup", "1"};
    xdotool(drag);
    EXPECT_TRUE(waitForLine("order Type the team name|Open the settings|Choose General|Click Publish"))
        << lines.join(u'\n').toStdString();

    host.write("gallery\n");
    const auto light = waitForLine("saved ");
    const auto dark = waitForLine("saved ");
    ASSERT_TRUE(light && dark);
    EXPECT_GT(QImage(light->mid(6)).width(), 800);
    EXPECT_GT(QImage(dark->mid(6)).width(), 800);
}

} // namespace
} // namespace qv
