#pragma once
// Whole-file access with the run-time library's messages:
//   Cannot open file "<path>". <reason>
//   Cannot create file "<path>". <reason>
//   Stream write error
// <reason> is the system's description of the error, without trailing full
// stops or blanks. Failures raise platform::Error.
#include "platform/core/errors.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace platform {

// The folder of the running executable, never the working directory.
QString executableFolder();

// No limit for readWholeFile.
constexpr qint64 AnySize = -1;

// How a path is followed, by every function below: from "/" (or the
// working directory) one part at a time, each link judged where it lies,
// whether it names a folder of the path or the file itself. A link is
// followed only where no one but the user and root may write the folder it
// lies in, or when it belongs to the user or to root: in a folder another
// user may write (/tmp, a group's shared folder, another user's folder, one
// whose access list lets a user or group write), any other user's link is
// refused, the folder owner's too ("... Permission denied: the link belongs
// to another user in a shared folder"), whatever the system's own rule
// (fs.protected_symlinks) says. At most 40 links are followed.
// Files of /proc (/dev/stdout, /proc/self/fd/N lead there) are no ordinary
// files: "... Not a regular file". Nor, to be written, are those of /sys and
// the kernel's other file systems (cgroups, debugfs, tracefs, EFI variables):
// their "files" change the kernel's settings.

// A file larger than its reader takes. Its message is the windows'; the
// terminal says it in its own words from the figures.
class TooLarge : public Error {
public:
    TooLarge(const QString& message, const QString& file, qint64 bytes, qint64 limit)
        : Error(message), path(file), size(bytes), maxSize(limit)
    {
    }
    QString path;
    qint64 size;
    qint64 maxSize;
};

// The whole file. Only an ordinary file is read: a FIFO, a device or a
// folder gives "Cannot open file ... Not a regular file" and nothing waits on
// it. A file of more than maxSize bytes is refused (TooLarge) before
// anything is read.
QByteArray readWholeFile(const QString& path, qint64 maxSize = AnySize);

// Writes bytes to a new file in the same folder and renames it over path
// only once all of it is written: a failure at any point leaves the old file
// as it was. Through a link, the link's target is replaced and the link
// kept. The new file is made readable by its owner only, under the name
// ".<name>.brontel-<letters and digits>.tmp" (a name too long for that keeps
// its beginning and a digest of the rest, so it fits the folder's limit), and
// gets its final mode before the rename: the old file's permission bits,
// access list and user attributes, and its group where the process may give
// it; its owner is the writer (a file root writes stays root's). A file that is new gets what a
// plain create would give (the umask, the folder's default access list).
// Only an ordinary file or a missing one is replaced ("Cannot create file
// ... Not a regular file" otherwise). When the folder takes no new file (no
// permission, no space, no inodes left) but the file itself is writable,
// the bytes are written in place, all at once; a failed write puts the old
// bytes back, and when even that fails the error says the file may be
// damaged. A full disk is named: "Stream write error. No space left on
// device".
//
// Readers::Everyone is for a file another user's program reads while we
// rewrite it (node_exporter's textfile collector): it gets mode 0644
// whatever the umask and the old file's mode, and is only ever renamed into
// place, never written in place, so the reader sees the old file or the new
// one and never half of one.
enum class Readers { AsBefore, Everyone };
void replaceWholeFile(const QString& path, const QByteArray& bytes, Readers readers = Readers::AsBefore);

// Writes bytes to path as replaceWholeFile does, but only as a new file:
// "Cannot create file ... File exists" when there is a file (or a link to
// one), even one made while the bytes were written, and it stays as it was.
void createWholeFile(const QString& path, const QByteArray& bytes);

// Raises the "Cannot create file" error that replaceWholeFile(path, ...)
// would meet before writing anything (a link it may not follow, no ordinary
// file, a file the user may not write); returns when there is none.
void checkReplaceable(const QString& path);

// Whether two paths name one file, each followed as above: the same device
// and inode where one exists (another path to it, a link, a hard link, a
// bind mount), or else the same name in the same folder, told by the
// folder's device and inode (a link leading nowhere and the path it names).
bool sameFile(const QString& a, const QString& b);

// Whether path names the file open on the descriptor (standard output sent
// to a file).
bool isOpenAs(const QString& path, int fd);

// Keeps the file at path, as it is now, from every later replaceWholeFile
// and createWholeFile, by whatever path they are given: each write checks
// the file it opens, on the descriptor, and the name it would replace,
// against the file's device and inode and its name in its folder. One that
// would replace it raises Error ("'<path>' has become '<kept>', a file this
// program reads...") and writes nothing. For the files a process reads
// (a compared result, a database) when a link to one may be made under an
// output's name while it runs. LockedFile writes the file it locked anyway.
void keepFromWrites(const QString& path);

// Whether a write was refused for a kept file.
bool keptFileMet();

// Forgets the kept files (for the tests).
void forgetKeptFiles();

// A size in megabytes as a Russian reader writes it: "64", "64,5" (or as
// an English one, "64.5", for the terminal). Not whole, a size above a limit
// is rounded up and the limit down, so the two never read as the same number.
QString megabytes(qint64 bytes, bool roundUp, bool inEnglish = false);

// A file read, changed and written back under an exclusive advisory lock,
// so that the change does not interleave with another process's. The path is
// followed once (see above): the lock, the read and the write all concern
// the file found then, even when a link on the way is changed meanwhile.
// The lock is held until destroyed; a process that dies loses it at once.
// Only writers contend: the lock is of a hidden file beside the file,
// ".<name>.brontel-lock", that only those who may write the file can open,
// made for the write and removed after it. Where it cannot be made or used,
// the file itself is locked, and then a reader's lock keeps a writer out.
class LockedFile {
public:
    LockedFile();
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens and locks the file now at path, trying again until `wait` has
    // passed. False when another holder kept it all that time. True when it
    // is held, and also when there is nothing to lock (no file there, one
    // this process may not write, a link it may not follow): the access that
    // follows then fails with its own message.
    bool lock(const QString& path, std::chrono::milliseconds wait);

    // After a lock() that gave up: whether only readers' locks on the file
    // itself kept it off, the writers' lock file being of no use.
    bool blockedByReaders() const;

    // The whole file, as readWholeFile reads it. A missing file gives
    // "Cannot open file ... No such file or directory".
    QByteArray read(qint64 maxSize);

    // Adds `added` to the file that read() returned, as replaceWholeFile
    // would write `whole`: whole is the file's new text for a new file
    // renamed over it, added what goes after the old bytes, as they are,
    // when the file must be written in place. Before writing, our own
    // temporary files for this name left by a writer that was killed are
    // removed.
    void append(const QByteArray& whole, const QByteArray& added);

    // Writes bytes over the file, or creates it, as replaceWholeFile does.
    void replace(const QByteArray& bytes);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace platform
