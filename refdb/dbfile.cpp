/*
 * Finds the database file, reads it as lines and takes its write lock. databasePath prefers a file
 * beside the executable, then the user's own, and makes the latter from the factory copy when only
 * that exists. lockForWriting turns a lock that stays taken into Busy, and checkLockable goes
 * through it too, so both fail alike.
 */
#include "refdb/dbfile.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/files_os.h"
#include "platform/core/textfile.h"
#include "platform/core/userdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace refdb {

namespace {

const QString FileName = QStringLiteral("database.btl");

QString userDatabasePath()
{
    return platform::userDataFolder() + QStringLiteral("/brontel/") + FileName;
}

// Written whole under a temporary name and renamed, so a second program
// starting at the same moment never reads half a copy.
void copyFactoryFile(const QString& factory, const QString& user)
{
    const QByteArray bytes = platform::readWholeFile(factory);
    // Its folder's own reason (a read-only file system, no permission), not
    // the missing folder the write would meet then.
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(user).absolutePath()).toStdString(), error);
    if (error)
        platform::failOn("Cannot create file", user, qt_error_string(error.value()));
    platform::replaceWholeFile(user, bytes);
}

} // namespace

QString databasePath()
{
    const QString folder = platform::executableFolder();
    const QString beside = folder + u'/' + FileName;
    if (QFileInfo::exists(beside))
        return beside;
    const QString user = userDatabasePath();
    if (QFileInfo::exists(user))
        return user;
    // An executable in /usr/bin leads to /usr/share/brontel/database.btl once cleanPath has folded
    // the "..".
    const QString factory = QDir::cleanPath(folder + QStringLiteral("/../share/brontel/") + FileName);
    if (!QFileInfo::exists(factory))
        return beside;
    copyFactoryFile(factory, user);
    return user;
}

QString lineAt(const QStringList& lines, qsizetype index)
{
    // A negative index reads as empty too. loadTable needs this answer past the end to stop its
    // list.
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

QStringList readLines(const QString& path)
{
    return platform::textFileLines(platform::readWholeFile(path, MaxFileSize));
}

std::chrono::milliseconds lockWait(qint64 bytes, std::chrono::milliseconds base)
{
    constexpr qint64 MiB = 1024 * 1024;
    // Multiplying before dividing lets part of a MiB count: with the default base, 512 KiB waits 5
    // s plus 1 s, and 64 MiB waits 133 s. A negative size counts as 0.
    return base + LockWaitPerMiB * std::max<qint64>(bytes, 0) / MiB;
}

Busy::Busy(const QString& file, std::chrono::milliseconds waited, bool readers)
    : platform::Error(
          QStringLiteral("База данных \"%1\" занята: её заблокировал другой процесс. Попробуйте ещё раз")
              .arg(QDir::toNativeSeparators(file)),
          QStringLiteral("The database \"%1\" is busy: another process has locked it. Try again")
              .arg(QDir::toNativeSeparators(file))),
      path(file), wait(waited), byReaders(readers)
{
}

void lockForWriting(platform::LockedFile& file, const QString& path, std::chrono::milliseconds base)
{
    // The size is taken before the lock is held, so another writer may still change it; it only
    // sets the wait. A missing file counts as 0 bytes and gets the base wait.
    const std::chrono::milliseconds wait = lockWait(QFileInfo(path).size(), base);
    if (!file.lock(path, wait))
        throw Busy(path, wait, file.blockedByReaders());
}

void checkLockable(const QString& path, std::chrono::milliseconds base)
{
    // The lock lasts as long as this local object, so it is released on return.
    platform::LockedFile file;
    lockForWriting(file, path, base);
}

} // namespace refdb
