// Systems without POSIX signals: Ctrl+C and a request to end set the
// terminal's flag; there is nothing to hold.
#include "platform/core/signalshold.h"

#include <csignal>

namespace platform {

namespace {

std::atomic<int>* flag = nullptr;
std::atomic<int> interrupting{0};

extern "C" void onInterrupt(int signal)
{
    int none = 0;
    interrupting.compare_exchange_strong(none, signal);
    flag->store(1);
}

} // namespace

void takeEndingSignals() {}

void takeEndingSignals(std::atomic<int>& interruptFlag)
{
    flag = &interruptFlag;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

int interruptingSignal()
{
    return interrupting.load();
}

struct SignalsHeld::State {};

SignalsHeld::SignalsHeld() = default;

SignalsHeld::~SignalsHeld() = default;

} // namespace platform
