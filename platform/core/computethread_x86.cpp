/*
 * Reads both settings before changing either, because fesetround can rewrite the x87 control word
 * too.
 */
#include "platform/core/computethread.h"

#include "platform/core/vectorstate.h"
#include "platform/core/x87control.h"

#include <cfenv>

namespace platform {

ComputeThreadScope::ComputeThreadScope() : savedControl(x87::control()), savedRounding(std::fegetround())
{
    std::fesetround(FE_TONEAREST); // the vector unit's rounding too
    // Only the precision and rounding fields change; the caller's exception masks stay.
    x87::setControl(
        static_cast<unsigned short>((savedControl & ~(x87::PrecisionMask | x87::RoundingMask)) | x87::Precision64));
    cleanVectorState();
}

ComputeThreadScope::~ComputeThreadScope()
{
    std::fesetround(savedRounding);
    // The whole saved word goes in last.
    x87::setControl(static_cast<unsigned short>(savedControl));
}

} // namespace platform
