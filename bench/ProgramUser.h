#pragma once

// A person at the real program, for the program benchmarks: a fresh home whose first-run wizard is
// done, and a guide's window driven as a user drives it (opened from its card in the library,
// stepped through, exported through the export sheet, closed).
#include "AppSettings.h"
#include "PreferenceStore.h"
#include "ProgramDriver.h"
#include "RunningProgram.h"
#include "SessionStore.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

#include <X11/keysym.h>
#include <atspi/atspi.h>

namespace qv::bench {

// Makes `home` a home whose first-run wizard is done, with a Documents folder; the library's store.
inline SessionStore prepareFreshHome(const QString& home)
{
    const QString config = home + QStringLiteral("/.config/Quillora");
    QDir().mkpath(config);
    QDir().mkpath(home + QStringLiteral("/Documents"));
    PreferenceStore defaults(QStringLiteral("app.quillora.mac"), config);
    AppSettings settings(defaults);
    settings.setHasCompletedOnboarding(true);
    return SessionStore(home + QStringLiteral("/.local/share/Quillora/Sessions"));
}

class ProgramUser {
public:
    ProgramUser(const QString& home, test::RunningProgram& running)
        : m_home(home)
        , m_running(running)
        , m_driver(m_input, home + QStringLiteral("/.local/share/Quillora/Sessions"))
    {
    }

    // Opens the guide from its card, until its window shows.
    bool openGuide(const QString& name)
    {
        const std::optional<test::AccessibleElement> card = m_driver.waitFor(
            ATSPI_ROLE_LIST_ITEM,
            [&](const test::AccessibleElement& element) { return element.name.startsWith(name + u','); },
            QStringLiteral("the guide's card"));
        if (!card)
            return false;
        m_input.doubleClick(test::ProgramDriver::centre(*card->bounds));
        return m_driver.waitFor(ATSPI_ROLE_FRAME, name).has_value();
    }

    // Shows the open guide's first step.
    bool selectFirstStep()
    {
        const std::optional<test::AccessibleElement> first = m_driver.waitFor(
            ATSPI_ROLE_LIST_ITEM, [](const test::AccessibleElement& element) { return element.name.startsWith(u"1, "); },
            QStringLiteral("the first step"));
        if (!first)
            return false;
        m_input.click(test::ProgramDriver::centre(*first->bounds));
        return true;
    }

    // From the toolbar's Export to the save dialog, the format chosen on the sheet. What an earlier
    // export wrote to the Documents folder goes first, so that no question about replacing it comes.
    bool beginExport(const QString& format)
    {
        const std::optional<test::AccessibleElement> toolbarExport = m_driver.waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("Export") && !element.description.isEmpty();
            },
            QStringLiteral("the toolbar's Export"));
        if (!toolbarExport)
            return false;
        m_input.click(test::ProgramDriver::centre(*toolbarExport->bounds));
        m_driver.press(ATSPI_ROLE_RADIO_BUTTON, format);
        const std::optional<test::AccessibleElement> sheetExport = m_driver.waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("Export") && element.description.isEmpty();
            },
            QStringLiteral("the sheet's Export"));
        if (!sheetExport)
            return false;
        QDir folder(m_home + QStringLiteral("/Documents"));
        folder.removeRecursively();
        folder.mkpath(QStringLiteral("."));
        m_input.click(test::ProgramDriver::centre(*sheetExport->bounds));
        return m_driver.waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Save")).has_value();
    }

    // Saves in the dialog, until the sheet says the export is done. Only the sheet's window is
    // looked in, every 10 ms: each question over the accessibility bus is answered by the program's
    // window thread, and a walk of all its windows takes a few hundred milliseconds of it, which
    // slowed the export being timed and saw its end up to a second late. The sheet's window takes
    // the outcome's title as the outcome shows.
    bool saveExport()
    {
        using namespace std::chrono_literals;
        m_input.tap(XK_Return);
        const test::Wanted done{.application = QStringLiteral("quillora"),
                                .role = ATSPI_ROLE_LABEL,
                                .name = QStringLiteral("Export Complete"),
                                .window = QStringLiteral("Export Complete")};
        QElapsedTimer waited;
        waited.start();
        while (!test::locate(done)) {
            if (waited.elapsed() > 120000) {
                std::fprintf(stderr, "the export never completed\n");
                return false;
            }
            test::pause(10ms);
        }
        return true;
    }

    bool dismissExport()
    {
        m_driver.press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Done"));
        return m_driver.waitUntilGone(ATSPI_ROLE_LABEL, QStringLiteral("Export Complete"));
    }

    bool closeGuide(const QString& name)
    {
        return m_running.closeWindow(name) && m_driver.waitUntilGone(ATSPI_ROLE_FRAME, name);
    }

protected:
    QString m_home;
    test::RunningProgram& m_running;
    test::SyntheticInput m_input;
    test::ProgramDriver m_driver;
};

} // namespace qv::bench
