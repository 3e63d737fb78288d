#pragma once
// The signals that end the process, for the whole process: taken by one
// thread of their own, never in the middle of a write.
#include <atomic>
#include <memory>

namespace platform {

// The first call of main(), before anything starts a thread: every signal
// whose default ends the process and that comes from outside (not a fault
// of the program's own, such as SIGSEGV) is blocked here, and so in every
// thread started later, and taken by a thread of its own. Once no write is
// under way (SignalsHeld), the signal does what it would have done: its
// default ends the process. Signals that were ignored (a background job,
// nohup) or handled when the program started are left as they were.
void takeEndingSignals();

// The same for the terminal mode, where Ctrl+C, SIGTERM and SIGHUP set
// `interruptFlag` to 1 at once instead, for the program to stop in its own
// time; a write under way when they come is finished all the same. A second
// one after the first acts as its default.
void takeEndingSignals(std::atomic<int>& interruptFlag);

// The first signal that set the interrupt flag; 0 while none has.
int interruptingSignal();

// While alive, a signal that would end the process waits until the write
// it guards is over, whichever thread it was sent to. Holds may nest. A
// file-size limit's SIGXFSZ is left to the write's own failure, reported as
// such.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace platform
