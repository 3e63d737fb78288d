#pragma once
// The lines the terminal gives around the report: the facts a result needs
// to be compared later, the mean times, the threads' scaling, and the
// warnings of an unsteady run.
#include "terminal/measure.h"
#include "platform/core/sysinfo.h"
#include "report/reporttext.h"

#include <QStringList>

namespace terminal {

// Program, processor, system and threads, then an empty line; the names the
// system gave shown safely (they may hold anything).
QStringList factLines(int threads, const platform::SystemInfo& system = platform::systemInfo());

// The report's words in the terminal's language (Russian as the report file
// reads, under a Russian locale).
report::ReportWords reportWords();

// An empty line, then each finished test's mean time with its 95 %
// confidence interval and its median, on one thread and on all; nothing
// below 3 repetitions.
QStringList meanLines(const Measured& m);

// An empty line, then each finished test's scaling: the rounds' median, and
// their range from two rounds on.
QStringList scalingLines(const Measured& m);

// The widest interval of the test's passes, in per cent of its mean.
double widestPercent(const TestSummary& summary);

// The spread of one processor's repetitions of a test (--per-processor),
// by its place in the run's list.
bench::Spread processorSpread(const bench::TestRounds& rounds, std::size_t place);

// One warning per finished test and pass (and, with --per-processor, per
// processor) whose repetitions varied by more than 10 %, none below 3
// repetitions: whether others' use or steal was seen meanwhile, or nothing
// else measurable ran (and, on a virtual machine, that the host's other
// guests cannot be seen).
QStringList spreadWarnings(const Measured& m, const platform::SystemInfo& system = platform::systemInfo());

// One warning per finished test and pass with outliers (bench::Outliers),
// naming them with their times and the median, and one before it where the
// first repetitions were a warm-up instead.
QStringList outlierWarnings(const Measured& m);

// One line per test that --repetitions auto stopped at a limit before its
// mean was within the precision asked for.
QStringList limitWarnings(const Measured& m, const bench::RepeatRule& rule);

} // namespace terminal
