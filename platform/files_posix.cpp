#include "platform/errors.h"
#include "platform/files.h"
#include "platform/files_os.h"
#include "platform/signalshold.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <attr/libattr.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/acl.h>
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

[[noreturn]] void failCreate(const QString& path, int error)
{
    failOn("Cannot create file", path, systemReason(error));
}

QByteArray folderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash > 0 ? name.left(slash) : QByteArray("/");
}

// The kernel's rule for links (fs.protected_symlinks), applied whatever the
// system's setting: in a sticky folder everyone may write, only the
// follower's own links and the folder owner's are followed, so a link
// another user planted in /tmp cannot redirect a write.
bool mayFollow(const QByteArray& link, const struct stat& linkInfo)
{
    struct stat folder {};
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// A process's open files (/proc/self/fd/1, /dev/stdout, /dev/fd/3): their
// links name what the process has open, not a file to replace under it.
bool isProcessFile(const QByteArray& name)
{
    if (name.startsWith("/proc/"))
        return true;
    char* folder = ::realpath(folderOf(name).constData(), nullptr);
    const bool inProc = folder && QByteArray(folder).append('/').startsWith("/proc/");
    std::free(folder);
    return inProc;
}

// The file a write to path lands on: path itself, or the end of its chain of
// links, each checked as the kernel would. Raises the create error naming
// path when a link may not be followed.
QByteArray writeTarget(const QString& path)
{
    QByteArray name = nativeName(QFileInfo(path).absoluteFilePath());
    for (int links = 0; links < 40; ++links) {
        if (isProcessFile(name))
            failOn("Cannot create file", path, QLatin1String(NotRegular));
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return name;
        if (!mayFollow(name, info))
            failOn("Cannot create file", path,
                   QStringLiteral("Permission denied: the link belongs to another user in a shared folder"));
        char target[PATH_MAX];
        const ssize_t size = ::readlink(name.constData(), target, sizeof target);
        if (size < 0)
            failCreate(path, errno);
        const QByteArray next(target, size);
        name = next.startsWith('/') ? next : folderOf(name) + '/' + next;
    }
    failCreate(path, ELOOP);
}

// What replacing target needs: an ordinary file the user may write, or none.
// Returns whether the file is there.
bool checkTarget(const QString& path, const QByteArray& target, struct stat& info)
{
    if (::stat(target.constData(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode))
        failOn("Cannot create file", path, QLatin1String(NotRegular));
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        failCreate(path, errno);
    return true;
}

// Bytes written at offset before the first failure (errno then says why).
qint64 writeAt(int fd, const QByteArray& bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

bool readAt(int fd, QByteArray& bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A shared file in a folder its users may not write into. An append writes
// only the new bytes after the old ones, anything else all the bytes at
// once; a failure puts back what the write covered and the old length.
void writeInPlace(const QString& path, const QByteArray& target, const QByteArray& bytes)
{
    // Non-blocking and checked after opening: whatever was put at the path
    // meanwhile, opening must not wait and only an ordinary file is written.
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        failCreate(path, errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failCreate(path, errno);
    if (!S_ISREG(info.st_mode))
        failOn("Cannot create file", path, QLatin1String(NotRegular));

    const qint64 oldSize = info.st_size;
    QByteArray kept(std::min<qint64>(oldSize, bytes.size()), Qt::Uninitialized);
    if (!readAt(fd, kept, 0))
        failOn("Cannot open file", path, systemReason(errno));
    const bool append = kept.size() == oldSize && bytes.startsWith(kept);
    const qint64 from = append ? oldSize : 0;
    const qint64 written = writeAt(fd, bytes.mid(from), from);
    if (from + written == bytes.size() && ::ftruncate(fd, bytes.size()) == 0)
        return;
    const qint64 covered = std::min<qint64>(written, kept.size() - from);
    const bool restored = (covered <= 0 || writeAt(fd, kept.mid(from, covered), from) == covered) &&
                          ::ftruncate(fd, oldSize) == 0;
    if (!restored)
        throw Error(QStringLiteral("Stream write error: \"%1\" may be damaged, its old contents could not be put back")
                        .arg(path));
    failStreamWrite();
}

// A new file beside target, made as a plain create would make it (the
// umask, the folder's default access list), under a name nobody else holds.
int createBeside(const QByteArray& target, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the new file the old one's owner and group (as far as the process
// may), permission bits, access list and extended attributes. Changing the
// owner may clear the set-id bits, so the mode comes after it.
void keepAttributes(const QByteArray& target, const struct stat& old, const QByteArray& name, int fd)
{
    // Neither taken: the new file keeps the process's own, and is still written.
    [[maybe_unused]] const bool given =
        ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    (void)::fchmod(fd, old.st_mode & 07777);
    if (acl_t acl = acl_get_file(target.constData(), ACL_TYPE_ACCESS)) {
        (void)acl_set_fd(fd, acl);
        acl_free(acl);
    }
    const int source = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (source >= 0) {
        // The default check leaves out the access list, copied above.
        (void)attr_copy_fd(target.constData(), source, name.constData(), fd, nullptr, nullptr);
        ::close(source);
    }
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

void checkReplaceable(const QString& path)
{
    struct stat info {};
    checkTarget(path, writeTarget(path), info);
}

// The new file is renamed over the link's end, never over a link: a link
// put at that name meanwhile is replaced, not followed.
void replace(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = writeTarget(path);
    struct stat old {};
    const bool exists = checkTarget(path, target, old);
    const platform::SignalsHeld held;
    QByteArray name;
    const int fd = createBeside(target, name);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace(path, target, bytes);
        failCreate(path, error);
    }
    bool renamed = false;
    const auto removeNew = qScopeGuard([&] {
        if (!renamed)
            ::unlink(name.constData());
    });
    if (exists)
        keepAttributes(target, old, name, fd);
    const bool written = writeAt(fd, bytes, 0) == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written)
        failStreamWrite();
    if (::rename(name.constData(), target.constData()) != 0)
        failCreate(path, errno);
    renamed = true;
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
