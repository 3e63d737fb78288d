#include "terminal/text.h"

#include <gtest/gtest.h>

// /proc/cpuinfo and os-release may hold anything: the lines on standard
// output show their control characters, never send them.
TEST(FactLines, NamesShownSafely)
{
    const platform::SystemInfo system{QStringLiteral("Evil\x1B]0;owned\x07 CPU"), 2, 2, false,
                                      QStringLiteral("Debian\x1B[2J"), QStringLiteral("linux 6.1"),
                                      QStringLiteral("x86_64")};
    const QStringList lines = terminal::factLines(1, system);
    EXPECT_EQ(lines[1], QStringLiteral("processor: Evil\\x1B]0;owned\\x07 CPU"));
    EXPECT_EQ(lines[3], QStringLiteral("system: Debian\\x1B[2J, linux 6.1, x86_64"));
}
