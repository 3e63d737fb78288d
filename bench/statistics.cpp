#include "bench/statistics.h"

#include <array>
#include <cmath>
#include <numeric>

namespace bench {

namespace {

// t(0.975, df) for df 1 to 30.
constexpr std::array<double, 30> SmallDf{
    12.706205, 4.302653, 3.182446, 2.776445, 2.570582, 2.446912, 2.364624, 2.306004, 2.262157, 2.228139,
    2.200985,  2.178813, 2.160369, 2.144787, 2.131450, 2.119905, 2.109816, 2.100922, 2.093024, 2.085963,
    2.079614,  2.073873, 2.068658, 2.063899, 2.059539, 2.055529, 2.051831, 2.048407, 2.045230, 2.042272,
};

} // namespace

double studentT975(double df)
{
    if (df < 1)
        df = 1;
    if (df < static_cast<double>(SmallDf.size() + 1))
        return SmallDf[static_cast<std::size_t>(df) - 1];
    // Cornish-Fisher expansion around the normal quantile: within 1e-6 beyond
    // df 30.
    const double z = 1.959963985;
    const double z2 = z * z;
    const double v = df;
    return z + z * (z2 + 1) / (4 * v) + z * ((5 * z2 + 16) * z2 + 3) / (96 * v * v) +
           z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / (384 * v * v * v) +
           z * ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) / (92160 * v * v * v * v);
}

double Estimate::percent() const
{
    return mean > 0 ? 100.0 * halfWidth / mean : 0.0;
}

Estimate estimateOf(const std::vector<double>& values)
{
    Estimate e;
    e.count = static_cast<int>(values.size());
    if (values.empty())
        return e;
    e.mean = std::accumulate(values.begin(), values.end(), 0.0) / e.count;
    if (e.count < 2)
        return e;
    double squares = 0;
    for (const double v : values)
        squares += (v - e.mean) * (v - e.mean);
    e.sd = std::sqrt(squares / (e.count - 1));
    e.halfWidth = studentT975(e.count - 1) * e.sd / std::sqrt(double(e.count));
    return e;
}

bool Welch::differs() const
{
    return df > 0 && std::abs(t) > studentT975(df);
}

Welch welchOf(const Estimate& a, const Estimate& b)
{
    if (a.count < 2 || b.count < 2)
        return {};
    const double va = a.sd * a.sd / a.count;
    const double vb = b.sd * b.sd / b.count;
    if (va + vb == 0) // two constant samples: their means differ or they do not
        return {a.mean == b.mean ? 0.0 : HUGE_VAL, HUGE_VAL};
    const double df = (va + vb) * (va + vb) / (va * va / (a.count - 1) + vb * vb / (b.count - 1));
    return {(a.mean - b.mean) / std::sqrt(va + vb), df};
}

} // namespace bench
