/*
 * Turns a refusal reported by the per-system calls into a platform::Error, so callers have no
 * result to test.
 */
#include "platform/core/affinity.h"

#include "platform/core/errors.h"
#include "platform/core/words.h"

namespace platform {

void chooseProcessors(const std::vector<int>& processors)
{
    if (!runOnlyOn(processors))
        throw Error(Words::tr("The system refused to run the program on the chosen processors; one may have gone "
                              "offline."));
}

// When the thread turns out to be on another processor, the error leaves with the mask already
// narrowed; KeptProcessors gives it back.
void pinCallingThread(int processor)
{
    // Where the system cannot say, the pin is taken on trust.
    if (!runOnlyOn({processor}) || currentProcessor().value_or(processor) != processor)
        throw Error(Words::tr("The thread could not be moved to processor %1: the system refused it, or the "
                              "processor went offline.")
                        .arg(processor));
}

} // namespace platform
