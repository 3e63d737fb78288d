/*
 * Runs one table of awkward characters and one of harmful names through the CSV and Markdown
 * writers, to show that cell text can neither break the layout nor act on the program that opens
 * it. The CSV is compared byte for byte, as is the first Markdown table; the second is searched
 * for single rows.
 */
#include "report/export.h"

#include <gtest/gtest.h>

namespace {

// A title with the characters each format must guard, beside plain figures.
const report::Table Awkward{{"test", "title", "mean ms"},
                            {{"1", "Простые вычисления", "412.5"},
                             {"2", "a, \"b\" | c\\d", ""},
                             {"3", "two\nlines", "1"}}};

// Names a spreadsheet would run as formulas, that would steer a terminal,
// that are HTML or a link, or that show reversed, each beside a figure that
// keeps its sign.
const report::Table Hostile{{"file", "ratio"},
                            {{"=HYPERLINK(\"http://e.x\",\"c\")+1.json", "-0.5"},
                             {"@SUM(1+1).json", "+2"},
                             {"-x", "-1e3"},
                             {"\t=1", ""},
                             {"a\x1B[31mb\x07", ""},
                             {"<img src=x onerror=alert(1)> & co", ""},
                             {"[notes](http://e.x)\r\u202Egnp.json", ""}}};

} // namespace

TEST(Export, Csv)
{
    // Only the cell with a comma and quotes is quoted, its own quotes doubled. The line break
    // becomes the four visible characters \x0A, so a record stays on one line.
    EXPECT_EQ(report::csvBytes(Awkward), QStringLiteral("test,title,mean ms\n"
                                                        "1,Простые вычисления,412.5\n"
                                                        "2,\"a, \"\"b\"\" | c\\d\",\n"
                                                        "3,two\\x0Alines,1\n")
                                             .toUtf8());
    // A leading =, @, - or tab gets an apostrophe, but a figure does not: -x becomes '-x while
    // -1e3 stays a number. Where the cell also needs quotes, the apostrophe goes inside them.
    EXPECT_EQ(report::csvBytes(Hostile), QStringLiteral("file,ratio\n"
                                                        "\"'=HYPERLINK(\"\"http://e.x\"\",\"\"c\"\")+1.json\",-0.5\n"
                                                        "'@SUM(1+1).json,+2\n"
                                                        "'-x,-1e3\n"
                                                        "'\\x09=1,\n"
                                                        "a\\x1B[31mb\\x07,\n"
                                                        "<img src=x onerror=alert(1)> & co,\n"
                                                        "[notes](http://e.x)\\x0D\\u202Egnp.json,\n")
                                             .toUtf8());
}

TEST(Export, Markdown)
{
    EXPECT_EQ(report::markdownBytes(Awkward), QStringLiteral("| test | title | mean ms |\n"
                                                             "|--:|:--|--:|\n"
                                                             "| 1 | Простые вычисления | 412.5 |\n"
                                                             "| 2 | a, \"b\" \\| c\\\\d |  |\n"
                                                             "| 3 | two<br>lines | 1 |\n")
                                                  .toUtf8());
    const QString shown = QString::fromUtf8(report::markdownBytes(Hostile));
    // The backslash of \x1B stays single because the writer adds it; one from the cell is doubled,
    // as c\d above.
    EXPECT_TRUE(shown.contains(QStringLiteral("| a\\x1B\\[31mb\\x07 |  |\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("| &lt;img src=x onerror=alert(1)&gt; &amp; co |  |\n")))
        << shown.toStdString();
    // With its brackets escaped the link cannot form, and a lone carriage return counts as a line
    // break.
    EXPECT_TRUE(shown.contains(QStringLiteral("| \\[notes\\](http://e.x)<br>\\u202Egnp.json |  |\n")))
        << shown.toStdString();
}
