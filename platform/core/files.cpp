/*
 * Hands whole-file reads and writes to the os functions, and holds what they share: the error
 * texts, the comparison of paths and the list of kept files. A write resolves its path to a
 * Location, asks os::keptFile about it, and ends in os::failKept when a kept file lies there.
 * keepFromWrites fills that list, so it has to run before the writes it should stop. Threads share
 * the list under keptLock.
 */
#include "platform/core/files.h"

#include "platform/core/errors.h"
#include "platform/core/files_os.h"
#include "platform/core/words.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform {

void (*os::temporaryCreated)(int fd) = nullptr;

QString megabytes(qint64 bytes, bool roundUp, bool inEnglish)
{
    constexpr qint64 MiB = 1024 * 1024;
    if (bytes % MiB == 0)
        return QString::number(bytes / MiB);
    // Counted in tenths with integers, so the rounding is exact: 64 MiB and one byte gives 641
    // rounded up ("64.1" in English) but 640 rounded down ("64.0").
    const qint64 tenths = (bytes * 10 + (roundUp ? MiB - 1 : 0)) / MiB;
    QLocale locale(inEnglish ? QLocale::English : QLocale::Russian);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(tenths) / 10, 'f', 1);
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
    throw TooLarge(QStringLiteral("Файл \"%1\" слишком большой (%2 МБ): прочитать можно файл не больше %3 МБ")
                       .arg(QDir::toNativeSeparators(path), megabytes(size, true), megabytes(maxSize, false)),
                   path, size, maxSize);
}

void failStreamWrite(int error)
{
    // A full disk or quota is named, as the user can act on it; the rest
    // keep the run-time library's bare message.
    if (error == ENOSPC || error == EDQUOT) {
        QString reason = qt_error_string(error);
        while (reason.endsWith(u'.'))
            reason.chop(1);
        throw Error(QStringLiteral("Stream write error. %1").arg(reason));
    }
    throw Error(QStringLiteral("Stream write error"));
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt cannot tell the folder, so the link to the running program
    // is resolved and its last part dropped: "/usr/bin/tool" gives "/usr/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool sameFile(const QString& a, const QString& b)
{
    const std::optional<os::Location> placeA = os::locate(a), placeB = os::locate(b);
    if (!placeA || !placeB)
        return false;
    // When just one of the two exists, an empty optional meets a filled one and they differ. Names
    // are compared only when both files are missing.
    if (placeA->file || placeB->file)
        return placeA->file == placeB->file;
    return placeA->folder == placeB->folder && placeA->name == placeB->name;
}

bool isOpenAs(const QString& path, int fd)
{
    const std::optional<os::FileId> open = os::openFile(fd);
    const std::optional<os::Location> place = open ? os::locate(path) : std::nullopt;
    // An unknown descriptor leaves place empty too; otherwise a missing file and an unknown one,
    // both empty, would compare equal.
    return place && place->file == open;
}

namespace {

struct Kept {
    QString path;
    os::Location location;
};

// Filled before the run's threads start, read by each write.
std::mutex keptLock;
QList<Kept> keptFiles;
// Atomic because failKept sets it and keptFileMet reads it without keptLock.
std::atomic<bool> keptMet{false};

} // namespace

void keepFromWrites(const QString& path)
{
    if (const std::optional<os::Location> location = os::locate(path)) {
        const std::lock_guard held(keptLock);
        keptFiles << Kept{path, *location};
    }
}

bool keptFileMet()
{
    return keptMet;
}

void forgetKeptFiles()
{
    const std::lock_guard held(keptLock);
    keptFiles.clear();
    keptMet = false;
}

QString os::keptFile(const Location& location)
{
    const std::lock_guard held(keptLock);
    for (const Kept& kept : keptFiles) {
        const Location& k = kept.location;
        // k.file is tested first, or two missing files would match as equal empty optionals. The
        // folder and name still match after another file has taken the kept one's place.
        if ((k.file && k.file == location.file) || (k.folder == location.folder && k.name == location.name))
            return kept.path;
    }
    return {};
}

void os::failKept(const QString& path, const QString& kept)
{
    // Set before the throw, so the refusal stays known even if a caller catches the error; only
    // forgetKeptFiles clears it.
    keptMet = true;
    throw Error(Words::tr("'%1' has become '%2', a file this program reads: it was left as it was, and nothing "
                          "was written.")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)));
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
