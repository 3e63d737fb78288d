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

// Three slow repetitions out of 30 against a median of 175 ms: named with
// their times, and a test of --repetitions auto that reached its precision
// only without them says so.
TEST(OutlierLines, NameEachOutlierAndTheRobustStop)
{
    terminal::Measured m;
    m.finished[1] = true;
    bench::TestRounds& rounds = m.rounds[1];
    for (const double ms : {172, 173, 174, 240, 175, 176, 177, 178, 175, 176, 174, 177, 173, 175, 176,
                            174, 219, 178, 172, 175, 177, 173, 176, 174, 175, 310, 175, 176, 174, 175})
        rounds.single.push_back({static_cast<std::uint32_t>(ms), static_cast<std::int64_t>(ms * 1000)});
    rounds.stop = bench::Stop::PreciseWithoutOutliers;
    m.summarize();

    EXPECT_EQ(terminal::outlierWarnings(m),
              QStringList{QStringLiteral("warning: test 1: 3 of 30 repetitions are outliers, farther than 3 scaled "
                                         "median absolute deviations (4.4 ms) from the median 175.0 ms: repetition 4 "
                                         "(240.0 ms), repetition 17 (219.0 ms), repetition 26 (310.0 ms)")});
    EXPECT_TRUE(terminal::meanLines(m).join(u'\n').contains(QStringLiteral("(median 175.0 ms), over 30 repetitions")))
        << terminal::meanLines(m).join(u'\n').toStdString();
    bench::RepeatRule rule;
    rule.untilPrecise = true;
    EXPECT_EQ(terminal::limitWarnings(m, rule),
              QStringList{QStringLiteral("test 1 reached the 1 % asked for on its mean without its outliers (with "
                                         "them, ± 5.7 %); its score still takes every repetition")});
}
