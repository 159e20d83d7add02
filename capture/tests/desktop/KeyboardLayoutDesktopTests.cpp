// Key names on a real X server with a layout other than the US one.
#include "HeadlessServices.h"
#include "StepTitler.h"
#include "linux/XKeyboard.h"
#include "linux/XKeyboardLayout.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <X11/Xlib.h> // last: its macros clash with the test framework

namespace qv {
namespace {

TEST(KeyboardLayoutDesktopTest, KeysAreNamedAsTheListenerReportsThem)
{
    for (const char* program : {"Xvfb", "setxkbmap"}) {
        if (!test::hasProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    test::PrivateXServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    ASSERT_EQ(QProcess::execute("setxkbmap", {"-display", server.display(), "de"}), 0);
    const QByteArray displayName = server.display().toLatin1();
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(displayName.constData()),
                                                                     &XCloseDisplay);
    ASSERT_TRUE(display);
    const XKeyboard keyboard(display.get());
    const XKeyboardLayout layout(displayName);

    // On a German keyboard the letters follow their symbols; keys without a Latin symbol in the
    // key table are reported by their position and must be named by what they type there, not by
    // where the US symbol of that position lies in this layout.
    struct Case {
        unsigned evdevCode;
        quint16 keyCode;
        QString name;
    };
    const Case cases[] = {
        {21, 6, "Z"},  // where US keyboards have Y
        {44, 16, "Y"}, // where US keyboards have Z
        {53, 27, "-"}, // where US keyboards have '/'
        {39, 41, "Ö"}, // ';' on US keyboards, shifted ',' here
        {26, 33, "Ü"}, // '[' on US keyboards, AltGr+8 here
        {43, 42, "#"}, // '\' on US keyboards, AltGr+ß here
    };
    for (const Case& test : cases) {
        EXPECT_EQ(keyboard.keyCode(test.evdevCode + 8), test.keyCode) << test.name.toStdString();
        EXPECT_EQ(StepTitler::keyName(test.keyCode, layout), test.name);
    }
}

} // namespace
} // namespace qv
