#pragma once
// The operating system's side of files.cpp.
#include <QByteArray>
#include <QString>

namespace platform::os {

enum class Kind { Missing, Ordinary, Other };

// What the path names after links.
Kind kindOf(const QString& path);

// The whole ordinary file, opened so that a FIFO put there meanwhile cannot
// block. Raises platform::Error with the open message.
QByteArray readOrdinary(const QString& path, qint64 maxSize);

// Gives the open file fd the owner, group and permission bits of the file at
// path, as far as the process may.
void copyOwnerAndMode(const QString& path, int fd);

// Whether the folder of path refuses new files (a read-only or immutable
// folder).
bool folderTakesNoNewFile(const QString& path);

} // namespace platform::os

namespace platform {

// Raises "<what> "<path>". <reason>".
[[noreturn]] void failOn(const char* what, const QString& path, const QString& reason);

// Raises the message of a file too large to read.
[[noreturn]] void failTooLarge(const QString& path, qint64 size, qint64 maxSize);

constexpr const char* NotRegular = "Not a regular file";

} // namespace platform
