#include "report/reporttext.h"

#include "platform/core/textfile.h"

#include <QRegularExpression>

namespace report {

const ReportWords& ReportWords::russian()
{
    static const ReportWords words = [] {
        ReportWords w{QStringLiteral("Результаты:"),
                      QStringLiteral("Общий результат: "),
                      QStringLiteral("Тест %1 - %2: "),
                      QStringLiteral("%1 б."),
                      QStringLiteral("н/а"),
                      QStringLiteral("Тестирование проведено: %1"),
                      {}};
        for (const bench::TestInfo& test : bench::Tests)
            w.titles[std::size_t(test.number - 1)] = test.title.toString();
        return w;
    }();
    return words;
}

QString scoreLine(const QString& prefix, std::int32_t score, const ReportWords& words)
{
    if (score <= 10)
        return prefix + words.none;
    return prefix + words.score.arg(score);
}

QStringList reportLines(const bench::RunResults& results, const QString& dateTime, const ReportWords& words)
{
    QStringList lines{QStringLiteral("Brontel "), QString(), words.results,
                      scoreLine(words.total, results.TotalScore, words)};
    for (const bench::TestInfo& test : bench::Tests)
        lines << scoreLine(words.test.arg(test.number).arg(words.titles[std::size_t(test.number - 1)]),
                           results.TestScore[test.number], words);
    return lines << QString() << words.tested.arg(dateTime);
}

QStringList fileLines(const QStringList& reportLines, const QString& note)
{
    QStringList lines = reportLines.mid(0, ReportLineCount);
    while (lines.size() < ReportLineCount)
        lines << QString();
    // The note is one line of the file: a pasted or scripted line break of
    // any kind (CR LF, CR, LF, NEL, vertical tab, form feed, the line and
    // paragraph separators) would split it and shift every line after it.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    lines << QString() << QStringLiteral("Пометки:") << QString(note).replace(lineBreak, QStringLiteral(" "));
    while (lines.size() < FileLineCount)
        lines << QString();
    return lines;
}

QByteArray fileBytes(const QStringList& lines)
{
    return platform::textFileBytes(lines);
}

} // namespace report
