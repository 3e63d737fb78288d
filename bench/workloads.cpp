/*
 * Instantiates runWorkload for WorkloadContext, satisfying the header's extern template
 * declaration.
 */
#include "bench/workloads.h"

namespace bench {

template bool runWorkload<WorkloadContext>(int, Workspace&, WorkloadContext&);

} // namespace bench
