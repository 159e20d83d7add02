#pragma once

#include "PermissionKind.h"
#include "PermissionStatus.h"
#include "shell/OnboardingWindow.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace qv {

class AppSettings;
class PermissionsService;

namespace OnboardingPages {

// The welcome, capture and edit pages: a header over a drawn picture of the program.
QWidget* intro(OnboardingPage page);

// How a permission's row shows its status.
struct RowLook {
    QString symbol;
    enum class Tint { secondary, accent, muted } tint;
    bool accentChip;
    bool accentBorder;
    bool showsDeniedLine;
    bool offersActions;
};
RowLook rowLook(PermissionKind kind, PermissionStatus status);

} // namespace OnboardingPages

// The permissions page: one row per permission with what it is for, its status read from the
// desktop, and while it is missing the two ways to fix it (switch it on, open the desktop's
// settings). On a desktop session without X11 it says first that capture needs one; the rest of
// the program stays open to the user. Rows are read again at every refresh of the permissions.
class PermissionsPage : public QWidget {
    Q_OBJECT

public:
    PermissionsPage(PermissionsService& permissions, bool x11Session, QWidget* parent = nullptr);

    void setRelaunch(std::function<void()> relaunch);
    void setShowsRelaunchNotice(bool shows);

Q_SIGNALS:
    // A grant or settings button was pressed.
    void permissionActionTaken();

private:
    void rebuildRows();

    PermissionsService& m_permissions;
    bool m_x11Session;
    QVBoxLayout* m_rows;
    QWidget* m_relaunchNotice;
    QAbstractButton* m_relaunchButton;
    std::function<void()> m_relaunch;
};

// The capture mode page: two cards, the stored default mode selected; a click stores its mode.
class ModePage : public QWidget {
    Q_OBJECT

public:
    explicit ModePage(AppSettings& settings, QWidget* parent = nullptr);
};

} // namespace qv
