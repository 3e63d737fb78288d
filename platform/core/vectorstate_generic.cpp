#include "platform/core/vectorstate.h"

namespace platform {

// Processors without split wide registers have nothing to clean.
void cleanVectorState() {}

} // namespace platform
