// Systems without POSIX calls: Qt's own file information and safe writer. A
// FIFO cannot lie at the path there, links are followed as the system does,
// and the database is not locked.
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/files_os.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace os {

namespace {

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
    if (maxSize >= 0 && file.size() > maxSize)
        failTooLarge(path, file.size(), maxSize);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Read error: %1").arg(file.errorString()));
    return bytes;
}

void checkReplaceable(const QString& path)
{
    if (isOther(path))
        failOn("Cannot create file", path, QLatin1String(NotRegular));
}

// No inode here: the file's resolved path stands for it.
bool identity(const QString& path, quint64& device, quint64& inode)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    device = 0;
    inode = qHash(canonical);
    return true;
}

void replace(const QString& path, const QByteArray& bytes, Readers readers)
{
    checkReplaceable(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failOn("Cannot create file", path, file.errorString());
    if (readers == Readers::Everyone)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    if (file.write(bytes) != bytes.size() || !file.commit())
        failStreamWrite();
}

void create(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failOn("Cannot create file", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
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
    os::replace(state->path, whole, Readers::AsBefore);
}

void LockedFile::replace(const QByteArray& bytes)
{
    os::replace(state->path, bytes, Readers::AsBefore);
}

} // namespace platform
