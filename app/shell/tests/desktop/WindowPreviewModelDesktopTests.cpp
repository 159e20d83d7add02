// The capture sheet's window preview on the headless desktop's X server.
#include "CaptureWindowSelection.h"
#include "DesktopTestSupport.h"
#include "TestEnvironment.h"
#include "WindowSystem.h"
#include "shell/WindowPreviewModel.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// The System V shared memory segments mapped into this process, which the screen's pictures lie in.
qsizetype sharedSegments()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll().count("/SYSV") : -1;
}

} // namespace

TEST(WindowPreviewModelDesktopTest, ThePicturesOfAPreviewGoWithItsSheet)
{
    if (const QString reason = test::desktopUnavailableReason(true); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    test::FixtureApp other({}, {}, false);
    ASSERT_TRUE(other.isReady()) << other.failure().toStdString();
    std::optional<WindowInfo> listed;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const WindowInfo& each : WindowSystem::system().windows()) {
                if (each.processID == other.pid() && each.isOnScreen)
                    listed = each;
            }
            return listed.has_value();
        },
        10s));
    const qsizetype before = sharedSegments();
    {
        WindowPreviewModel model;
        CaptureWindowSelection selection;
        selection.id = listed->id;
        selection.frame = listed->frame;
        model.run(selection);
        ASSERT_TRUE(model.image()) << model.message().value_or(QString()).toStdString();
        EXPECT_GT(sharedSegments(), before) << "the picture lies in shared memory";
    }
    // A closed sheet holds no window pictures, and no shared memory for the next ones.
    EXPECT_EQ(sharedSegments(), before);
}
