#pragma once

#include "LibraryWindow.h"
#include "OnboardingWindow.h"

#include <QWidget>

#include <functional>

namespace qv {

// What a user sees at start while the library window and the wizard are not built: a plain
// statement of what this version can do, and a button that quits. Closing it quits too, since
// nothing else of the program would be left on screen.
class BuildStatusWindow final : public QWidget, public LibraryWindow, public OnboardingWindow {
    Q_OBJECT

public:
    explicit BuildStatusWindow(std::function<void()> quit);

    void show() override;
    void show(OnboardingPage startingAt) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_quit;
};

} // namespace qv
