#pragma once
// The program's text files (the database, the report): Windows-1251
// (ansitext.h) in lines, each written with a CR LF after it. Reading takes
// any of the line ends another editor may have left.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// The line end the program writes.
constexpr char CrLf[] = "\r\n";

// Every line in Windows-1251 followed by CR LF; a character the code page
// lacks is written as "?".
QByteArray textFileBytes(const QStringList& lines);

// CR LF, a lone LF and a lone CR each end a line; a line end after the last
// line is optional, so "" has no lines and "a" and "a\r\n" have one.
QStringList splitLines(const QString& text);

// The file's lines: its bytes decoded from Windows-1251, split by splitLines.
QStringList textFileLines(const QByteArray& bytes);

// The bytes with each line end (as splitLines knows them) made CR LF;
// nothing else changes.
QByteArray withCrLfLineEnds(const QByteArray& bytes);

} // namespace platform
