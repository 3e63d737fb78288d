#pragma once
// The operating system's side of files.cpp.
#include "platform/core/files.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::os {

// readWholeFile's work.
QByteArray read(const QString& path, qint64 maxSize);

// checkReplaceable's work.
void checkReplaceable(const QString& path);

// replaceWholeFile's work.
void replace(const QString& path, const QByteArray& bytes, Readers readers);

// A file or a folder, by device and inode.
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileId&) const = default;
};

// Where a path leads, followed as every function here follows it: the
// folder the file lies in and its name there, and the file, when there is
// one.
struct Location {
    FileId folder;
    QByteArray name;
    std::optional<FileId> file;
};

// Nothing when the path leads to no place a file could be (a missing
// folder, a link that may not be followed, a file of /proc).
std::optional<Location> locate(const QString& path);

// The file open on the descriptor; nothing where it cannot be told.
std::optional<FileId> openFile(int fd);

// Whether a write may not replace what lies at the location: a file kept
// from writes (keepFromWrites), by its own identity, or by the name that
// held it. Returns that file's path, or an empty string.
QString keptFile(const Location& location);

// Raises the error of a write refused for that file.
[[noreturn]] void failKept(const QString& path, const QString& kept);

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
