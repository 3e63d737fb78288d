#include "platform/files.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

// The system's description, as the run-time library puts it in its messages.
QString reason(const QFileDevice& file)
{
    QString text = file.errorString();
    while (!text.isEmpty() && (text.back() == u'.' || text.back() == u' '))
        text.chop(1);
    return text;
}

[[noreturn]] void fail(const char* what, const QString& path, const QFileDevice& file)
{
    throw Error(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), QDir::toNativeSeparators(path), reason(file)));
}

[[noreturn]] void streamWriteError()
{
    throw Error(QStringLiteral("Stream write error"));
}

} // namespace

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot open file", path, file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Read error: %1").arg(reason(file)));
    return bytes;
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Unbuffered, so a full disk shows at the write that meets it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail("Cannot create file", path, file);
    if (file.write(bytes) != bytes.size())
        streamWriteError();
    file.close();
    if (file.error() != QFileDevice::NoError)
        streamWriteError();
}

void replaceWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: a buffered flush that writes part of the data still lets
    // the commit go ahead, and the rename would put a cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail("Cannot create file", path, file);
    if (file.write(bytes) != bytes.size())
        streamWriteError();
    if (!file.commit())
        streamWriteError();
}

} // namespace platform
