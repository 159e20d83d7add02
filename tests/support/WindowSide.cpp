#include "WindowSide.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

namespace qv::test {

::testing::AssertionResult runWindowSide(const QString& filter, const QString& screenSize,
                                         std::chrono::milliseconds deadline)
{
    QProcess side;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QStringList arguments{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=") + filter};
    if (!screenSize.isEmpty())
        environment.insert(QStringLiteral("QV_SCREEN_SIZE"), screenSize);
    side.setProcessEnvironment(environment);
    side.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString program = screenSize.isEmpty() ? arguments.takeFirst() : QStringLiteral(QV_HEADLESS_DESKTOP_SCRIPT);
    side.start(program, arguments);
    if (!side.waitForStarted(10000))
        return ::testing::AssertionFailure() << "the window side did not start: " << side.errorString().toStdString();
    if (!side.waitForFinished(int(deadline.count()))) {
        side.kill();
        side.waitForFinished();
        return ::testing::AssertionFailure() << "the window side did not end in time";
    }
    if (side.exitStatus() != QProcess::NormalExit || side.exitCode() != 0)
        return ::testing::AssertionFailure() << "the window side failed (its output is above)";
    return ::testing::AssertionSuccess();
}

QImage screenOnceShown(const QRect& area, const std::function<bool(const QImage&)>& shown,
                       std::chrono::milliseconds timeout)
{
    QImage seen;
    static_cast<void>(waitUntil(
        [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            seen = screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage() : QImage();
            return !seen.isNull() && shown(seen);
        },
        timeout));
    return seen;
}

} // namespace qv::test
