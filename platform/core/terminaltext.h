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

// The text with each control character written as \xHH, and each
// bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069) as \uHHHH: nothing taken from the user (a name, a path) can steer
// the terminal, or reorder what is shown after it so that it reads as
// something else. The tables written for other programs show theirs so too.
QString shownSafely(const QString& text);

} // namespace platform
