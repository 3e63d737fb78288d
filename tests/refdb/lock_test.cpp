// Two copies of the program writing the database at once, through a helper
// started as a separate process.
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QProcess* start(const QStringList& arguments)
{
    auto* process = new QProcess;
    process->start(APPEND_HELPER, arguments);
    process->waitForStarted();
    return process;
}

// Another program's lock on the file itself, as a process holding it until
// killed: "read" a shared lock on a descriptor opened for reading, as any
// reader may take; "write" an exclusive one, as version 1.1.0 of this
// program locked the database. As the account "nobody" where asked.
std::unique_ptr<QProcess> lockedBy(const QString& kind, const QString& path, bool asNobody = false)
{
    const QString script = "import fcntl, signal, sys\n"
                           "f = open(sys.argv[2], 'rb' if sys.argv[1] == 'read' else 'r+b')\n"
                           "fcntl.lockf(f, fcntl.LOCK_SH if sys.argv[1] == 'read' else fcntl.LOCK_EX)\n"
                           "print('locked', flush=True)\n"
                           "signal.pause()\n";
    QStringList arguments{"/usr/bin/python3", "-c", script, kind, path}; // the system's, which any account may run
    if (asNobody)
        arguments = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + arguments;
    auto process = std::make_unique<QProcess>();
    process->start(arguments.takeFirst(), arguments);
    while (!process->canReadLine())
        if (!process->waitForReadyRead(10000))
            return nullptr;
    if (process->readLine() != "locked\n")
        return nullptr;
    return process;
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each add reads the file and replaces it: without the lock, two writers
// read the same old file and one record is lost. A reader's lock on the
// file meanwhile keeps neither out, and no lock file is left.
TEST(Lock, TwoWritersNeverLoseARecord)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader holds a lock" : "no reader");
        QTemporaryDir dir;
        const QString path = dir.filePath("database.btl");
        refdb::restoreFactory(path);
        std::unique_ptr<QProcess> reading;
        if (reader) {
            ASSERT_TRUE(reading = lockedBy("read", path));
        }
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
        EXPECT_EQ(filesIn(dir), QStringList{"database.btl"});
    }
}

// A user who may only read a shared database holds a read lock on it: a
// writer's add goes through all the same, and the writers' lock file is no
// file that user may open. Only where that lock file is of no use (here one
// that user made) does the reader keep the writer out, which is said.
TEST(Lock, NoReaderKeepsAWriterOut)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user needs root";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath("database.btl");
    const QString lockFile = dir.filePath(".database.btl.brontel-lock");
    const QByteArray old = testfiles::recordBytes(1);
    testfiles::write(path, old);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const std::unique_ptr<QProcess> reader = lockedBy("read", path, true);
    if (!reader)
        GTEST_SKIP() << "cannot run a process as nobody here";
    constexpr std::chrono::milliseconds wait(200);

    refdb::appendRecord(path, testfiles::records(1), refdb::MaxFileSize, wait);
    EXPECT_EQ(testfiles::contents(path), old + old);
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    std::unique_ptr<QProcess> holder(start({"hold", path}));
    ASSERT_TRUE(holder->waitForReadyRead(10000));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u); // the database's writers: its owner alone
    QProcess opening;
    opening.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                              "import sys; open(sys.argv[1], 'rb')", lockFile});
    ASSERT_TRUE(opening.waitForFinished(10000));
    EXPECT_TRUE(opening.readAllStandardError().contains("PermissionError"));
    holder->kill();
    holder->waitForFinished();

    testfiles::write(lockFile, "");
    ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), 65534, 65534), 0);
    const std::unique_ptr<QProcess> readerOfTheNewFile = lockedBy("read", path, true); // the add renamed a new one in
    ASSERT_TRUE(readerOfTheNewFile);
    try {
        refdb::appendRecord(path, testfiles::records(1), refdb::MaxFileSize, wait);
        ADD_FAILURE() << "added past the reader's lock";
    } catch (const refdb::Busy& busy) {
        EXPECT_TRUE(busy.byReaders);
    }
    EXPECT_EQ(testfiles::contents(path), old + old);
}

// A lock that stays held, by another copy of the program or by an older one
// that locks the file itself: the add and the restore wait their while and
// give up with a message, the file untouched. Once the holder is killed, the
// lock is free at once, though it left its lock file behind.
TEST(Lock, HeldLockFailsClearlyAndADeadHolderReleasesIt)
{
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older copy" : "another copy");
        QTemporaryDir dir;
        const QString path = dir.filePath("database.btl");
        const QByteArray old = testfiles::recordBytes(1);
        const QStringList record = testfiles::records(1);
        testfiles::write(path, old);
        std::unique_ptr<QProcess> holder;
        if (older) {
            ASSERT_TRUE(holder = lockedBy("write", path));
        } else {
            holder.reset(start({"hold", path}));
            ASSERT_TRUE(holder->waitForReadyRead(10000));
            ASSERT_EQ(holder->readLine(), QByteArray("locked\n"));
        }

        const QString busy =
            QString("База данных \"%1\" занята: её заблокировал другой процесс. Попробуйте ещё раз").arg(path);
        constexpr std::chrono::milliseconds wait(200);
        EXPECT_EQ(testfiles::errorOf([&] { refdb::appendRecord(path, record, refdb::MaxFileSize, wait); }), busy);
        EXPECT_EQ(testfiles::errorOf([&] { refdb::restoreFactory(path, wait); }), busy);
        EXPECT_EQ(testfiles::errorOf([&] { refdb::checkLockable(path, wait); }), busy);
        EXPECT_EQ(testfiles::errorOf([&] { refdb::restoreFactory(path, wait); }, true),
                  QString("The database \"%1\" is busy: another process has locked it. Try again").arg(path));
        EXPECT_EQ(testfiles::contents(path), old);

        holder->kill();
        holder->waitForFinished();
        refdb::appendRecord(path, record);
        EXPECT_EQ(testfiles::contents(path), old + old);
        EXPECT_EQ(filesIn(dir), QStringList{"database.btl"});
    }
}
