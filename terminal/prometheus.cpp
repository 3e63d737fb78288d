/*
 * Builds the metrics text of a run or a burn-in and writes it to the file given with --prometheus.
 * Both kinds fill metric families, each a name and a help text with its samples, and pass the list
 * to report::exposition(). A figure that could not be had gets no sample, so that it cannot be
 * read as a measured zero. A run's text is made once from its results. A burn-in's file is
 * rewritten by each call of second() from sums kept between the calls, and finish() must come
 * last, since it replaces those sums with the burn-in's own figures and adds the outcome.
 */
#include "terminal/prometheus.h"

#include "terminal/output.h"
#include "terminal/rounding.h"
#include "bench/statistics.h"
#include "bench/testtable.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/sysinfo.h"
#include "platform/core/version.h"
#include "report/prometheus.h"
#include "platform/core/words.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace terminal {

using report::MetricFamily;
using report::MetricLabel;
using report::MetricSample;

namespace {

using Labels = QList<MetricLabel>;

// The family starts without samples; the callers append them, or leave it empty where there is
// nothing to tell.
MetricFamily gauge(const QString& name, const QString& help)
{
    return {name, help, MetricFamily::Type::Gauge, {}};
}

// Times are measured to the microsecond: finer digits would be noise.
double seconds(double us)
{
    // Rounding comes before the division: done afterwards, to no decimals, it would leave whole
    // seconds only.
    return roundedTo(us, 0) / 1e6;
}

// Keeps the milliseconds as a fraction: 1,700,000,000,250 ms becomes 1,700,000,000.25 s. The count
// is from 1970 in UTC, so the time zone the QDateTime carries does not change it.
double unixSeconds(const QDateTime& time)
{
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000;
}

// The machine, once per file. The mode and a run's threads tell the files of
// one folder apart (a burn-in, a run on one thread, one on all): the collector
// drops a series that two files both give.
MetricFamily info(const Labels& mode)
{
    const platform::SystemInfo& system = platform::systemInfo();
    MetricFamily family = gauge(QStringLiteral("brontel_info"),
                                QStringLiteral("The program and the machine it ran on (physical_cores empty where "
                                               "the system does not tell; threads a run's); always 1."));
    // The facts are text, and a sample's value can only be a number, so they go into labels and
    // the value stays 1. A count of physical cores that is not above 0 means unknown and gives an
    // empty label, which Prometheus treats like a missing one.
    const Labels machine{
        {"version", platform::programVersion()},
        {"workloads_revision", QString::number(bench::WorkloadsRevision)},
        {"processor", system.processor},
        {"logical_processors", QString::number(system.logicalProcessors)},
        {"physical_cores", system.physicalCores > 0 ? QString::number(system.physicalCores) : QString()},
        {"virtual_machine", system.hypervisor ? QStringLiteral("true") : QStringLiteral("false")}};
    family.samples.append({mode + machine, 1});
    return family;
}

// A run's families of each test, labelled with the test and the thread count.
struct TestFamilies {
    MetricFamily score = gauge(QStringLiteral("brontel_test_score"),
                               QStringLiteral("A test's score: 10,000,000 over its mean milliseconds; with threads, "
                                              "the threads' scores added."));
    MetricFamily mean = gauge(QStringLiteral("brontel_test_mean_seconds"),
                              QStringLiteral("A test's mean time of a repetition (with threads, of each round's "
                                             "threads' mean)."));
    MetricFamily repetitions =
        gauge(QStringLiteral("brontel_test_repetitions"), QStringLiteral("How many repetitions of the test ran."));
    MetricFamily interval = gauge(QStringLiteral("brontel_test_interval_seconds"),
                                  QStringLiteral("Half-width of the 95 % confidence interval of the mean time, from "
                                                 "two repetitions on."));
    MetricFamily ownShare =
        gauge(QStringLiteral("brontel_test_own_processor_share"),
              QStringLiteral("The share of a processor each of the run's computing threads had while the test's pass "
                             "ran (pass single_thread or all_threads): below 0.95, other programs or the host took "
                             "some; absent where the machine's counters cannot be read."));
    MetricFamily scaling = gauge(QStringLiteral("brontel_test_scaling"),
                                 QStringLiteral("With threads: the threads' speeds added over the thread count times "
                                                "the single thread's speed (with --per-processor, each processor's "
                                                "own speed), the rounds' median."));

    // A test's pass: its score and its repetitions' mean.
    void add(const Labels& labels, const PassSummary& pass)
    {
        // The estimate's mean and half-width are in microseconds, and seconds() converts both. The
        // score is passed on as the summary gives it, not worked out again from the mean.
        const bench::Estimate& estimate = pass.time;
        score.samples.append({labels, double(pass.score)});
        mean.samples.append({labels, seconds(estimate.mean)});
        repetitions.samples.append({labels, double(estimate.count)});
        // A single repetition shows no spread, so it has no interval. A 0 here would claim a
        // perfectly certain mean.
        if (estimate.count >= 2)
            interval.samples.append({labels, seconds(estimate.halfWidth)});
    }

    // A pass's share of a processor, where the machine was seen.
    void addShare(const Labels& labels, const QString& pass, const std::optional<TestInterference>& seen)
    {
        // The pass label keeps the two shares of one threaded test apart, which otherwise would be
        // the same series given twice.
        if (seen)
            ownShare.samples.append({labels + Labels{{"pass", pass}}, roundedTo(seen->figures.ownProcessorShare, 2)});
    }

    // The families are copied out, so this is to be called after the last add(): samples appended
    // later would not be in the list.
    QList<MetricFamily> all() const { return {score, mean, repetitions, interval, scaling, ownShare}; }
};

// A wrong result outranks whatever stopped the burn-in: one that met a fault is reported as such
// even if stoppedBy names the duration or the temperature.
BurnOutcome outcomeOf(const BurnInFigures& figures)
{
    if (figures.fault)
        return BurnOutcome::WrongResultFound;
    switch (figures.stoppedBy) {
    case BurnStop::Duration:
        return BurnOutcome::Finished;
    case BurnStop::Temperature:
        return BurnOutcome::TemperatureLimit;
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path.
    case BurnStop::Interrupt:
        break;
    }
    return BurnOutcome::Interrupted;
}

// Every outcome with 1 for the one it was: a query or an alert needs no
// value it has never seen.
MetricFamily outcomes(BurnOutcome outcome)
{
    MetricFamily family = gauge(QStringLiteral("brontel_burnin_outcome"),
                                QStringLiteral("How the burn-in ended: 1 for its outcome, 0 for the others; "
                                               "absent while it runs."));
    // These words are label values that queries and alerts match, so changing one breaks them
    // without an error. An outcome added to the enumeration needs a row here too, or its burn-in
    // would end with 0 in every sample.
    const std::pair<BurnOutcome, const char*> names[] = {{BurnOutcome::Finished, "finished"},
                                                         {BurnOutcome::WrongResultFound, "wrong_result"},
                                                         {BurnOutcome::TemperatureLimit, "temperature_limit"},
                                                         {BurnOutcome::Interrupted, "interrupted"}};
    // For a burn-in stopped by the heat, temperature_limit gets 1 and the other three get 0.
    for (const auto& [which, name] : names)
        family.samples.append({{{"outcome", QString::fromLatin1(name)}}, which == outcome ? 1.0 : 0.0});
    return family;
}

} // namespace

QByteArray runMetrics(const Measured& m, const QDateTime& end)
{
    // One set of families gathers the samples of all the tests, because the text format wants a
    // metric's lines together in one group. Writing test by test would scatter them.
    TestFamilies tests;
    const QString threads = QString::number(m.threads);
    for (int t = 1; t <= bench::TestCount; ++t) {
        // An interrupted run still gives the tests it completed; the others have no samples at
        // all.
        if (!m.finished[t])
            continue;
        // The thread count is on every sample of a test, so runs with different counts stay
        // separate series when their files lie in one folder.
        const Labels labels{{"test", QString::number(t)}, {"threads", threads}};
        const TestSummary& summary = m.summary(t);
        tests.add(labels, summary.result());
        if (summary.threaded) // as the JSON gives it
            tests.scaling.samples.append({labels, roundedTo(summary.scaling.median, 3)});
        // The single-threaded pass is reported in either case, the one on all threads only when
        // the test had one.
        tests.addShare(labels, QStringLiteral("single_thread"), m.interference.single[t]);
        if (summary.threaded)
            tests.addShare(labels, QStringLiteral("all_threads"), m.interference.threaded[t]);
    }
    MetricFamily contended = gauge(QStringLiteral("brontel_run_contended"),
                                   QStringLiteral("1 when other programs or the host took processor time from a "
                                                  "test, 0 when none did; absent where the machine's counters "
                                                  "cannot be read."));
    // Three answers are possible: taken, not taken, and not known. The last leaves the family
    // without a sample instead of giving 0, which would say that nothing interfered.
    if (const std::optional<bool> seen = contendedRun(m.interference))
        contended.samples.append({{{"threads", threads}}, *seen ? 1.0 : 0.0});
    MetricFamily total = gauge(QStringLiteral("brontel_total_score"),
                               QStringLiteral("The five tests' scores added; absent unless all five ran."));
    // A sum over fewer tests would look like a slow machine beside complete runs, so a partial run
    // gives no total.
    if (m.result().AllTestsDone)
        total.samples.append({{{"threads", threads}}, double(m.result().TotalScore)});
    MetricFamily ended = gauge(QStringLiteral("brontel_run_end_timestamp_seconds"),
                               QStringLiteral("When the run ended, in seconds since 1970 (Unix time)."));
    ended.samples.append({{{"threads", threads}}, unixSeconds(end)});
    // Some families may arrive here empty, such as the scaling of a run without threads or the
    // intervals of tests that ran once.
    return report::exposition(QList<MetricFamily>{info({{"mode", "run"}, {"threads", threads}})} + tests.all() +
                              QList<MetricFamily>{total, contended, ended});
}

namespace {

// A burn-in one processor at a time: which processors it loaded, for how
// long, the one loaded now, and where a wrong result came from.
QList<MetricFamily> oneAtATime(const BurnInState& state)
{
    // Only for a state with secondsEach set: it is read here without a test, and burnInMetrics()
    // checks it before calling.
    MetricFamily each = gauge(QStringLiteral("brontel_burnin_seconds_each"),
                              QStringLiteral("One processor loaded at a time (--per-processor), each for this turn."));
    each.samples.append({{}, double(*state.secondsEach)});
    MetricFamily loaded = gauge(QStringLiteral("brontel_burnin_processor_loaded_seconds"),
                                QStringLiteral("How long each processor was loaded alone so far."));
    for (const auto& [processor, seconds] : state.loadedSeconds)
        loaded.samples.append({{{"processor", QString::number(processor)}}, seconds});
    MetricFamily speed = gauge(QStringLiteral("brontel_burnin_processor_loaded_steps_per_second"),
                               QStringLiteral("Each processor's own burn-in steps per second while it was loaded "
                                              "alone: its seconds' mean while the burn-in runs, its steps over its "
                                              "loaded time at the end."));
    for (const auto& [processor, steps] : state.loadedStepsPerSecond)
        speed.samples.append({{{"processor", QString::number(processor)}}, roundedTo(steps, 0)});
    QList<MetricFamily> families{each, loaded, speed};
    // Set while the burn-in runs and empty in the state finish() writes, so this metric is gone
    // from the last file: no processor is loaded any more.
    if (state.loadedProcessor) {
        MetricFamily now = gauge(QStringLiteral("brontel_burnin_loaded_processor"),
                                 QStringLiteral("The processor loaded in the last second."));
        now.samples.append({{}, double(*state.loadedProcessor)});
        families << now;
    }
    // Processor and cycle are labels with the value 1, as both only name a place. finish() fills
    // them, and only for a fault that is tied to a processor.
    if (const auto& where = state.wrongProcessorAndCycle) {
        MetricFamily wrong = gauge(QStringLiteral("brontel_burnin_wrong_result_processor"),
                                   QStringLiteral("The processor that gave the wrong result, in which cycle."));
        wrong.samples.append({{{"processor", QString::number(where->first)}, {"cycle", QString::number(where->second)}},
                              1});
        families << wrong;
    }
    return families;
}

} // namespace

QByteArray burnInMetrics(const BurnInState& state)
{
    // There is no separate flag: a state without an outcome is a running one. The caller must
    // therefore set the outcome in the last state, or the file would go on saying that the burn-in
    // runs.
    const bool running = !state.outcome;
    // For a metric that has one value per file and needs no labels.
    const auto single = [](const QString& name, const QString& help, double value) {
        MetricFamily family = gauge(name, help);
        family.samples.append({{}, value});
        return family;
    };
    // These are in every file, from the first second to the end; what depends on sensors, on the
    // mode or on the end is added below. As an example of the steps per busy processor, 30,000
    // steps per second with 7.5 processors busy are 4000.
    QList<MetricFamily> families{
        info({{"mode", "burn_in"}}),
        single(QStringLiteral("brontel_burnin_running"), QStringLiteral("1 while the burn-in runs, 0 once it ended."),
               running ? 1 : 0),
        single(QStringLiteral("brontel_burnin_elapsed_seconds"), QStringLiteral("How long the burn-in has run."),
               state.elapsedSeconds),
        single(QStringLiteral("brontel_burnin_processors"), QStringLiteral("The logical processors it loads."),
               state.processors),
        single(QStringLiteral("brontel_burnin_busy_processors"),
               QStringLiteral("Processors' worth of processor time the burn-in used (its achieved load): the last "
                              "second's while it runs, the whole burn-in's mean at its end."),
               roundedTo(state.busy, 2)),
        single(QStringLiteral("brontel_burnin_processor_steps_per_second"),
               QStringLiteral("Burn-in steps per second of one busy processor (all steps over the busy processors): "
                              "the last second's while it runs, the whole burn-in's mean at its end."),
               roundedTo(stepsPerBusyProcessor(state.stepsPerSecond, state.busy), 0)),
        {QStringLiteral("brontel_burnin_wrong_results_total"),
         QStringLiteral("Wrong results met; the first one ends the burn-in."),
         MetricFamily::Type::Counter,
         {{{}, double(state.wrongResults)}}},
        single(QStringLiteral("brontel_burnin_updated_timestamp_seconds"),
               QStringLiteral("When this file was written, in seconds since 1970 (Unix time): each second while "
                              "the burn-in runs, and at its end."),
               unixSeconds(state.written)),
    };
    // Where the system gives the sensors: a virtual machine mostly does not.
    if (state.hottestCelsius)
        families << single(QStringLiteral("brontel_burnin_hottest_celsius"),
                           QStringLiteral("The hottest processor sensor: the last second's while the burn-in runs, "
                                          "the hottest seen at its end."),
                           *state.hottestCelsius);
    // Prometheus names go by base units, hence hertz: 3500 MHz is written as 3.5e9.
    if (state.clockMHz)
        families << single(QStringLiteral("brontel_burnin_clock_hertz"),
                           QStringLiteral("The logical processors' mean clock in the burn-in's last second."),
                           *state.clockMHz * 1e6);
    if (state.secondsEach)
        families << oneAtATime(state);
    // Added at the end only, so an alert on an outcome cannot match a burn-in still under way.
    if (state.outcome)
        families << outcomes(*state.outcome);
    return report::exposition(families);
}

namespace {

// The error of writing the file, named, or nothing when it was written.
std::optional<QString> writeError(const QString& path, const QByteArray& text)
{
    // Turns a failed write into a text, so that each caller decides whether and how often to say
    // it. Only platform::Error is caught; another exception goes on to the caller.
    try {
        // Everyone may read the file, since the collector that picks it up may run as another
        // user.
        platform::replaceWholeFile(path, text, platform::Readers::Everyone);
    } catch (const platform::Error& e) {
        return QStringLiteral("--prometheus: ") + fileErrorText(path, messageOf(e));
    }
    return std::nullopt;
}

} // namespace

// Writes one finished text and reports a failure at once. True means the file was written, so the
// caller can turn false into its own exit status.
bool writeMetrics(const QString& path, const QByteArray& text)
{
    const std::optional<QString> error = writeError(path, text);
    if (error)
        errorLine(*error);
    return !error;
}

// Nothing is written yet: the file first appears with the first second() or with finish().
// turnSeconds is empty unless the processors are loaded one at a time.
BurnInMetricsFile::BurnInMetricsFile(const QString& file, int processorCount, std::optional<int> turnSeconds)
    : path(file), processors(processorCount), secondsEach(turnSeconds)
{
}

// To be called once for each second of the burn-in, as every call adds one second to the loaded
// processor's account.
void BurnInMetricsFile::second(const BurnSecond& s)
{
    // Kept for finish(), which writes the clock from here and not from the figures it is given.
    lastClockMHz = s.reading.meanClockMHz;
    std::map<int, double> loadedStepsPerSecond;
    if (s.processor) {
        // Two seconds on processor 3 at 1000 and 1200 steps per second leave 2 seconds and 2200
        // steps, a mean of 1100.
        loadedSeconds[*s.processor] += 1;
        loadedSteps[*s.processor] += s.stepsPerSecond;
        // Covers every processor loaded so far, not just the present one, so earlier ones stay in
        // the file. The divisor is at least 1, because an entry is made only by the addition
        // above.
        for (const auto& [processor, seconds] : loadedSeconds)
            loadedStepsPerSecond[processor] = loadedSteps[processor] / seconds;
    }
    // The result is dropped on purpose: a file that cannot be written does not stop the burn-in,
    // and the next second tries again.
    write({.elapsedSeconds = double(s.second),
           .processors = processors,
           .stepsPerSecond = s.stepsPerSecond,
           .busy = s.busy,
           .wrongResults = 0, // the first one ends the burn-in
           .hottestCelsius = s.reading.hottestCelsius,
           .clockMHz = s.reading.meanClockMHz,
           .outcome = std::nullopt,
           .written = QDateTime::currentDateTimeUtc(),
           .secondsEach = secondsEach,
           .loadedSeconds = loadedSeconds,
           .loadedStepsPerSecond = loadedStepsPerSecond,
           .loadedProcessor = s.processor,
           .wrongProcessorAndCycle = std::nullopt},
          true);
}

// Call it after the last second(). A later call there would add whole seconds to the exact times
// set here and mark the burn-in as running again.
bool BurnInMetricsFile::finish(const BurnInFigures& figures)
{
    std::map<int, double> loadedStepsPerSecond;
    if (figures.each) // the burn-in's own account, to the millisecond and the step
        for (std::size_t i = 0; i < figures.each->processors.size(); ++i) {
            // Replaces the count of whole seconds: a processor counted at 2 but loaded for 1500 ms
            // now has 1.5. The position i picks the same processor in the lists of processors and
            // of loaded times.
            loadedSeconds[figures.each->processors[i]] = double(figures.each->loadedMs[i]) / 1000;
            loadedStepsPerSecond[figures.each->processors[i]] = figures.each->stepsPerSecond(i);
        }
    std::optional<std::pair<int, int>> wrongWhere;
    // A fault without a processor still counts as a wrong result below; only the place is left
    // out.
    if (figures.fault && figures.fault->processor)
        wrongWhere = std::pair{*figures.fault->processor, figures.fault->cycle};
    // The speed and load are now those of the whole burn-in, no longer the last second's. False
    // tells the caller that this last file was not written.
    return write({.elapsedSeconds = double(figures.elapsedMs) / 1000,
                  .processors = figures.processors,
                  .stepsPerSecond = figures.stepsPerSecond,
                  .busy = figures.busy,
                  .wrongResults = figures.fault ? 1 : 0,
                  .hottestCelsius = figures.hottestCelsius,
                  .clockMHz = lastClockMHz,
                  .outcome = outcomeOf(figures),
                  .written = QDateTime::currentDateTimeUtc(),
                  .secondsEach = secondsEach,
                  .loadedSeconds = loadedSeconds,
                  .loadedStepsPerSecond = loadedStepsPerSecond,
                  .loadedProcessor = std::nullopt,
                  .wrongProcessorAndCycle = wrongWhere},
                 false);
}

// Said once, when the writes begin to fail, not every second: a folder that
// went away must not bury the burn-in's own lines.
bool BurnInMetricsFile::write(const BurnInState& state, bool running)
{
    const std::optional<QString> error = writeError(path, burnInMetrics(state));
    // The flag is not cleared when a later write succeeds, so one burn-in gives at most one such
    // message. After it, a failure in finish() shows only in the returned value.
    if (error && !warned) {
        if (running && isatty(STDERR_FILENO) == 1)
            toStderr("\n"); // below the progress line, which each second rewrites in place
        // The promise to try again is left out of the last write, which has no next second.
        errorLine(running ? *error + platform::Words::tr(" The burn-in goes on, and tries the file again each second.")
                          : *error);
        warned = true;
    }
    return !error;
}

} // namespace terminal
