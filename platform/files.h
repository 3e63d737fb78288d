#pragma once
// Whole-file access with the run-time library's messages:
//   Cannot open file "<path>". <reason>
//   Cannot create file "<path>". <reason>
//   Stream write error
// <reason> is the system's description of the error, without trailing full
// stops or blanks. Failures raise platform::Error.
#include <QByteArray>
#include <QString>
#include <chrono>

namespace platform {

// The folder of the running executable, never the working directory.
QString executableFolder();

// No limit for readWholeFile.
constexpr qint64 AnySize = -1;

// The whole file. Only an ordinary file is read (a link is followed): a FIFO,
// a device or a folder gives "Cannot open file ... Not a regular file" and
// nothing waits on it. A file of more than maxSize bytes is refused before
// anything is read.
QByteArray readWholeFile(const QString& path, qint64 maxSize = AnySize);

// Creates the file or cuts it to nothing, then writes bytes. A write that
// fails part-way leaves what was written before it.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes bytes to a new file in the same folder and renames it over path
// only once all of it is written: a failure at any point leaves the old file
// as it was. Through a link, the link's target is replaced and the link kept,
// but only a link the system itself would follow for this user: in a sticky
// folder everyone may write, only the user's own links and the folder
// owner's ("Cannot create file ... Permission denied ..." otherwise). The new
// file keeps the old one's permission bits, access list and user attributes,
// and its owner and group where the process may give them. Only an ordinary
// file or a missing one is replaced ("Cannot create file ... Not a regular
// file" otherwise, also for the open files of processes, /dev/stdout and
// /proc/self/fd/N). When the folder takes no new file but the file itself is
// writable, the bytes are written in place: only the bytes after the old
// ones when the new text starts with the old, else the whole text at once;
// a failed write puts the old bytes back, and when even that fails the error
// says the file may be damaged.
void replaceWholeFile(const QString& path, const QByteArray& bytes);

// Raises the "Cannot create file" error that replaceWholeFile(path, ...)
// would meet before writing anything (a link it may not follow, no ordinary
// file, a file the user may not write); returns when there is none.
void checkReplaceable(const QString& path);

// A size in megabytes as a Russian reader writes it: "64", "64,5". Not
// whole, a size above a limit is rounded up and the limit down, so the two
// never read as the same number.
QString megabytes(qint64 bytes, bool roundUp);

// An exclusive advisory lock of an existing ordinary file, for a
// read-modify-write that must not interleave with another process's. Held
// until destroyed; a process that dies loses it at once.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file now at path, trying again until `wait` has passed.
    // False when another holder kept it all that time. True when it is held,
    // and also when there is nothing to lock (no ordinary file there, or one
    // this process may not write): the access that follows then fails with
    // its own message.
    bool acquire(const QString& path, std::chrono::milliseconds wait);

private:
    int fd = -1;
};

} // namespace platform
