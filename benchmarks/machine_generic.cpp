#include "benchmarks/machine.h"

namespace benchmarks {

// No wide registers known to leave dirty here.
void dirtyVectorState() {}

} // namespace benchmarks
