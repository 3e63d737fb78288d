#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <unistd.h>

#include "platform/core/signalshold.h"

// The signals that end the process are taken by a thread of their own, for
// the whole process. Each case runs in a process of its own: the signals are
// taken once, and some of the cases end by them.

namespace {

using namespace std::chrono_literals;

class TakenSignals : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Until the signal thread has taken the signal off the process.
void waitTaken(int signal)
{
    sigset_t pending;
    do {
        std::this_thread::sleep_for(1ms);
        sigpending(&pending);
    } while (sigismember(&pending, signal) == 1);
}

// Runs `during` under one hold, or under two nested ones, the inner one
// ending first.
void holdWhile(bool nested, const std::function<void()>& during)
{
    const platform::SignalsHeld outer;
    if (!nested) {
        during();
        return;
    }
    {
        const platform::SignalsHeld inner;
        during();
    }
    std::fputs("inner hold over\n", stderr);
}

struct HoldCase {
    const char* what;
    int signal;
    bool nested;
    bool otherThread; // the write is another thread's than the one the signal reaches
};

// Sends the signal during a write and says so once it has been taken; the
// process must live on until the write is over, then end by the signal.
[[noreturn]] void signalDuringWrite(const HoldCase& c)
{
    platform::takeEndingSignals();
    const auto send = [&c] {
        kill(getpid(), c.signal);
        waitTaken(c.signal);
        std::fputs("taken during the write\n", stderr);
    };
    if (c.otherThread) {
        std::promise<void> holding;
        std::promise<void> sent;
        std::thread writer([&] {
            holdWhile(c.nested, [&] {
                holding.set_value();
                sent.get_future().wait();
            });
        });
        holding.get_future().wait();
        send();
        sent.set_value();
        writer.join();
    } else {
        holdWhile(c.nested, send);
    }
    std::this_thread::sleep_for(60s); // the signal ends the process meanwhile
    std::_Exit(0);
}

TEST_F(TakenSignals, WaitForTheWriteThenEndTheProcess)
{
    const HoldCase cases[] = {
        {"SIGTERM during this thread's write", SIGTERM, false, false},
        {"SIGTERM during another thread's write", SIGTERM, false, true},
        {"SIGUSR1 during nested holds", SIGUSR1, true, false},
        {"SIGHUP during another thread's nested holds", SIGHUP, true, true},
        {"a real-time signal", SIGRTMIN + 1, false, true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(signalDuringWrite(c), ::testing::KilledBySignal(c.signal),
                    c.nested ? "taken during the write\ninner hold over" : "taken during the write");
    }
}

// The terminal's flag is set at once, a write under way or not, and the
// process lives on; the first signal is the one remembered.
[[noreturn]] void interruptDuringWrite(int signal)
{
    static std::atomic<int> flag{0};
    platform::takeEndingSignals(flag);
    const platform::SignalsHeld held;
    kill(getpid(), signal);
    while (flag.load() != 1)
        std::this_thread::sleep_for(1ms);
    const int later = signal == SIGINT ? SIGTERM : SIGINT;
    kill(getpid(), later);
    waitTaken(later);
    std::_Exit(platform::interruptingSignal());
}

TEST_F(TakenSignals, InterruptsSetTheFlag)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(interruptDuringWrite(signal), ::testing::ExitedWithCode(signal), "");
    }
}

// A second interrupt is the way out of a program that hangs: it ends it.
[[noreturn]] void interruptTwice(int signal)
{
    static std::atomic<int> flag{0};
    platform::takeEndingSignals(flag);
    kill(getpid(), signal);
    while (flag.load() != 1)
        std::this_thread::sleep_for(1ms);
    kill(getpid(), signal);
    for (;;)
        std::this_thread::sleep_for(1s);
}

TEST_F(TakenSignals, SecondInterruptEndsTheProcess)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(interruptTwice(signal), ::testing::KilledBySignal(signal), "");
    }
}

// Which signals every thread blocks, one started later included: not the
// faults of the program's own, nor those ignored or handled at start.
[[noreturn]] void checkBlocked()
{
    std::signal(SIGHUP, SIG_IGN);
    struct sigaction handled {};
    handled.sa_handler = [](int) {};
    sigaction(SIGUSR2, &handled, nullptr);
    platform::takeEndingSignals();
    sigset_t blocked;
    std::thread([&blocked] { pthread_sigmask(SIG_BLOCK, nullptr, &blocked); }).join();

    const struct {
        int signal;
        bool blocked;
    } expected[] = {
        {SIGINT, true},    {SIGTERM, true},  {SIGQUIT, true}, {SIGUSR1, true},  {SIGALRM, true},
        {SIGVTALRM, true}, {SIGIO, true},    {SIGPWR, true},  {SIGRTMAX, true}, {SIGHUP, false},
        {SIGUSR2, false},  {SIGSEGV, false}, {SIGBUS, false}, {SIGFPE, false},  {SIGILL, false},
        {SIGABRT, false},  {SIGTRAP, false}, {SIGSYS, false}, {SIGPIPE, false}, {SIGXFSZ, false},
        {SIGCHLD, false},
    };
    int wrong = 0;
    for (const auto& e : expected) {
        if ((sigismember(&blocked, e.signal) == 1) != e.blocked) {
            std::fprintf(stderr, "%s: %s\n", strsignal(e.signal), e.blocked ? "not blocked" : "blocked");
            ++wrong;
        }
    }
    std::_Exit(wrong);
}

TEST_F(TakenSignals, BlockedInEveryThread)
{
    EXPECT_EXIT(checkBlocked(), ::testing::ExitedWithCode(0), "");
}

} // namespace
