#pragma once

#include "shell/OnboardingWindow.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

namespace qv {

class AppSettings;
class OnboardingNavigation;
class PermissionsService;
class QVButton;

// The first-run wizard's window: 1280 by 800 points where the screen has room, smaller where it has
// not (the page then scrolls, the footer stays in view), always in the dark look, with the current
// page above a footer of Back, the page dots and Next (Start on the last page, which finishes).
// Return presses the forward button; the page keys, Up, Down, Home and End scroll the page.
// Whenever the program becomes active again the permissions are read afresh, so that rows follow
// what the user changed elsewhere.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize windowSize{1280, 800};

    // Where the window goes on a screen whose free area is `available`, given the window manager's
    // frame around it: its full size where that fits, smaller where it does not, centred, with the
    // frame inside the free area.
    static QRect placement(const QRect& available, const QMargins& frame);

    struct Services {
        AppSettings* settings = nullptr;
        PermissionsService* permissions = nullptr;
        OnboardingNavigation* navigation = nullptr;
        // Finishes the wizard; closing the window finishes it too.
        std::function<void()> onFinish{};
        // None where the program cannot start itself again.
        std::function<void()> relaunch{};
        bool x11Session = true;
    };

    explicit OnboardingView(Services services, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // Set once a permission row's grant or settings button was pressed; shows the relaunch notice
    // on the permissions page for the rest of this window's life.
    bool mayNeedRelaunch() const { return m_mayNeedRelaunch; }
    QWidget* page() const { return m_page; }
    QVButton* forwardButton() const { return m_forward; }
    QAbstractButton* backButton() const { return m_back; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(OnboardingPage page);
    void goForward();
    QWidget* makePage(OnboardingPage page);

    Services m_services;
    bool m_mayNeedRelaunch = false;
    QScrollArea* m_pageScroll;
    QHBoxLayout* m_pageArea;
    QWidget* m_page = nullptr;
    QAbstractButton* m_back;
    QWidget* m_dots;
    QVButton* m_forward;
    QVariantAnimation* m_transition;
};

} // namespace qv
