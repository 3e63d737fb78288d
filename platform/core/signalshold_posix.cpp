#include "platform/core/signalshold.h"

#include <condition_variable>
#include <csignal>
#include <ctime>
#include <initializer_list>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Every signal whose default ends the process and that is sent from
// outside. Left out: those a fault of the program raises in the faulting
// thread (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), and
// SIGPIPE and SIGXFSZ, which a failed write raises and which the writes
// report as failures of their own.
sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF})
        sigaddset(&set, signal);
#if defined(__linux__)
    for (const int signal : {SIGIO, SIGPWR, SIGSTKFLT})
        sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&set, signal);
#endif
    return set;
}

// Those still at their default: one ignored or handled when the program
// started stays so (a background job ignores Ctrl+C, nohup SIGHUP).
sigset_t endingSignalsAtDefault()
{
    sigset_t set = endingSignals();
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction now {};
        if (sigismember(&set, signal) == 1 && sigaction(signal, nullptr, &now) == 0 &&
            ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL))
            sigdelset(&set, signal);
    }
    return set;
}

bool interrupts(int signal)
{
    return signal == SIGINT || signal == SIGTERM || signal == SIGHUP;
}

// What the signal thread and the writes share. Never destroyed: the
// thread may take a signal while the program's statics are torn down.
struct Taker {
    std::mutex mutex;
    std::condition_variable idle;
    int writes = 0; // SignalsHeld alive, in any thread
    std::atomic<int>* interruptFlag = nullptr;
    std::atomic<int> interrupting{0};
};

Taker& taker()
{
    static Taker& shared = *new Taker;
    return shared;
}

// The signal's own action, in this thread, which alone lets it through:
// its default ends the process.
void actAsDefault(int signal)
{
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    pthread_sigmask(SIG_BLOCK, &one, nullptr);
}

void takeSignals(sigset_t taken)
{
    Taker& t = taker();
    for (;;) {
        const int signal = sigwaitinfo(&taken, nullptr);
        if (signal < 0)
            continue; // EINTR
        // The first interrupt asks the program to stop in its own time; a
        // second one ends it (after a write under way), should it hang.
        int none = 0;
        if (t.interruptFlag != nullptr && interrupts(signal) && t.interrupting.compare_exchange_strong(none, signal)) {
            t.interruptFlag->store(1);
            continue;
        }
        // Kept locked while it acts, so that no write starts meanwhile.
        std::unique_lock lock(t.mutex);
        t.idle.wait(lock, [&t] { return t.writes == 0; });
        actAsDefault(signal);
    }
}

void take(std::atomic<int>* interruptFlag)
{
    const sigset_t taken = endingSignalsAtDefault();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &taken, &previous);
    taker().interruptFlag = interruptFlag;
    try {
        std::thread(takeSignals, taken).detach();
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr); // nobody would take them: as they were
    }
}

} // namespace

void takeEndingSignals()
{
    take(nullptr);
}

void takeEndingSignals(std::atomic<int>& interruptFlag)
{
    take(&interruptFlag);
}

int interruptingSignal()
{
    return taker().interrupting.load();
}

struct SignalsHeld::State {
    sigset_t previous{};
};

// The writing thread holds them itself as well: for a signal sent to that
// thread alone, and for a program that takes no signals.
SignalsHeld::SignalsHeld() : state(std::make_unique<State>())
{
    sigset_t held = endingSignals();
    sigaddset(&held, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held, &state->previous);
    const std::lock_guard lock(taker().mutex);
    ++taker().writes;
}

SignalsHeld::~SignalsHeld()
{
    if (!sigismember(&state->previous, SIGXFSZ)) {
        sigset_t sizeLimit;
        sigemptyset(&sizeLimit);
        sigaddset(&sizeLimit, SIGXFSZ);
        const timespec now{};
        while (sigtimedwait(&sizeLimit, nullptr, &now) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &state->previous, nullptr);
    Taker& t = taker();
    const std::lock_guard lock(t.mutex);
    if (--t.writes == 0)
        t.idle.notify_all();
}

} // namespace platform
