#include "platform/ansitext.h"

#include <QList>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

constexpr char CodePage[] = "CP1251";

// One iconv conversion descriptor, closed on every path.
class Converter {
public:
    Converter(const char* to, const char* from) : cd(iconv_open(to, from))
    {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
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

// Conversion goes one character at a time: the files are a few kilobytes,
// and an unmapped character then costs one replacement, never the rest.
QString fromAnsi(const QByteArray& bytes)
{
    Converter converter("UTF-32LE", CodePage);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        char32_t code = 0;
        size_t size = sizeof code;
        if (converter.convert(&byte, 1, reinterpret_cast<char*>(&code), size) && size == sizeof code)
            text += QString::fromUcs4(&code, 1);
        else
            text += QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QByteArray toAnsi(const QString& text)
{
    return toCodeSet(text, CodePage);
}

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
