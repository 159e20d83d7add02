#pragma once

#include "CaptureSession.h"
#include "DesktopTestSupport.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace qv::test {

// Drives the running quillora of a journey as a person does: its controls are found over the
// accessibility bus and pressed with real input; what it stores is read from its library folder.
class ProgramDriver {
public:
    static constexpr std::chrono::seconds shownTimeout{60};

    ProgramDriver(SyntheticInput& input, QString sessionsFolder);

    // The first showing element of the program that matches and stays where it is; it fails the
    // test when none shows in time.
    std::optional<AccessibleElement> waitFor(int role, const std::function<bool(const AccessibleElement&)>& matches,
                                             const QString& what, std::chrono::milliseconds timeout = shownTimeout);
    std::optional<AccessibleElement> waitFor(int role, const QString& name,
                                             std::chrono::milliseconds timeout = shownTimeout);
    bool isShowing(int role, const QString& name) const;
    bool waitUntilGone(int role, const QString& name, std::chrono::milliseconds timeout = shownTimeout) const;
    // Clicks the element of the program with that role and name once it shows.
    void press(int role, const QString& name);

    // The first start shows the wizard; its pages are read through and it is finished, which shows
    // the empty library.
    void finishOnboarding();
    // Starts a capture from the library's capture sheet, of the window whose row's name holds `row`
    // (the whole screen when `row` is empty), and waits until it runs (its draft has its movie).
    void startCaptureFromTheSheet(const QString& row);
    // The capture hot key, which starts and finishes a capture: Super+Alt+5.
    static void pressCaptureHotKey();

    // Brings the window of another program with this title to the front where `inside` lies now, as
    // a person does before working in it. The point is read afresh each time, since the window
    // manager may still move a window it has just placed.
    static void bringToFront(const QString& title, const std::function<std::optional<QPointF>()>& inside);

    // Runs xdotool, which types any text and holds keys as long as asked.
    static void xdotool(const QStringList& arguments);
    // Types text into the focused control as a keyboard does.
    static void type(const QString& text);
    static QPointF centre(const QRectF& bounds);

    // The guides of the library, as stored.
    std::vector<CaptureSession> storedGuides() const;
    const QString& sessionsFolder() const { return m_sessionsFolder; }

private:
    SyntheticInput& m_input;
    QString m_sessionsFolder;
};

} // namespace qv::test
