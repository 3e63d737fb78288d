#include "terminal/text.h"

#include "bench/spread.h"
#include "platform/core/sysinfo.h"
#include "platform/core/version.h"

namespace terminal {

QStringList factLines(int threads)
{
    const platform::SystemInfo system = platform::systemInfo();
    QString processors = QStringLiteral("logical processors: %1").arg(system.logicalProcessors);
    if (system.physicalCores > 0)
        processors += QStringLiteral(", physical cores: %1").arg(system.physicalCores);
    QString os = QStringLiteral("system: %1, %2, %3").arg(system.os, system.kernel, system.architecture);
    if (system.hypervisor)
        os += QStringLiteral(", virtual machine");
    return {QStringLiteral("Brontel %1").arg(platform::programVersion()),
            QStringLiteral("processor: %1").arg(system.processor),
            processors,
            os,
            QStringLiteral("threads: %1").arg(threads),
            QString()};
}

QStringList scalingLines(const Measured& m)
{
    QStringList lines{QString()};
    for (int t = 1; t <= bench::TestCount; ++t)
        if (m.finished[t] == 2)
            lines << QStringLiteral("test %1: 1 thread %2, %3 threads %4, scaling %5")
                         .arg(t)
                         .arg(m.single.TestScore[t])
                         .arg(m.threads)
                         .arg(m.threaded.TestScore[t])
                         .arg(m.scaling(t), 0, 'f', 2);
    return lines;
}

QStringList spreadWarnings(const Measured& m, int repetitions)
{
    QStringList warnings;
    if (repetitions < 3)
        return warnings;
    const auto warn = [&warnings](int test, const QString& pass, const bench::Spread& spread) {
        if (spread.unsteady())
            warnings << QStringLiteral("warning: test %1%2 varied by %3 % between repetitions (%4 to %5 ms): its "
                                       "score is not steady, the machine was busy")
                            .arg(test)
                            .arg(pass)
                            .arg(spread.percent(), 0, 'f', 1)
                            .arg(spread.min)
                            .arg(spread.max);
    };
    const QString threaded = QStringLiteral(" on %1 threads").arg(m.threads);
    for (int t = 1; t <= bench::TestCount; ++t) {
        if (m.finished[t] >= 1)
            warn(t, QString(), bench::spreadOf(m.times[t]));
        if (m.finished[t] == 2)
            warn(t, threaded, bench::spreadOf(bench::allThreads(m.threadTimes.ms[t])));
    }
    return warnings;
}

} // namespace terminal
