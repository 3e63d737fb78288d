#include "platform/core/eventpump.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Input is dispatched only once the toolkit's reader thread has taken the
// bytes off the socket and queued the events, which is often just after the
// ticker has seen them arrive. So after input the ticker looks again every
// FollowStep until the socket has been drained, and raises the flag once more
// then; while the bytes wait, it raises it again every InputQuiet. It never
// stops looking while they wait: a blocking poll would miss their going.
constexpr auto FollowStep = std::chrono::microseconds(100);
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
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {socket, POLLIN, 0}}; // poll skips a negative descriptor
    Clock::time_point nextTick = Clock::now() + interval;
    Clock::time_point raiseAgain;
    bool following = false; // input seen that the reader has yet to take
    for (;;) {
        if (following)
            std::this_thread::sleep_for(FollowStep);
        const Clock::time_point now = Clock::now();
        if (now >= nextTick) {
            raiseDispatch();
            nextTick = now + interval;
        }
        if (poll(fds, 2, following ? 0 : msUntil(now, nextTick)) < 0)
            continue; // EINTR, or a passing shortage: the tick still comes
        if (fds[0].revents != 0)
            return;
        const bool readable = fds[1].revents != 0;
        if (following && !readable) {
            raiseDispatch(); // taken: the events are queued now
            following = false;
        } else if (readable && (!following || now >= raiseAgain)) {
            raiseDispatch(); // the reader may have been quicker than the ticker
            following = true;
            raiseAgain = now + InputQuiet;
        }
    }
}

} // namespace

// Owns the stop pipe: closed however the ticker ends, a failed start too.
struct PumpTicker::Impl {
    Impl()
    {
        if (pipe(stopPipe) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
    }
    ~Impl()
    {
        close(stopPipe[0]);
        close(stopPipe[1]);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int stopPipe[2] = {-1, -1};
    std::thread thread;
};

PumpTicker::PumpTicker(int intervalMs) : d(std::make_unique<Impl>())
{
    dispatchDue.store(true, std::memory_order_relaxed);
    d->thread = std::thread(tickAndWatch, d->stopPipe[0], watchedInputSocket(), std::chrono::milliseconds(intervalMs));
}

PumpTicker::~PumpTicker()
{
    const char stop = 1;
    while (write(d->stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    d->thread.join();
}

} // namespace platform
