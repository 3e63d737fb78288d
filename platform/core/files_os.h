#pragma once
// The operating system's side of files.cpp.
#include "platform/core/files.h"

#include <QByteArray>
#include <QString>

namespace platform::os {

// readWholeFile's work.
QByteArray read(const QString& path, qint64 maxSize);

// checkReplaceable's work.
void checkReplaceable(const QString& path);

// replaceWholeFile's work.
void replace(const QString& path, const QByteArray& bytes, Readers readers);

// The device and inode of the file at path, links followed; false when
// there is none.
bool identity(const QString& path, quint64& device, quint64& inode);

// createWholeFile's work.
void create(const QString& path, const QByteArray& bytes);

// Called with each temporary file's descriptor as soon as it is created,
// before anything is written or the mode given: the tests look at it there.
// None by default.
extern void (*temporaryCreated)(int fd);

} // namespace platform::os

namespace platform {

// Raises "<what> "<path>". <reason>".
[[noreturn]] void failOn(const char* what, const QString& path, const QString& reason);

// Raises the message of a file too large to read.
[[noreturn]] void failTooLarge(const QString& path, qint64 size, qint64 maxSize);

// Raises "Stream write error", naming a full disk or quota (the error
// number that failed the write, 0 when unknown).
[[noreturn]] void failStreamWrite(int error = 0);

constexpr const char* NotRegular = "Not a regular file";

} // namespace platform
