#include "bench/workloads.h"

namespace bench {

template bool runWorkload<LivePolicy>(int, Workspace&, LivePolicy&);

} // namespace bench
