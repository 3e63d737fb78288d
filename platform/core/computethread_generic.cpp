#include "platform/core/computethread.h"

#include "platform/core/vectorstate.h"

#include <cfenv>

namespace platform {

// Without an x87 unit only the rounding mode needs setting (and the vector
// state cleaning, where the processor has any).
ComputeThreadScope::ComputeThreadScope() : savedRounding(std::fegetround())
{
    std::fesetround(FE_TONEAREST);
    cleanVectorState();
}

ComputeThreadScope::~ComputeThreadScope()
{
    std::fesetround(savedRounding);
}

} // namespace platform
