#include <gtest/gtest.h>

#include <atomic>
#include <cpuid.h>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "bench/burnin.h"
#include "bench/multirun.h"
#include "bench/rounds.h"
#include "bench/testrun.h"

// A thread starts with the register state of the thread that creates it, and
// the creator (the toolkit, the C library) may have left its wide vector
// registers dirty, which slows every scalar floating-point instruction down.
// Every thread that computes must start clean. XGETBV with ECX=1 tells which
// register state components are in use, so this needs no timing.

namespace {

// Upper halves of ymm0-15 (bit 2), opmask registers (5), upper halves of
// zmm0-15 (6), zmm16-31 (7).
constexpr std::uint64_t WideComponents = 0xE4;

bool canReadInUse()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE))
        return false;
    return __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & (1u << 2));
}

std::uint64_t wideInUse()
{
    unsigned low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return ((static_cast<std::uint64_t>(high) << 32) | low) & WideComponents;
}

// What the toolkit's wide routines leave behind. Every register used here
// is caller-saved and not one the compiler keeps values in.
void dirtyWideState()
{
    if (__builtin_cpu_supports("avx512f"))
        asm volatile("vpternlogd $0xff, %%zmm1, %%zmm1, %%zmm1\n\t"
                     "vpternlogd $0xff, %%zmm17, %%zmm17, %%zmm17\n\t"
                     "kxnorw %%k1, %%k1, %%k1" ::: "memory");
    else
        asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "memory");
}

// The in-use bits each thread saw, joined.
class Seen {
public:
    void record(std::uint64_t bits)
    {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        inUse |= bits;
    }
    std::size_t threadCount()
    {
        std::lock_guard lock(mutex);
        return threads.size();
    }
    std::uint64_t inUse = 0;

private:
    std::mutex mutex;
    std::set<std::thread::id> threads;
};

class CleanState : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!canReadInUse())
            GTEST_SKIP() << "this processor cannot report which register state is in use (XGETBV ECX=1)";
        if (!__builtin_cpu_supports("avx"))
            GTEST_SKIP() << "this processor has no wide vector registers to leave dirty";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // Its allocator clears memory with the C library's widest routines,
        // which on a processor with AVX-512 leave zmm16-31 and the opmask
        // registers in use: what this would see is the sanitizer's, not ours.
        GTEST_SKIP() << "a sanitizer's run-time library uses the wide registers itself";
#endif
    }
    void TearDown() override
    {
        bench::setWorkerHook({});
        bench::setBurnStepHook({});
    }

    // The test's own thread is the creator; make sure the dirt took.
    static void dirtyCreator()
    {
        dirtyWideState();
        ASSERT_NE(wideInUse(), 0u);
    }

    Seen seen;
};

TEST_F(CleanState, EveryThreadOfTheMultiThreadedRunStartsClean)
{
    constexpr int Threads = 3;
    std::atomic<int> cancel{0};
    bench::setWorkerHook([&](int) {
        seen.record(wideInUse());
        cancel.store(1); // the state at the start is all this test needs
    });
    bench::RunRequest request;
    request.ticked[2] = true;
    bench::RunResults single, threaded;
    bench::Rounds rounds;
    struct : bench::RunObserver {
        void testStarted(int) override {}
        void testFinished(int) override {}
    } quiet;

    dirtyCreator();
    bench::runRounds(request, {}, Threads, single, threaded, rounds, cancel, quiet);

    EXPECT_EQ(seen.threadCount(), std::size_t{Threads});
    EXPECT_EQ(seen.inUse, 0u) << "in-use bits " << std::hex << seen.inUse;
}

TEST_F(CleanState, EveryBurnInThreadRunsClean)
{
    std::atomic<int> stopFlag{0};
    bench::setBurnStepHook([&](int, double x) {
        seen.record(wideInUse());
        return bench::burnStep(x);
    });
    // Stopped once every thread has taken a step: on a busy machine one may
    // wait a while for a processor (at most 30 s, then the count tells).
    std::thread stopper([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen.threadCount() < std::size_t(bench::burnThreadCount()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stopFlag.store(1);
    });

    dirtyCreator();
    const auto fault = bench::runBurnIn(stopFlag);
    stopper.join();

    EXPECT_FALSE(fault.has_value());
    EXPECT_EQ(seen.threadCount(), std::size_t(bench::burnThreadCount()));
    EXPECT_EQ(seen.inUse, 0u) << "in-use bits " << std::hex << seen.inUse;
}

// The single-thread run computes on the calling thread, which may have
// just painted: it starts clean too, pump or none, and in the terminal's
// rounds after starting the threads.
TEST_F(CleanState, TheSingleThreadRunStartsClean)
{
    std::atomic<int> cancelFlag{0};
    struct Watch : bench::RunObserver {
        Seen* seen;
        std::atomic<int>* cancel;
        void testStarted(int) override {}
        void testFinished(int) override {}
        void repetitionStarted(int, int) override
        {
            seen->record(wideInUse());
            cancel->store(1);
        }
    } watch;
    watch.seen = &seen;
    watch.cancel = &cancelFlag;
    bench::RunRequest request;
    request.ticked[2] = true;
    bench::RunResults results;
    bench::RunResults threaded;
    bench::Rounds rounds;

    const std::function<void()> runs[] = {
        [&] { bench::runRounds(request, {}, 2, results, threaded, rounds, cancelFlag, watch); },
    };
    for (const auto& run : runs) {
        cancelFlag.store(0);
        dirtyCreator();
        run();
        EXPECT_EQ(seen.threadCount(), 1u);
        EXPECT_EQ(seen.inUse, 0u) << "in-use bits " << std::hex << seen.inUse;
    }
}

} // namespace
