#include "platform/core/textfile.h"

#include <gtest/gtest.h>

// What the program writes: Windows-1251, a CR LF after every line, and
// reading it back gives the same lines.
TEST(TextFile, WritesEveryLineWithCrLfAndReadsItBack)
{
    const struct {
        const char* what;
        QStringList lines;
        QByteArray bytes;
    } cases[] = {
        {"no lines", {}, ""},
        {"one empty line", {""}, "\r\n"},
        {"Cyrillic", {"Тест 1", "б."}, "\xD2\xE5\xF1\xF2 1\r\n\xE1.\r\n"},
        {"empty lines around", {"", "a", ""}, "\r\na\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::textFileBytes(c.lines), c.bytes) << c.what;
        EXPECT_EQ(platform::textFileLines(c.bytes), c.lines) << c.what;
    }
}

// A character the code page lacks is written as "?", one per character,
// and reads back as "?".
TEST(TextFile, CharacterOutsideTheCodePageIsAQuestionMark)
{
    const QByteArray bytes = platform::textFileBytes({QStringLiteral("a日\U0001F600b")});
    EXPECT_EQ(bytes, QByteArray("a??b\r\n"));
    EXPECT_EQ(platform::textFileLines(bytes), QStringList{"a??b"});
}

TEST(TextFile, SplitsOnEveryKindOfLineEnd)
{
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\n\r\r\n\n", {"", "", "", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}
