#include "platform/core/vectorstate.h"

#include <cpuid.h>
#include <cstdint>

namespace platform {

namespace {

// The register state components that hold wide vector state: the upper
// halves of ymm0-15 (bit 2), the opmask registers (5), the upper halves of
// zmm0-15 (6) and zmm16-31 (7).
constexpr std::uint64_t WideComponents = (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7);

// The wide components this system has enabled; 0 without XSAVE.
std::uint64_t enabledWideComponents()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE))
        return 0;
    unsigned low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return ((static_cast<std::uint64_t>(high) << 32) | low) & WideComponents;
}

} // namespace

void cleanVectorState()
{
    static const std::uint64_t components = enabledWideComponents();
    if (components == 0)
        return;
    // XRSTOR from an area whose header marks every component as in its
    // initial state puts them there, and the processor then tracks them as
    // unused. VZEROUPPER alone would leave the opmask registers and
    // zmm16-31 marked in use. The lower halves of xmm0-15 and the x87
    // registers are not among the components, so nothing the compiler keeps
    // is touched; MXCSR is reloaded, with its own value.
    struct alignas(64) {
        unsigned char legacy[512];
        unsigned char header[64];
    } area{};
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    __builtin_memcpy(area.legacy + 24, &mxcsr, sizeof mxcsr);
    asm volatile("xrstor %0"
                 :
                 : "m"(area), "a"(static_cast<std::uint32_t>(components)),
                   "d"(static_cast<std::uint32_t>(components >> 32))
                 : "memory");
}

} // namespace platform
