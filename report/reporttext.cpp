#include "report/reporttext.h"

#include "platform/core/textfile.h"

#include <QRegularExpression>

namespace report {

QString scoreLine(const QString& prefix, std::int32_t score)
{
    if (score <= 10)
        return prefix + QStringLiteral("н/а");
    return prefix + QString::number(score) + QStringLiteral(" б.");
}

QStringList reportLines(const bench::RunResults& results, const QString& dateTime)
{
    QStringList lines{QStringLiteral("Brontel "), QString(), QStringLiteral("Результаты:"),
                      scoreLine(QStringLiteral("Общий результат: "), results.TotalScore)};
    for (const bench::TestInfo& test : bench::Tests)
        lines << scoreLine(QStringLiteral("Тест %1 - %2: ").arg(test.number).arg(test.title),
                           results.TestScore[test.number]);
    return lines << QString() << QStringLiteral("Тестирование проведено: ") + dateTime;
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
