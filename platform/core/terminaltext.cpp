#include "platform/core/terminaltext.h"

#include "platform/core/ansitext.h"
#include "platform/core/errors.h"

#include <cstring>
#include <langinfo.h>

namespace platform {

// QCoreApplication has already taken the locale from the environment.
QByteArray toTerminal(const QString& text)
{
    const char* codeSet = nl_langinfo(CODESET);
    if (!codeSet || !*codeSet || std::strcmp(codeSet, "ANSI_X3.4-1968") == 0 || std::strcmp(codeSet, "UTF-8") == 0)
        return text.toUtf8();
    try {
        return toCodeSet(text, codeSet);
    } catch (const Error&) { // iconv lacks the locale's code set: an error line must still get out
        return text.toUtf8();
    }
}

} // namespace platform
