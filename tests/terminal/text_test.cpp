#include "terminal/text.h"
#include "terminal/output.h"

#include <gtest/gtest.h>

#include <cmath>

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

// A name that reorders what follows it on the screen would show a file or a
// processor as another: each direction control is escaped as the control
// characters are, the letters of right-to-left scripts are not.
TEST(ShownSafely, ControlCharactersAndDirectionControls)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("a\tb\r\n\x7F\u0085"), QStringLiteral("a\\x09b\\x0D\\x0A\\x7F\\x85")},
        {QStringLiteral("report\u202Etxt.exe"), QStringLiteral("report\\u202Etxt.exe")},
        {QStringLiteral("\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061C"),
         QStringLiteral("\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069\\u200E\\u200F\\u061C")},
        {QStringLiteral("שלום مرحبا тест 𝄞"), QStringLiteral("שלום مرحبا тест 𝄞")},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(terminal::shownSafely(text), shown) << text.toStdString();
}

namespace {

using terminal::Measured;
using terminal::TestInterference;

// Test 1's three rounds of 100, 100 and 120 ms, and on processors 0 and 1
// where asked: 100 ms each on 0, and 100, 100, 130 ms on 1.
Measured unsteady(bool perProcessor)
{
    Measured m;
    m.finished[1] = true;
    bench::TestRounds& rounds = m.rounds[1];
    rounds.single = {{100, 100'000}, {100, 100'000}, {120, 120'000}};
    if (perProcessor) {
        m.processors = {0, 1};
        rounds.processors = {{{100, 100'000}, {100, 100'000}, {100, 100'000}},
                             {{100, 100'000}, {100, 100'000}, {130, 130'000}}};
    }
    m.interference.machineSeen = true;
    m.summarize();
    return m;
}

platform::Interference figures(double share, double others, std::optional<double> steal = 0.0)
{
    return {share, others, steal};
}

platform::SystemInfo machine(bool virtualMachine)
{
    platform::SystemInfo system{};
    system.hypervisor = virtualMachine;
    return system;
}

} // namespace

// A test whose repetitions varied names the machine as busy only where the
// figures show others' use or the host's steal, the run as held back where
// it lacked time nobody else took; otherwise it says nothing else
// measurable ran, and on a virtual machine that the host's other
// guests cannot be seen.
TEST(SpreadWarnings, FollowTheMeasurements)
{
    const QString varied = QStringLiteral("warning: test 1 varied by 20.0 % between repetitions (100 to 120 ms)");
    struct Case {
        const char* name;
        std::optional<platform::Interference> figures; // none: the machine cannot be seen
        bool virtualMachine;
        QString line;
    };
    const Case cases[] = {
        {"MachineNotSeen", std::nullopt, false, varied + QStringLiteral(": its score is not steady")},
        // The newcomer's quiet run: its own share whole, nothing else used.
        {"Quiet", figures(1.0, 0.01), false,
         varied + QStringLiteral(" while nothing else measurable ran: its score is not steady")},
        {"QuietVirtualMachine", figures(1.0, 0.01), true,
         varied + QStringLiteral(" while nothing else measurable ran: its score is not steady; the host's other "
                                 "guests cannot be seen from inside this virtual machine")},
        // A share short of a processor, but nobody else seen using it: the
        // run was held back (under cpulimit, say), which the line says.
        {"ShareShortWithNothingElseSeen", figures(0.8, 0.05), false,
         varied + QStringLiteral(": its score is not steady, the run was held back to 80 % of a processor")},
        {"OthersBusy", figures(0.58, 0.72), true,
         varied + QStringLiteral(": its score is not steady, the machine was busy: other programs used 0.7 "
                                 "processors")},
        {"HostSteals", figures(0.7, 0.0, 0.3), true,
         varied + QStringLiteral(": its score is not steady, the machine was busy: other programs used 0.0 "
                                 "processors and the host took 0.3 (steal)")},
    };
    for (const Case& c : cases) {
        Measured m = unsteady(false);
        m.interference.machineSeen = c.figures.has_value();
        if (c.figures)
            m.interference.single[1] = TestInterference{*c.figures, std::nullopt};
        EXPECT_EQ(terminal::spreadWarnings(m, machine(c.virtualMachine)), QStringList{c.line}) << c.name;
    }
}

// --per-processor: each processor's repetitions are warned of as a pass's
// are, judged by the figures of that processor's turns.
TEST(SpreadWarnings, EachProcessor)
{
    Measured m = unsteady(true);
    m.interference.single[1] = TestInterference{figures(0.99, 0.2), std::nullopt};
    m.interference.processors[1] = {{0, figures(1.0, 0.0)}, {1, figures(0.99, 0.02)}};
    EXPECT_EQ(terminal::spreadWarnings(m, machine(false)),
              (QStringList{"warning: test 1 varied by 20.0 % between repetitions (100 to 120 ms): its score is not "
                           "steady, the machine was busy: other programs used 0.2 processors",
                           "warning: test 1 on processor 1 varied by 30.0 % between repetitions (100 to 130 ms) "
                           "while nothing else measurable ran: its score is not steady"}));
}

// Three slow repetitions out of 30 against a median of 175 ms: named with
// their times; a slow start is a warm-up, and jitter within 2 % of the median
// is nothing.
TEST(OutlierLines, NameEachOutlierAndAWarmUp)
{
    const struct {
        const char* what;
        std::vector<double> ms;
        QString meanEnd;
        QStringList lines;
    } cases[] = {
        {"outliers",
         {172, 173, 174, 240, 175, 176, 177, 178, 175, 176, 174, 177, 173, 175, 176,
          174, 219, 178, 172, 175, 177, 173, 176, 174, 175, 310, 175, 176, 174, 175},
         QStringLiteral("(median 175.0 ms), over 30 repetitions"),
         {QStringLiteral("warning: test 1: 3 of 30 repetitions are outliers, farther than 5 scaled median absolute "
                         "deviations and 2 % (7.4 ms) from the median 175.0 ms: repetition 4 (240.0 ms), repetition "
                         "17 (219.0 ms), repetition 26 (310.0 ms)")}},
        {"a warm-up, then one within 1 % of the median",
         {240.7, 201.6, 202.0, 200.5, 199.8, 200.2, 201.0, 199.5, 200.0, 200.3},
         QStringLiteral("(median 200.4 ms), over 10 repetitions"),
         {QStringLiteral("warning: test 1: the first repetitions were slower than the median 200.4 ms, a warm-up "
                         "rather than outliers: repetition 1 (240.7 ms); --warmup 1 runs that many untimed first")}},
    };
    for (const auto& c : cases) {
        terminal::Measured m;
        m.finished[1] = true;
        for (const double ms : c.ms)
            m.rounds[1].single.push_back({static_cast<std::uint32_t>(ms), std::llround(ms * 1000)});
        m.summarize();
        EXPECT_EQ(terminal::outlierWarnings(m), c.lines) << c.what;
        EXPECT_TRUE(terminal::meanLines(m).join(u'\n').contains(c.meanEnd)) << c.what;
    }
}
