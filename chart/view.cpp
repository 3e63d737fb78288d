/*
 * Turns the selector's choice into the subscript for score rows; a refused choice leaves the
 * previous view in place, so ViewIndex stays within 0..TestCount.
 */
#include "chart/view.h"

namespace chart {

void ComparisonView::choose(int view)
{
    if (view >= 0 && view <= bench::TestCount)
        ViewIndex = view;
}

std::int32_t ComparisonView::userValue(std::int32_t totalScore, const bench::ScoreRow& testScores) const
{
    return ViewIndex == 0 ? totalScore : testScores[ViewIndex];
}

std::optional<std::int32_t> ComparisonView::referenceValue(std::span<const bench::ScoreRow> refScores, int selected) const
{
    // With an empty table even row 0 gives nothing.
    if (selected < 0 || static_cast<std::size_t>(selected) >= refScores.size())
        return std::nullopt;
    return refScores[selected][ViewIndex];
}

} // namespace chart
