#include "benchmarks/placed.h"

#include <algorithm>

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
    // In the order of their shifts, whatever the order the files start in.
    std::vector<PlacedCopy>& all = copies();
    all.insert(std::find_if(all.begin(), all.end(), [&](const PlacedCopy& c) { return c.shift > copy.shift; }), copy);
}

} // namespace benchmarks
