#include "platform/errors.h"
#include "platform/files.h"
#include "platform/files_os.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace os {

namespace {

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

} // namespace

Kind kindOf(const QString& path)
{
    struct stat info {};
    if (::stat(nativeName(path).constData(), &info) != 0)
        return Kind::Missing;
    return S_ISREG(info.st_mode) ? Kind::Ordinary : Kind::Other;
}

QByteArray readOrdinary(const QString& path, qint64 maxSize)
{
    // Non-blocking: whatever lies at path now, opening it must not wait.
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failOn("Cannot open file", path, systemReason(errno));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failOn("Cannot open file", path, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        failOn("Cannot open file", path, QLatin1String(NotRegular));
    if (maxSize >= 0 && info.st_size > maxSize)
        failTooLarge(path, info.st_size, maxSize);

    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        failOn("Cannot open file", path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Read error: %1").arg(file.errorString()));
    return bytes;
}

void copyOwnerAndMode(const QString& path, int fd)
{
    struct stat info {};
    if (fd < 0 || ::stat(nativeName(path).constData(), &info) != 0)
        return;
    // The owner only where the process may give it (root); else the group
    // alone where the process belongs to it. Changing them may clear the
    // set-id bits, so the mode comes last. Neither taken: the new file keeps
    // the process's own, and is still written.
    [[maybe_unused]] const bool given = ::fchown(fd, info.st_uid, info.st_gid) == 0 ||
                                        ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0;
    (void)::fchmod(fd, info.st_mode & 07777);
}

bool folderTakesNoNewFile(const QString& path)
{
    const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath();
    return ::access(nativeName(folder).constData(), W_OK | X_OK) != 0;
}

} // namespace os

FileLock::~FileLock()
{
    if (fd >= 0)
        ::close(fd);
}

// An open-file-description lock of the file itself: unlike a lock file
// beside it, it needs no writable folder, the kernel drops it with the
// process that held it, and another descriptor of the same file closing in
// this process does not release it (as it would a classic POSIX lock).
bool FileLock::acquire(const QString& path, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        if (os::kindOf(path) != os::Kind::Ordinary)
            return true;
        fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return true;
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
            // A writer before us may have renamed a new file over the one we
            // waited on: the lock must be of the file that is at path now.
            struct stat locked {}, current {};
            if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &current) == 0 &&
                locked.st_dev == current.st_dev && locked.st_ino == current.st_ino)
                return true;
        } else if (errno != EAGAIN && errno != EACCES) {
            ::close(fd); // no locks on this file system: go on without
            fd = -1;
            return true;
        }
        ::close(fd);
        fd = -1;
        if (Clock::now() >= deadline)
            return false;
        QThread::msleep(20);
    }
}

} // namespace platform
