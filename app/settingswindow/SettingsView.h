#pragma once

#include "SettingsSection.h"
#include "SettingsServices.h"

#include <QPointer>
#include <QWidget>

class QSizeGrip;
class QVBoxLayout;

namespace qv {

class QVCloseButton;
class QVLabel;
class SettingsActionBar;
class SettingsPresenter;
class SettingsSidebar;

// The settings window: a window without the window manager's frame that draws its own rounded
// shape, with the sidebar at the left and, at the right, the selected section's title and
// subtitle with a close button, its pane, and the action bar. The pane is made afresh each time
// its section is shown, so what a pane holds of its own (a measurement, a test result) lasts only
// while it is on screen. Return saves; Escape closes. The window is moved by dragging its
// background and resized at its lower right corner.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize defaultWindowSize{1040, 700};
    static constexpr QSize minimumWindowSize{900, 600};

    explicit SettingsView(SettingsServices services, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsPresenter& presenter() const { return *m_presenter; }
    SettingsSidebar* sidebar() const { return m_sidebar; }
    SettingsActionBar* actionBar() const { return m_actionBar; }
    // The pane of the selected section.
    QWidget* pane() const { return m_pane; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showSection(SettingsSection section);
    QWidget* makePane(SettingsSection section);
    void confirmReset();

    SettingsServices m_services;
    SettingsPresenter* m_presenter;
    SettingsSidebar* m_sidebar;
    QVLabel* m_title;
    QVLabel* m_subtitle;
    QVBoxLayout* m_detail;
    QWidget* m_pane = nullptr;
    SettingsActionBar* m_actionBar;
    QWidget* m_outline;
    QSizeGrip* m_grip;
    std::optional<quint32> m_registeredWindow;
};

} // namespace qv
