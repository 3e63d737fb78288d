#include "platform/errors.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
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

// A folder nobody may write into, root included (root ignores permission
// bits, so it gets the immutable attribute). False where neither works.
bool makeReadOnly(const QString& folder, bool readOnly)
{
    if (geteuid() != 0) {
        const auto write = readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner;
        return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | write);
    }
    const QString command = QString("chattr %1i '%2' 2>/dev/null").arg(readOnly ? '+' : '-').arg(folder);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// The safe writer never touches the old file when the new one cannot be made.
TEST(Files, ReplaceInAnUnwritableFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.btl");
    platform::writeWholeFile(path, "old");
    if (!makeReadOnly(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString message = errorOf([&] { platform::replaceWholeFile(path, "new"); });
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
