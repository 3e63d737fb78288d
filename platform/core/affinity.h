#pragma once
// Which logical processors a thread runs on: the per-processor run and
// burn-in pin one thread at a time. One file per system; where ours cannot
// pin, the whole machine is one "processor", processor 0.
#include <optional>
#include <vector>

namespace platform {

// The logical processors the calling thread may use (its affinity mask, which
// it inherits from the process and taskset narrows), in ascending order; at
// least one.
std::vector<int> allowedProcessors();

// The logical processors the system has online, allowed or not.
int onlineProcessorCount();

// Lets the calling thread run only on those processors; false when the
// system refuses (a processor that went offline, or one outside the mask).
bool runOnlyOn(const std::vector<int>& processors);

// Whether this system lets a program choose the processors it runs on.
bool processorsChoosable();

// Narrows the processors the program runs on to these, as taskset does: the
// calling thread's, which every thread it starts afterwards inherits (call
// it before starting any that computes). Raises platform::Error when the
// system refuses.
void chooseProcessors(const std::vector<int>& processors);

// The processor the calling thread runs on right now; nothing where the
// system does not say.
std::optional<int> currentProcessor();

// Pins the calling thread to the processor and checks from inside that it
// runs there; raises platform::Error when the system refuses or puts it
// elsewhere.
void pinCallingThread(int processor);

// Gives the calling thread back the processors it had, however the scope
// ends.
class KeptProcessors {
public:
    KeptProcessors() : saved(allowedProcessors()) {}
    ~KeptProcessors() { (void)runOnlyOn(saved); }
    KeptProcessors(const KeptProcessors&) = delete;
    KeptProcessors& operator=(const KeptProcessors&) = delete;

private:
    const std::vector<int> saved;
};

} // namespace platform
