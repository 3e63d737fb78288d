/*
 * Checks how the bytes of a database become a table of names and scores. Most tests build the
 * bytes in memory and pass them through textFileLines and loadTable; the last two go through
 * readLines and a path on disk. A record is seven lines, a name and six values, and the list ends
 * at the first empty name or at the end of the lines. Names are taken first and the values then
 * column by column, which decides both the error reported and what the table holds after a
 * failure.
 */
#include "platform/core/ansitext.h"
#include "platform/core/textfile.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using bench::ScoreRow;
using testfiles::records;

namespace {

// Both are kept because a failed load still leaves a partly filled table, and the tests compare
// that too.
struct Loaded {
    refdb::ReferenceTable table;
    QString error;
};

Loaded load(const QByteArray& bytes)
{
    Loaded loaded;
    // The table is filled through a reference, so what was stored before an error stays in it;
    // returning it from loadTable would lose that.
    loaded.error = testfiles::errorOf(
        [&] { refdb::loadTable(platform::textFileLines(bytes), loaded.table); });
    return loaded;
}

QByteArray joined(const QStringList& lines, const char* lineEnd, bool finalLineEnd)
{
    QByteArray bytes = platform::toAnsi(lines.join(QString::fromLatin1(lineEnd)));
    // An empty list gives no bytes even when a final line end is asked for; otherwise it would
    // read back as one empty line.
    return finalLineEnd && !lines.isEmpty() ? bytes + lineEnd : bytes;
}

} // namespace

TEST(Lines, PastTheEndReadsAsEmpty)
{
    EXPECT_EQ(refdb::lineAt({"a"}, 1), QString());
    // A negative index is outside the list as well and gives the same empty text.
    EXPECT_EQ(refdb::lineAt({"a"}, -1), QString());
}

TEST(Loader, LineEndsAndAFinalLineEndDoNotMatter)
{
    const QStringList lines = records(3);
    // The CR LF form with a final line end is the yardstick for the six combinations below. A
    // final line end closes the last line and must not start a fourth record.
    const Loaded expected = load(joined(lines, "\r\n", true));
    ASSERT_EQ(expected.error, QString());
    ASSERT_EQ(expected.table.RefNames.size(), 3);
    EXPECT_EQ(expected.table.RefScores[2], (ScoreRow{201, 202, 203, 204, 205, 206}));
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
        for (const bool finalLineEnd : {false, true}) {
            const Loaded loaded = load(joined(lines, lineEnd, finalLineEnd));
            EXPECT_EQ(loaded.error, QString());
            EXPECT_EQ(loaded.table.RefNames, expected.table.RefNames);
            EXPECT_EQ(loaded.table.RefScores, expected.table.RefScores);
        }
    }
}

// What the file holds, what the table ends with, and the message.
struct LoaderCase {
    const char* what;
    QStringList lines;
    QStringList names;
    // One row for each name, with 0 in places the load did not reach. In the record cut short
    // after two values, columns one and two are read for both records; in column three the first
    // record gives 3 and the second has nothing, so the rows are 1, 2, 3, 0, 0, 0 and 101, 102, 0,
    // 0, 0, 0.
    std::vector<ScoreRow> scores;
    QString error;
};

// GoogleTest finds this by its name and argument types; without it a failing case would be printed
// as raw bytes.
void PrintTo(const LoaderCase& c, std::ostream* os)
{
    *os << c.what;
}

class LoaderCases : public testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderCases, LoadAsTheFormatSays)
{
    const LoaderCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const Loaded loaded = load(joined(c.lines, "\r\n", true));
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.table.RefNames, c.names);
    EXPECT_EQ(loaded.table.RefScores, c.scores);
}

// The list is taken by value, so the caller's stays as it is. index counts from 0 and must lie
// inside the list: 0 is the first name, 7 the second.
QStringList withLine(QStringList lines, int index, const QString& text)
{
    lines[index] = text;
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LoaderCases,
    testing::Values(
        LoaderCase{"an empty name ends the list",
                   records(2) + QStringList{""} + records(2),
                   {"cpu0", "cpu1"},
                   {{1, 2, 3, 4, 5, 6}, {101, 102, 103, 104, 105, 106}},
                   {}},
        LoaderCase{"an empty file is one nameless record and a missing value", {}, {""}, {{}}, "'' is not a valid integer value"},
        LoaderCase{"a last record cut short fails at its first missing value in column order",
                   records(2).mid(0, 10),
                   {"cpu0", "cpu1"},
                   {{1, 2, 3, 0, 0, 0}, {101, 102, 0, 0, 0, 0}},
                   "'' is not a valid integer value"},
        LoaderCase{"a bad value is reported in column order, not file order",
                   withLine(withLine(records(2), 4, "abc"), 8, "xyz"),
                   {"cpu0", "cpu1"},
                   {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
                   "'xyz' is not a valid integer value"},
        // Every form of a value is the integer parser's; this shows the
        // loader reads its values through it.
        LoaderCase{"hexadecimal values and signs",
                   QStringList{"hex", "$FF", "0x10", "x1a", "-$10", "+7", "-2147483648"},
                   {"hex"},
                   {{255, 16, 26, -16, 7, -2147483647 - 1}},
                   {}},
        LoaderCase{"blank names count, duplicates stay, blanks at the ends belong to the name",
                   QStringList{"   ", "1", "1", "1", "1", "1", "1", " a ", "2", "2", "2", "2", "2", "2",
                               " a ", "3", "3", "3", "3", "3", "3"},
                   {"   ", " a ", " a "},
                   {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3}},
                   {}},
        LoaderCase{"a very long name is one line", withLine(records(1), 0, QString(200, u'Ж')),
                   {QString(200, u'Ж')}, {{1, 2, 3, 4, 5, 6}}, {}}),
    [](const testing::TestParamInfo<LoaderCase>& tested) { return std::to_string(tested.index); });

TEST(Loader, MoreThan51RecordsAreAllLoaded)
{
    const Loaded loaded = load(joined(records(60), "\r\n", true));
    ASSERT_EQ(loaded.error, QString());
    ASSERT_EQ(loaded.table.RefNames.size(), 60);
    EXPECT_EQ(loaded.table.RefNames[59], QString("cpu59"));
    // Record r holds 100 * r + 1 to 100 * r + 6, so a row out of place would show in its numbers.
    EXPECT_EQ(loaded.table.RefScores[59], (ScoreRow{5901, 5902, 5903, 5904, 5905, 5906}));
}

// 0x98 is undefined in Windows-1251: it shows as a replacement character.
TEST(Loader, UndefinedByteLoadsAsReplacementCharacter)
{
    QByteArray bytes = joined(records(1), "\r\n", true);
    // The bytes are put in after encoding, since no character encodes to 0x98. The 0xC6 behind it
    // is a valid letter and shows that decoding goes on after the bad byte.
    bytes.replace("cpu0", "cpu\x98\xC6");
    const Loaded loaded = load(bytes);
    EXPECT_EQ(loaded.error, QString());
    EXPECT_EQ(loaded.table.RefNames, QStringList{QString("cpu") + QChar(0xFFFD) + u'Ж'});
}

TEST(Loader, FactoryFileLoadsAllItsRecords)
{
    const Loaded loaded = load(refdb::factoryFileBytes());
    ASSERT_EQ(loaded.error, QString());
    ASSERT_EQ(loaded.table.RefNames.size(), 43);
    ASSERT_EQ(loaded.table.RefScores.size(), 43u);
    EXPECT_EQ(loaded.table.RefNames[0], QString("Athlon 64 3200+ "));
    // The first and last records are compared in full, so a shift by one line anywhere between
    // them would show at the end.
    EXPECT_EQ(loaded.table.RefScores[0], (ScoreRow{13550, 3350, 2370, 3422, 2370, 2038}));
    EXPECT_EQ(loaded.table.RefNames[42], QString("Pentium 3 733Mhz"));
    EXPECT_EQ(loaded.table.RefScores[42], (ScoreRow{4136, 1011, 802, 1025, 751, 547}));
}

TEST(Loader, MissingFileGivesTheOpenMessage)
{
    const QString path = QStringLiteral("/nonexistent/database.btl");
    EXPECT_EQ(testfiles::errorOf([&] { refdb::readLines(path); }),
              QString("Cannot open file \"%1\". No such file or directory").arg(path));
}

// What may lie at the database's path: read at once or refused before
// reading, never waited on. What is no ordinary file is the file reader's
// refusal; the size limit is the database's.
TEST(Loader, HostileFiles)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        // Puts the file at the given path; each case gets a path of its own, so no file is left
        // over from the case before.
        std::function<void(const QString&)> make;
        qsizetype names; // 0: refused
        QString message;
    };
    const QByteArray longLine(1 << 20, 'w');
    const Case cases[] = {
        {"a 1 MB name line",
         [&](const QString& p) { testfiles::write(p, longLine + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"); }, 1, {}},
        {"100,000 records",
         [](const QString& p) { testfiles::write(p, testfiles::records(100000).join("\r\n").toLatin1()); }, 100000,
         {}},
        {"too large",
         [](const QString& p) {
             // The file is grown by setting its size, not by writing 64 MB. One byte over the
             // limit is enough to be refused, and the message rounds it up to 64,1.
             testfiles::write(p, "");
             QFile::resize(p, refdb::MaxFileSize + 1);
         },
         0, "Файл \"%1\" слишком большой (64,1 МБ): прочитать можно файл не больше 64 МБ"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString("database%1.btl").arg(n++));
        c.make(path);
        QStringList lines;
        const QString error = testfiles::errorOf([&] { lines = refdb::readLines(path); });
        EXPECT_EQ(error, c.message.isEmpty() ? QString() : c.message.arg(path));
        // After a refusal there are no lines to load, and an empty list would only bring the
        // loader's own error.
        if (c.names == 0)
            continue;
        refdb::ReferenceTable table;
        refdb::loadTable(lines, table);
        EXPECT_EQ(table.RefNames.size(), c.names);
        // The one-record case must keep its name of 1,048,576 characters whole; the other starts
        // with "cpu0", four characters.
        EXPECT_EQ(table.RefNames.front().size(), c.names == 1 ? longLine.size() : 4);
    }
}
