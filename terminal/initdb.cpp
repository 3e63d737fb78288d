#include "terminal/initdb.h"

#include "terminal/output.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/terminaltext.h"
#include "refdb/factory.h"
#include "platform/core/words.h"

#include <QDir>

namespace terminal {

int initDatabase(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    try {
        platform::createWholeFile(path, refdb::factoryFileBytes()); // never over a file made since the check
    } catch (const platform::Error& e) {
        errorLine(fileErrorText(path, messageOf(e)));
        return Failed;
    }
    const QString line = shownSafely(platform::Words::tr("wrote the factory database to \"%1\"").arg(shown));
    return toStdout(platform::toTerminal(line + u'\n')) ? Done : Failed;
}

} // namespace terminal
