// Systems without POSIX signals: nothing to hold.
#include "platform/signalshold.h"

namespace platform {

struct SignalsHeld::State {};

SignalsHeld::SignalsHeld() : state(nullptr) {}

SignalsHeld::~SignalsHeld() = default;

} // namespace platform
