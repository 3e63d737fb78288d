#pragma once
// Text written to a terminal or a pipe from the command line.
#include <QByteArray>
#include <QString>

namespace platform {

// Text in the encoding of the user's locale (LC_ALL, LC_CTYPE, LANG), with
// "?" for what it cannot hold. The C locale names no encoding, only ASCII:
// there the text goes out as UTF-8, which terminals expect today, and so it
// does when iconv lacks the locale's code set: this never fails.
QByteArray toTerminal(const QString& text);

} // namespace platform
