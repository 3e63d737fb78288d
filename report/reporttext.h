#pragma once
// The report: its eleven lines from the results and the file it is saved as.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "bench/testrun.h"

namespace report {

constexpr int ReportLineCount = 11;
constexpr int FileLineCount = 20;

// The words the report's lines are made of: the windows' and the file's
// Russian, or the terminal's in the user's language.
struct ReportWords {
    QString results;                              // "Результаты:"
    QString total;                                // "Общий результат: "
    QString test;                                 // "Тест %1 - %2: ", the number and the title
    QString score;                                // "%1 б."
    QString none;                                 // "н/а", a score of 10 or less
    QString tested;                               // "Тестирование проведено: %1", the date and time
    std::array<QString, bench::TestCount> titles; // in number order

    // The windows' and the report file's, as they always read.
    static const ReportWords& russian();
};

// The prefix followed by "н/а" when the score is 10 or less, else by the
// score and " б." (or the words' own).
QString scoreLine(const QString& prefix, std::int32_t score, const ReportWords& words = ReportWords::russian());

// The report's lines: title, the overall and the five test scores, and
// "Тестирование проведено: " with dateTime.
QStringList reportLines(const bench::RunResults& results, const QString& dateTime,
                        const ReportWords& words = ReportWords::russian());

// The file's twenty lines: the report's eleven as they stand, an empty line,
// "Пометки:", the note on one line (each line break in it, of any kind,
// becomes a blank), six empty lines.
QStringList fileLines(const QStringList& reportLines, const QString& note);

// The file's bytes, written as every text file of the program
// (platform::textFileBytes).
QByteArray fileBytes(const QStringList& lines);

} // namespace report
