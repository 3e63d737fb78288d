#pragma once
// Files for tests: reading and writing them whole, errors as text, folders
// and files nobody may write, a file-size limit, and database records.
#include "platform/core/errors.h"
#include "refdb/reftable.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testfiles {

// The message of the platform::Error that action throws, as the windows
// show it or in the terminal's English; empty if none.
inline QString errorOf(const std::function<void()>& action, bool english = false)
{
    try {
        action();
    } catch (const platform::Error& e) {
        return english ? e.english() : e.message();
    }
    return {};
}

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// A folder or file nobody may write into, root included (root ignores
// permission bits, so it gets the immutable attribute). False where neither
// works.
inline bool makeReadOnly(const QString& path, bool readOnly)
{
    if (geteuid() != 0) {
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner;
        if (QFileInfo(path).isDir())
            permissions |= QFileDevice::ExeOwner;
        if (!readOnly)
            permissions |= QFileDevice::WriteOwner;
        return QFile::setPermissions(path, permissions);
    }
    const QString command = QString("chattr %1i '%2' 2>/dev/null").arg(readOnly ? '+' : '-').arg(path);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// Another user's id, for links and folders a second user would own; lchown
// needs no such account to exist.
constexpr uid_t OtherUser = 54321;

// A folder with the given owner and mode, made by root under dir.
inline QString folderOwnedBy(const QTemporaryDir& dir, const QString& name, uid_t owner, mode_t mode)
{
    const QString folder = dir.filePath(name);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 || ::chown(native.constData(), owner, owner) != 0 ||
        ::chmod(native.constData(), mode) != 0)
        return {};
    return folder;
}

inline bool linkOwnedBy(const QString& target, const QString& link, uid_t owner)
{
    const QByteArray native = QFile::encodeName(link);
    return ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0 &&
           ::lchown(native.constData(), owner, owner) == 0;
}

// While it lives, files cannot grow past bytes, as on a disk that fills up;
// the signal of the limit gets the given handling.
class FileSizeLimit {
public:
    FileSizeLimit(rlim_t bytes, void (*onSignal)(int))
        : previousHandler(std::signal(SIGXFSZ, onSignal))
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int);
};

// n database records "cpu0".."cpu{n-1}" whose values are 100*r + column + 1
// (column 0 the overall score), as lines.
inline QStringList records(int n)
{
    using Row = decltype(refdb::ReferenceTable::RefScores)::value_type;
    QStringList lines;
    for (int r = 0; r < n; ++r) {
        lines << QStringLiteral("cpu%1").arg(r);
        for (int c = 0; c < int(Row{}.size()); ++c)
            lines << QString::number(100 * r + c + 1);
    }
    return lines;
}

// The same records as a file's bytes, every line ended by CR LF.
inline QByteArray recordBytes(int n)
{
    QByteArray bytes;
    for (const QString& line : records(n))
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace testfiles
