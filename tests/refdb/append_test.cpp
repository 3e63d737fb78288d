/*
 * Follows a new record from raw scores to the database file. The first tests work in memory:
 * scores are adjusted, the name is checked, the record becomes seven lines, and those are joined
 * to the old bytes. The later ones run appendRecord on files in temporary folders, for adds that
 * succeed, are refused or cannot write. errorOf turns a thrown error into its message and gives an
 * empty string when nothing was thrown, so one comparison covers both outcomes. Tests that take
 * write permission away give it back before they check, so a failed check cannot leave a locked
 * folder behind.
 */
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "support/testfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using refdb::Refusal;
using testfiles::contents;
using testfiles::errorOf;

namespace {

const QStringList Record = {"Мой", "905", "201", "151", "251", "181", "121"};
// Record in Windows-1251 as it follows a file that is empty or ends with a line end: seven lines,
// each closed by CR LF, 35 bytes.
const QByteArray RecordAfter = "\xCC\xEE\xE9\r\n905\r\n201\r\n151\r\n251\r\n181\r\n121\r\n";
// The same record after a file whose last line is open: CR LF comes first to close that line and
// the record's own last line stays open, so the file keeps its way of ending.
const QByteArray RecordBefore = "\r\n\xCC\xEE\xE9\r\n905\r\n201\r\n151\r\n251\r\n181\r\n121";

} // namespace

TEST(Append, StoresTheTotalPlusFiveAndEachTestPlusOne)
{
    // The 0 in the first place does not reach the result: the total comes from the first argument,
    // 900 + 5 = 905, while 200 becomes 201 and so on.
    const bench::ScoreRow row = refdb::storedScores(900, {0, 200, 150, 250, 180, 120});
    EXPECT_EQ(row, (bench::ScoreRow{905, 201, 151, 251, 181, 121}));
    EXPECT_EQ(refdb::recordLines("Мой", row), Record);
    EXPECT_EQ(refdb::recordLines("  ", row).front(), QString("  "));
}

TEST(Append, RefusalsComeInTheirOrder)
{
    // A row with two faults shows which check comes first: an empty name wins over unfinished
    // tests, and unfinished tests win over a name that cannot be stored. A name of blanks alone
    // counts as a name.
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
        {"a\tb", true, Refusal::NameNotStorable},
        {"a\x1b[31mb", true, Refusal::NameNotStorable},
        {QString("a") + QChar(0x2028), true, Refusal::NameNotStorable}, // a line separator, outside Windows-1251
        {QString("a") + QChar(0xFFFD), true, Refusal::NameNotStorable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refdb::checkNewRecord(c.name, c.allTestsDone), c.expected) << c.name.toStdString();
}

// The words both the add window and the terminal show.
TEST(Append, EachRefusalHasItsMessage)
{
    const struct {
        Refusal refusal;
        const char* message;
    } cases[] = {
        {Refusal::EmptyName, "Введите название, которое будет отображаться в списке сравнения!"},
        {Refusal::TestsNotDone, "Для добавления результата должны быть пройдены все тесты!"},
        {Refusal::NameNotStorable, "Название содержит знаки, которые нельзя сохранить в базе данных!"},
        {Refusal::None, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refdb::refusalMessage(c.refusal), QString::fromUtf8(c.message));
}

TEST(Append, KeepsTheOldEndingAndMakesEveryLineEndCrLf)
{
    // A lone CR and a lone LF each count as one line end, but CR LF counts as one together. So
    // "a\n\r\r\n\n" has four: LF, CR, CR LF, LF. It comes out as "a" and four CR LF, and as the
    // last line is closed, the record follows in its RecordAfter form.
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
    // The lengths are given because the text holds a zero byte, at which a constructor without a
    // length would stop. The old text has 8 bytes; the new one has 9, since its LF gains a CR.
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
    // Nor may an ordinary file under another name be left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The factory table has 43 records; the ninth added one makes 52 and is
// offered like the first.
TEST(Append, NinthAddedResultLoadsLikeTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    refdb::restoreFactory(path);
    // The total passed in is 900 + i, stored as 905 + i, so the ninth record holds 914; its tests
    // 1 to 5 are stored as 2 to 6.
    for (int i = 1; i <= 9; ++i)
        refdb::appendRecord(path, refdb::recordLines(QString("мой %1").arg(i), refdb::storedScores(900 + i, {0, 1, 2, 3, 4, 5})));
    refdb::ReferenceTable table;
    refdb::loadTable(refdb::readLines(path), table);
    ASSERT_EQ(table.RefNames.size(), 52);
    // Records count from 0: the factory's take 0 to 42, so the first added one is 43 and the ninth
    // is 51.
    EXPECT_EQ(table.RefNames[43], QString("мой 1"));
    EXPECT_EQ(table.RefNames[51], QString("мой 9"));
    EXPECT_EQ(table.RefScores[51], (bench::ScoreRow{914, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(contents(path).startsWith(refdb::factoryFileBytes()));
}

TEST(Append, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray old = (testfiles::records(1).join("\n") + "\n").toLatin1();
    testfiles::write(path, old);
    // The file has to be read-only as well as the folder: with a writable file the add would
    // succeed by writing in place, as the next test shows. Where permissions cannot be made to
    // bind, there is no failure to provoke and the test is skipped.
    if (!testfiles::makeReadOnly(dir.path(), true) || !testfiles::makeReadOnly(path, true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString appendError = errorOf([&] { refdb::appendRecord(path, Record); });
    const QString restoreError = errorOf([&] { refdb::restoreFactory(path); });
    // Permissions come back before the checks, so that the temporary folder can be removed however
    // they turn out.
    testfiles::makeReadOnly(path, false);
    testfiles::makeReadOnly(dir.path(), false);
    const QString expected = QString("Cannot create file \"%1\". ").arg(path);
    // What follows this opening is not compared, only that the message starts by naming the file
    // that could not be created.
    EXPECT_TRUE(appendError.startsWith(expected)) << appendError.toStdString();
    EXPECT_TRUE(restoreError.startsWith(expected)) << restoreError.toStdString();
    EXPECT_EQ(contents(path), old);
}

// An administrator's shared file in a folder the users may not write into:
// adding and restoring write the file in place, under the lock.
TEST(Append, ReadOnlyFolderWithAWritableFileTakesTheRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray old = testfiles::recordBytes(1);
    testfiles::write(path, old);
    if (!testfiles::makeReadOnly(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString appendError = errorOf([&] { refdb::appendRecord(path, Record); });
    // Read now, because the restore that follows replaces these bytes.
    const QByteArray appended = contents(path);
    const QString restoreError = errorOf([&] { refdb::restoreFactory(path); });
    testfiles::makeReadOnly(dir.path(), false);
    EXPECT_EQ(appendError, QString());
    EXPECT_EQ(appended, old + RecordAfter);
    EXPECT_EQ(restoreError, QString());
    EXPECT_EQ(contents(path), refdb::factoryFileBytes());
}

// Written in place, an add leaves the old bytes as they are, whatever their
// line ends, and writes only the record after them: a write cut short can
// lose the new record but never an old one.
TEST(Append, InPlaceAddWritesOnlyAfterTheOldBytes)
{
    // The rows below change the line ends of the same three records. chopped(1) takes off the last
    // LF, which is why that row expects RecordBefore. In the mixed row, line ends before a line
    // starting with 1 become LF, those before a 2 become CR, and the others stay CR LF.
    const QByteArray three = testfiles::recordBytes(3);
    const struct {
        const char* what;
        QByteArray old, added;
    } cases[] = {
        {"LF line ends", QByteArray(three).replace("\r\n", "\n"), RecordAfter},
        {"LF line ends and none at the end", QByteArray(three).replace("\r\n", "\n").chopped(1), RecordBefore},
        {"CR line ends", QByteArray(three).replace("\r\n", "\r"), RecordAfter},
        {"mixed line ends", QByteArray(three).replace("\r\n1", "\n1").replace("\r\n2", "\r2"), RecordAfter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("database.btl");
        testfiles::write(path, c.old);
        if (!testfiles::makeReadOnly(dir.path(), true))
            GTEST_SKIP() << "cannot make a folder read-only here";
        const QString message = errorOf([&] { refdb::appendRecord(path, Record); });
        testfiles::makeReadOnly(dir.path(), false);
        EXPECT_EQ(message, QString());
        // The expected bytes are a plain join, not appendedBytes, which would also turn the old
        // line ends into CR LF.
        EXPECT_EQ(contents(path), c.old + c.added);
        refdb::ReferenceTable table;
        refdb::loadTable(refdb::readLines(path), table);
        // Old and new line ends now stand side by side in one file, and it must still load as four
        // records with the new one last.
        ASSERT_EQ(table.RefNames.size(), 4);
        EXPECT_EQ(table.RefNames[3], Record[0]);
    }
}

// Another user's link on the way to the database, here a folder of the
// path, is not followed (the rule's cases are the platform layer's): the add
// and the check before a run refuse it, naming the path.
TEST(Append, AnotherUsersLinkOnTheWayIsRefused)
{
    // Only root can give a link to another user, so without it the case cannot be set up.
    if (geteuid() != 0)
        GTEST_SKIP() << "links and folders of a second user need root";
    QTemporaryDir dir;
    const QString own = testfiles::folderOwnedBy(dir, "own", 0, 0700);
    const QByteArray old = testfiles::recordBytes(1);
    testfiles::write(own + "/database.btl", old);
    // Mode 01777 is that of /tmp: everyone may create entries there, and the sticky bit keeps
    // users from removing those of others.
    const QString shared = testfiles::folderOwnedBy(dir, "shared", 0, 01777);
    ASSERT_FALSE(shared.isEmpty());
    // The link leads to a folder that root itself could open, so a refusal comes from the link's
    // owner and not from the target's permissions.
    ASSERT_TRUE(testfiles::linkOwnedBy(own, shared + "/data", testfiles::OtherUser));
    const QString path = shared + "/data/database.btl";
    const QString refusal =
        QString("Cannot open file \"%1\". Permission denied: the link belongs to another user in a shared folder")
            .arg(path);
    EXPECT_EQ(errorOf([&] { refdb::appendRecord(path, Record); }), refusal);
    EXPECT_EQ(errorOf([&] { refdb::checkAppendable(path, Record); }), refusal);
    // Read by its direct path, which has no link in it, to show that neither call reached the
    // file.
    EXPECT_EQ(contents(own + "/database.btl"), old);
}

namespace {

QByteArray lines(const QStringList& list, const char* end = "\r\n")
{
    // join puts the line end between lines only, so the last one is added here. toLatin1 limits
    // this to text that Latin-1 can hold.
    return (list.join(end) + end).toLatin1();
}

} // namespace

// Only a database takes a record, and only one whose list of records will
// reach it: anything else is refused, saying why, and left as it was.
TEST(Append, OnlyADatabaseThatWillShowTheRecordTakesIt)
{
    const QStringList three = testfiles::records(3);
    const struct {
        const char* what;
        QByteArray old;
        QString error; // empty: taken
    } cases[] = {
        {"a database", lines(three), ""},
        {"a database with LF line ends and none at the end", lines(three, "\n").chopped(1), ""},
        {"an empty file", "", ""},
        {"a blank line after three records", lines(three) + "\r\n" + testfiles::recordBytes(1),
         "строка 22 пуста: на ней кончается список записей"},
        {"a blank line at the end", lines(three) + "\r\n", "строка 22 пуста"},
        {"a value out of range", lines(three).replace("\r\n202\r\n", "\r\n99999999999\r\n"),
         "не читается как база данных ('99999999999' is not a valid integer value)"},
        {"a shell's start-up file", "# ~/.bashrc\nalias ll='ls -l'\nexport PATH\n",
         "не читается как база данных ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("database.btl");
        testfiles::write(path, c.old);
        // The folder is writable here, unlike in the in-place tests above.
        const QString message = errorOf([&] { refdb::appendRecord(path, Record); });
        if (c.error.isEmpty()) {
            EXPECT_EQ(message, QString());
            // A file that is taken is written out whole, so the LF row ends up with CR LF
            // throughout, as appendedBytes gives it.
            EXPECT_EQ(contents(path), refdb::appendedBytes(c.old, Record));
        } else {
            EXPECT_TRUE(message.contains(c.error) && message.contains(path) &&
                        message.endsWith(": запись не добавлена"))
                << message.toStdString();
            // The terminal's words: the same facts, none of them in Russian.
            const QString english = errorOf([&] { refdb::appendRecord(path, Record); }, true);
            // The name of the file and the reason must survive the change of language; a Cyrillic
            // letter anywhere would mean that part of the sentence was left untranslated.
            EXPECT_TRUE(english.contains(path) && english.endsWith(": the record was not added") &&
                        !english.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))))
                << english.toStdString();
            EXPECT_EQ(contents(path), c.old);
            // The check made beforehand must give the same words as the add, or a user could be
            // let through one and stopped by the other.
            EXPECT_EQ(errorOf([&] { refdb::checkAppendable(path, Record); }), message);
        }
    }
}

// A record that would take the file past what start-up reads is refused
// before anything is written; one that reaches the limit exactly is taken.
TEST(Append, RecordPastTheReadLimitIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray old = testfiles::recordBytes(3);
    // The exact size after the add, the old bytes plus 35, so limit - 1 is one byte too few. The
    // message shows the new size as 0,1 MB and the limit as 0,0 MB although they differ by one
    // byte: the size is rounded up, so the two do not look equal.
    const qint64 limit = old.size() + RecordAfter.size();
    testfiles::write(path, old);
    EXPECT_EQ(errorOf([&] { refdb::appendRecord(path, Record, limit - 1); }),
              QString("База данных \"%1\" стала бы слишком большой (0,1 МБ), а прочитать можно файл не больше 0,0 "
                      "МБ: запись не добавлена")
                  .arg(path));
    EXPECT_EQ(contents(path), old);
    // The same file is used again, which works because the refusal before it left the bytes alone.
    EXPECT_EQ(errorOf([&] { refdb::appendRecord(path, Record, limit); }), QString());
    EXPECT_EQ(contents(path), old + RecordAfter);
}
