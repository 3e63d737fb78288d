#pragma once
// The reference table: the processors read from the database at start-up.
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace refdb {

// Column 0 the overall score, columns 1..5 the tests; a row is indexed
// directly by the view (0 overall, 1..5 the test of that number).
constexpr int ScoreColumns = 6;
using ScoreRow = std::array<std::int32_t, ScoreColumns>;

// Record r is item r of each reference selector. It grows with the file:
// every record the file holds is loaded.
struct ReferenceTable {
    QStringList RefNames;
    std::vector<ScoreRow> RefScores;
    std::int32_t RefCount = 0;
};

} // namespace refdb
