#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace qv {

// Threads for heavy work that no one waits for at the keyboard (text recognition, reading a movie
// back after a capture). Its threads run at a lower scheduling priority than the window thread, so
// that the author's editing keeps its pace while they work. The program does not wait for such work
// when it ends: stop() drops work not begun and tells work under way to end early, which work that
// lasts long checks with stopRequested(). Every pool is stopped as the application object goes
// (before the static data of the libraries its work uses is destroyed) and when it is destroyed.
// A pool's work never makes or destroys a pool: stopEvery() would wait for it for ever.
class BackgroundThreadPool {
public:
    // The niceness of the threads: below everything the desktop runs in the foreground, yet enough
    // to finish on a busy machine.
    static constexpr int niceness = 10;

    explicit BackgroundThreadPool(int maxThreadCount);
    ~BackgroundThreadPool();
    BackgroundThreadPool(const BackgroundThreadPool&) = delete;
    BackgroundThreadPool& operator=(const BackgroundThreadPool&) = delete;

    void start(std::function<void()> work);

    // The work's result on one of the pool's threads. The future holds what the work threw itself,
    // and never runs the work on a thread that waits for it. Work that stop() dropped or cut short
    // leaves it cancelled, without a result: what stopped work returns or throws is not its answer.
    template <class Work>
    auto run(Work work) -> QFuture<std::invoke_result_t<Work>>
    {
        using Result = std::invoke_result_t<Work>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        start([promise, work = std::move(work)]() mutable {
            std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> result;
            std::exception_ptr error;
            try {
                if constexpr (std::is_void_v<Result>) {
                    work();
                    result.emplace();
                } else {
                    result.emplace(work());
                }
            } catch (...) {
                error = std::current_exception();
            }
            if (stopRequested())
                promise->future().cancel();
            else if (error)
                promise->setException(error);
            else if constexpr (!std::is_void_v<Result>)
                promise->addResult(std::move(*result));
            promise->finish();
        });
        return future;
    }

    // Whether the work of a future that run() gave was dropped or cut short by stop(). Such a
    // future is cancelled with neither a result nor an error; a future whose work failed is
    // cancelled as well, but holds the error.
    template <class T>
    static bool wasStopped(QFuture<T> future)
    {
        if (!future.isFinished() || !future.isCanceled() || future.resultCount() > 0)
            return false;
        try {
            future.waitForFinished(); // throws the work's error, if any
        } catch (...) {
            return false;
        }
        return true;
    }

    // Drops the work not begun, asks the work under way to end and waits until it has; afterwards the
    // pool takes work again.
    void stop();

    // stop() on every pool that lives; called as the application object goes.
    static void stopEvery();

    // Whether the pool that runs the calling thread's work is being stopped; false on any other thread.
    static bool stopRequested();

private:
    QThreadPool m_pool;
    std::atomic<bool> m_stopping = false;
};

} // namespace qv
