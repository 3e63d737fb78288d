#pragma once
// The database file: where it lives and how its text splits into lines.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {
class FileLock;
}

namespace refdb {

// database.btl in the folder of the running executable; there is no other
// place for it.
QString databasePath();

// CR LF, a lone LF and a lone CR each end a line; a line end after the last
// line is optional, so "" has no lines and "a" and "a\r\n" have one.
QStringList splitLines(const QString& text);

// Line `index`; a line past the end reads as empty.
QString lineAt(const QStringList& lines, qsizetype index);

// The largest file read as a database. A record takes about 50 bytes, so a
// million added results still fit; what a bigger file holds is no real
// database, and start-up would hold several times its size in memory.
constexpr qint64 MaxFileSize = qint64(64) * 1024 * 1024;

// The whole file as lines, decoded from Windows-1251. Raises
// platform::Error "Cannot open file ..." when it cannot be read, and the
// too-large message for a file above MaxFileSize.
QStringList readLines(const QString& path);

// Locks the database file against another copy of the program writing it
// (see platform::FileLock), waiting a few seconds; raises platform::Error
// when it stays locked.
void lockForWriting(platform::FileLock& lock, const QString& path);

} // namespace refdb
