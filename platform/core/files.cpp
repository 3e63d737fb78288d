#include "platform/core/files.h"

#include "platform/core/errors.h"
#include "platform/core/files_os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace platform {

void (*os::temporaryCreated)(int fd) = nullptr;

QString megabytes(qint64 bytes, bool roundUp)
{
    constexpr qint64 MiB = 1024 * 1024;
    if (bytes % MiB == 0)
        return QString::number(bytes / MiB);
    const qint64 tenths = (bytes * 10 + (roundUp ? MiB - 1 : 0)) / MiB;
    QLocale russian(QLocale::Russian);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(double(tenths) / 10, 'f', 1);
}

// The reason as the run-time library puts it in its messages: without
// trailing full stops or blanks.
void failOn(const char* what, const QString& path, const QString& reason)
{
    QString text = reason;
    while (!text.isEmpty() && (text.back() == u'.' || text.back() == u' '))
        text.chop(1);
    throw Error(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), QDir::toNativeSeparators(path), text));
}

void failTooLarge(const QString& path, qint64 size, qint64 maxSize)
{
    throw Error(QStringLiteral("Файл \"%1\" слишком большой (%2 МБ): прочитать можно файл не больше %3 МБ")
                    .arg(QDir::toNativeSeparators(path), megabytes(size, true), megabytes(maxSize, false)));
}

void failStreamWrite()
{
    throw Error(QStringLiteral("Stream write error"));
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QByteArray readWholeFile(const QString& path, qint64 maxSize)
{
    return os::read(path, maxSize);
}

void checkReplaceable(const QString& path)
{
    os::checkReplaceable(path);
}

void replaceWholeFile(const QString& path, const QByteArray& bytes, Readers readers)
{
    os::replace(path, bytes, readers);
}

void createWholeFile(const QString& path, const QByteArray& bytes)
{
    os::create(path, bytes);
}

} // namespace platform
