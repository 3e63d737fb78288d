#include "platform/eventpump.h"

#include "platform/vectorstate.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

std::atomic<bool> dispatchDue{false};

void dispatchPendingEvents()
{
    // Clear first: a tick that arrives while we dispatch asks for another round.
    dispatchDue.store(false, std::memory_order_relaxed);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    cleanVectorState(); // painting may have left the vector registers dirty
}

struct PumpTicker::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

PumpTicker::PumpTicker(int intervalMs) : d(new Impl)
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
        std::lock_guard lock(d->mutex);
        d->stop = true;
    }
    d->wake.notify_one();
    d->thread.join();
    delete d;
}

} // namespace platform
