/*
 * Makes text fit for a terminal in two independent steps: shownSafely escapes the characters that
 * could steer it, and toTerminal turns the result or any other text into the locale's bytes.
 */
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
    // ANSI_X3.4-1968 is glibc's name for plain ASCII, the C locale's code set.
    if (!codeSet || !*codeSet || std::strcmp(codeSet, "ANSI_X3.4-1968") == 0 || std::strcmp(codeSet, "UTF-8") == 0)
        return text.toUtf8();
    try {
        return toCodeSet(text, codeSet);
    } catch (const Error&) { // iconv lacks the locale's code set: an error line must still get out
        return text.toUtf8();
    }
}

namespace {

bool bidirectionalControl(char16_t c)
{
    // All of these lie below U+10000, so testing single UTF-16 units misses none.
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString hex(char16_t c, int digits)
{
    return QString::number(c, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

QString shownSafely(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // This category is U+0000 to U+001F and U+007F to U+009F, so two digits suffice: a line
        // feed becomes \x0A.
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") + hex(c.unicode(), 2);
        else if (bidirectionalControl(c.unicode()))
            shown += QStringLiteral("\\u") + hex(c.unicode(), 4);
        else
            shown += c;
    }
    return shown;
}

} // namespace platform
