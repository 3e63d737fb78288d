// Systems without POSIX calls: Qt's own file information and safe writer. A
// FIFO cannot lie at the path there, and the database is not locked.
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/files_os.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

void checkReplaceable(const QString& path)
{
    if (kindOf(path) == Kind::Other)
        failOn("Cannot create file", path, QLatin1String(NotRegular));
}

void replace(const QString& path, const QByteArray& bytes)
{
    checkReplaceable(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failOn("Cannot create file", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        failStreamWrite();
}

} // namespace os

FileLock::~FileLock() = default;

bool FileLock::acquire(const QString&, std::chrono::milliseconds)
{
    return true;
}

} // namespace platform
