#include "terminal/burnin.h"

#include "terminal/burnfigures.h"
#include "terminal/exports.h"
#include "terminal/json.h"
#include "terminal/output.h"
#include "terminal/perprocessor.h"
#include "terminal/prometheus.h"
#include "bench/burnin.h"
#include "platform/core/affinity.h"
#include "platform/core/sensors.h"
#include "platform/core/terminaltext.h"
#include "platform/core/words.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

namespace terminal {

namespace {

QString& sensorRoot()
{
    static QString root = QStringLiteral("/");
    return root;
}

// The sensors' figures over a whole burn-in.
struct SensorRange {
    std::optional<double> hottest;
    std::optional<double> lowestClock;
    std::optional<double> highestClock;

    void add(const platform::SensorReading& reading)
    {
        if (const auto celsius = reading.hottestCelsius)
            hottest = std::max(hottest.value_or(*celsius), *celsius);
        if (const auto mhz = reading.meanClockMHz) {
            lowestClock = std::min(lowestClock.value_or(*mhz), *mhz);
            highestClock = std::max(highestClock.value_or(*mhz), *mhz);
        }
    }
};

QString hottestText(double celsius)
{
    return platform::Words::tr("hottest %1 °C").arg(celsius, 0, 'f', 0);
}

// One second's sensor figures as parts of its line: none where the system
// gives none.
QStringList sensorParts(const platform::SensorReading& reading)
{
    QStringList parts;
    if (reading.hottestCelsius)
        parts << hottestText(*reading.hottestCelsius);
    if (reading.meanClockMHz)
        parts << platform::Words::tr("clock %1 MHz").arg(*reading.meanClockMHz, 0, 'f', 0);
    return parts;
}

// The whole burn-in's, for the final line.
QStringList rangeParts(const SensorRange& range)
{
    QStringList parts;
    if (range.hottest)
        parts << hottestText(*range.hottest);
    if (range.lowestClock)
        parts << platform::Words::tr("clock %1 to %2 MHz")
                     .arg(*range.lowestClock, 0, 'f', 0)
                     .arg(*range.highestClock, 0, 'f', 0);
    return parts;
}

// A line's parts, in order: other figures join as further parts.
QString joined(const QStringList& parts)
{
    return parts.join(QStringLiteral(", "));
}

// One second's line: its figures, the sensors' last. One processor at a
// time, the loaded one first, and its steps are its own.
QString secondLine(const BurnSecond& s, int processors)
{
    const double millions = s.stepsPerSecond / 1e6;
    const QString line =
        s.processor
            ? (processors == 1 ? platform::Words::tr("burn-in %1 s: processor %2 (cycle %3), %4 of %5 processor busy, "
                                                     "%6 million steps/s")
                               : platform::Words::tr("burn-in %1 s: processor %2 (cycle %3), %4 of %5 processors busy, "
                                                     "%6 million steps/s"))
                  .arg(s.second)
                  .arg(*s.processor)
                  .arg(s.cycle)
                  .arg(s.busy, 0, 'f', 2)
                  .arg(processors)
                  .arg(millions, 0, 'f', 1)
            : (processors == 1 ? platform::Words::tr("burn-in %1 s: %2 of %3 processor busy, %4 million steps/s (%5 per "
                                                     "busy processor)")
                               : platform::Words::tr("burn-in %1 s: %2 of %3 processors busy, %4 million steps/s (%5 per "
                                                     "busy processor)"))
                  .arg(s.second)
                  .arg(s.busy, 0, 'f', 2)
                  .arg(processors)
                  .arg(millions, 0, 'f', 1)
                  .arg(stepsPerBusyProcessor(s.stepsPerSecond, s.busy) / 1e6, 0, 'f', 1);
    return joined(QStringList{line} + sensorParts(s.reading));
}

// Samples the burn-in once a second from its own thread's event pump (its
// steps, the processor time used, the sensors, the loaded processor) and
// hands each second to its consumers; stops the burn-in when the duration
// has passed.
class BurnSampler {
public:
    BurnSampler(long long durationMs_, const platform::Sensors& processorSensors)
        : durationMs(durationMs_), sensors(processorSensors)
    {
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }

    void end()
    {
        timer.stop();
        endedMs = sinceStart();
        endedCpu = std::clock();
    }

    // The seconds are counted from here: one processor at a time, the turns too.
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // The wall time until end(), however the burn-in stopped.
    long long elapsedMs() const { return endedMs.value_or(sinceStart()); }
    // The processors' worth of processor time used, as each second's line
    // gives it, over the whole burn-in.
    double busy() const
    {
        const double cpu = static_cast<double>(endedCpu.value_or(std::clock()) - firstCpu) / CLOCKS_PER_SEC;
        return cpu * 1000.0 / static_cast<double>(std::max(1LL, elapsedMs()));
    }
    double stepsPerSecond() const
    {
        const long long ms = std::max(1LL, elapsedMs());
        return static_cast<double>(bench::burnStepsDone() - firstSteps) * 1000.0 / static_cast<double>(ms);
    }

    // The first reason stands; Ctrl+C (or SIGTERM, SIGHUP) may have come before.
    void stop(BurnStop why)
    {
        if (stoppedBy == BurnStop::Interrupt && interruptFlag.exchange(1) == 0)
            stoppedBy = why;
    }

    // Each called with every second, in order.
    std::vector<std::function<void(const BurnSecond&)>> consumers;
    BurnStop stoppedBy = BurnStop::Interrupt;

private:
    long long sinceStart() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    }

    // Each second of the clock is sampled as it ends, so the seconds named
    // are the clock's, not a tick late each and drifting.
    void tick()
    {
        const long long now = sinceStart();
        if (durationMs > 0 && now >= durationMs)
            stop(BurnStop::Duration);
        loadedAtTicks.push_back(bench::loadedProcessor());
        if (now / 1000 > lastMs / 1000)
            sample(now);
    }

    // One processor at a time: the processor loaded at most of the second's
    // ticks, the earlier on a tie. The one loaded as the second ends may
    // have just begun its turn, which the next second is of.
    std::optional<bench::LoadedProcessor> mostLoaded() const
    {
        const auto same = [](const std::optional<bench::LoadedProcessor>& a,
                             const std::optional<bench::LoadedProcessor>& b) {
            return a.has_value() == b.has_value() && (!a || (a->processor == b->processor && a->cycle == b->cycle));
        };
        std::optional<bench::LoadedProcessor> most;
        long long mostTicks = 0;
        for (const auto& loaded : loadedAtTicks) {
            const long long ticks = std::count_if(loadedAtTicks.begin(), loadedAtTicks.end(),
                                                  [&](const auto& other) { return same(loaded, other); });
            if (ticks > mostTicks) {
                most = loaded;
                mostTicks = ticks;
            }
        }
        return most;
    }

    void sample(long long now)
    {
        const std::clock_t cpu = std::clock();
        const std::uint64_t steps = bench::burnStepsDone();
        const double seconds = static_cast<double>(now - lastMs) / 1000.0;
        const std::optional<bench::LoadedProcessor> loaded = mostLoaded();
        loadedAtTicks.clear();
        const BurnSecond second{.second = now / 1000,
                                .busy = static_cast<double>(cpu - lastCpu) / CLOCKS_PER_SEC / seconds,
                                .stepsPerSecond = static_cast<double>(steps - lastSteps) / seconds,
                                .reading = sensors.read(),
                                .processor = loaded ? std::optional(loaded->processor) : std::nullopt,
                                .cycle = loaded ? loaded->cycle : 0};
        lastMs = now;
        lastCpu = cpu;
        lastSteps = steps;
        for (const auto& consumer : consumers)
            consumer(second);
    }

    const long long durationMs; // 0: until Ctrl+C
    const platform::Sensors& sensors;
    std::optional<long long> endedMs;
    std::optional<std::clock_t> endedCpu;
    QTimer timer;
    long long lastMs = 0;
    const std::clock_t firstCpu = std::clock();
    std::clock_t lastCpu = firstCpu;
    const std::uint64_t firstSteps = bench::burnStepsDone();
    std::uint64_t lastSteps = firstSteps;
    std::vector<std::optional<bench::LoadedProcessor>> loadedAtTicks; // this second's
};

// The progress line on standard error: rewritten in place on a terminal, a
// line a second elsewhere.
class ProgressLine {
public:
    ProgressLine(int processorCount, bool quietly) : processors(processorCount), quiet(quietly) {}

    void second(const BurnSecond& s)
    {
        if (quiet)
            return;
        const QByteArray line = platform::toTerminal(secondLine(s, processors));
        toStderr(onTerminal ? "\r" + line + "\x1b[K" : line + '\n');
        shown = true;
    }
    void end()
    {
        if (onTerminal && shown)
            toStderr("\n");
    }

private:
    const int processors;
    const bool quiet; // --quiet: no line
    const bool onTerminal = isatty(STDERR_FILENO) == 1;
    bool shown = false;
};

// --max-temp: stops the burn-in at the first second whose hottest sensor
// reaches the limit.
class TemperatureLimit {
public:
    TemperatureLimit(std::optional<int> limit, BurnSampler& stopped) : maxCelsius(limit), sampler(stopped) {}

    void second(const BurnSecond& s)
    {
        const std::optional<double>& hottest = s.reading.hottestCelsius;
        if (maxCelsius && hottest && *hottest >= *maxCelsius && !tooHot) {
            tooHot = hottest;
            sampler.stop(BurnStop::Temperature);
        }
    }

    std::optional<double> tooHot; // the temperature that reached the limit

private:
    const std::optional<int> maxCelsius;
    BurnSampler& sampler;
};

// What the burn-in's end tells of its seconds: the sensors' range, and every
// second when a picture will be drawn of them (a burn-in may run for days).
struct BurnWatch {
    BurnSampler& sampler;
    SensorRange range;
    std::vector<BurnSecond> seconds;
    std::optional<double> tooHot;

    long long elapsedMs() const { return sampler.elapsedMs(); }
    double stepsPerSecond() const { return sampler.stepsPerSecond(); }
};

// What the burn-in itself found: the first wrong result, and one processor
// at a time, how long each was loaded.
struct Burned {
    std::optional<bench::BurnFault> fault;
    std::optional<EachBurn> each;
};

Burned burn(const BurnInOptions& options, const std::vector<int>& processors, const BurnSampler& sampler)
{
    if (!options.perProcessor)
        return {bench::runBurnIn(interruptFlag), std::nullopt};
    const bench::ProcessorBurn burned =
        bench::runBurnInEach(interruptFlag, processors, std::chrono::seconds(options.secondsEach), sampler.started);
    EachBurn each{processors, {}, options.secondsEach, platform::onlineProcessorCount(), burned.steps};
    for (const std::chrono::milliseconds ms : burned.loaded)
        each.loadedMs.push_back(ms.count());
    return {burned.fault, each};
}

BurnInFigures figures(const BurnWatch& watch, int processors, const Burned& burned, const BurnInOptions& options)
{
    const std::optional<bench::BurnFault>& fault = burned.fault;
    return {.elapsedMs = watch.elapsedMs(),
            .processors = processors,
            .stepsPerSecond = watch.stepsPerSecond(),
            .busy = watch.sampler.busy(),
            .stoppedBy = watch.sampler.stoppedBy,
            .fault = fault,
            .maxCelsius = options.maxCelsius,
            .hottestCelsius = watch.range.hottest,
            .lowestClockMHz = watch.range.lowestClock,
            .highestClockMHz = watch.range.highestClock,
            .each = burned.each};
}

// The tenths count in a burn-in under a minute, such as one stopped early.
QString secondsText(long long ms)
{
    return QString::number(static_cast<double>(ms) / 1000, 'f', ms < 60000 ? 1 : 0);
}

// One processor at a time: "on processors 0-1 one at a time, 10 s each
// (processor 0 30.0 s, processor 1 30.0 s)".
QString eachText(const EachBurn& each)
{
    QStringList loaded;
    for (std::size_t i = 0; i < each.processors.size(); ++i)
        loaded << platform::Words::tr("processor %1 %2 s").arg(each.processors[i]).arg(secondsText(each.loadedMs[i]));
    return platform::Words::tr("on %1 one at a time, %2 s each (%3)")
        .arg(processorsText(each.processors))
        .arg(each.secondsEach)
        .arg(loaded.join(QStringLiteral(", ")));
}

// The last line: how long, on what, the load it got and its steps, the
// sensors' range, and a load lighter than asked for.
QByteArray summaryText(const BurnInFigures& f, const SensorRange& range)
{
    const QString elapsed = secondsText(f.elapsedMs);
    const QString busy = QString::number(f.busy, 'f', 2);
    const QString perBusy = QString::number(f.stepsPerBusyProcessor() / 1e6, 'f', 1);
    const QString figures =
        f.each ? platform::Words::tr("no wrong result in %1 s %2, %3 processors busy on average, %4 million steps/s "
                                     "per busy processor")
                     .arg(elapsed, eachText(*f.each), busy, perBusy)
               : (f.processors == 1 ? platform::Words::tr("no wrong result in %1 s on %2 processor, %3 of it busy on "
                                                          "average, %4 million steps/s per busy processor")
                                    : platform::Words::tr("no wrong result in %1 s on %2 processors, %3 of them busy on "
                                                          "average, %4 million steps/s per busy processor"))
                     .arg(elapsed, QString::number(f.processors), busy, perBusy);
    QString line = joined(QStringList{figures} + rangeParts(range));
    if (f.lightLoad())
        line += platform::Words::tr("; only %1 % of the load it asked for was reached (less than %2 %): the figures "
                                    "are of a lighter load")
                    .arg(std::floor(100 * f.busy / f.asked()), 0, 'f', 0)
                    .arg(100 * FullLoadShare, 0, 'f', 0);
    return platform::toTerminal(line + u'\n');
}

} // namespace

void setSensorRoot(const QString& root)
{
    sensorRoot() = root;
}

int runBurnInMode(const BurnInOptions& options)
{
    const platform::Sensors sensors(sensorRoot());
    if (options.maxCelsius && !sensors.read().hottestCelsius) {
        errorLine(platform::Words::tr("--max-temp: this machine gives no processor temperature, so nothing could keep "
                                      "the limit."));
        return WrongUsage;
    }
    const std::vector<int> allowed = platform::allowedProcessors();
    const int processors = options.perProcessor ? static_cast<int>(allowed.size()) : bench::burnThreadCount();
    if (const QString restricted = restrictionLine(allowed, platform::onlineProcessorCount());
        options.perProcessor && !restricted.isEmpty())
        errorLine(restricted);
    BurnSampler sampler(1000LL * options.durationSeconds, sensors);
    BurnWatch watch{sampler, {}, {}, std::nullopt};
    ProgressLine progress(processors, options.quiet);
    TemperatureLimit limit(options.maxCelsius, sampler);
    std::optional<BurnInMetricsFile> metrics;
    if (!options.prometheusPath.isEmpty())
        metrics.emplace(options.prometheusPath, processors,
                        options.perProcessor ? std::optional(options.secondsEach) : std::nullopt);
    sampler.consumers = {
        [&](const BurnSecond& s) { watch.range.add(s.reading); },
        [&](const BurnSecond& s) {
            if (!options.plotPath.isEmpty())
                watch.seconds.push_back(s);
        },
        [&](const BurnSecond& s) { progress.second(s); },
        [&](const BurnSecond& s) {
            if (metrics)
                metrics->second(s);
        },
        [&](const BurnSecond& s) { limit.second(s); }, // last: the second's line and figures are out first
    };
    const Burned burned = burn(options, allowed, sampler);
    const std::optional<bench::BurnFault>& fault = burned.fault;
    sampler.end();
    progress.end();
    watch.tooHot = limit.tooHot;
    if (fault) {
        errorLine(platform::Words::russian() ? bench::burnFaultMessage(*fault) : bench::burnFaultLine(*fault));
        if (fault->processor)
            errorLine(platform::Words::tr("the wrong result came from processor %1, in cycle %2 of loading one "
                                          "processor at a time.")
                          .arg(*fault->processor)
                          .arg(fault->cycle));
    } else if (watch.tooHot)
        errorLine(platform::Words::tr("the processor reached %1 °C, the limit of --max-temp %2: burn-in stopped after "
                                      "%3 s.")
                      .arg(*watch.tooHot, 0, 'f', 1)
                      .arg(*options.maxCelsius)
                      .arg(watch.elapsedMs() / 1000));
    // The picture ends a burn-in however it stopped; standard output then has it alone.
    const bool pictured =
        options.plotPath.isEmpty() ||
        writeOutput(QStringLiteral("--plot"), options.plotPath, burnInPicture(watch.seconds, processors));
    const BurnInFigures found = figures(watch, processors, burned, options);
    // However it stopped, a signal too: the collector must not keep "running".
    const bool metricsWritten = !metrics || metrics->finish(found);
    // A wrong result in text has its message only.
    const bool written = options.plotPath == StandardOutput ? pictured
                         : options.json                     ? toStdout(burnInJson(found))
                                                            : fault || toStdout(summaryText(found, watch.range));
    // What the burn-in found counts before a lost output.
    if (fault)
        return WrongResult;
    if (watch.tooHot)
        return TooHot;
    if (!written || !pictured || !metricsWritten)
        return Failed;
    return sampler.stoppedBy == BurnStop::Duration ? Done : interruptedStatus();
}

} // namespace terminal
