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

// Raises the "Cannot create file" error that replacing the file at path would
// meet before writing anything; returns when there is none.
void checkReplaceable(const QString& path);

// replaceWholeFile's work.
void replace(const QString& path, const QByteArray& bytes);

} // namespace platform::os

namespace platform {

// Raises "<what> "<path>". <reason>".
[[noreturn]] void failOn(const char* what, const QString& path, const QString& reason);

// Raises the message of a file too large to read.
[[noreturn]] void failTooLarge(const QString& path, qint64 size, qint64 maxSize);

// Raises "Stream write error".
[[noreturn]] void failStreamWrite();

constexpr const char* NotRegular = "Not a regular file";

} // namespace platform
