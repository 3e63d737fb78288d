/*
 * Turns a run's Measured or a burn-in's BurnInFigures into the bytes of one indented JSON object.
 * For a run, each finished test becomes an object built from its summary and its raw rounds, is
 * passed through withProcessors and withInterference, and lands in an array beside the settings
 * and the system's facts. The summaries must have been filled by Measured::summarize() first, as
 * they are read here without a check. A figure that may be missing is left out as a key, not
 * written as null or 0, so a reader has to test for the key.
 */
#include "terminal/json.h"

#include "bench/spread.h"
#include "bench/statistics.h"
#include "bench/testtable.h"
#include "terminal/interference.h"
#include "terminal/resultschema.h"
#include "terminal/perprocessor.h"
#include "platform/core/sysinfo.h"
#include "platform/core/version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace terminal {

namespace {

// Rounds to one decimal, so 12.34 is written as 12.3.
double oneDecimal(double value)
{
    return roundedTo(value, 1);
}

// A pass's spread, and its mean time with how sure it is.
void addPass(QJsonObject& object, const PassSummary& pass)
{
    // These four describe whole milliseconds; the mean further down comes from the microseconds,
    // so it can differ slightly from what these figures suggest.
    object.insert(key::MinMs, pass.ms.min);
    object.insert(key::MedianMs, pass.ms.median);
    object.insert(key::MaxMs, pass.ms.max);
    object.insert(key::SpreadPercent, oneDecimal(pass.ms.percent()));
    const bench::Estimate& time = pass.time;
    object.insert(key::PassRepetitions, time.count);
    // The estimate is in microseconds. Three decimals of a millisecond keep whole microseconds:
    // 1234567.8 becomes 1234.568.
    object.insert(key::MeanMs, roundedTo(time.mean / 1000, 3));
    // Below this count the key is missing altogether. From it on the object is written even when
    // its list is empty, so "none found" and "not judged" stay apart.
    if (time.count >= bench::RepeatRule::MinRepetitions) {
        QJsonArray repetitions;
        // The indices count from 0 and the output from 1: index 0 is printed as repetition 1.
        for (const int r : pass.outliers.indices)
            repetitions.append(r + 1);
        object.insert(key::Outliers, QJsonObject{{key::OutlierMedianMs, roundedTo(pass.outliers.median / 1000, 3)},
                                                 {key::OutlierLimitMs, roundedTo(pass.outliers.limit() / 1000, 3)},
                                                 {key::OutlierRepetitions, repetitions},
                                                 {key::OutlierWarmup, pass.outliers.warmup}});
    }
    // One repetition has no deviation and so no interval. A key added below this return is missing
    // for such a pass.
    if (time.count < 2)
        return;
    object.insert(key::SdMs, roundedTo(time.sd / 1000, 3));
    object.insert(key::IntervalMs, roundedTo(time.halfWidth / 1000, 3));
    object.insert(key::IntervalPercent, roundedTo(time.percent(), 2));
}

// The test must be finished, since summary() dereferences its optional. The top level holds the
// pass that gives the test's score: the single-thread one, or with threads the threaded one, the
// single-thread figures then moving into an object of their own.
QJsonObject jsonTest(const Measured& m, int t, const bench::RepeatRule& rule)
{
    const bench::TestRounds& rounds = m.rounds[t];
    const TestSummary& summary = m.summary(t);
    QJsonObject single{{key::Test, t},
                       {key::AverageMs, summary.single.averageMs},
                       {key::Score, summary.single.score},
                       {key::RepetitionsMs, jsonArray(rounds.singleMs())},
                       {key::RepetitionsUs, jsonArray(rounds.singleUs())}};
    addPass(single, summary.single);
    // A copy, so taking the test's number out of single below does not touch it. With threads it
    // is replaced as a whole.
    QJsonObject test = single;
    if (summary.threaded) {
        single.remove(key::Test);
        QJsonArray threadsMs;
        for (const auto& own : rounds.threadMs())
            threadsMs.append(jsonArray(own));
        QJsonArray threadsUs;
        for (const auto& own : rounds.threadUs())
            threadsUs.append(jsonArray(own));
        // The average and the score keep the keys they have without threads, so a reader finds the
        // test's result in the same place either way.
        test = QJsonObject{{key::Test, t},
                           {key::AverageMs, summary.threaded->averageMs},
                           {key::Score, summary.threaded->score},
                           {key::ThreadRepetitionsMs, threadsMs},
                           {key::ThreadRepetitionsUs, threadsUs},
                           {key::SingleThread, single},
                           {key::Scaling, roundedTo(summary.scaling.median, 3)},
                           {key::ScalingMin, roundedTo(summary.scaling.min, 3)},
                           {key::ScalingMax, roundedTo(summary.scaling.max, 3)},
                           {key::ScalingRounds, summary.rounds}};
        addPass(test, *summary.threaded); // each round's threads' mean
    }
    // With a fixed count the key is missing; with auto, a stop for another reason than precision
    // gives false.
    if (rule.untilPrecise) // every interval printed within the precision
        test.insert(key::ReachedPrecision, rounds.stop == bench::Stop::Precise);
    return test;
}

QJsonObject jsonSystem(const platform::SystemInfo& system)
{
    QJsonObject object{{key::Processor, system.processor},
                       {key::LogicalProcessors, system.logicalProcessors},
                       {key::Hypervisor, system.hypervisor},
                       {key::Os, system.os},
                       {key::Kernel, system.kernel},
                       {key::Architecture, system.architecture}};
    // A count of 0 or less leaves the key out rather than stating a machine without cores.
    if (system.physicalCores > 0)
        object.insert(key::PhysicalCores, system.physicalCores);
    return object;
}

QString stopName(const BurnInFigures& figures)
{
    // A wrong result outranks whatever stoppedBy holds.
    if (figures.fault)
        return QStringLiteral("wrongResult");
    switch (figures.stoppedBy) {
    case BurnStop::Duration:
        return QStringLiteral("duration");
    case BurnStop::Temperature:
        return QStringLiteral("temperature");
    case BurnStop::Interrupt:
        break;
    }
    return QStringLiteral("interrupt");
}

} // namespace

QByteArray runJson(const Measured& m, const bench::RunRequest& request, const bench::RepeatRule& rule,
                   const QDateTime& time)
{
    QJsonArray tests;
    // Tests are numbered from 1, so slot 0 of the arrays stays unused. The check of finished also
    // keeps jsonTest from reading an empty summary.
    for (int t = 1; t <= bench::TestCount; ++t)
        if (m.finished[t])
            tests.append(withInterference(withProcessors(jsonTest(m, t, rule), m, t), m.interference, t));
    const QJsonObject program{{key::Name, ResultProgram}, {key::Version, platform::programVersion()}};
    QJsonObject object{{key::Program, program},
                       {key::Format, ResultFormat}, // what --compare reads back
                       {key::WorkloadsRevision, bench::WorkloadsRevision},
                       {key::System, jsonSystem(platform::systemInfo())},
                       {key::Threads, m.threads},
                       {key::Tests, tests},
                       {key::Repetitions, request.repetitions},
                       {key::Warmup, rule.warmups},
                       {key::Time, time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)},
                       {key::Cancelled, m.cancelled}};
    // insert() replaces the number set above with the text "auto", so a reader of this key must
    // take both types.
    if (rule.untilPrecise) {
        object.insert(key::Repetitions, "auto");
        object.insert(key::PrecisionPercent, rule.precisionPercent);
        object.insert(key::MaxRepetitions, rule.maxRepetitions);
        object.insert(key::MaxSeconds, rule.maxSeconds);
    }
    if (!m.processors.empty())
        object.insert(key::PerProcessor, processorsJson(m));
    if (m.lostProcessor) // the run stopped there: "cancelled" is true
        object.insert(key::ProcessorLost, *m.lostProcessor);
    // The condition asks whether there is an answer, not what it is: false is written too, and the
    // key is missing when nothing is known.
    if (const std::optional<bool> contended = contendedRun(m.interference))
        object.insert(key::Contended, *contended);
    // A cancelled run gets no total, even where AllTestsDone is set.
    if (m.result().AllTestsDone && !m.cancelled)
        object.insert(key::Total, m.result().TotalScore);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray burnInJson(const BurnInFigures& figures)
{
    const auto& fault = figures.fault;
    // The cast comes before the division to keep the fraction: 61,240 ms gives 61.2, where whole
    // numbers would give 61.
    QJsonObject object{{"durationSeconds", oneDecimal(static_cast<double>(figures.elapsedMs) / 1000)},
                       {"processors", figures.processors},
                       {"stepsPerSecond", roundedTo(figures.stepsPerSecond, 0)},
                       {"busyProcessors", roundedTo(figures.busy, 2)},
                       {"stepsPerSecondPerBusyProcessor", roundedTo(figures.stepsPerBusyProcessor(), 0)},
                       {"result", fault ? "wrongResult" : "noWrongResult"},
                       {"stoppedBy", stopName(figures)}};
    if (fault) {
        QJsonObject wrong{{"thread", fault->thread},
                          {"threads", fault->threadCount},
                          {"value", fault->value},
                          {"afterMs", static_cast<qint64>(fault->after.count())}};
        // The cycle is written together with the processor, since both belong to a burn-in that
        // loads processors in turn.
        if (fault->processor) {
            wrong.insert("processor", *fault->processor);
            wrong.insert("cycle", fault->cycle);
        }
        object.insert("wrongResult", wrong);
    }
    if (figures.each)
        object.insert("perProcessor", eachBurnJson(*figures.each));
    if (figures.maxCelsius)
        object.insert("maxTempCelsius", *figures.maxCelsius);
    if (figures.hottestCelsius)
        object.insert("hottestCelsius", oneDecimal(*figures.hottestCelsius));
    // One check covers both clocks, so whoever fills the figures has to set the highest wherever
    // the lowest is set.
    if (figures.lowestClockMHz) {
        object.insert("lowestClockMHz", roundedTo(*figures.lowestClockMHz, 0));
        object.insert("highestClockMHz", roundedTo(*figures.highestClockMHz, 0));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace terminal
