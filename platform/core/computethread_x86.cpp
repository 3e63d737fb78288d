#include "platform/core/computethread.h"

#include "platform/core/vectorstate.h"

#include <cfenv>

namespace platform {

namespace {

constexpr unsigned short PrecisionMask = 0x0300; // precision control, bits 8-9
constexpr unsigned short Precision64 = 0x0300;   // 64-bit significand
constexpr unsigned short RoundingMask = 0x0C00;  // rounding control, bits 10-11 (00 = nearest)

unsigned short x87Control()
{
    unsigned short word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87Control(unsigned short word)
{
    asm volatile("fldcw %0" : : "m"(word));
}

} // namespace

ComputeThreadScope::ComputeThreadScope() : savedControl(x87Control()), savedRounding(std::fegetround())
{
    std::fesetround(FE_TONEAREST); // the vector unit's rounding too
    setX87Control(static_cast<unsigned short>((savedControl & ~(PrecisionMask | RoundingMask)) | Precision64));
    cleanVectorState();
}

ComputeThreadScope::~ComputeThreadScope()
{
    std::fesetround(savedRounding);
    setX87Control(static_cast<unsigned short>(savedControl));
}

} // namespace platform
