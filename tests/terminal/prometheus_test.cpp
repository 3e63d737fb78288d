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
        BurnInMetricsFile file(path, 4);
        file.second({.second = 1, .busy = 4, .stepsPerSecond = 8e6, .reading = {}});
        EXPECT_TRUE(sampleLines(testfiles::contents(path)).contains("brontel_burnin_running 1"));
        BurnInFigures end;
        end.elapsedMs = 2500;
        end.processors = 4;
        end.stepsPerSecond = 10e6;
        end.stoppedBy = c.stoppedBy;
        if (c.faulty)
            end.fault = fault;
        ASSERT_TRUE(file.finish(end));
        const QStringList lines = sampleLines(testfiles::contents(path));
        EXPECT_EQ(lines.mid(0, 5), (QStringList{"brontel_burnin_running 0", "brontel_burnin_elapsed_seconds 2.5",
                                                "brontel_burnin_processors 4",
                                                "brontel_burnin_processor_steps_per_second 2500000",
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
    BurnInMetricsFile file(path, 2);
    file.second({.second = 1, .busy = 2, .stepsPerSecond = 4e6, .reading = {.hottestCelsius = 71.5, .meanClockMHz = 3900}});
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
