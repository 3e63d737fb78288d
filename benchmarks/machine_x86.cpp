#include "benchmarks/machine.h"

#include <chrono>

namespace benchmarks {

void dirtyVectorState()
{
    if (__builtin_cpu_supports("avx512f"))
        asm volatile("vpternlogd $0xff, %%zmm1, %%zmm1, %%zmm1" ::: "memory");
    else if (__builtin_cpu_supports("avx"))
        asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "memory");
}

double plainTest4Ms(bench::Workspace& ws)
{
    using bench::opaque;
    double* const real = ws.realArray.data();
    const auto start = std::chrono::steady_clock::now();
    for (std::int32_t k = 1; k <= 2500; ++k)
        for (std::int32_t j = 1; j <= 100; ++j)
            for (std::int32_t i = 1; i <= 100; ++i) {
                std::int32_t ii = i, jj = j, kk = k;
                opaque(ii);
                opaque(jj);
                opaque(kk);
                long double s = ii;
                asm volatile("fsin" : "+t"(s));
                long double c = jj;
                asm volatile("fcos" : "+t"(c));
                const long double n = c * s + static_cast<long double>(kk) / jj;
                const long double d = (jj * bench::TwoPi) * ii;
                double& cell = real[ii * bench::Workspace::RealCols + jj];
                cell = static_cast<double>(n / d);
                bench::inMemory(cell);
            }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace benchmarks
