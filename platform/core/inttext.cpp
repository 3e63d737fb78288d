/*
 * Converts text to a 32-bit integer and back. The parser walks the text once, past blanks, sign
 * and base prefix, then gathers digits in 64 bits. It reports failure as an empty optional, which
 * becomes an exception at the public entry.
 */
#include "platform/core/inttext.h"

#include "platform/core/errors.h"

#include <optional>

namespace platform {

namespace {

std::optional<std::int32_t> parse(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        negative = text[pos++] == u'-';

    int base = 10;
    if (text.mid(pos, 1) == u"$" || text.mid(pos, 1).compare(u"x", Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 1;
    } else if (text.mid(pos, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 2;
    }
    // Empty text, or a sign or prefix with no digit after it, fails here.
    if (pos >= text.size())
        return std::nullopt;

    // Hexadecimal forms spell a 32-bit pattern; decimal ones a signed value.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = QChar(text[pos]).isDigit() && text[pos].unicode() < 128
                              ? text[pos].unicode() - u'0'
                              : (base == 16 && QStringLiteral("abcdef").contains(text[pos].toLower())
                                     ? text[pos].toLower().unicode() - u'a' + 10
                                     : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value is at most 32 bits wide before the next
        // multiplication and cannot overflow 64.
        if (value > limit)
            return std::nullopt;
    }
    // The subtraction wraps and the cast keeps the low 32 bits: "$FFFFFFFF" and "-$1" both give
    // -1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
    return static_cast<std::int32_t>(bits);
}

} // namespace

std::int32_t textToInt(const QString& text)
{
    if (const auto value = parse(text))
        return *value;
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString intToText(std::int32_t value)
{
    return QString::number(value);
}

} // namespace platform
