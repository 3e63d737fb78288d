#pragma once
// The report: its eleven lines from the results and the file it is saved as.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "bench/testrun.h"

namespace report {

constexpr int ReportLineCount = 11;
constexpr int FileLineCount = 20;

// The prefix followed by "н/а" when the score is 10 or less, else by the
// score and " б.".
QString scoreLine(const QString& prefix, std::int32_t score);

// The report's lines: title, the overall and the five test scores, and
// "Тестирование проведено: " with dateTime.
QStringList reportLines(const bench::RunResults& results, const QString& dateTime);

// The file's twenty lines: the report's eleven as they stand, an empty line,
// "Пометки:", the note on one line (each line break in it, of any kind,
// becomes a blank), six empty lines.
QStringList fileLines(const QStringList& reportLines, const QString& note);

// The file's bytes, written as every text file of the program
// (platform::textFileBytes).
QByteArray fileBytes(const QStringList& lines);

} // namespace report
