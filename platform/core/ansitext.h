#pragma once
// Text in the files the program reads and writes: Windows-1251 on every
// system, whatever the locale. Every conversion raises platform::Error when
// iconv lacks the code set (a system without its conversion modules).
#include <QByteArray>
#include <QString>

namespace platform {

// Bytes to text. A byte the code page leaves undefined (0x98) reads as the
// replacement character U+FFFD; nothing fails.
QString fromAnsi(const QByteArray& bytes);

// Text to bytes. A character the code page cannot hold is written as "?",
// one per character, as Windows itself does.
QByteArray toAnsi(const QString& text);

// Whether every character of text survives toAnsi unchanged.
bool fitsAnsi(const QString& text);

// Text to bytes in any code set iconv knows ("CP1251", "KOI8-R", "UTF-8"),
// with "?" for each character it cannot hold.
QByteArray toCodeSet(const QString& text, const char* codeSet);

} // namespace platform
