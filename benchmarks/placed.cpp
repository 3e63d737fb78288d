#include "benchmarks/placed.h"

namespace benchmarks {

namespace {
std::vector<PlacedCopy>& copies()
{
    static std::vector<PlacedCopy> all; // filled while the copies' files start
    return all;
}
} // namespace

const std::vector<PlacedCopy>& placedCopies()
{
    return copies();
}

void addPlacedCopy(const PlacedCopy& copy)
{
    copies().push_back(copy);
}

} // namespace benchmarks
