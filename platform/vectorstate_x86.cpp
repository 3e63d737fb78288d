#include "platform/vectorstate.h"

namespace platform {

void cleanVectorState()
{
    // VZEROUPPER exists only where AVX does.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        asm volatile("vzeroupper" ::: "memory");
}

} // namespace platform
