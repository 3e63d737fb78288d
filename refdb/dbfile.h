#pragma once
// The database file: where it lives, how it is read and locked.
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

// How long a writer waits for another copy of the program to finish writing:
// long enough for any add or restore, short enough for a user to wait.
constexpr std::chrono::milliseconds LockWait = std::chrono::seconds(5);

// Opens and locks the database file against another copy of the program
// writing it (see platform::LockedFile), waiting up to `wait`; raises
// platform::Error when it stays locked.
void lockForWriting(platform::LockedFile& file, const QString& path, std::chrono::milliseconds wait);

} // namespace refdb
