#pragma once
// The comparison view: which score the chart compares and where each value
// label takes its number from.
#include <cstdint>
#include <optional>
#include <span>

#include "bench/testtable.h"

namespace chart {

// View 0 is the overall score, views 1..TestCount the test of that number; a
// bench::ScoreRow is indexed by the view.
class ComparisonView {
public:
    // The item index of the result-view selector; 0 at start-up.
    int viewIndex() const { return ViewIndex; }
    // Views outside 0..TestCount do not exist and are ignored.
    void choose(int view);

    // The user's value: the overall score in view 0, the test's score otherwise.
    std::int32_t userValue(std::int32_t totalScore, const bench::ScoreRow& testScores) const;

    // The value of the reference on row `selected`, or nothing when its
    // selector has no selection (-1) or the row is not in the table.
    std::optional<std::int32_t> referenceValue(std::span<const bench::ScoreRow> refScores, int selected) const;

private:
    int ViewIndex = 0;
};

} // namespace chart
