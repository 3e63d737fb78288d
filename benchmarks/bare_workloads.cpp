/*
 * Instantiates the workload runner with the empty pump, satisfying the header's extern
 * declaration.
 */
#include "bare_policy.h"

template bool bench::runWorkload<benchmarks::BarePolicy>(int, bench::Workspace&, benchmarks::BarePolicy&);
