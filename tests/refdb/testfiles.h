#pragma once
// Small helpers of the database tests: files made of records, errors as text.
#include "platform/errors.h"
#include "refdb/reftable.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace testfiles {

// n records "cpu0".."cpu{n-1}" whose values are 100*r + column + 1.
inline QStringList records(int n)
{
    QStringList lines;
    for (int r = 0; r < n; ++r) {
        lines << QStringLiteral("cpu%1").arg(r);
        for (int c = 0; c <= bench::TestCount; ++c)
            lines << QString::number(100 * r + c + 1);
    }
    return lines;
}

inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const platform::Error& e) {
        return e.message();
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

// A folder nobody may write into, root included (root ignores permission
// bits, so it gets the immutable attribute). False where neither works.
inline bool makeReadOnly(const QString& folder, bool readOnly)
{
    if (geteuid() != 0) {
        const auto write = readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner;
        return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | write);
    }
    const QString command = QString("chattr %1i '%2' 2>/dev/null").arg(readOnly ? '+' : '-').arg(folder);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// A file nobody may write, root included (immutable for root).
inline bool makeUnwritable(const QString& file, bool unwritable)
{
    if (geteuid() != 0) {
        const auto write = unwritable ? QFileDevice::Permissions() : QFileDevice::WriteOwner;
        return QFile::setPermissions(file, QFileDevice::ReadOwner | write);
    }
    const QString command = QString("chattr %1i '%2' 2>/dev/null").arg(unwritable ? '+' : '-').arg(file);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

} // namespace testfiles
