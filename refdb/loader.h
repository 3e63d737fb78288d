#pragma once
// Loading the reference table from the database's lines.
#include "refdb/reftable.h"

#include <QStringList>
#include <array>

namespace refdb {

// Lines per record: the name, then the overall score and the tests' scores.
constexpr int RecordLines = 2 + bench::TestCount;

// The records the three reference selectors start on (3rd, 31st, 38th). A
// selector with fewer items starts with no selection.
constexpr std::array<int, 3> DefaultReferences = {2, 30, 37};

// Fills the table from the file's lines. Record 0 is always read; the list
// ends at the first record whose name line is empty or past the end. All
// names are read first, then the values one column at a time, so a bad value
// raises platform::Error "'<line>' is not a valid integer value" for the
// first bad one in column order. On that failure the names and the values
// converted before it stay in the table.
void loadTable(const QStringList& lines, ReferenceTable& table);

} // namespace refdb
