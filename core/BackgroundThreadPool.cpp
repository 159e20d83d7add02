#include "BackgroundThreadPool.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace qv {

namespace {

// The stop flag of the pool whose work the calling thread is running.
thread_local const std::atomic<bool>* currentStopFlag = nullptr;

struct Pools {
    std::mutex mutex;
    std::vector<BackgroundThreadPool*> living;
};

Pools& pools()
{
    static Pools shared;
    return shared;
}

} // namespace

BackgroundThreadPool::BackgroundThreadPool(int maxThreadCount)
{
    m_pool.setMaxThreadCount(maxThreadCount);
    const std::lock_guard lock(pools().mutex);
    pools().living.push_back(this);
    static const bool stoppedWithApplication = [] {
        qAddPostRoutine(&BackgroundThreadPool::stopEvery);
        return true;
    }();
    Q_UNUSED(stoppedWithApplication);
}

BackgroundThreadPool::~BackgroundThreadPool()
{
    {
        const std::lock_guard lock(pools().mutex);
        std::erase(pools().living, this);
    }
    stop();
}

void BackgroundThreadPool::start(std::function<void()> work)
{
    m_pool.start([this, work = std::move(work)] {
        // Niceness belongs to the thread on Linux, and pool threads are made by whichever thread
        // asked first, so each piece of work sets it (it can only go up without privileges).
        setpriority(PRIO_PROCESS, id_t(gettid()), niceness);
        currentStopFlag = &m_stopping;
        work();
        currentStopFlag = nullptr;
    });
}

void BackgroundThreadPool::stop()
{
    m_stopping = true;
    m_pool.clear();
    m_pool.waitForDone();
    m_stopping = false;
}

void BackgroundThreadPool::stopEvery()
{
    // Under the lock throughout: a pool destroyed on another thread meanwhile waits for it, and is
    // never stopped after it is gone.
    const std::lock_guard lock(pools().mutex);
    for (BackgroundThreadPool* pool : pools().living)
        pool->stop();
}

bool BackgroundThreadPool::stopRequested()
{
    return currentStopFlag && currentStopFlag->load();
}

} // namespace qv
