// A burn-in's metrics file at its end: the outcome each way it can end, and
// the sensors' figures only where the system gave them. (The file against
// the real node_exporter, and the run's, are prometheus.py's.)
#include "terminal/prometheus.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace terminal;

namespace {

QStringList sampleLines(const QByteArray& text)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#') && !line.startsWith(QStringLiteral("brontel_info")))
            lines << line;
    return lines;
}

} // namespace

TEST(BurnInMetrics, EachOutcome)
{
    const bench::BurnFault fault{.thread = 2, .threadCount = 4, .value = 1.5, .after = std::chrono::milliseconds(2500)};
    struct Case {
        BurnStop stoppedBy;
        bool faulty;
        const char* outcome; // the one at 1
        int wrongResults;
    };
    const Case cases[] = {
        {BurnStop::Duration, false, "finished", 0},
        {BurnStop::Interrupt, false, "interrupted", 0},
        {BurnStop::Temperature, false, "temperature_limit", 0},
        {BurnStop::Interrupt, true, "wrong_result", 1}, // the fault stops it as a signal would
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath("brontel.prom");
        BurnInMetricsFile file(path, 4, std::nullopt);
        file.second({.second = 1, .busy = 4, .stepsPerSecond = 8e6, .reading = {}, .processor = std::nullopt, .cycle = 0});
        EXPECT_TRUE(sampleLines(testfiles::contents(path)).contains("brontel_burnin_running 1"));
        BurnInFigures end;
        end.elapsedMs = 2500;
        end.processors = 4;
        end.stepsPerSecond = 10e6;
        end.busy = 3.2; // others took the rest: the steps are over the busy processors
        end.stoppedBy = c.stoppedBy;
        if (c.faulty)
            end.fault = fault;
        ASSERT_TRUE(file.finish(end));
        const QStringList lines = sampleLines(testfiles::contents(path));
        EXPECT_EQ(lines.mid(0, 6), (QStringList{"brontel_burnin_running 0", "brontel_burnin_elapsed_seconds 2.5",
                                                "brontel_burnin_processors 4", "brontel_burnin_busy_processors 3.2",
                                                "brontel_burnin_processor_steps_per_second 3125000",
                                                QString("brontel_burnin_wrong_results_total %1").arg(c.wrongResults)}));
        for (const char* outcome : {"finished", "wrong_result", "temperature_limit", "interrupted"})
            EXPECT_TRUE(lines.contains(QString("brontel_burnin_outcome{outcome=\"%1\"} %2")
                                           .arg(outcome)
                                           .arg(qstrcmp(outcome, c.outcome) == 0 ? 1 : 0)))
                << outcome;
        EXPECT_FALSE(lines.join(u'\n').contains("celsius")); // no sensors
    }
}

// Each second the last reading; at the end the hottest seen, and the clock
// of the last second.
TEST(BurnInMetrics, SensorsWhereTheSystemGivesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("brontel.prom");
    BurnInMetricsFile file(path, 2, std::nullopt);
    file.second({.second = 1, .busy = 2, .stepsPerSecond = 4e6, .reading = {.hottestCelsius = 71.5, .meanClockMHz = 3900},
                 .processor = std::nullopt, .cycle = 0});
    const QStringList running = sampleLines(testfiles::contents(path));
    EXPECT_TRUE(running.contains("brontel_burnin_hottest_celsius 71.5"));
    EXPECT_TRUE(running.contains("brontel_burnin_clock_hertz 3.9e+09"));
    BurnInFigures end;
    end.elapsedMs = 1200;
    end.processors = 2;
    end.stepsPerSecond = 4e6;
    end.hottestCelsius = 78.25; // the hottest seen, not the last
    ASSERT_TRUE(file.finish(end));
    const QStringList ended = sampleLines(testfiles::contents(path));
    EXPECT_TRUE(ended.contains("brontel_burnin_hottest_celsius 78.25"));
    EXPECT_TRUE(ended.contains("brontel_burnin_clock_hertz 3.9e+09"));
}

// One processor at a time: the loaded one makes every step, each
// processor's loaded time and own steps per second are counted (its
// seconds' while it runs, the burn-in's own account at the end), and a wrong
// result names its processor and cycle.
TEST(BurnInMetrics, OneProcessorAtATime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("brontel.prom");
    BurnInMetricsFile file(path, 2, 3);
    file.second({.second = 1, .busy = 1, .stepsPerSecond = 5e6, .reading = {}, .processor = 0, .cycle = 1});
    file.second({.second = 2, .busy = 1, .stepsPerSecond = 4e6, .reading = {}, .processor = 1, .cycle = 1});
    file.second({.second = 3, .busy = 1, .stepsPerSecond = 3e6, .reading = {}, .processor = 1, .cycle = 1});
    const QStringList running = sampleLines(testfiles::contents(path));
    for (const char* line : {"brontel_burnin_processor_steps_per_second 3e+06", "brontel_burnin_seconds_each 3",
                             "brontel_burnin_processor_loaded_seconds{processor=\"0\"} 1",
                             "brontel_burnin_processor_loaded_seconds{processor=\"1\"} 2",
                             "brontel_burnin_processor_loaded_steps_per_second{processor=\"0\"} 5e+06",
                             "brontel_burnin_processor_loaded_steps_per_second{processor=\"1\"} 3500000",
                             "brontel_burnin_loaded_processor 1"})
        EXPECT_TRUE(running.contains(line)) << line;

    BurnInFigures end;
    end.elapsedMs = 2400;
    end.processors = 2;
    end.stepsPerSecond = 5e6;
    end.fault = bench::BurnFault{.thread = 2, .threadCount = 2, .value = 1.5,
                                 .after = std::chrono::milliseconds(2400), .processor = 1, .cycle = 1};
    end.each = EachBurn{.processors = {0, 1}, .loadedMs = {1500, 900}, .secondsEach = 3, .onlineProcessors = 2,
                        .steps = {4'500'000, 1'800'000}};
    ASSERT_TRUE(file.finish(end));
    const QStringList ended = sampleLines(testfiles::contents(path));
    for (const char* line : {"brontel_burnin_processor_loaded_seconds{processor=\"0\"} 1.5",
                             "brontel_burnin_processor_loaded_seconds{processor=\"1\"} 0.9",
                             "brontel_burnin_processor_loaded_steps_per_second{processor=\"0\"} 3e+06",
                             "brontel_burnin_processor_loaded_steps_per_second{processor=\"1\"} 2e+06",
                             "brontel_burnin_wrong_result_processor{processor=\"1\",cycle=\"1\"} 1"})
        EXPECT_TRUE(ended.contains(line)) << line;
    EXPECT_FALSE(ended.join(u'\n').contains("brontel_burnin_loaded_processor "));
}
