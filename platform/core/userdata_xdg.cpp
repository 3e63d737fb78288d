#include "platform/core/userdata.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// $HOME when it is absolute, else the account's own home: Qt takes $HOME as
// it stands, and a relative, empty or missing one would put the user's files
// under the working directory or the root.
QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home;
    const passwd* account = getpwuid(geteuid());
    return account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QDir::rootPath();
}

} // namespace

// The base directory rules: $XDG_DATA_HOME, ignored when relative, as it
// would put the files under the working directory; ~/.local/share otherwise.
QString userDataFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::cleanPath(QDir::isAbsolutePath(data) ? data : homeFolder() + QStringLiteral("/.local/share"));
}

} // namespace platform
