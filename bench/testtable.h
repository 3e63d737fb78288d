#pragma once
// The five tests, listed once: every place that names, counts or loops over
// them (the windows, the report, the terminal, the run, the database's
// records) reads this table.
#include "platform/core/words.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace bench {

constexpr int TestCount = 5;

// A score for each view: index 0 the overall score, 1..TestCount the test of
// that number. A reference's row fills all of it; the user's test scores
// leave index 0 unused (their total is kept apart).
using ScoreRow = std::array<std::int32_t, TestCount + 1>;

struct TestInfo {
    int number;        // 1..TestCount
    QStringView title;    // the windows and the report name it so
    const char* name;     // the title in English
    const char* computes; // what it computes, for the terminal's help (translated)
    // One repetition's milliseconds on one thread, measured once on a
    // 2-processor virtual machine (Xeon, 2026). Only the ratios count: the
    // terminal's progress weighs a test by them until it has timed it.
    int typicalMs;
};

// In number order. The workload of each is runWorkload's, in bench/workloads.h.
inline constexpr std::array<TestInfo, TestCount> Tests{{
    {1, u"Простые вычисления", "simple calculations", QT_TRANSLATE_NOOP("Brontel", "32-bit integer arithmetic"),
     300},
    {2, u"Сложные вычисления", "complex calculations", QT_TRANSLATE_NOOP("Brontel", "extended-precision arithmetic"),
     1100},
    {3, u"Заполнение таблиц", "filling tables", QT_TRANSLATE_NOOP("Brontel", "random integers down the columns"),
     330},
    {4, u"Работа с массивом", "working with an array", QT_TRANSLATE_NOOP("Brontel", "sine, cosine and division"),
     2700},
    {5, u"Комплексный тест", "combined test", QT_TRANSLATE_NOOP("Brontel", "read-modify-write along the rows"),
     480},
}};

// The test's name in the terminal's language: the windows' title in
// Russian, its English name otherwise.
inline QString terminalName(const TestInfo& test)
{
    return platform::Words::russian() ? test.title.toString() : QString::fromLatin1(test.name);
}

static_assert([] {
    for (int i = 0; i < TestCount; ++i)
        if (Tests[i].number != i + 1)
            return false;
    return true;
}(), "Tests is in number order, from 1");

// The revision of the workloads' code, written beside every result. A time
// is the time of the code that ran, so two results compare only for the
// tests whose code is the same in both revisions. Results that carry no
// revision are of revision 1.
constexpr int WorkloadsRevision = 3;

struct WorkloadsChange {
    int revision;
    std::array<bool, TestCount + 1> changed; // index 1..TestCount
};

// Which tests each revision changed, oldest first.
inline constexpr std::array<WorkloadsChange, 2> WorkloadsChanges{{
    // One machine-code copy of each workload for every place that runs it,
    // its hot loop at a fixed place within a 64-byte line, the generator's
    // seed in a register: on some processors tests 1, 2, 3 and 5 take less
    // time, and no longer more or less with where the linker put them.
    {2, {false, true, true, true, false, true}},
    // Each hot loop starts a 64-byte line of code, aligned by the compiler
    // at the loop's own start rather than before its set-up: every test's
    // loop lies elsewhere, and those of tests 2 and 3 no longer cross a line.
    {3, {false, true, true, true, true, true}},
}};

static_assert(WorkloadsChanges.back().revision == WorkloadsRevision, "the latest revision says what it changed");

// True when test's code differs between revisions a and b, or may: a
// revision newer than this program's is code it does not know.
constexpr bool workloadDiffers(int test, int a, int b)
{
    if (a > WorkloadsRevision || b > WorkloadsRevision)
        return true;
    const int low = a < b ? a : b;
    const int high = a < b ? b : a;
    for (const WorkloadsChange& change : WorkloadsChanges)
        if (change.revision > low && change.revision <= high && change.changed[test])
            return true;
    return false;
}

} // namespace bench
