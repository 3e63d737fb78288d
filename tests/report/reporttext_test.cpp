#include "report/reporttext.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

const QString Prefix = QStringLiteral("Тест 1 - Простые вычисления: ");

struct ScoreCase {
    std::int32_t score;
    const char* ending;
};

} // namespace

TEST(ReportText, ScoreLines)
{
    const ScoreCase cases[] = {
        {0, "н/а"},
        {10, "н/а"},
        {11, "11 б."},
        {3'333'333, "3333333 б."},
        {std::numeric_limits<std::int32_t>::max(), "2147483647 б."},
        {-5, "н/а"},
        {std::numeric_limits<std::int32_t>::min(), "н/а"},
    };
    for (const auto& [score, ending] : cases)
        EXPECT_EQ(report::scoreLine(Prefix, score), Prefix + QString::fromUtf8(ending)) << score;
}

// Each line follows its own score: a test that never ran reads "н/а", the
// overall line the last full run's total.
TEST(ReportText, ElevenLinesFromTheResults)
{
    bench::RunResults results;
    results.TotalScore = 0;
    results.TestScore = {0, 500, 0, 11, 10, 12345};
    const QStringList expected = {
        "Brontel ",
        "",
        "Результаты:",
        "Общий результат: н/а",
        "Тест 1 - Простые вычисления: 500 б.",
        "Тест 2 - Сложные вычисления: н/а",
        "Тест 3 - Заполнение таблиц: 11 б.",
        "Тест 4 - Работа с массивом: н/а",
        "Тест 5 - Комплексный тест: 12345 б.",
        "",
        "Тестирование проведено: 07.03.2026  14:05:09",
    };
    EXPECT_EQ(report::reportLines(results, "07.03.2026  14:05:09"), expected);
}

namespace {

// The file of a report with every score unset, as bytes.
QByteArray expectedFile(const QByteArray& noteLine)
{
    // "Brontel ", "", "Результаты:" in Windows-1251.
    QByteArray bytes = "Brontel \r\n\r\n\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB:\r\n";
    // "Общий результат: н/а"
    bytes += "\xCE\xE1\xF9\xE8\xE9 \xF0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2: \xED/\xE0\r\n";
    for (int t = 1; t <= 5; ++t)
        bytes += "T\r\n";
    bytes += "\r\n";
    bytes += "\xD2\xE5\xF1\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xEF\xF0\xEE\xE2\xE5\xE4\xE5\xED\xEE: 1.2.26  3:04:05 PM\r\n";
    bytes += "\r\n\xCF\xEE\xEC\xE5\xF2\xEA\xE8:\r\n"; // "", "Пометки:"
    bytes += noteLine + "\r\n";
    for (int n = 14; n < 20; ++n)
        bytes += "\r\n";
    return bytes;
}

QStringList sampleReport()
{
    QStringList lines = report::reportLines(bench::RunResults{}, "1.2.26  3:04:05 PM");
    for (int n = 4; n <= 8; ++n)
        lines[n] = "T";
    return lines;
}

} // namespace

TEST(ReportFile, ExactBytesWithAndWithoutANote)
{
    struct Case {
        const char* note;
        QByteArray line13;
    };
    const Case cases[] = {
        {"", ""},
        {"Мой ПК, 3 ГГц!", "\xCC\xEE\xE9 \xCF\xCA, 3 \xC3\xC3\xF6!"},
        {"  blanks kept  ", "  blanks kept  "},
        // No Windows-1251 code: one "?" each, so the line keeps its length.
        {"CPU 日本 \U0001F600", "CPU ?? ?"},
        // A line break would make a 21st line: it becomes a blank.
        {"one\r\ntwo\nthree\rfour", "one two three four"},
        // So would any other line or paragraph break a viewer knows.
        {"a\u2029b\u2028c\u0085d\ve\ff", "a b c d e f"},
        {"\u2029\u2029", "  "},
    };
    for (const auto& [note, line13] : cases) {
        const QStringList lines = report::fileLines(sampleReport(), QString::fromUtf8(note));
        EXPECT_EQ(lines.size(), 20) << note;
        EXPECT_EQ(report::fileBytes(lines), expectedFile(line13)) << note;
    }
}
