#pragma once
// The database file: where it lives, how it is read and locked.
#include "platform/core/errors.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <chrono>

namespace platform {
class LockedFile;
}

namespace refdb {

// The database.btl every reader and writer uses:
// - database.btl in the folder of the running executable when it is there (a
//   build folder, a copy unpacked anywhere);
// - otherwise the user's own file, <generic data folder>/brontel/database.btl
//   ($XDG_DATA_HOME when it is absolute, by default ~/.local/share). When it is missing it is
//   first made from the installed factory copy, share/brontel/database.btl
//   beside the executable's bin folder, so any install prefix works; a failed
//   copy raises platform::Error "Cannot open file ..." (the factory copy) or
//   "Cannot create file ..." (the user's file);
// - with neither the user's file nor a factory copy (a build folder whose
//   file was removed), the path beside the executable: reading it reports it
//   missing and restoring the factory file writes it there again.
// An installed program's own files are never written.
QString databasePath();

// Line `index`; a line past the end reads as empty.
QString lineAt(const QStringList& lines, qsizetype index);

// The largest file read as a database. A record takes about 50 bytes, so a
// million added results still fit; what a bigger file holds is no real
// database, and start-up would hold several times its size in memory.
constexpr qint64 MaxFileSize = qint64(64) * 1024 * 1024;

// The whole file as lines (platform::textFileLines). Raises
// platform::Error "Cannot open file ..." when it cannot be read, and the
// too-large message for a file above MaxFileSize.
QStringList readLines(const QString& path);

// How long a writer waits for other copies of the program to finish
// writing a small file: long enough for several adds or restores, short
// enough for a user to wait.
constexpr std::chrono::milliseconds LockWait = std::chrono::seconds(5);

// The wait for a file of `bytes`: each writer ahead reads, checks and writes
// all of it, so the wait grows with its size, LockWaitPerMiB for each MiB
// (enough for several writers ahead; 64 MiB waits about two minutes).
constexpr std::chrono::milliseconds LockWaitPerMiB = std::chrono::seconds(2);
std::chrono::milliseconds lockWait(qint64 bytes, std::chrono::milliseconds base = LockWait);

// The database stayed locked all the wait. The windows say it in the
// message's words; the terminal in its own, from the figures.
class Busy : public platform::Error {
public:
    Busy(const QString& file, std::chrono::milliseconds waited, bool readers);
    QString path;
    std::chrono::milliseconds wait;
    bool byReaders; // a reader's lock on the file itself, the writers' lock file of no use
};

// Opens and locks the database file against another copy of the program
// writing it (see platform::LockedFile), waiting up to lockWait(its size,
// base); raises Busy when it stays locked.
void lockForWriting(platform::LockedFile& file, const QString& path, std::chrono::milliseconds base = LockWait);

// Raises what lockForWriting would, or returns once the lock could be had,
// and lets it go: checked before a long run whose result it will take.
void checkLockable(const QString& path, std::chrono::milliseconds base = LockWait);

} // namespace refdb
