// Systems without POSIX calls: Qt's own file information. A FIFO cannot lie
// at the path there, and the database is not locked.
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/files_os.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace os {

Kind kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    return info.isFile() ? Kind::Ordinary : Kind::Other;
}

QByteArray readOrdinary(const QString& path, qint64 maxSize)
{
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

void copyOwnerAndMode(const QString&, int) {}

bool folderTakesNoNewFile(const QString& path)
{
    return !QFileInfo(QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath()).isWritable();
}

} // namespace os

FileLock::~FileLock() = default;

bool FileLock::acquire(const QString&, std::chrono::milliseconds)
{
    return true;
}

} // namespace platform
