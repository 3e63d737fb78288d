#include "refdb/dbfile.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"
#include "platform/core/userdata.h"

#include <QDir>
#include <QFileInfo>

namespace refdb {

namespace {

const QString FileName = QStringLiteral("database.btl");

QString userDatabasePath()
{
    return platform::userDataFolder() + QStringLiteral("/brontel/") + FileName;
}

// Written whole under a temporary name and renamed, so a second program
// starting at the same moment never reads half a copy.
void copyFactoryFile(const QString& factory, const QString& user)
{
    const QByteArray bytes = platform::readWholeFile(factory);
    QDir().mkpath(QFileInfo(user).absolutePath());
    platform::replaceWholeFile(user, bytes);
}

} // namespace

QString databasePath()
{
    const QString folder = platform::executableFolder();
    const QString beside = folder + u'/' + FileName;
    if (QFileInfo::exists(beside))
        return beside;
    const QString user = userDatabasePath();
    if (QFileInfo::exists(user))
        return user;
    const QString factory = QDir::cleanPath(folder + QStringLiteral("/../share/brontel/") + FileName);
    if (!QFileInfo::exists(factory))
        return beside;
    copyFactoryFile(factory, user);
    return user;
}

QString lineAt(const QStringList& lines, qsizetype index)
{
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

QStringList readLines(const QString& path)
{
    return platform::textFileLines(platform::readWholeFile(path, MaxFileSize));
}

void lockForWriting(platform::LockedFile& file, const QString& path, std::chrono::milliseconds wait)
{
    if (!file.lock(path, wait))
        throw platform::Error(
            QStringLiteral("База данных \"%1\" занята: её заблокировал другой процесс. Попробуйте ещё раз")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("The database \"%1\" is busy: another process has locked it. Try again")
                .arg(QDir::toNativeSeparators(path)));
}

} // namespace refdb
