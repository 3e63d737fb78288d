// Each test's summary is worked out once, where the run ends, and every
// writer prints that record: a figure changed in the record shows in the
// text, the JSON, the CSV and the metrics alike.
#include "terminal/exports.h"
#include "terminal/json.h"
#include "terminal/prometheus.h"
#include "terminal/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace terminal;

namespace {

// Test 3 on two threads, three rounds.
Measured measured()
{
    Measured m;
    m.threads = 2;
    m.finished[3] = true;
    bench::TestRounds& rounds = m.rounds[3];
    // Each time is given in ms and again in µs, and the two must agree, as the checks expect
    // figures in both units.
    rounds.single = {{100, 100'000}, {102, 102'000}, {98, 98'000}};
    // One row per thread, one column per round. The means over both threads are (110 + 120) / 2 =
    // 115, then 117 and 113 ms; the threaded mean, median and fastest round come from these.
    rounds.threads = {{{110, 110'000}, {112, 112'000}, {108, 108'000}},
                      {{120, 120'000}, {122, 122'000}, {118, 118'000}}};
    // The scores are set by hand, not worked out from the times, and differ so that a test can
    // tell which pass's score was taken.
    m.single.TestScore[3] = 100'000;
    m.threaded.TestScore[3] = 175'000;
    return m;
}

} // namespace

TEST(Summary, OneRecordPerTestAndPass)
{
    Measured m = measured();
    m.summarize();
    // Stops the test here if test 3 has no record, before summary(3) is read. Test 1 was never
    // marked finished and must have none.
    ASSERT_TRUE(m.summaries[3]);
    EXPECT_FALSE(m.summaries[1]);
    const TestSummary& s = m.summary(3);
    EXPECT_EQ(s.rounds, 3);
    EXPECT_DOUBLE_EQ(s.single.time.mean, 100'000);
    EXPECT_DOUBLE_EQ(s.single.ms.max, 102);
    ASSERT_TRUE(s.threaded);
    EXPECT_DOUBLE_EQ(s.threaded->time.mean, 115'000); // each round's threads' mean
    EXPECT_DOUBLE_EQ(s.threaded->ms.min, 108);        // every thread's times
    EXPECT_DOUBLE_EQ(s.threaded->ms.max, 122);
    // The fastest round by its threads' mean, (108 + 118) / 2 = 113 ms, not the fastest single
    // time of 108 ms.
    EXPECT_DOUBLE_EQ(s.threaded->fastestUs, 113'000);
    EXPECT_DOUBLE_EQ(s.threaded->outliers.median, 115'000); // of the same times as the mean
    EXPECT_TRUE(s.threaded->outliers.indices.empty());
    // With a threaded pass the result carries that pass's score, not the single-thread 100000.
    EXPECT_EQ(s.result().score, 175'000);
    EXPECT_GT(s.scaling.median, 0);
}

TEST(Summary, EveryWriterPrintsTheRecord)
{
    Measured m = measured();
    m.summarize();
    // A reference into m, so the edits below reach the writers. The new values differ from what
    // the rounds give (a mean of 115 ms, no outliers), so a writer that worked them out again
    // would fail.
    TestSummary& s = *m.summaries[3];
    s.threaded->time.mean = 123'456; // µs
    s.threaded->time.halfWidth = 2'000;
    s.threaded->outliers.median = 120'000;
    s.threaded->outliers.indices = {1};
    s.threaded->outliers.warmup = 1;
    s.scaling = {1.5, 1.7, 1.9};

    const QString text = (meanLines(m) + scalingLines(m)).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("123.5 ms, 95 % CI ± 1.6 % (median 120.0 ms) on 2 threads"))) << text.toStdString();
    // The round means lie 0, 2 and 2 ms from their own median, so the limit is 9 * 1.4826 * 2 =
    // 26.7 ms, wider than 2 %; the changed median does not alter it. Index 1 counts from 0, hence
    // repetition 2, whose 117.0 ms is the mean of 112 and 122.
    EXPECT_TRUE(outlierWarnings(m).join(u'\n').contains(QStringLiteral(
        "test 3 on 2 threads: 1 of 3 repetitions are outliers, farther than 9 scaled median absolute deviations and 2 "
        "% (26.7 ms) from the median 120.0 ms: repetition 2 (117.0 ms)")))
        << outlierWarnings(m).join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("scaling 1.70 (1.50 to 1.90 over 3 rounds)"))) << text.toStdString();

    // Test 3 alone is finished, so it is element 0 here and row 0 of the exported table below.
    const QJsonObject test =
        QJsonDocument::fromJson(runJson(m, bench::RunRequest{}, bench::RepeatRule{}, QDateTime::currentDateTime()))
            .object()[QStringLiteral("tests")]
            .toArray()[0]
            .toObject();
    EXPECT_DOUBLE_EQ(test[QStringLiteral("meanMs")].toDouble(), 123.456);
    EXPECT_DOUBLE_EQ(test[QStringLiteral("intervalMs")].toDouble(), 2);
    EXPECT_DOUBLE_EQ(test[QStringLiteral("scaling")].toDouble(), 1.7);
    const QJsonObject outliers = test[QStringLiteral("outliers")].toObject();
    EXPECT_DOUBLE_EQ(outliers[QStringLiteral("medianMs")].toDouble(), 120);
    EXPECT_EQ(outliers[QStringLiteral("repetitions")].toArray(), QJsonArray{2});
    EXPECT_EQ(outliers[QStringLiteral("warmupRepetitions")].toInt(), 1);

    const QStringList row = runExports(m).table.rows.at(0);
    EXPECT_TRUE(row.contains(QStringLiteral("123.456"))) << row.join(u',').toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("1.700"))) << row.join(u',').toStdString();

    // The metrics are in seconds: 123456 µs becomes 0.123456.
    const QByteArray metrics = runMetrics(m, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(metrics.contains("brontel_test_mean_seconds{test=\"3\",threads=\"2\"} 0.123456")) << metrics.data();
    EXPECT_TRUE(metrics.contains("brontel_test_scaling{test=\"3\",threads=\"2\"} 1.7")) << metrics.data();
}

// What else ran reaches every writer: each pass's share of a processor in
// the CSV (the row's pass) and the metrics, and whether the run was
// contended in the JSON and the metrics; where the machine cannot be seen,
// none of them says anything.
TEST(Summary, InterferenceInEveryWriter)
{
    Measured m = measured();
    m.summarize();
    m.interference.machineSeen = true;
    m.interference.threads = 2;
    // In order: the run's own share of a processor, the processors others used, and the host's
    // steal. The two passes get different shares so that a mix-up shows.
    m.interference.single[3] = TestInterference{{0.99, 0.02, 0.0}, std::nullopt};
    m.interference.threaded[3] = TestInterference{{0.48, 0.6, 0.0}, std::nullopt};

    const report::Table table = runExports(m).table;
    const QStringList row = table.rows.at(0);
    // The row stands for the threaded pass, hence 0.48 and not 0.99. Columns are found by heading,
    // and a renamed one would make indexOf return -1, which at() does not accept.
    EXPECT_EQ(row.at(table.header.indexOf(QStringLiteral("own processor share"))), QStringLiteral("0.48"));
    EXPECT_EQ(row.at(table.header.indexOf(QStringLiteral("others processors"))), QStringLiteral("0.60"));

    const QByteArray metrics = runMetrics(m, QDateTime::currentDateTimeUtc());
    for (const char* sample : {"brontel_test_own_processor_share{test=\"3\",threads=\"2\",pass=\"single_thread\"} 0.99",
                               "brontel_test_own_processor_share{test=\"3\",threads=\"2\",pass=\"all_threads\"} 0.48",
                               "brontel_run_contended{threads=\"2\"} 1"})
        EXPECT_TRUE(metrics.contains(sample)) << sample << "\n" << metrics.data();

    const auto contended = [](const Measured& run) {
        return QJsonDocument::fromJson(runJson(run, bench::RunRequest{}, bench::RepeatRule{},
                                               QDateTime::currentDateTime()))
            .object()
            .value(QStringLiteral("contended"));
    };
    EXPECT_EQ(contended(m), QJsonValue(true));
    // Changing the threaded pass alone turns the answer to false, so the single pass's 0.99 and
    // 0.02 do not count as contended.
    m.interference.threaded[3]->figures = {0.97, 0.05, 0.0};
    EXPECT_EQ(contended(m), QJsonValue(false));

    m.interference = {};
    // Undefined means the key is absent from the object, which a reader can tell from false.
    EXPECT_EQ(contended(m), QJsonValue(QJsonValue::Undefined));
    EXPECT_FALSE(runMetrics(m, QDateTime::currentDateTimeUtc()).contains("brontel_run_contended"));
    const QStringList unseen = runExports(m).table.rows.at(0);
    // These two columns are read by position, so they must stay last in the row: a column added
    // after them breaks this check.
    EXPECT_EQ(unseen.mid(unseen.size() - 2), (QStringList{QString(), QString()}));
}
