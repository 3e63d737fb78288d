#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/files_os.h"
#include "platform/core/signalshold.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <optional>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace os {

namespace {

QString systemReason(int error)
{
    return qt_error_string(error);
}

[[noreturn]] void failCreate(const QString& path, int error)
{
    failOn("Cannot create file", path, systemReason(error));
}

// Why a path leads to no file to use; the caller names the access that
// failed ("Cannot open file", "Cannot create file").
struct Refused {
    QString reason;
};

[[noreturn]] void refuse(int error)
{
    throw Refused{systemReason(error)};
}

[[noreturn]] void refuse(const char* reason)
{
    throw Refused{QLatin1String(reason)};
}

// A descriptor, closed with its holder.
class Fd {
public:
    explicit Fd(int fd = -1) : value(fd) {}
    Fd(Fd&& other) noexcept : value(std::exchange(other.value, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(value, other.value);
        return *this;
    }
    ~Fd()
    {
        if (value >= 0)
            ::close(value);
    }
    int get() const { return value; }
    int release() { return std::exchange(value, -1); }
    explicit operator bool() const { return value >= 0; }

private:
    int value;
};

// Where a path leads: the folder the file lies in, opened, and its name
// there.
struct Place {
    Fd folder;
    QByteArray name;
    bool exists = false;
    struct stat info {}; // of the file, when it exists
};

// A path's parts, first to last. A final slash asks for a folder, as the
// system reads it.
QList<QByteArray> partsOf(const QByteArray& path)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts << part;
    if (parts.isEmpty() || path.endsWith('/'))
        parts << ".";
    return parts;
}

Fd openFolder(const char* name)
{
    Fd folder(::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        refuse(errno);
    return folder;
}

// The files of /proc name what processes have open, not files to read or
// replace under them (/dev/stdout and /dev/fd/N lead there too).
bool inProc(int folder)
{
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The file systems whose files are the kernel's settings, not data: a
// write there (as root, in place, when no new file can be made beside it)
// would change the machine.
bool ofTheKernel(int folder)
{
    constexpr decltype(statfs::f_type) Kinds[] = {PROC_SUPER_MAGIC,    SYSFS_MAGIC,    CGROUP_SUPER_MAGIC,
                                                  CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,  TRACEFS_MAGIC,
                                                  SECURITYFS_MAGIC,    EFIVARFS_MAGIC, BPF_FS_MAGIC,
                                                  PSTOREFS_MAGIC};
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 && std::ranges::find(Kinds, info.f_type) != std::end(Kinds);
}

// Whether the folder's access list lets a named user or group write it.
bool othersMayWriteByList(int folder)
{
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(folder);
    acl_t acl = acl_get_file(name.constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return false;
    const auto freeList = qScopeGuard([acl] { acl_free(acl); });
    bool maskWrites = true, named = false;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permissions) != 0)
            continue;
        const bool writes = acl_get_perm(permissions, ACL_WRITE) == 1;
        if (tag == ACL_MASK)
            maskWrites = writes;
        else if ((tag == ACL_USER || tag == ACL_GROUP) && writes)
            named = true;
    }
    return named && maskWrites;
}

// A link is followed where no one but the user and root may write the
// folder it lies in. Where someone else may (the folder's owner, a group,
// everyone, a named user or group of its access list), only the user's own
// links and root's: the folder's owner may not aim our writes elsewhere
// through a link of theirs, whatever the system's fs.protected_symlinks says.
bool mayFollow(int folder, const struct stat& link)
{
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return false;
    const uid_t user = ::geteuid();
    if (link.st_uid == user || link.st_uid == 0)
        return true;
    const bool ownerIsOther = info.st_uid != user && info.st_uid != 0;
    const bool shared = (info.st_mode & (S_IWGRP | S_IWOTH)) || (ownerIsOther && (info.st_mode & S_IWUSR)) ||
                        othersMayWriteByList(folder);
    return !shared;
}

QByteArray linkTarget(int link)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlinkat(link, "", target.data(), size_t(target.size()));
    if (size < 0)
        refuse(errno);
    target.truncate(size);
    return target;
}

// Follows path one part at a time, each part opened without following it
// and looked at through that descriptor, so the link judged is the link
// followed. ".." is the folder's real parent.
Place resolve(const QString& path)
{
    constexpr int MaxLinks = 40;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        refuse(ENOENT);
    Place place;
    place.folder = openFolder(native.startsWith('/') ? "/" : ".");
    QList<QByteArray> parts = partsOf(native);
    int links = 0;
    for (;;) {
        const QByteArray part = parts.takeFirst();
        const bool last = parts.isEmpty();
        const int folder = place.folder.get();
        Fd next(::openat(folder, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next && errno == ENOENT && last) {
            place.name = part;
            return place;
        }
        struct stat info {};
        if (!next || ::fstat(next.get(), &info) != 0)
            refuse(errno);
        if ((last || S_ISLNK(info.st_mode)) && inProc(folder))
            refuse(NotRegular);
        if (S_ISLNK(info.st_mode)) {
            if (!mayFollow(folder, info))
                refuse("Permission denied: the link belongs to another user in a shared folder");
            if (++links > MaxLinks)
                refuse(ELOOP);
            const QByteArray target = linkTarget(next.get());
            parts = partsOf(target) + parts;
            if (target.startsWith('/'))
                place.folder = openFolder("/");
        } else if (last) {
            place.name = part;
            place.exists = true;
            place.info = info;
            return place;
        } else if (!S_ISDIR(info.st_mode)) {
            refuse(ENOTDIR);
        } else {
            place.folder = std::move(next);
        }
    }
}

// The ordinary file a path leads to, opened once.
struct Opened {
    Place place;
    Fd file;            // none when there is no file
    int writeError = 0; // why it is open for reading only
};

// Opens what path leads to, for reading, or for reading and writing (for
// reading only, saying why, when the user may not write it). Non-blocking
// and checked after opening: whatever was put at the name meanwhile,
// opening must not wait and only an ordinary file is used.
Opened openPath(const QString& path, bool forWriting)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0;; ++attempt) {
        Opened opened;
        opened.place = resolve(path);
        const Place& place = opened.place;
        if (!place.exists)
            return opened;
        if (!S_ISREG(place.info.st_mode))
            refuse(NotRegular);
        const auto openAs = [&](int mode) { return Fd(::openat(place.folder.get(), place.name.constData(), mode | Flags)); };
        opened.file = openAs(forWriting ? O_RDWR : O_RDONLY);
        if (!opened.file && forWriting && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
            opened.writeError = errno;
            opened.file = openAs(O_RDONLY);
        }
        // A link or nothing put at the name since it was looked at: look again.
        if (!opened.file && (errno == ELOOP || errno == ENOENT) && attempt < 3)
            continue;
        struct stat info {};
        if (!opened.file || ::fstat(opened.file.get(), &info) != 0)
            refuse(errno);
        if (!S_ISREG(info.st_mode))
            refuse(NotRegular);
        return opened;
    }
}

FileId idOf(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

// Where a place is: its folder and name, and its file, as the descriptor
// has it where one is open.
Location locationOf(const Place& place, const Fd& file)
{
    Location location;
    struct stat info {};
    if (::fstat(place.folder.get(), &info) == 0)
        location.folder = idOf(info);
    location.name = place.name;
    if (file && ::fstat(file.get(), &info) == 0)
        location.file = idOf(info);
    else if (!file && place.exists)
        location.file = idOf(place.info);
    return location;
}

// Opened for replacing: raises the "Cannot create file" error of a path
// that leads to no file the user may write, and the error of a file kept
// from writes, as it is now at the name or on the descriptor.
Opened openForReplacing(const QString& path)
{
    Opened opened;
    try {
        opened = openPath(path, true);
        if (ofTheKernel(opened.place.folder.get()))
            refuse(NotRegular);
    } catch (const Refused& refused) {
        failOn("Cannot create file", path, refused.reason);
    }
    if (const QString kept = keptFile(locationOf(opened.place, opened.file)); !kept.isEmpty())
        failKept(path, kept);
    if (opened.writeError)
        failCreate(path, opened.writeError);
    return opened;
}

QByteArray readFrom(int fd, const QString& path, qint64 maxSize)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failOn("Cannot open file", path, systemReason(errno));
    if (maxSize >= 0 && info.st_size > maxSize)
        failTooLarge(path, info.st_size, maxSize);
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size) + 1); // no copy while it grows: a file's size, not twice that
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(QStringLiteral("Read error: %1").arg(systemReason(errno)));
        if (n == 0)
            return bytes;
        bytes.append(chunk, n);
        if (maxSize >= 0 && bytes.size() > maxSize) // it grew while being read
            failTooLarge(path, bytes.size(), maxSize);
    }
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

// A file in a folder its users may not write into (or one with no room for
// a new file): bytes go into the file itself at offset `from`, the bytes
// before it untouched, and the file ends after them. A failure puts back
// what the write covered and the old length.
void writeInPlace(const QString& path, int fd, const QByteArray& bytes, qint64 from)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failCreate(path, errno);
    const qint64 oldSize = info.st_size;
    QByteArray kept(std::clamp<qint64>(oldSize - from, 0, bytes.size()), Qt::Uninitialized);
    if (!readAt(fd, kept, from))
        failOn("Cannot open file", path, systemReason(errno));
    errno = 0;
    const qint64 written = writeAt(fd, bytes, from);
    // Flushed before it counts: a full disk may refuse the blocks only then.
    if (written == bytes.size() && ::ftruncate(fd, from + bytes.size()) == 0 && ::fdatasync(fd) == 0)
        return;
    const int error = errno;
    const qint64 covered = std::min<qint64>(written, kept.size());
    const bool restored =
        (covered <= 0 || writeAt(fd, kept.left(covered), from) == covered) && ::ftruncate(fd, oldSize) == 0;
    if (!restored)
        throw Error(QStringLiteral("Stream write error: \"%1\" may be damaged, its old contents could not be put back")
                        .arg(path));
    failStreamWrite(error);
}

// Whether writing at `from` leaves every old byte as it is: the file ends
// there.
bool onlyAppends(int fd, qint64 from)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_size <= from;
}

bool noRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Errors of creating a file that leave writing the old one in place.
bool leavesTheFileWritable(int error)
{
    return error == EACCES || error == EPERM || noRoom(error);
}

const QByteArray TemporaryMark = ".brontel-";
const QByteArray TemporaryEnd = ".tmp";
constexpr qsizetype LettersMax = 7; // a 32-bit number in base 36

// The longest name the folder takes.
qsizetype nameLimit(int folder)
{
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

// What the hidden files beside a file start with: its name, or where that
// would make them too long for the folder, the name's beginning (whole UTF-8
// characters) and a digest of all of it, so two long names never share one.
QByteArray stemOf(const Place& place)
{
    const QByteArray& name = place.name;
    const qsizetype room = nameLimit(place.folder.get()) - 1 - TemporaryMark.size() - LettersMax - TemporaryEnd.size();
    if (name.size() <= room)
        return name;
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(8);
    qsizetype keep = std::max<qsizetype>(room - 1 - digest.size(), 0);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + '~' + digest;
}

// ".<stem>.brontel-<letters and digits>.tmp": hidden, and known as ours.
QByteArray temporaryName(const QByteArray& stem)
{
    return '.' + stem + TemporaryMark + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
           TemporaryEnd;
}

bool isTemporaryOf(const QByteArray& entry, const QByteArray& stem)
{
    const QByteArray start = '.' + stem + TemporaryMark;
    if (!entry.startsWith(start) || !entry.endsWith(TemporaryEnd))
        return false;
    const QByteArray letters = entry.mid(start.size(), entry.size() - start.size() - TemporaryEnd.size());
    return !letters.isEmpty() &&
           std::all_of(letters.begin(), letters.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Holds a write lock on a temporary file while it is written and renamed:
// the mark of a live writer.
bool markInUse(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// Whether no writer holds the temporary file (markInUse): one killed has
// lost its lock. A file changed in the last seconds is left too: its
// writer may not have locked it yet.
bool abandoned(int folder, const char* name, const struct stat& info)
{
    constexpr time_t Settled = 10; // seconds
    if (info.st_mtime > ::time(nullptr) - Settled)
        return false;
    Fd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    short kind = F_RDLCK;
    if (!fd) {
        fd = Fd(::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        kind = F_WRLCK;
    }
    struct stat opened {};
    if (!fd || ::fstat(fd.get(), &opened) != 0 || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev)
        return false;
    struct flock whole {};
    whole.l_type = kind;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd.get(), F_OFD_SETLK, &whole) == 0;
}

// Our own temporary files for the name that a writer killed before its
// rename left behind: ordinary files of this user named as ours. Under the
// file's lock no writer of ours can be making one; elsewhere only those no
// live writer holds are removed.
void removeStaleTemporaries(const Place& place, bool underLock)
{
    Fd list(::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* entries = list ? ::fdopendir(list.get()) : nullptr;
    if (!entries)
        return; // a folder we may not list keeps them
    list.release();
    const auto closeList = qScopeGuard([entries] { ::closedir(entries); });
    const QByteArray stem = stemOf(place);
    while (const dirent* entry = ::readdir(entries)) {
        struct stat info {};
        if (isTemporaryOf(entry->d_name, stem) &&
            ::fstatat(place.folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            (underLock || abandoned(place.folder.get(), entry->d_name, info)))
            ::unlinkat(place.folder.get(), entry->d_name, 0);
    }
}

// A new file in the folder that only its owner may read, under a name
// nobody else holds.
Fd createTemporary(const Place& place, QByteArray& name)
{
    const QByteArray stem = stemOf(place);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(stem);
        Fd fd(::openat(place.folder.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
        if (fd || errno != EEXIST)
            return fd;
    }
    return Fd();
}

// Gives the new file the old one's group (as far as the process may),
// permission bits, access list and user attributes. The owner stays the
// writer: the file is never given away. A set-user-ID bit is kept only where
// the writer is the old owner, a set-group-ID bit only with the old group.
void keepAttributes(int old, int fd)
{
    struct stat info {};
    if (::fstat(old, &info) != 0)
        return;
    mode_t mode = info.st_mode & 07777;
    if (info.st_uid != ::geteuid())
        mode &= ~S_ISUID;
    if (::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0)
        mode &= ~S_ISGID;
    (void)::fchmod(fd, mode);
    if (acl_t acl = acl_get_fd(old)) {
        (void)acl_set_fd(fd, acl);
        acl_free(acl);
    }
    // The default check leaves out the access list, copied above.
    (void)attr_copy_fd("", old, "", fd, nullptr, nullptr);
}

// A default access list as a create with mode 0666 applies it: no execute
// bit for the owner, the group class (the mask, or the owning group without
// one) and others.
void withoutExecute(acl_t acl)
{
    bool hasMask = false;
    acl_entry_t entry;
    acl_tag_t tag;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY)
        hasMask |= acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_permset_t permissions;
        if (acl_get_tag_type(entry, &tag) == 0 &&
            (tag == ACL_USER_OBJ || tag == ACL_OTHER || tag == (hasMask ? ACL_MASK : ACL_GROUP_OBJ)) &&
            acl_get_permset(entry, &permissions) == 0) {
            acl_delete_perm(permissions, ACL_EXECUTE);
            acl_set_permset(entry, permissions);
        }
    }
}

// The umask, read without changing it: another thread may be creating a
// file meanwhile.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// What a plain create would give a file new in the folder: the folder's
// default access list, or else 0666 less the umask.
void giveNewFileMode(int folder, int fd)
{
    const QByteArray folderName = "/proc/self/fd/" + QByteArray::number(folder);
    if (acl_t acl = acl_get_file(folderName.constData(), ACL_TYPE_DEFAULT)) {
        bool given = false;
        if (acl_entries(acl) > 0) {
            withoutExecute(acl);
            given = acl_set_fd(fd, acl) == 0;
        }
        acl_free(acl);
        if (given)
            return;
    }
    (void)::fchmod(fd, 0666 & ~currentUmask());
}

// Renames the folder's file `from` to `to` where nothing has that name, or
// fails with EEXIST, even against a file or link made there meanwhile.
int renameToFreeName(int folder, const char* from, const char* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without it: a hard link fails the same way on a taken name.
    if (::linkat(folder, from, folder, to, 0) != 0)
        return -1;
    ::unlinkat(folder, from, 0);
    return 0;
}

// Whether the new file may take the place of one found there.
enum class Placing { Replace, NewOnly };

// Writes `whole` to a new file renamed over the opened one (or where there
// is none); where the folder takes no new file, writes `tail` into the
// opened file at offset `from` instead. The rename is into the name that
// was resolved, never through a link put there meanwhile.
void write(const QString& path, const Opened& opened, const QByteArray& whole, const QByteArray& tail, qint64 from,
           Readers readers = Readers::AsBefore, Placing placing = Placing::Replace)
{
    const platform::SignalsHeld held;
    const Place& place = opened.place;
    removeStaleTemporaries(place, false);
    QByteArray name;
    Fd fd = createTemporary(place, name);
    if (!fd) {
        const int error = errno;
        if (opened.file && !opened.writeError && leavesTheFileWritable(error) && readers == Readers::AsBefore)
            return writeInPlace(path, opened.file.get(), tail, from);
        failCreate(path, error);
    }
    bool renamed = false;
    const auto removeNew = qScopeGuard([&] {
        if (!renamed)
            ::unlinkat(place.folder.get(), name.constData(), 0);
    });
    // Held until the rename, on a descriptor of its own: the file's is
    // closed first, to see the write's last error.
    const Fd inUse(markInUse(fd.get()) ? ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (temporaryCreated)
        temporaryCreated(fd.get());
    if (opened.file)
        keepAttributes(opened.file.get(), fd.get());
    else
        giveNewFileMode(place.folder.get(), fd.get());
    if (readers == Readers::Everyone)
        (void)::fchmod(fd.get(), 0644);
    errno = 0;
    int error = writeAt(fd.get(), whole, 0) == whole.size() && ::fsync(fd.get()) == 0 ? 0 : errno;
    if (::close(fd.release()) != 0 && !error)
        error = errno;
    if (error) {
        // A file system with no block left for a new file may still take a
        // short append into the old one's last block: the old bytes stay as
        // they are, and a failed append is cut off again.
        const bool inPlace = noRoom(error) && opened.file && !opened.writeError && readers == Readers::AsBefore &&
                             onlyAppends(opened.file.get(), from);
        if (inPlace && ::unlinkat(place.folder.get(), name.constData(), 0) == 0) {
            renamed = true; // gone already: its blocks are free for the append
            return writeInPlace(path, opened.file.get(), tail, from);
        }
        failStreamWrite(error);
    }
    const int moved = placing == Placing::NewOnly
                          ? renameToFreeName(place.folder.get(), name.constData(), place.name.constData())
                          : ::renameat(place.folder.get(), name.constData(), place.folder.get(), place.name.constData());
    if (moved != 0)
        failCreate(path, errno);
    renamed = true;
}

// Any reader may take a read lock on a file, and a read lock keeps off a
// write lock: so writers lock a file beside it that only they may open,
// ".<stem>.brontel-lock", made for the write and removed after it. A writer
// that cannot use one (a folder it may not write into, a lock file put there
// by someone who may not write the file) locks the file itself, as version
// 1.1.0 did, and the others take that lock too unless only readers hold one.
// Both are open-file-description locks: the kernel drops them with the
// process that held them, and another descriptor of the same file closing in
// this process does not release them (as it would a classic POSIX lock).
enum class Lock { Held, Again, Unsupported };

Lock lockWhole(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return Lock::Held;
    return errno == EAGAIN || errno == EACCES ? Lock::Again : Lock::Unsupported;
}

// Whether only read locks keep a write lock off the file: no writer holds it.
bool onlyReadersHold(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type == F_RDLCK;
}

// Whether the folder's entry `name` is still the open file: a writer before
// us may have renamed a new file over the one we waited on.
bool stillNamed(const Place& place, const QByteArray& name, int fd)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(place.folder.get(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Whether the account may write the file (opened for writing by us): we
// may, and by its permission bits its owner (who may change them), root, a
// member of its group where the group may, anyone where everyone may.
bool mayWrite(uid_t account, const struct stat& file)
{
    if (account == ::geteuid() || account == 0 || account == file.st_uid || (file.st_mode & S_IWOTH))
        return true;
    if (!(file.st_mode & S_IWGRP))
        return false;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> text(16384);
    if (::getpwuid_r(account, &entry, text.data(), text.size(), &found) != 0 || !found)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), file.st_gid) != groups.end();
}

// The lock file opens for reading and writing to each class that may write
// the file (the owner's bits are its maker's), to no one else.
mode_t writersMode(const struct stat& file, bool sameGroup)
{
    mode_t mode = S_IRUSR | S_IWUSR;
    if (sameGroup && (file.st_mode & S_IWGRP))
        mode |= S_IRGRP | S_IWGRP;
    if (file.st_mode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    return mode;
}

enum class WritersFile { Held, Busy, Unusable };

// Opens, or makes, the writers' lock file beside the opened file and locks it.
WritersFile lockWritersFile(const Opened& opened, Fd& held, QByteArray& name)
{
    const int folder = opened.place.folder.get();
    name = '.' + stemOf(opened.place) + TemporaryMark + "lock";
    struct stat file {};
    if (::fstat(opened.file.get(), &file) != 0)
        return WritersFile::Unusable;
    for (int attempt = 0; attempt < 3; ++attempt) {
        Fd fd(::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd && errno == ENOENT) {
            fd = Fd(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!fd && errno == EEXIST)
                continue;
            if (fd)
                (void)::fchmod(fd.get(), writersMode(file, ::fchown(fd.get(), uid_t(-1), file.st_gid) == 0));
        }
        struct stat info {};
        if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !mayWrite(info.st_uid, file))
            return WritersFile::Unusable;
        switch (lockWhole(fd.get())) {
        case Lock::Again:
            return WritersFile::Busy;
        case Lock::Unsupported:
            return WritersFile::Unusable;
        case Lock::Held:
            break;
        }
        if (stillNamed(opened.place, name, fd.get())) { // not removed by the writer before us
            held = std::move(fd);
            return WritersFile::Held;
        }
    }
    return WritersFile::Busy;
}

} // namespace

QByteArray read(const QString& path, qint64 maxSize)
{
    Opened opened;
    try {
        opened = openPath(path, false);
    } catch (const Refused& refused) {
        failOn("Cannot open file", path, refused.reason);
    }
    if (!opened.file)
        failOn("Cannot open file", path, systemReason(ENOENT));
    return readFrom(opened.file.get(), path, maxSize);
}

void checkReplaceable(const QString& path)
{
    openForReplacing(path);
}

std::optional<Location> locate(const QString& path)
{
    try {
        return locationOf(resolve(path), Fd());
    } catch (const Refused&) {
        return std::nullopt;
    }
}

std::optional<FileId> openFile(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return idOf(info);
}

void replace(const QString& path, const QByteArray& bytes, Readers readers)
{
    write(path, openForReplacing(path), bytes, bytes, 0, readers);
}

void create(const QString& path, const QByteArray& bytes)
{
    const Opened opened = openForReplacing(path);
    if (opened.file)
        failCreate(path, EEXIST);
    write(path, opened, bytes, bytes, 0, Readers::AsBefore, Placing::NewOnly);
}

} // namespace os

struct LockedFile::State {
    QString path;
    os::Opened opened;
    QString failure; // why the path leads to no file: the access that follows says it
    bool locked = false;
    bool readersBlock = false; // what kept the lock off: readers of the file itself
    qint64 readSize = 0;
    os::Fd writers; // the writers' lock file, held
    QByteArray writersName;
    // From the attempt to lock on: a signal that ends the process waits until
    // the lock file is gone with the lock, and the write is over.
    std::optional<SignalsHeld> held;

    ~State() { letGo(); }

    // The lock file removed, the locks and the signals let go.
    void letGo()
    {
        if (writers && os::stillNamed(opened.place, writersName, writers.get()))
            ::unlinkat(opened.place.folder.get(), writersName.constData(), 0);
        writers = os::Fd();
        opened.file = os::Fd();
        held.reset();
    }

    os::Lock lock()
    {
        held.emplace();
        const os::WritersFile own = os::lockWritersFile(opened, writers, writersName);
        if (own == os::WritersFile::Busy)
            return os::Lock::Again;
        const bool ownHeld = own == os::WritersFile::Held;
        const int fd = opened.file.get();
        switch (os::lockWhole(fd)) {
        case os::Lock::Held:
            break;
        case os::Lock::Unsupported: // no locks on this file system: go on without
            return ownHeld ? os::Lock::Held : os::Lock::Unsupported;
        case os::Lock::Again:
            readersBlock = os::onlyReadersHold(fd);
            if (!ownHeld || !readersBlock)
                return os::Lock::Again;
            readersBlock = false;
            break;
        }
        return os::stillNamed(opened.place, opened.place.name, fd) ? os::Lock::Held : os::Lock::Again;
    }

    void write(const QByteArray& whole, const QByteArray& tail, qint64 from)
    {
        if (!failure.isEmpty())
            failOn("Cannot create file", path, failure);
        if (opened.writeError)
            os::failCreate(path, opened.writeError);
        if (locked)
            os::removeStaleTemporaries(opened.place, true);
        os::write(path, opened, whole, tail, from);
    }
};

LockedFile::LockedFile() = default;
LockedFile::~LockedFile() = default;

bool LockedFile::lock(const QString& path, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    for (;;) {
        state = std::make_unique<State>();
        state->path = path;
        try {
            state->opened = os::openPath(path, true);
        } catch (const os::Refused& refused) {
            state->failure = refused.reason;
            return true;
        }
        if (!state->opened.file || state->opened.writeError)
            return true; // nothing this process could write
        switch (state->lock()) {
        case os::Lock::Held:
            state->locked = true;
            return true;
        case os::Lock::Unsupported:
            return true;
        case os::Lock::Again:
            state->letGo(); // a signal meanwhile is taken now
            break;
        }
        if (Clock::now() >= deadline)
            return false;
        QThread::msleep(20);
    }
}

bool LockedFile::blockedByReaders() const
{
    return state && state->readersBlock;
}

QByteArray LockedFile::read(qint64 maxSize)
{
    if (!state->failure.isEmpty())
        failOn("Cannot open file", state->path, state->failure);
    if (!state->opened.file)
        failOn("Cannot open file", state->path, os::systemReason(ENOENT));
    const QByteArray bytes = os::readFrom(state->opened.file.get(), state->path, maxSize);
    state->readSize = bytes.size();
    return bytes;
}

void LockedFile::append(const QByteArray& whole, const QByteArray& added)
{
    state->write(whole, added, state->readSize);
}

void LockedFile::replace(const QByteArray& bytes)
{
    state->write(bytes, bytes, 0);
}

} // namespace platform
