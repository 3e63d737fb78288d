#include "platform/eventpump.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// After input woke the pump, the socket stays readable until the toolkit's
// reader has taken the bytes: look again only after this, so the ticker
// does not spin meanwhile.
constexpr auto InputQuiet = std::chrono::milliseconds(1);

int msUntil(Clock::time_point now, Clock::time_point then)
{
    if (then <= now)
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(then - now).count());
}

void raiseDispatch()
{
    dispatchDue.store(true, std::memory_order_relaxed);
}

// Ticks every `interval` and wakes on input until the stop pipe is written.
void tickAndWatch(int stopFd, int socket, std::chrono::milliseconds interval)
{
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {-1, POLLIN, 0}};
    Clock::time_point nextTick = Clock::now() + interval;
    Clock::time_point watchFrom = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= nextTick) {
            raiseDispatch();
            nextTick = now + interval;
        }
        const bool watching = socket >= 0 && now >= watchFrom;
        fds[1].fd = watching ? socket : -1; // poll skips a negative descriptor
        const bool resting = socket >= 0 && !watching; // after input, until the quiet time is over
        const int timeout = msUntil(now, resting ? std::min(nextTick, watchFrom) : nextTick);
        if (poll(fds, 2, timeout) < 0)
            continue; // EINTR, or a passing shortage: the tick still comes
        if (fds[0].revents != 0)
            return;
        if (watching && fds[1].revents != 0) {
            raiseDispatch();
            watchFrom = Clock::now() + InputQuiet;
        }
    }
}

} // namespace

struct PumpTicker::Impl {
    int stopPipe[2] = {-1, -1};
    std::thread thread;
};

PumpTicker::PumpTicker(int intervalMs) : d(new Impl)
{
    if (pipe(d->stopPipe) != 0) {
        const int error = errno;
        delete d;
        throw std::system_error(error, std::generic_category(), "pipe");
    }
    dispatchDue.store(true, std::memory_order_relaxed);
    d->thread = std::thread(tickAndWatch, d->stopPipe[0], watchedInputSocket(), std::chrono::milliseconds(intervalMs));
}

PumpTicker::~PumpTicker()
{
    const char stop = 1;
    while (write(d->stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    d->thread.join();
    close(d->stopPipe[0]);
    close(d->stopPipe[1]);
    delete d;
}

} // namespace platform
