#include "platform/core/ansitext.h"

#include "platform/core/errors.h"

#include <QList>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

constexpr char CodePage[] = "CP1251";

// One iconv conversion descriptor, closed on every path.
class Converter {
public:
    Converter(const char* to, const char* from) : cd(iconv_open(to, from))
    {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw Error(QStringLiteral("iconv cannot convert from %1 to %2").arg(QLatin1String(from), QLatin1String(to)));
    }
    ~Converter() { iconv_close(cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one unit; false when the code page has no mapping for it.
    bool convert(const char* in, size_t inSize, char* out, size_t& outSize)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t outLeft = outSize;
        if (iconv(cd, &src, &inSize, &dst, &outLeft) == static_cast<size_t>(-1))
            return false;
        outSize -= outLeft;
        return true;
    }

private:
    iconv_t cd;
};

} // namespace

// Every byte of the code page stands for one character of the Basic
// Multilingual Plane: a table made once through iconv decodes a file of any
// size at one look-up a byte.
QString fromAnsi(const QByteArray& bytes)
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> codes{};
        Converter converter("UTF-32LE", CodePage);
        for (int value = 0; value < 256; ++value) {
            const char byte = static_cast<char>(value);
            char32_t code = 0;
            size_t size = sizeof code;
            const bool mapped = converter.convert(&byte, 1, reinterpret_cast<char*>(&code), size) &&
                                size == sizeof code && code <= 0xFFFF;
            codes[value] = mapped ? static_cast<char16_t>(code) : char16_t(QChar::ReplacementCharacter);
        }
        return codes;
    }();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(byte)]);
    return text;
}

QByteArray toAnsi(const QString& text)
{
    return toCodeSet(text, CodePage);
}

// One character at a time: an unmapped character then costs one "?", never
// the rest.
QByteArray toCodeSet(const QString& text, const char* codeSet)
{
    Converter converter(codeSet, "UTF-32LE");
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t code : text.toUcs4()) { // a character outside the BMP is one code
        char converted[8];
        size_t size = sizeof converted;
        if (converter.convert(reinterpret_cast<const char*>(&code), sizeof code, converted, size) && size > 0)
            bytes.append(converted, static_cast<qsizetype>(size));
        else
            bytes += '?';
    }
    return bytes;
}

bool fitsAnsi(const QString& text)
{
    return fromAnsi(toAnsi(text)) == text;
}

} // namespace platform
