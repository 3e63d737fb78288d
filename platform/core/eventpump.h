#pragma once
#include <atomic>
#include <memory>

// The flag lives in the program itself: marking it so lets a pump call read
// it with one instruction instead of going through the symbol table.
#if defined(__GNUC__)
#define PLATFORM_PROGRAM_LOCAL __attribute__((visibility("hidden")))
#else
#define PLATFORM_PROGRAM_LOCAL
#endif

namespace platform {

// Raised when pending window events should be dispatched. A ticker thread
// raises it at a fixed rate, so a pump call with nothing due is one relaxed
// load and a branch.
extern PLATFORM_PROGRAM_LOCAL std::atomic<bool> dispatchDue;

// Dispatches every pending event (painting and clicks included) and clears
// the flag. Only ever called from the user-interface thread.
void dispatchPendingEvents();

// One call of the event pump: cheap unless a dispatch is due.
inline void pumpEvents()
{
    if (dispatchDue.load(std::memory_order_relaxed)) [[unlikely]]
        dispatchPendingEvents();
}

// Input arriving on `socket` (the display connection's) raises dispatchDue
// at once, beside the tick, so a click or a key is dispatched at the next
// pump call. -1: the tick alone. Set at start-up; a PumpTicker reads it when
// it starts.
void watchInputSocket(int socket);
int watchedInputSocket();

// While alive, raises dispatchDue about every intervalMs milliseconds, and
// whenever input arrives on the watched socket, and again once the
// toolkit's reader thread has taken it off the socket (its events can be
// dispatched only then). Long computations hold one for their duration. A
// dispatch with nothing to do costs a few microseconds.
class PumpTicker {
public:
    explicit PumpTicker(int intervalMs = 1);
    ~PumpTicker();
    PumpTicker(const PumpTicker&) = delete;
    PumpTicker& operator=(const PumpTicker&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
