/*
 * Converts between lines and a text file's bytes. Reading decodes first and then splits, while
 * withCrLfLineEnds works on the bytes as they are.
 */
#include "platform/core/textfile.h"

#include "platform/core/ansitext.h"

namespace platform {

QByteArray textFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toAnsi(line) + CrLf;
    return bytes;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // Skips the LF of a pair, so "a\r\nb" gives "a" and "b" with no empty line between.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only a last line without a line end is left here: after "a\n" start equals the size.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QStringList textFileLines(const QByteArray& bytes)
{
    return splitLines(fromAnsi(bytes));
}

QByteArray withCrLfLineEnds(const QByteArray& bytes)
{
    QByteArray result;
    // The extra eighth is room for added CRs; if more are needed, the array grows.
    result.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            result += CrLf;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (bytes[i] == '\n') {
            result += CrLf;
        } else {
            result += bytes[i];
        }
    }
    return result;
}

} // namespace platform
