#include "platform/fpucontrol.h"

#include <cfenv>

namespace platform {

// Without an x87 unit only the rounding mode needs setting.
ExtendedPrecisionScope::ExtendedPrecisionScope() : savedRounding(std::fegetround())
{
    std::fesetround(FE_TONEAREST);
}

ExtendedPrecisionScope::~ExtendedPrecisionScope()
{
    std::fesetround(savedRounding);
}

} // namespace platform
