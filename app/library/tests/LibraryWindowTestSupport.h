#pragma once

#include "library/LibraryDetail.h"
#include "library/LibrarySidebar.h"
#include "library/LibraryView.h"
#include "library/LibraryWindowController.h"
#include "LibraryTestSupport.h"

#include <QDialog>

namespace qv::test {

// The library window over a library of the test's own, with its callbacks recorded.
class LibraryWindowTest : public ::testing::Test {
protected:
    LibraryFixture fixture;
    std::vector<std::pair<CaptureMode, CaptureOptions>> started;
    std::vector<QString> opened;
    QStringList revealed;
    QStringList commands;
    int sheetsOpened = 0;
    std::optional<CaptureOptions> sheetOptions;
    bool withSheet = true;

    LibraryWindowController& controller()
    {
        if (!m_controller) {
            LibraryWindowCallbacks callbacks{
                .startCapture = [this](CaptureMode mode, const CaptureOptions& options) { started.emplace_back(mode, options); },
                .openSession = [this](const SessionSummary& session) { opened.push_back(session.name); },
                .openSettings = [this] { commands.append("settings"); },
                .showAbout = [this] { commands.append("about"); },
            };
            if (withSheet) {
                callbacks.captureSheet = [this](QWidget* window, CaptureMode, LibraryUIState& state, std::function<void()>) {
                    ++sheetsOpened;
                    sheetOptions = state.options();
                    auto* sheet = new QDialog(window);
                    sheet->setAttribute(Qt::WA_DeleteOnClose);
                    sheet->open();
                    return sheet;
                };
            }
            m_controller = std::make_unique<LibraryWindowController>(
                nullptr, fixture.permissions, fixture.library(), fixture.settings(), callbacks, fixture.defaults(),
                [this](const QString& path) { revealed.append(path); });
        }
        return *m_controller;
    }

    LibraryDetail& detail() { return *controller().view()->detail(); }
    LibrarySidebar& sidebar() { return *controller().view()->sidebar(); }

    // Guides named "Guide 0" (the newest) to "Guide <count - 1>", every third tagged "Docs".
    void addSessions(int count)
    {
        std::vector<CaptureSession> sessions;
        for (int i = 0; i < count; ++i)
            sessions.push_back(session(QStringLiteral("Guide %1").arg(i), i,
                                       i % 3 == 0 ? QStringList{"Docs"} : QStringList{}, {step("Click")}));
        fixture.folder.addMany(sessions);
    }

    // Lets go of the window; the next controller() makes a new one.
    void closeWindow() { m_controller.reset(); }

private:
    std::unique_ptr<LibraryWindowController> m_controller;
};

} // namespace qv::test
