#pragma once
// The reference table: the processors read from the database at start-up.
#include <QStringList>
#include <vector>

#include "bench/testtable.h"

namespace refdb {

// Record r is item r of each reference selector. It grows with the file:
// every record the file holds is loaded.
struct ReferenceTable {
    QStringList RefNames;
    std::vector<bench::ScoreRow> RefScores; // column 0 the overall score, then the tests
};

} // namespace refdb
