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
    // Ctrl+C, SIGTERM and SIGHUP end it as they end a run: before the write
    // nothing is written, during it the write is finished first.
    if (interrupted()) {
        errorLine(platform::Words::tr("interrupted: %1").arg(platform::Words::tr("nothing was written")));
        return interruptedStatus();
    }
    try {
        platform::createWholeFile(path, refdb::factoryFileBytes()); // never over a file made since the check
    } catch (const platform::Error& e) {
        errorLine(fileErrorText(path, messageOf(e)));
        return Failed;
    }
    const QString line = shownSafely(platform::Words::tr("wrote the factory database to \"%1\"").arg(shown));
    const bool shownOut = toStdout(platform::toTerminal(line + u'\n'));
    if (interrupted()) {
        errorLine(platform::Words::tr("interrupted: %1").arg(platform::Words::tr("\"%1\" was written").arg(shown)));
        return interruptedStatus();
    }
    return shownOut ? Done : Failed;
}

} // namespace terminal
