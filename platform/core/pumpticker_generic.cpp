/*
 * Raises dispatchDue from its own thread, once at construction and then after each interval, until
 * the destructor stops and joins that thread.
 */
#include "platform/core/eventpump.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// Without poll() the ticker has the tick alone: input waits for it.

struct PumpTicker::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

PumpTicker::PumpTicker(int intervalMs) : d(std::make_unique<Impl>())
{
    dispatchDue.store(true, std::memory_order_relaxed);
    d->thread = std::thread([this, intervalMs] {
        std::unique_lock lock(d->mutex);
        while (!d->wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return d->stop; }))
            dispatchDue.store(true, std::memory_order_relaxed);
    });
}

PumpTicker::~PumpTicker()
{
    {
        // The scope frees the mutex before the join: the thread must retake it to leave its wait,
        // so holding it would deadlock.
        std::lock_guard lock(d->mutex);
        d->stop = true;
    }
    d->wake.notify_one();
    d->thread.join();
}

} // namespace platform
