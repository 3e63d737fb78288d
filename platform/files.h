#pragma once
// Whole-file access with the run-time library's messages:
//   Cannot open file "<path>". <reason>
//   Cannot create file "<path>". <reason>
//   Stream write error
// <reason> is the system's description of the error, without trailing full
// stops or blanks. Failures raise platform::Error.
#include <QByteArray>
#include <QString>

namespace platform {

// The folder of the running executable, never the working directory.
QString executableFolder();

// The whole file.
QByteArray readWholeFile(const QString& path);

// Creates the file or cuts it to nothing, then writes bytes. A write that
// fails part-way leaves what was written before it.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes bytes to a new file in the same folder and renames it over path
// only once all of it is written: a failure at any point leaves the old file
// as it was.
void replaceWholeFile(const QString& path, const QByteArray& bytes);

} // namespace platform
