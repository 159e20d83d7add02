#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <utility>

namespace qv {

// The one way work done elsewhere hands its result back to the GUI (window) thread.

// Runs `task` on the GUI thread at a later turn of its event loop. Callable from any thread; nothing
// runs once the application object is gone.
template <class Task>
void onGuiThread(Task&& task)
{
    // The application object outlives the threads of the pools (it waits for them when it ends).
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::forward<Task>(task), Qt::QueuedConnection);
}

// As above, unless `receiver` (an object of the GUI thread, guarded there) is gone by then. Only the
// task crosses back; it finds the receiver through its own guard.
template <class Receiver, class Task>
void onGuiThread(const QPointer<Receiver>& receiver, Task&& task)
{
    onGuiThread([receiver, task = std::forward<Task>(task)]() mutable {
        if (receiver)
            task();
    });
}

// Calls `done` with the future once it has finished (with a result, an error or cancelled), on the
// thread of `context`, unless `context` is gone by then.
template <class T, class Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future());
    });
    watcher->setFuture(future);
}

} // namespace qv
