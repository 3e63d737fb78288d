#pragma once
// Holding off the signals that end the process while a file is written, so
// that the write is finished or undone first.
namespace platform {

// While alive, a signal that would end the process waits until the write
// it guards is over. A file-size limit's SIGXFSZ is left to the write's own
// failure, reported as such.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    struct State;
    State* state;
};

} // namespace platform
