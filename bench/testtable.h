#pragma once
// The five tests, listed once: every place that names, counts or loops over
// them (the windows, the report, the terminal, the run, the database's
// records) reads this table.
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
    QStringView title; // the windows and the report name it so
    const char* gloss; // the terminal's help: the title in English, and what it computes
    // One repetition's milliseconds on one thread, measured once on a
    // 2-processor virtual machine (Xeon, 2026). Only the ratios count: the
    // terminal's progress weighs a test by them until it has timed it.
    int typicalMs;
};

// In number order. The workload of each is runWorkload's, in bench/workloads.h.
inline constexpr std::array<TestInfo, TestCount> Tests{{
    {1, u"Простые вычисления", "simple calculations: 32-bit integer arithmetic", 300},
    {2, u"Сложные вычисления", "complex calculations: extended-precision arithmetic", 1100},
    {3, u"Заполнение таблиц", "filling tables: random integers down the columns", 330},
    {4, u"Работа с массивом", "working with an array: sine, cosine and division", 2700},
    {5, u"Комплексный тест", "combined test: read-modify-write along the rows", 480},
}};

static_assert([] {
    for (int i = 0; i < TestCount; ++i)
        if (Tests[i].number != i + 1)
            return false;
    return true;
}(), "Tests is in number order, from 1");

} // namespace bench
