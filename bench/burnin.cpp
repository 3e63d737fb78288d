#include "bench/burnin.h"

#include <QLocale>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/affinity.h"
#include "platform/core/errors.h"
#include "platform/core/eventpump.h"
#include "platform/core/computethread.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::uint64_t> stepsDone{0};

// Counts one step; every chunk's last adds the chunk to the shared count.
inline void countStep(std::uint64_t& steps)
{
    if (++steps % BurnStepChunk == 0) [[unlikely]]
        stepsDone.fetch_add(BurnStepChunk, std::memory_order_relaxed);
}

BurnStepHook& stepHook()
{
    static BurnStepHook hook;
    return hook;
}

// Keeps the first wrong result of one burn-in, from whichever thread finds
// it, and stops the burn-in through the flag.
class FaultRecord {
public:
    FaultRecord(std::atomic<int>& flag, int threads) : stopFlag(flag), threadCount(threads) {}

    void report(int thread, double value)
    {
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        {
            std::lock_guard lock(mutex);
            if (!fault)
                fault = BurnFault{thread, threadCount, value, after};
        }
        stopFlag.store(StopRequested);
    }

    std::optional<BurnFault> first()
    {
        std::lock_guard lock(mutex);
        return fault;
    }

private:
    std::atomic<int>& stopFlag;
    const int threadCount;
    const Clock::time_point start = Clock::now();
    std::mutex mutex;
    std::optional<BurnFault> fault;
};

template <class Step>
void workerLoop(const std::stop_token& stop, int thread, const Step& step, FaultRecord& faults)
{
    const platform::ComputeThreadScope computeScope;
    double x = 1.0;
    std::uint64_t steps = 0;
    while (!stop.stop_requested()) {
        x = step(thread, x);
        countStep(steps);
        if (x != BurnValue) {
            faults.report(thread, x);
            return;
        }
    }
}

template <class Step>
std::optional<BurnFault> burnWith(std::atomic<int>& stopFlag, const Step& step)
{
    const int threadCount = burnThreadCount();
    FaultRecord faults(stopFlag, threadCount);
    platform::PumpTicker ticker; // window events keep flowing, "Остановить" included
    std::vector<std::jthread> workers;
    try {
        for (int thread = 2; thread <= threadCount; ++thread)
            workers.emplace_back([&, thread](std::stop_token stop) { workerLoop(stop, thread, step, faults); });
    } catch (const std::exception& e) { // the started ones stop and join as `workers` goes
        throw platform::threadsNotStarted(threadCount, e);
    }

    const platform::ComputeThreadScope computeScope; // after starting the workers, which may dirty the state
    double x = 1.0;
    std::uint64_t steps = 0;
    for (;;) {
        platform::pumpEvents();
        x = step(1, x);
        countStep(steps);
        if (x != BurnValue) {
            faults.report(1, x);
            break;
        }
        if (stopFlag.load(std::memory_order_relaxed) == StopRequested)
            break;
    }

    // Stop them all before waiting for any; each jthread joins as it goes.
    for (std::jthread& worker : workers)
        worker.request_stop();
    workers.clear();
    return faults.first();
}

// The processor loaded and its cycle, packed so a reader never sees one
// without the other; -1 none.
std::atomic<std::int64_t> loadedNow{-1};

void setLoaded(int processor, int cycle)
{
    loadedNow.store(processor < 0 ? -1 : (static_cast<std::int64_t>(cycle) << 32) | processor,
                    std::memory_order_relaxed);
}

// One processor's turn: the step until the turn ends, the flag stops it or a
// result is wrong (then its x); steps counts the turn's.
template <class Step>
std::optional<double> burnTurn(std::atomic<int>& stopFlag, int place, const Step& step, Clock::time_point until,
                               std::uint64_t& steps)
{
    double x = 1.0;
    steps = 0;
    for (;;) {
        platform::pumpEvents();
        x = step(place, x);
        countStep(steps);
        if (x != BurnValue)
            return x;
        if (stopFlag.load(std::memory_order_relaxed) == StopRequested)
            return std::nullopt;
        if (steps % 1024 == 0 && Clock::now() >= until) // the clock costs more than a step
            return std::nullopt;
    }
}

template <class Step>
ProcessorBurn burnEachWith(std::atomic<int>& stopFlag, const std::vector<int>& processors,
                           std::chrono::milliseconds each, Clock::time_point start, const Step& step)
{
    const int count = static_cast<int>(processors.size());
    ProcessorBurn burn{std::nullopt, std::vector<std::chrono::milliseconds>(processors.size()),
                       std::vector<std::uint64_t>(processors.size())};
    platform::PumpTicker ticker; // started before the pin, so it runs anywhere
    const platform::KeptProcessors kept;
    Clock::time_point turnEnd = start;
    for (int cycle = 1; stopFlag.load() != StopRequested; ++cycle)
        for (int i = 0; i < count && stopFlag.load() != StopRequested; ++i) {
            turnEnd += each;
            platform::pinCallingThread(processors[i]);
            setLoaded(processors[i], cycle);
            const platform::ComputeThreadScope computeScope;
            const Clock::time_point began = Clock::now();
            std::uint64_t steps = 0;
            const std::optional<double> wrong = burnTurn(stopFlag, i + 1, step, turnEnd, steps);
            const Clock::time_point ended = Clock::now();
            burn.loaded[i] += std::chrono::duration_cast<std::chrono::milliseconds>(ended - began);
            burn.steps[i] += steps;
            if (wrong) {
                burn.fault = BurnFault{i + 1, count, *wrong,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(ended - start),
                                       processors[i], cycle};
                stopFlag.store(StopRequested);
            }
        }
    setLoaded(-1, 0);
    return burn;
}

// "12,3 с", "2 мин 5 с", "1 ч 0 мин 5 с", or the same in English.
QString elapsedText(std::chrono::milliseconds after, bool inEnglish)
{
    const long long ms = after.count();
    const QString sec = inEnglish ? QStringLiteral(" s") : QStringLiteral(" с");
    if (ms < 60'000)
        return QLocale(inEnglish ? QLocale::English : QLocale::Russian)
                   .toString(static_cast<double>(ms) / 1000.0, 'f', 1) +
               sec;
    const long long s = ms / 1000;
    const QString minutes =
        (inEnglish ? QStringLiteral("%1 min %2") : QStringLiteral("%1 мин %2")).arg(s / 60 % 60).arg(s % 60);
    const QString hours = inEnglish ? QStringLiteral("%1 h ") : QStringLiteral("%1 ч ");
    return s < 3600 ? minutes + sec : hours.arg(s / 3600) + minutes + sec;
}

// A wrong result's message: `text` with its value, the expected one, the
// thread, the threads and the time after the start.
QString faultText(const QString& text, const BurnFault& fault, bool inEnglish)
{
    const auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return text.arg(number(fault.value), number(BurnValue))
        .arg(fault.thread)
        .arg(fault.threadCount)
        .arg(elapsedText(fault.after, inEnglish));
}

} // namespace

int burnThreadCount()
{
    return static_cast<int>(platform::allowedProcessors().size());
}

std::optional<BurnFault> runBurnIn(std::atomic<int>& stopFlag)
{
    // Read once: the hook stays out of the real loop, which inlines its step.
    const BurnStepHook hook = stepHook();
    if (hook)
        return burnWith(stopFlag, hook);
    return burnWith(stopFlag, [](int, double x) { return burnStep(x); });
}

ProcessorBurn runBurnInEach(std::atomic<int>& stopFlag, const std::vector<int>& processors,
                            std::chrono::milliseconds each, std::chrono::steady_clock::time_point start)
{
    const BurnStepHook hook = stepHook();
    if (hook)
        return burnEachWith(stopFlag, processors, each, start, hook);
    return burnEachWith(stopFlag, processors, each, start, [](int, double x) { return burnStep(x); });
}

std::optional<LoadedProcessor> loadedProcessor()
{
    const std::int64_t packed = loadedNow.load(std::memory_order_relaxed);
    if (packed < 0)
        return std::nullopt;
    return LoadedProcessor{static_cast<int>(packed & 0xFFFFFFFF), static_cast<int>(packed >> 32)};
}

std::uint64_t burnStepsDone()
{
    return stepsDone.load(std::memory_order_relaxed);
}

QString burnFaultMessage(const BurnFault& fault)
{
    return faultText(QStringLiteral("Процессор вычислил неверный результат: %1 вместо %2 (поток %3 из %4, через %5 "
                                    "после начала разогрева). Система работает нестабильно."),
                     fault, false);
}

QString burnFaultLine(const BurnFault& fault)
{
    return faultText(QStringLiteral("The processor computed a wrong result: %1 instead of %2 (thread %3 of %4, %5 "
                                    "after the burn-in started). The system is unstable."),
                     fault, true);
}

void setBurnStepHook(BurnStepHook hook)
{
    stepHook() = std::move(hook);
}

} // namespace bench
