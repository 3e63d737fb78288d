#include "platform/errors.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const platform::Error& e) {
        return e.message();
    }
    return {};
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(Files, ReadsAndWritesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    platform::writeWholeFile(path, "first, longer text");
    platform::writeWholeFile(path, "second");
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("second"));
    platform::replaceWholeFile(path, "third");
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("third"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

TEST(Files, MissingFileGivesTheOpenMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.btl");
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path); }),
              QString("Cannot open file \"%1\". No such file or directory").arg(path));
}

TEST(Files, UncreatableFileGivesTheCreateMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder.txt");
    const QString expected = QString("Cannot create file \"%1\". No such file or directory").arg(path);
    EXPECT_EQ(errorOf([&] { platform::writeWholeFile(path, "x"); }), expected);
    EXPECT_TRUE(errorOf([&] { platform::replaceWholeFile(path, "x"); }).startsWith("Cannot create file \""));
}

TEST(Files, FullDiskGivesTheStreamWriteError)
{
    EXPECT_EQ(errorOf([] { platform::writeWholeFile("/dev/full", QByteArray(100000, 'x')); }),
              QString("Stream write error"));
}

// A folder (or file) nobody may write into, root included (root ignores
// permission bits, so it gets the immutable attribute). False where neither
// works.
bool makeReadOnly(const QString& folder, bool readOnly)
{
    if (geteuid() != 0) {
        const auto write = readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner;
        return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | write);
    }
    const QString command = QString("chattr %1i '%2' 2>/dev/null").arg(readOnly ? '+' : '-').arg(folder);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// The safe writer never touches the old file when neither a new one nor
// the old one can be written.
TEST(Files, ReplaceInAnUnwritableFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    platform::writeWholeFile(path, "old");
    if (!makeReadOnly(dir.path(), true) || !makeReadOnly(path, true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, "new"); });
    makeReadOnly(path, false);
    makeReadOnly(dir.path(), false);
    EXPECT_TRUE(message.startsWith(QString("Cannot create file \"%1\". ").arg(path))) << message.toStdString();
    EXPECT_EQ(contents(path), QByteArray("old"));
}

// A disk that fills up half-way: the file-size limit makes the write fail
// as a full disk would.
TEST(Files, ReplaceThatRunsOutOfSpaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    platform::writeWholeFile(path, "old");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString message = errorOf([&] { platform::replaceWholeFile(path, QByteArray(5000, 'x')); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(message, QString("Stream write error"));
    EXPECT_EQ(contents(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"database.btl"});
}

// A shared file in a folder its users may not write into: no temporary file
// can be made there, so the bytes go into the file itself, all of them.
TEST(Files, ReadOnlyFolderWithAWritableFileIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    platform::writeWholeFile(path, QByteArray(100000, 'o'));
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    if (!makeReadOnly(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QByteArray bytes = QByteArray(3000, 'n') + "\r\nend\r\n";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, bytes); });
    makeReadOnly(dir.path(), false);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(contents(path), bytes);
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"database.btl"});
}

// A file shared by a group keeps its mode, and its owner and group where the
// process may give them (root); a link keeps pointing at the replaced file.
TEST(Files, ReplaceKeepsModeOwnerAndLinks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    const QByteArray name = QFile::encodeName(path);
    platform::writeWholeFile(path, "old");
    ASSERT_EQ(::chmod(name.constData(), 0664), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 65534, 100), 0);
    }
    const QString link = dir.filePath("link.btl");
    ASSERT_TRUE(QFile::link(path, link));

    platform::replaceWholeFile(link, "new");
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 100u);
    }
    EXPECT_EQ(contents(path), QByteArray("new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
}

// What may lie at the path instead of an ordinary file: reading and
// replacing refuse it at once, and it is left as it was.
TEST(Files, OnlyOrdinaryFilesAreReadOrReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.btl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString deviceLink = dir.filePath("zero.btl");
    ASSERT_TRUE(QFile::link("/dev/zero", deviceLink));
    const QString fifoLink = dir.filePath("fifolink.btl");
    ASSERT_TRUE(QFile::link(fifo, fifoLink));
    const QString folder = dir.filePath("folder.btl");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.btl"));

    for (const QString& path : {fifo, deviceLink, fifoLink, folder, QString("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(errorOf([&] { platform::readWholeFile(path); }),
                  QString("Cannot open file \"%1\". Not a regular file").arg(path));
        EXPECT_EQ(errorOf([&] { platform::replaceWholeFile(path, "x"); }),
                  QString("Cannot create file \"%1\". Not a regular file").arg(path));
    }
    EXPECT_EQ(QFileInfo(fifo).isFile(), false);
    EXPECT_EQ(QFileInfo(deviceLink).symLinkTarget(), QString("/dev/zero"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);
}

// The size is checked before anything is read: a sparse file of 4 GiB costs
// nothing.
TEST(Files, TooLargeFileIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.btl");
    platform::writeWholeFile(path, QByteArray(11, 'x'));
    EXPECT_EQ(platform::readWholeFile(path, 11), QByteArray(11, 'x'));
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path, 10); }),
              QString("Файл \"%1\" слишком большой (0,0 МБ): прочитать можно файл не больше 0,0 МБ").arg(path));
    ASSERT_TRUE(QFile::resize(path, qint64(4) << 30));
    EXPECT_EQ(errorOf([&] { platform::readWholeFile(path, qint64(64) << 20); }),
              QString("Файл \"%1\" слишком большой (4096 МБ): прочитать можно файл не больше 64 МБ").arg(path));
}
