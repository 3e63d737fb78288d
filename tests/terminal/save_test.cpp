// The last line of an interrupted run names every file it wrote, and only
// those.
#include "terminal/save.h"

#include <gtest/gtest.h>

using namespace terminal;

TEST(InterruptedLine, NamesEveryFileWritten)
{
    // These four paths stay set in every case, so a file that was asked for but not written must
    // be left out of the line: the Saved record decides.
    RunOptions options;
    options.reportPath = "r.txt";
    options.prometheusPath = "m.prom";
    options.exports = {.csv = "a.csv", .markdown = {}, .plot = "p.svg"};
    struct Case {
        Saved saved;
        const char* line;
    };
    const auto saved = [](bool report, bool metrics, QStringList exported) {
        Saved s;
        s.report = report;
        s.metrics = metrics;
        s.exported = exported;
        return s;
    };
    // Exported names follow the report and the metrics. Two clauses are joined by "and", three
    // take a comma after the first, and no clause at all gives the "nothing was written" text.
    const Case cases[] = {
        {saved(false, false, {}), "interrupted: nothing was written"},
        {saved(true, false, {}), "interrupted: the report \"r.txt\" was written"},
        {saved(true, true, {"a.csv"}),
         "interrupted: the report \"r.txt\" was written, the metrics \"m.prom\" were written and \"a.csv\" was "
         "written"},
        {saved(false, false, {"a.csv", "p.svg"}), "interrupted: \"a.csv\" was written and \"p.svg\" was written"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interruptedLine(options, c.saved), QString::fromUtf8(c.line));
}
