#pragma once

#include <QObject>

class QWidget;

namespace qv {

// The check for a newer version. On Linux the package manager that installed the program keeps it
// up to date, so the check says so and opens nothing.
class AppUpdateController : public QObject {
    Q_OBJECT

public:
    explicit AppUpdateController(QObject* parent = nullptr);

    // Shows the notice over `parent` (the active window when none), without blocking.
    void checkForUpdates(QWidget* parent = nullptr);
};

} // namespace qv
