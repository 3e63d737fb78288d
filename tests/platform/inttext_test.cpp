/*
 * Checks both directions of the integer and text conversion: textToInt with accepted and refused
 * spellings, then intToText with plain decimal output. A refusal counts only if it throws
 * platform::Error quoting the input unchanged.
 */
#include "platform/core/errors.h"
#include "platform/core/inttext.h"

#include <gtest/gtest.h>

namespace {

TEST(TextToInt, AcceptsTheIntegerForms)
{
    // Hexadecimal after "$", "x" or "0x" may fill all 32 bits, so "$FFFFFFFF" wraps to -1.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},           {"1234", 1234},          {" 1234", 1234},         {"  +7", 7},
        {"-15", -15},       {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"$1F", 31},
        {"0x10", 16},       {"x10", 16},             {"$FFFFFFFF", -1},       {"-$10", -16},
        {"x1a", 26},        {"$ff", 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::textToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(TextToInt, RefusesEverythingElseWithTheLibraryMessage)
{
    // Spaces may lead but not trail. "2147483648" is one past the decimal maximum, and
    // "$100000000" needs 33 bits.
    for (const char* text : {"", "   ", "1234 ", "12a", "2147483648", "-2147483649", "+", "--1", "$", "1.5", "$100000000"}) {
        try {
            platform::textToInt(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text)));
        }
    }
}

TEST(IntToText, PlainDigitsWithoutGrouping)
{
    EXPECT_EQ(platform::intToText(1500), QStringLiteral("1500"));
    EXPECT_EQ(platform::intToText(-42), QStringLiteral("-42"));
    EXPECT_EQ(platform::intToText(INT32_MIN), QStringLiteral("-2147483648"));
}

} // namespace
