/*
 * Rebuilds the table in two passes: the names settle how many records there are, then the scores
 * are converted.
 */
#include "refdb/loader.h"

#include "platform/core/inttext.h"
#include "refdb/dbfile.h"

namespace refdb {

namespace {

// Record 2 has its name at index 14 and its scores at 15 to 20.
qsizetype nameLine(qsizetype record)
{
    return qsizetype(RecordLines) * record;
}

} // namespace

void loadTable(const QStringList& lines, ReferenceTable& table)
{
    table = ReferenceTable{};
    qsizetype record = 0;
    do {
        table.RefNames << lineAt(lines, nameLine(record));
        ++record;
    } while (!lineAt(lines, nameLine(record)).isEmpty());

    // The table grows with the file: every record it holds is loaded.
    table.RefScores.assign(table.RefNames.size(), bench::ScoreRow{});
    // RefScores has its full size before the first conversion, so when textToInt throws midway
    // both lists stay equally long and values not reached are 0.
    for (int column = 0; column <= bench::TestCount; ++column) {
        for (qsizetype r = 0; r < table.RefNames.size(); ++r)
            table.RefScores[r][column] = platform::textToInt(lineAt(lines, nameLine(r) + 1 + column));
    }
}

} // namespace refdb
