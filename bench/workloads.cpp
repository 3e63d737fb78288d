#include "bench/workloads.h"

namespace bench {

template bool runWorkload<LivePolicy>(int, Workspace&, LivePolicy&);
template bool runWorkload<NoPumpPolicy>(int, Workspace&, NoPumpPolicy&);
template bool runWorkload<ThreadPolicy>(int, Workspace&, ThreadPolicy&);

} // namespace bench
