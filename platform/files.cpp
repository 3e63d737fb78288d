#include "platform/files.h"

#include "platform/errors.h"
#include "platform/files_os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace platform {

namespace {

[[noreturn]] void fail(const char* what, const QString& path, const QFileDevice& file)
{
    failOn(what, path, file.errorString());
}

[[noreturn]] void streamWriteError()
{
    throw Error(QStringLiteral("Stream write error"));
}

// Written as a Russian reader expects: "64", "64,5".
QString megabytes(qint64 bytes)
{
    const int decimals = bytes % (1024 * 1024) == 0 ? 0 : 1;
    QLocale russian(QLocale::Russian);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(double(bytes) / (1024 * 1024), 'f', decimals);
}

} // namespace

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
                    .arg(QDir::toNativeSeparators(path), megabytes(size), megabytes(maxSize)));
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QByteArray readWholeFile(const QString& path, qint64 maxSize)
{
    if (os::kindOf(path) == os::Kind::Other)
        failOn("Cannot open file", path, QLatin1String(NotRegular));
    return os::readOrdinary(path, maxSize);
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
    const os::Kind kind = os::kindOf(path);
    if (kind == os::Kind::Other)
        failOn("Cannot create file", path, QLatin1String(NotRegular));
    QSaveFile file(path);
    // Unbuffered: a buffered flush that writes part of the data still lets
    // the commit go ahead, and the rename would put a cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A shared file in a folder its users may not write into: written in
        // place, as a plain write would.
        if (kind == os::Kind::Ordinary && os::folderTakesNoNewFile(path) && QFileInfo(path).isWritable())
            return writeWholeFile(path, bytes);
        fail("Cannot create file", path, file);
    }
    if (kind == os::Kind::Ordinary)
        os::copyOwnerAndMode(path, file.handle());
    if (file.write(bytes) != bytes.size())
        streamWriteError();
    if (!file.commit())
        streamWriteError();
}

} // namespace platform
