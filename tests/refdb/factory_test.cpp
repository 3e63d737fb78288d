/*
 * Pins the built-in reference table at two levels: the exact bytes of the file, and the scores and
 * names that come out when those bytes go through the same line splitter and loader as a database
 * on disk. The last test writes the table to a temporary folder, first where no file exists and
 * then over a changed one.
 */
#include "platform/core/textfile.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// The factory file as the program loads it.
refdb::ReferenceTable loadedFactory()
{
    refdb::ReferenceTable table;
    refdb::loadTable(platform::textFileLines(refdb::factoryFileBytes()), table);
    return table;
}

} // namespace

TEST(Factory, FileIs301CrLfLinesOf2429Bytes)
{
    const QByteArray bytes = refdb::factoryFileBytes();
    // 43 records of seven lines give the 301 lines. CR, LF and the pair CR LF occurring equally
    // often means that neither stands alone anywhere.
    EXPECT_EQ(bytes.size(), 2429);
    EXPECT_EQ(bytes.count("\r\n"), 301);
    EXPECT_EQ(bytes.count('\r'), 301);
    EXPECT_EQ(bytes.count('\n'), 301);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(platform::textFileLines(bytes), refdb::factoryLines());
}

// The look-alike letters are Cyrillic in the file: Ie C5, En CD, Te D2.
TEST(Factory, NamesUseTheirExactBytes)
{
    const QList<QByteArray> lines = refdb::factoryFileBytes().split('\n');
    EXPECT_EQ(lines[0], QByteArray("Athlon 64 3200+ \r"));
    EXPECT_EQ(lines[7 * 2], QByteArray("Pentium 4\xC5\xC5 3400Mhz \xCD\xD2\r"));
    EXPECT_EQ(lines[7 * 3], QByteArray("Pentium 4\xC5\xC5 3400Mhz\r"));
    EXPECT_EQ(lines[7 * 23], QByteArray("Pentium 4  3066Mhz HT\r"));
    EXPECT_EQ(lines[7 * 30], QByteArray("Pentium 4  2667Mhz\r"));
    EXPECT_EQ(lines[7 * 31], QByteArray("Pentium 4E 2400Mhz \xCD\xD2\r"));
    EXPECT_EQ(lines[7 * 42], QByteArray("Pentium 3 733Mhz\r"));
    EXPECT_EQ(lines[7 * 42 + 6], QByteArray("547\r"));
}

TEST(Factory, EveryTotalIsTheSumOfItsTests)
{
    const refdb::ReferenceTable table = loadedFactory();
    ASSERT_EQ(table.RefScores.size(), 43u);
    for (std::size_t r = 0; r < table.RefScores.size(); ++r) {
        const bench::ScoreRow& row = table.RefScores[r];
        // The total stands first and the sum starts after it. For record 0: 3350 + 2370 + 3422 +
        // 2370 + 2038 = 13550.
        EXPECT_EQ(row[0], std::accumulate(row.begin() + 1, row.end(), 0)) << r;
    }
}

// The records the selectors start on, with the overall scores they show.
TEST(Factory, DefaultReferences)
{
    const refdb::ReferenceTable table = loadedFactory();
    // The first name has its look-alike letters in Cyrillic; Latin ones would not compare equal.
    const QStringList names = {"Pentium 4ЕЕ 3400Mhz НТ", "Pentium 4  2667Mhz", "Celeron 2400Mhz"};
    const int overall[] = {15526, 10904, 9447};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.RefNames[refdb::DefaultReferences[i]], names[i]);
        EXPECT_EQ(table.RefScores[refdb::DefaultReferences[i]][0], overall[i]);
    }
}

TEST(Factory, RestoreCreatesOrReplacesTheFileWithTheSameBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    refdb::restoreFactory(path);
    EXPECT_EQ(testfiles::contents(path), refdb::factoryFileBytes());
    // Longer than the factory file, so a restore that wrote over it without cutting it off would
    // leave this tail behind.
    testfiles::write(path, refdb::factoryFileBytes() + "mine\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\nextra");
    refdb::restoreFactory(path);
    EXPECT_EQ(testfiles::contents(path), refdb::factoryFileBytes());
}
