#include "terminal/json.h"

#include "bench/spread.h"
#include "bench/statistics.h"
#include "bench/testtable.h"
#include "terminal/interference.h"
#include "terminal/resultfile.h"
#include "terminal/perprocessor.h"
#include "platform/core/sysinfo.h"
#include "platform/core/version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace terminal {

namespace {

double oneDecimal(double value)
{
    return jsonDecimals(value, 1);
}

// The mean time of a pass's repetitions and how sure it is, from their
// microseconds.
void addEstimate(QJsonObject& object, const std::vector<double>& us)
{
    const bench::Estimate estimate = bench::estimateOf(us);
    object.insert("repetitions", estimate.count);
    object.insert("meanMs", jsonDecimals(estimate.mean / 1000, 3));
    if (estimate.count < 2)
        return;
    object.insert("sdMs", jsonDecimals(estimate.sd / 1000, 3));
    object.insert("intervalMs", jsonDecimals(estimate.halfWidth / 1000, 3));
    object.insert("intervalPercent", jsonDecimals(estimate.percent(), 2));
}

void addSpread(QJsonObject& object, const std::vector<std::uint32_t>& ms)
{
    const bench::Spread spread = bench::spreadOf(ms);
    object.insert("minMs", spread.min);
    object.insert("medianMs", spread.median);
    object.insert("maxMs", spread.max);
    object.insert("spreadPercent", oneDecimal(spread.percent()));
}

QJsonObject jsonTest(const Measured& m, int t, const bench::RepeatRule& rule)
{
    const bench::TestRounds& rounds = m.rounds[t];
    QJsonObject single{{"test", t},
                       {"averageMs", m.single.TestTimeMs[t]},
                       {"score", m.single.TestScore[t]},
                       {"repetitionsMs", jsonArray(rounds.singleMs())},
                       {"repetitionsUs", jsonArray(rounds.singleUs())}};
    addSpread(single, rounds.singleMs());
    addEstimate(single, rounds.singleUs());
    QJsonObject test = single;
    if (m.threads > 1) {
        single.remove("test");
        QJsonArray threadsMs;
        for (const auto& own : rounds.threadMs())
            threadsMs.append(jsonArray(own));
        QJsonArray threadsUs;
        for (const auto& own : rounds.threadUs())
            threadsUs.append(jsonArray(own));
        const bench::Spread scaling = m.scaling(t);
        test = QJsonObject{{"test", t},
                           {"averageMs", m.threaded.TestTimeMs[t]},
                           {"score", m.threaded.TestScore[t]},
                           {"threadRepetitionsMs", threadsMs},
                           {"threadRepetitionsUs", threadsUs},
                           {"singleThread", single},
                           {"scaling", jsonDecimals(scaling.median, 3)},
                           {"scalingMin", jsonDecimals(scaling.min, 3)},
                           {"scalingMax", jsonDecimals(scaling.max, 3)},
                           {"scalingRounds", rounds.count()}};
        addSpread(test, bench::allThreads(rounds.threadMs()));
        addEstimate(test, rounds.threadedUs()); // each round's threads' mean
    }
    if (rule.untilPrecise)
        test.insert("reachedPrecision", rounds.stop == bench::Stop::Precise);
    return test;
}

QJsonObject jsonSystem(const platform::SystemInfo& system)
{
    QJsonObject object{{"processor", system.processor},
                       {"logicalProcessors", system.logicalProcessors},
                       {"hypervisor", system.hypervisor},
                       {"os", system.os},
                       {"kernel", system.kernel},
                       {"architecture", system.architecture}};
    if (system.physicalCores > 0)
        object.insert("physicalCores", system.physicalCores);
    return object;
}

QString stopName(const BurnInFigures& figures)
{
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

double jsonDecimals(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

QByteArray runJson(const Measured& m, const bench::RunRequest& request, const bench::RepeatRule& rule,
                   const QDateTime& time)
{
    QJsonArray tests;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (m.finished[t])
            tests.append(withInterference(withProcessors(jsonTest(m, t, rule), m, t), m.interference, t));
    QJsonObject object{{"program", QJsonObject{{"name", "Brontel"}, {"version", platform::programVersion()}}},
                       {"format", ResultFormat}, // what --compare reads back
                       {"workloadsRevision", bench::WorkloadsRevision},
                       {"system", jsonSystem(platform::systemInfo())},
                       {"threads", m.threads},
                       {"tests", tests},
                       {"repetitions", request.repetitions},
                       {"time", time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)},
                       {"cancelled", m.cancelled}};
    if (rule.untilPrecise) {
        object.insert("repetitions", "auto");
        object.insert("precisionPercent", rule.precisionPercent);
        object.insert("maxRepetitions", rule.maxRepetitions);
        object.insert("maxSeconds", rule.maxSeconds);
    }
    if (!m.processors.empty())
        object.insert("perProcessor", processorsJson(m));
    if (m.lostProcessor) // the run stopped there: "cancelled" is true
        object.insert("processorLost", *m.lostProcessor);
    if (m.result().AllTestsDone && !m.cancelled)
        object.insert("total", m.result().TotalScore);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray burnInJson(const BurnInFigures& figures)
{
    const auto& fault = figures.fault;
    QJsonObject object{{"durationSeconds", oneDecimal(static_cast<double>(figures.elapsedMs) / 1000)},
                       {"processors", figures.processors},
                       {"stepsPerSecond", std::round(figures.stepsPerSecond)},
                       {"result", fault ? "wrongResult" : "noWrongResult"},
                       {"stoppedBy", stopName(figures)}};
    if (fault) {
        QJsonObject wrong{{"thread", fault->thread},
                          {"threads", fault->threadCount},
                          {"value", fault->value},
                          {"afterMs", static_cast<qint64>(fault->after.count())}};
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
    if (figures.lowestClockMHz) {
        object.insert("lowestClockMHz", std::round(*figures.lowestClockMHz));
        object.insert("highestClockMHz", std::round(*figures.highestClockMHz));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace terminal
