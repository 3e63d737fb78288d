#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using refdb::Refusal;
using testfiles::contents;
using testfiles::errorOf;

namespace {

const QStringList Record = {"Мой", "905", "201", "151", "251", "181", "121"};
const QByteArray RecordAfter = "\xCC\xEE\xE9\r\n905\r\n201\r\n151\r\n251\r\n181\r\n121\r\n";
const QByteArray RecordBefore = "\r\n\xCC\xEE\xE9\r\n905\r\n201\r\n151\r\n251\r\n181\r\n121";

} // namespace

TEST(Append, StoresTheTotalPlusFiveAndEachTestPlusOne)
{
    const refdb::ScoreRow row = refdb::storedScores(900, {0, 200, 150, 250, 180, 120});
    EXPECT_EQ(row, (refdb::ScoreRow{905, 201, 151, 251, 181, 121}));
    EXPECT_EQ(refdb::recordLines("Мой", row), Record);
    EXPECT_EQ(refdb::recordLines("  ", row).front(), QString("  "));
}

TEST(Append, RefusalsComeInTheirOrder)
{
    const struct {
        QString name;
        bool allTestsDone;
        Refusal expected;
    } cases[] = {
        {"", false, Refusal::EmptyName},
        {"", true, Refusal::EmptyName},
        {"Мой ПК", false, Refusal::TestsNotDone},
        {"日本", false, Refusal::TestsNotDone},
        {"Мой ПК", true, Refusal::None},
        {"   ", true, Refusal::None},
        {"日本", true, Refusal::NameNotStorable},
        {"a\nb", true, Refusal::NameNotStorable},
        {"a\rb", true, Refusal::NameNotStorable},
        {QString("a") + QChar(0xFFFD), true, Refusal::NameNotStorable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refdb::checkNewRecord(c.name, c.allTestsDone), c.expected) << c.name.toStdString();
}

TEST(Append, KeepsTheOldEndingAndMakesEveryLineEndCrLf)
{
    const struct {
        QByteArray old;
        QByteArray expected;
    } cases[] = {
        {"", RecordAfter},
        {"a\r\n", "a\r\n" + RecordAfter},
        {"a\n", "a\r\n" + RecordAfter},
        {"a\r", "a\r\n" + RecordAfter},
        {"a", "a" + RecordBefore},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd" + RecordBefore},
        {"a\n\r\r\n\n", "a\r\n\r\n\r\n\r\n" + RecordAfter}, // blank lines stay before the record
        {"\n", "\r\n" + RecordAfter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refdb::appendedBytes(c.old, Record), c.expected) << c.old.toStdString();
}

// Bytes that are not valid Windows-1251, or that no decoder would keep, are
// copied as they are.
TEST(Append, LeavesEveryOtherByteOfTheOldFile)
{
    QByteArray old("\x98\xFF\x00\x1A \t\xC0\n", 8);
    QByteArray expected("\x98\xFF\x00\x1A \t\xC0\r\n", 9);
    EXPECT_EQ(refdb::appendedBytes(old, Record), expected + RecordAfter);
}

TEST(Append, MissingFileIsReportedAndNotCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    EXPECT_EQ(errorOf([&] { refdb::appendRecord(path, Record); }),
              QString("Cannot open file \"%1\". No such file or directory").arg(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The factory table has 43 records; the ninth added one makes 52 and is
// offered like the first.
TEST(Append, NinthAddedResultLoadsLikeTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    refdb::restoreFactory(path);
    for (int i = 1; i <= 9; ++i)
        refdb::appendRecord(path, refdb::recordLines(QString("мой %1").arg(i), refdb::storedScores(900 + i, {0, 1, 2, 3, 4, 5})));
    refdb::ReferenceTable table;
    refdb::loadTable(refdb::readLines(path), table);
    ASSERT_EQ(table.RefCount, 52);
    EXPECT_EQ(table.RefNames[43], QString("мой 1"));
    EXPECT_EQ(table.RefNames[51], QString("мой 9"));
    EXPECT_EQ(table.RefScores[51], (refdb::ScoreRow{914, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(contents(path).startsWith(refdb::factoryFileBytes()));
}

TEST(Append, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old\n");
    if (!testfiles::makeReadOnly(dir.path(), true) || !testfiles::makeUnwritable(path, true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString appendError = errorOf([&] { refdb::appendRecord(path, Record); });
    const QString restoreError = errorOf([&] { refdb::restoreFactory(path); });
    testfiles::makeUnwritable(path, false);
    testfiles::makeReadOnly(dir.path(), false);
    const QString expected = QString("Cannot create file \"%1\". ").arg(path);
    EXPECT_TRUE(appendError.startsWith(expected)) << appendError.toStdString();
    EXPECT_TRUE(restoreError.startsWith(expected)) << restoreError.toStdString();
    EXPECT_EQ(contents(path), QByteArray("old\n"));
}

// An administrator's shared file in a folder the users may not write into:
// adding and restoring write the file in place, under the lock.
TEST(Append, ReadOnlyFolderWithAWritableFileTakesTheRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    testfiles::write(path, "old\r\n");
    if (!testfiles::makeReadOnly(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString appendError = errorOf([&] { refdb::appendRecord(path, Record); });
    const QByteArray appended = contents(path);
    const QString restoreError = errorOf([&] { refdb::restoreFactory(path); });
    testfiles::makeReadOnly(dir.path(), false);
    EXPECT_EQ(appendError, QString());
    EXPECT_EQ(appended, refdb::appendedBytes("old\r\n", Record));
    EXPECT_EQ(restoreError, QString());
    EXPECT_EQ(contents(path), refdb::factoryFileBytes());
}
