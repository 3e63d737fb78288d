/*
 * Blocks the ending signals for the calling thread on construction and restores its earlier mask
 * on destruction, when those still pending take effect.
 */
#include "platform/signalshold.h"

#include <csignal>
#include <ctime>
#include <initializer_list>
#include <pthread.h>

namespace platform {

struct SignalsHeld::State {
    sigset_t previous{};
};

SignalsHeld::SignalsHeld() : state(new State)
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &state->previous);
}

SignalsHeld::~SignalsHeld()
{
    // A SIGXFSZ raised by a failed write would end the process once unblocked, so it is taken off
    // the queue first, without waiting. If the caller had it blocked already, it is left for the
    // caller.
    if (!sigismember(&state->previous, SIGXFSZ)) {
        sigset_t sizeLimit;
        sigemptyset(&sizeLimit);
        sigaddset(&sizeLimit, SIGXFSZ);
        const timespec now{};
        while (sigtimedwait(&sizeLimit, nullptr, &now) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &state->previous, nullptr);
    delete state;
}

} // namespace platform
