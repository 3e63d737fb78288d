#include "terminal/json.h"

#include "bench/spread.h"
#include "terminal/interference.h"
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
    return std::round(value * 10) / 10;
}

QJsonArray jsonTimes(const std::vector<std::uint32_t>& ms)
{
    QJsonArray array;
    for (const std::uint32_t value : ms)
        array.append(static_cast<qint64>(value));
    return array;
}

void addSpread(QJsonObject& object, const std::vector<std::uint32_t>& ms)
{
    const bench::Spread spread = bench::spreadOf(ms);
    object.insert("minMs", spread.min);
    object.insert("medianMs", spread.median);
    object.insert("maxMs", spread.max);
    object.insert("spreadPercent", oneDecimal(spread.percent()));
}

QJsonObject jsonTest(const Measured& m, int t)
{
    QJsonObject single{{"test", t}, {"averageMs", m.single.TestTimeMs[t]}, {"score", m.single.TestScore[t]},
                       {"repetitionsMs", jsonTimes(m.times[t])}};
    addSpread(single, m.times[t]);
    if (m.threads == 1)
        return single;
    single.remove("test");
    QJsonArray threads;
    for (const auto& own : m.threadTimes.ms[t])
        threads.append(jsonTimes(own));
    QJsonObject test{{"test", t},
                     {"averageMs", m.threaded.TestTimeMs[t]},
                     {"score", m.threaded.TestScore[t]},
                     {"threadRepetitionsMs", threads},
                     {"singleThread", single},
                     {"scaling", std::round(m.scaling(t) * 1000) / 1000}};
    addSpread(test, bench::allThreads(m.threadTimes.ms[t]));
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

QByteArray runJson(const Measured& m, int repetitions, const QDateTime& time)
{
    QJsonArray tests;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (m.finished[t] == m.passes())
            tests.append(withInterference(jsonTest(m, t), m.interference, t));
    QJsonObject object{{"program", QJsonObject{{"name", "Brontel"}, {"version", platform::programVersion()}}},
                       {"system", jsonSystem(platform::systemInfo())},
                       {"threads", m.threads},
                       {"tests", tests},
                       {"repetitions", repetitions},
                       {"time", time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)},
                       {"cancelled", m.cancelled}};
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
    if (fault)
        object.insert("wrongResult", QJsonObject{{"thread", fault->thread},
                                                 {"threads", fault->threadCount},
                                                 {"value", fault->value},
                                                 {"afterMs", static_cast<qint64>(fault->after.count())}});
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
