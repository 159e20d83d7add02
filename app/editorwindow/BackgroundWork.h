#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

namespace qv {

// How work done off the GUI thread ended: it finished, it stopped because it was asked to (the
// export writers' ExportCancelled), or it failed with an error described for the author.
struct WorkOutcome {
    enum class Kind { finished, cancelled, failed };
    Kind kind = Kind::finished;
    QString message{}; // the error's description, for `failed`
    std::exception_ptr error{}; // what was thrown, for `failed`
};

// Runs `work` on a thread of the global pool, then `done` with its outcome on the GUI thread at a
// later turn of the event loop; `done` is dropped when `receiver` is gone by then. `work` must own
// everything it uses.
void runInBackground(QObject* receiver, std::function<void()> work, std::function<void(const WorkOutcome&)> done);

} // namespace qv
