// Two copies of the program writing the database at once, through a helper
// started as a separate process.
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "support/testfiles.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QProcess* start(const QStringList& arguments)
{
    auto* process = new QProcess;
    process->start(APPEND_HELPER, arguments);
    process->waitForStarted();
    return process;
}

} // namespace

// Each add reads the file and replaces it: without the lock, two writers
// read the same old file and one record is lost.
TEST(Lock, TwoWritersNeverLoseARecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    refdb::restoreFactory(path);
    constexpr int Each = 200;
    std::unique_ptr<QProcess> a(start({"append", path, QString::number(Each), "a"}));
    std::unique_ptr<QProcess> b(start({"append", path, QString::number(Each), "b"}));
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    refdb::ReferenceTable table;
    refdb::loadTable(refdb::readLines(path), table);
    ASSERT_EQ(table.RefNames.size(), 43 + 2 * Each);
    const QSet<QString> names(table.RefNames.begin() + 43, table.RefNames.end());
    for (int i = 0; i < Each; ++i) {
        EXPECT_TRUE(names.contains(QString("a %1").arg(i))) << i;
        EXPECT_TRUE(names.contains(QString("b %1").arg(i))) << i;
    }
}

// A lock that stays held: the add and the restore wait their while and give
// up with a message, the file untouched. Once the holder is killed, the
// lock is free at once.
TEST(Lock, HeldLockFailsClearlyAndADeadHolderReleasesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray old = testfiles::recordBytes(1);
    const QStringList record = testfiles::records(1);
    testfiles::write(path, old);
    std::unique_ptr<QProcess> holder(start({"hold", path}));
    ASSERT_TRUE(holder->waitForReadyRead(10000));
    ASSERT_EQ(holder->readLine(), QByteArray("locked\n"));

    const QString busy =
        QString("База данных \"%1\" занята: её заблокировал другой процесс. Попробуйте ещё раз").arg(path);
    constexpr std::chrono::milliseconds wait(200);
    EXPECT_EQ(testfiles::errorOf([&] { refdb::appendRecord(path, record, refdb::MaxFileSize, wait); }), busy);
    EXPECT_EQ(testfiles::errorOf([&] { refdb::restoreFactory(path, wait); }), busy);
    EXPECT_EQ(testfiles::errorOf([&] { refdb::restoreFactory(path, wait); }, true),
              QString("The database \"%1\" is busy: another process has locked it. Try again").arg(path));
    EXPECT_EQ(testfiles::contents(path), old);

    holder->kill();
    holder->waitForFinished();
    refdb::appendRecord(path, record);
    EXPECT_EQ(testfiles::contents(path), old + old);
}
