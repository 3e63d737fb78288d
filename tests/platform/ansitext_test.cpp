/*
 * Checks the conversion between Unicode text and single-byte text, whose expected bytes are those
 * of Windows-1251, and the conversion to a code set given by name.
 */
#include "platform/core/ansitext.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

TEST(AnsiText, RoundTripsEveryDefinedByte)
{
    QByteArray all;
    // 0x98 has no character in this code page, so it could not come back as itself; the other 255
    // bytes must.
    for (int b = 0; b < 256; ++b)
        if (b != 0x98)
            all += static_cast<char>(b);
    EXPECT_EQ(platform::toAnsi(platform::fromAnsi(all)), all);
}

TEST(AnsiText, CyrillicAndPunctuation)
{
    // These are Cyrillic letters: a Latin E would give 0x45, not 0xC5.
    EXPECT_EQ(platform::toAnsi(QStringLiteral("ЕЕ НТ №")), QByteArray("\xC5\xC5 \xCD\xD2 \xB9"));
    EXPECT_EQ(platform::fromAnsi(QByteArray("\xCF\xE5\xED\xF2\xE8\xF3\xEC")), QStringLiteral("Пентиум"));
}

TEST(AnsiText, UndefinedByteReadsAsReplacementCharacter)
{
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(platform::fromAnsi(QByteArray("a\x98" "b")), QStringLiteral("a\uFFFDb"));
}

TEST(AnsiText, UnmappableCharacterWritesOneQuestionMark)
{
    // The euro sign has a byte here, 0x88. The last unmappable character takes two UTF-16 units
    // but must still give one question mark, so two characters give two marks, not three.
    EXPECT_EQ(platform::toAnsi(QStringLiteral("a€b\u4E2D\U0001F600c")), QByteArray("a\x88" "b??c"));
    EXPECT_TRUE(platform::fitsAnsi(QStringLiteral("Тест 1 - €")));
    EXPECT_FALSE(platform::fitsAnsi(QStringLiteral("日本")));
}

TEST(AnsiText, OtherCodeSets)
{
    EXPECT_EQ(platform::toCodeSet(QStringLiteral("Тест б. €"), "UTF-8"), QStringLiteral("Тест б. €").toUtf8());
    // KOI8-R has no euro sign, so it becomes a question mark here, although the ANSI conversion
    // keeps it.
    EXPECT_EQ(platform::toCodeSet(QStringLiteral("Тест €"), "KOI8-R"), QByteArray("\xF4\xC5\xD3\xD4 ?"));
}

// The one failure the logic may meet here reaches the user as a message.
TEST(AnsiText, AnUnknownCodeSetRaisesTheProgramsError)
{
    EXPECT_THROW(platform::toCodeSet(QStringLiteral("a"), "NO-SUCH-CODE-SET"), platform::Error);
}
