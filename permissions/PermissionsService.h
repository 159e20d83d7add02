#pragma once

#include "PermissionStatus.h"
#include "PermissionSystem.h"

#include <QObject>

#include <memory>

namespace qv {

// The statuses of the three permissions, published for the windows and the capture engine. They
// change only through refresh() (before a capture, when the wizard is shown) or, for a caller that
// need not wait, refreshInBackground() (when the library window comes forward); every refresh that
// publishes notifies.
class PermissionsService : public QObject {
    Q_OBJECT
    Q_PROPERTY(qv::PermissionStatuses statuses READ statuses NOTIFY statusesChanged)
    Q_PROPERTY(bool canCapture READ canCapture NOTIFY statusesChanged)
    Q_PROPERTY(bool canCaptureWithIntelligence READ canCaptureWithIntelligence NOTIFY statusesChanged)

public:
    // The permissions of the desktop session this program runs in.
    explicit PermissionsService(QObject* parent = nullptr);
    explicit PermissionsService(std::shared_ptr<PermissionSystem> system, QObject* parent = nullptr);

    // One entry for every kind.
    const PermissionStatuses& statuses() const { return m_statuses; }
    // Asks the desktop again for every kind and publishes the result.
    void refresh();
    // The same off the window thread (the desktop is asked over new X and D-Bus connections, which
    // a busy desktop answers slowly): the result is published on this object's thread when it
    // comes, unless a refresh made meanwhile has published a newer one. Asked while a check is under
    // way, it checks once more after that one, however often it was asked.
    void refreshInBackground();
    // The current answer of the desktop for one kind; the published statuses stay as they are.
    PermissionStatus status(PermissionKind kind) const;

    // Every required permission (screen recording) is granted.
    bool canCapture() const;
    // All three are granted.
    bool canCaptureWithIntelligence() const;

    // Asks the desktop for the permission (the accessibility request switches assistive technology
    // support on); a refused screen-recording or input-monitoring request opens the desktop's
    // settings where there are any. Then refreshes.
    void request(PermissionKind kind);
    // Whether the desktop has settings for the permission; where it has none, show whenDenied().
    bool canOpenSettings(PermissionKind kind) const;
    // What to tell the user when the permission is refused, for this desktop session.
    QString whenDenied(PermissionKind kind) const;
    void openSettings(PermissionKind kind);

Q_SIGNALS:
    void statusesChanged();

private:
    bool isGranted(PermissionKind kind) const;

    void checkInBackground();
    void publish(PermissionStatuses statuses);

    std::shared_ptr<PermissionSystem> m_system;
    PermissionStatuses m_statuses;
    quint64 m_refreshes = 0; // the refreshes asked for, so that a late answer never replaces a newer one
    bool m_checking = false;   // a background check is under way
    bool m_checkAgain = false; // and another is wanted after it
};

} // namespace qv
