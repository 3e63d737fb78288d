// Systems without POSIX calls: Qt's own file information and safe writer. A
// FIFO cannot lie at the path there, links are followed as the system does,
// and the database is not locked.
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/files_os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace os {

namespace {

// A missing path is not "other", and neither is a link leading nowhere, as exists() follows links:
// a write may still create the file.
bool isOther(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

} // namespace

QByteArray read(const QString& path, qint64 maxSize)
{
    if (isOther(path))
        failOn("Cannot open file", path, QLatin1String(NotRegular));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failOn("Cannot open file", path, file.errorString());
    // A negative maxSize means no limit, while 0 lets only an empty file through.
    if (maxSize >= 0 && file.size() > maxSize)
        failTooLarge(path, file.size(), maxSize);
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only error() tells a cut-off read from
    // a whole one.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Read error: %1").arg(file.errorString()));
    return bytes;
}

void checkReplaceable(const QString& path)
{
    if (isOther(path))
        failOn("Cannot create file", path, QLatin1String(NotRegular));
}

// No inode here: the resolved paths stand for the folder and the file.
std::optional<Location> locate(const QString& path)
{
    const QFileInfo info(path);
    // Empty when the folder does not exist, and then no file could lie at the path.
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return std::nullopt;
    Location location{FileId{0, qHash(folder)}, QFile::encodeName(info.fileName()), std::nullopt};
    // A missing file leaves this empty, which makes sameFile and keptFile fall back on folder and
    // name.
    if (const QString file = info.canonicalFilePath(); !file.isEmpty())
        location.file = FileId{0, qHash(file)};
    return location;
}

std::optional<FileId> openFile(int)
{
    // With no identity for a descriptor, isOpenAs answers false for every path.
    return std::nullopt;
}

namespace {

void checkNotKept(const QString& path)
{
    // A path that leads to no place passes here; opening it then gives the error.
    if (const std::optional<Location> location = locate(path))
        if (const QString kept = keptFile(*location); !kept.isEmpty())
            failKept(path, kept);
}

} // namespace

void replace(const QString& path, const QByteArray& bytes, Readers readers)
{
    checkReplaceable(path);
    checkNotKept(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failOn("Cannot create file", path, file.errorString());
    // Given before the commit, so the file already has mode 0644 when it appears under its final
    // name.
    if (readers == Readers::Everyone)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    // A short write skips commit(), and QSaveFile then drops its temporary file, leaving the old
    // one untouched. The error number is unknown here, so the message names no cause.
    if (file.write(bytes) != bytes.size() || !file.commit())
        failStreamWrite();
}

void create(const QString& path, const QByteArray& bytes)
{
    // Comes before the open, so a kept file is reported as kept rather than as already existing.
    checkNotKept(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failOn("Cannot create file", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The bytes go straight to the final name, so a half-written file has to be removed before
        // the error is raised.
        file.remove();
        failStreamWrite();
    }
}

} // namespace os

struct LockedFile::State {
    QString path;
};

LockedFile::LockedFile() = default;
LockedFile::~LockedFile() = default;

bool LockedFile::lock(const QString& path, std::chrono::milliseconds)
{
    // Only remembers the path; the wait is not used. read, append and replace dereference state,
    // so lock() must be called before them.
    state = std::make_unique<State>(State{path});
    return true;
}

bool LockedFile::blockedByReaders() const
{
    return false;
}

QByteArray LockedFile::read(qint64 maxSize)
{
    return os::read(state->path, maxSize);
}

void LockedFile::append(const QByteArray& whole, const QByteArray&)
{
    // The added part is not needed, since the file is always rewritten from whole, which must
    // therefore contain the old text as well.
    os::replace(state->path, whole, Readers::AsBefore);
}

void LockedFile::replace(const QByteArray& bytes)
{
    os::replace(state->path, bytes, Readers::AsBefore);
}

} // namespace platform
