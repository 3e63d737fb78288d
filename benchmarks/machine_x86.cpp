/*
 * Sets all bits of one wide vector register, or does nothing without AVX.
 */
#include "benchmarks/machine.h"

namespace benchmarks {

void dirtyVectorState()
{
    // Asked first: a processor with AVX-512 would also pass the narrower AVX test.
    if (__builtin_cpu_supports("avx512f"))
        asm volatile("vpternlogd $0xff, %%zmm1, %%zmm1, %%zmm1" ::: "memory");
    else if (__builtin_cpu_supports("avx"))
        asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "memory");
}

} // namespace benchmarks
