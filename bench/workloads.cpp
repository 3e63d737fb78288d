#include "bench/workloads.h"

namespace bench {

template bool runWorkload<LivePolicy>(int, Workspace&, LivePolicy&);
template bool runWorkload<NoPumpPolicy>(int, Workspace&, NoPumpPolicy&);

} // namespace bench
