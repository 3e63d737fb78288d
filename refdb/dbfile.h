#pragma once
// The database file: where it lives and how its text splits into lines.
#include <QString>
#include <QStringList>

namespace refdb {

// database.btl in the folder of the running executable; there is no other
// place for it.
QString databasePath();

// CR LF, a lone LF and a lone CR each end a line; a line end after the last
// line is optional, so "" has no lines and "a" and "a\r\n" have one.
QStringList splitLines(const QString& text);

// Line `index`; a line past the end reads as empty.
QString lineAt(const QStringList& lines, qsizetype index);

// The whole file as lines, decoded from Windows-1251. Raises
// platform::Error "Cannot open file ..." when it cannot be read.
QStringList readLines(const QString& path);

} // namespace refdb
