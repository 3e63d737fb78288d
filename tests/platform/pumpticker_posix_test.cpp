#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/core/eventpump.h"

// The pump's ticker raises the dispatch flag when input arrives on the
// watched socket, without waiting for its tick. A pipe stands in for the
// display connection; the tick is a minute, so only the input can raise it.

namespace {

using namespace std::chrono_literals;

bool becomesDue(std::chrono::milliseconds within)
{
    const auto end = std::chrono::steady_clock::now() + within;
    while (!platform::dispatchDue.load()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class WatchedPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pipe(fds), 0);
        platform::watchInputSocket(fds[0]);
    }
    void TearDown() override
    {
        platform::watchInputSocket(-1);
        close(fds[0]);
        close(fds[1]);
    }
    void send() { ASSERT_EQ(write(fds[1], "x", 1), 1); }
    void drain()
    {
        char byte;
        ASSERT_EQ(read(fds[0], &byte, 1), 1);
    }

    int fds[2] = {-1, -1};
};

TEST_F(WatchedPipe, InputRaisesTheFlagBeforeTheTick)
{
    const platform::PumpTicker ticker(60'000);
    platform::dispatchDue.store(false); // the ticker raises it once as it starts
    EXPECT_FALSE(becomesDue(50ms)) << "raised with no input";

    send();
    EXPECT_TRUE(becomesDue(10s));

    // Taken by the reader, as the toolkit takes it: quiet again, and the next
    // input is seen too.
    drain();
    std::this_thread::sleep_for(20ms);
    platform::dispatchDue.store(false);
    EXPECT_FALSE(becomesDue(50ms)) << "raised again for input already read";
    send();
    EXPECT_TRUE(becomesDue(10s));
    drain();
}

// The toolkit's reader often takes the bytes just after the ticker has seen
// them: the events can be dispatched only then, so the flag rises again.
TEST_F(WatchedPipe, RaisedAgainWhenTheInputHasBeenTaken)
{
    const platform::PumpTicker ticker(60'000);
    send();
    ASSERT_TRUE(becomesDue(10s));
    std::this_thread::sleep_for(5ms); // the reader is slow this time
    platform::dispatchDue.store(false);
    drain();
    EXPECT_TRUE(becomesDue(10s)) << "not raised when the reader took the input";
}

TEST(PumpTicker, WithoutAWatchedSocketTicksAndStopsAtOnce)
{
    platform::watchInputSocket(-1);
    {
        const platform::PumpTicker ticker(5);
        platform::dispatchDue.store(false);
        EXPECT_TRUE(becomesDue(10s));
    }
    // A ticker of a minute still ends when its owner does, not a minute later.
    const auto start = std::chrono::steady_clock::now();
    { const platform::PumpTicker ticker(60'000); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

// Between ticks the ticker sleeps, socket or none: a ticker that spun would
// take a processor from the computation it serves.
TEST(PumpTicker, SleepsBetweenTicks)
{
    for (const bool watched : {false, true}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        platform::watchInputSocket(watched ? fds[0] : -1);
        {
            const platform::PumpTicker ticker(60'000);
            const std::clock_t before = std::clock(); // the whole process's processor time
            std::this_thread::sleep_for(300ms);
            EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 0.03)
                << (watched ? "with" : "without") << " a watched socket";
        }
        platform::watchInputSocket(-1);
        close(fds[0]);
        close(fds[1]);
    }
}

std::ptrdiff_t openDescriptors()
{
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return std::distance(begin(fds), end(fds));
}

// A ticker whose thread cannot start (here: no room for a stack of 2^62
// bytes) says so and leaves no descriptor open behind it.
TEST(PumpTicker, FailedStartLeavesNothingOpen)
{
    pthread_attr_t previous;
    ASSERT_EQ(pthread_getattr_default_np(&previous), 0);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t(1) << 62), 0);
    const std::ptrdiff_t before = openDescriptors();
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    EXPECT_THROW(platform::PumpTicker ticker(60'000), std::system_error);
    pthread_setattr_default_np(&previous);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&previous);
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
