#include "report/export.h"

#include "platform/core/terminaltext.h"

namespace report {

namespace {

QString csvCell(QString cell)
{
    // A spreadsheet takes a text cell that starts so for a formula: a leading
    // quote keeps it text. A number keeps its sign.
    bool number = false;
    (void)cell.toDouble(&number);
    if (!number && !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front()))
        cell.prepend(u'\'');
    // Every control character as \xHH, a tab or a line break too: a name
    // must not steer the terminal the table is shown in, nor split a row.
    cell = platform::shownSafely(cell);
    if (!cell.contains(u',') && !cell.contains(u'"'))
        return cell;
    return u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString markdownCell(QString cell)
{
    // Raw HTML passes through Markdown: the cell's own <, > and & are text.
    cell.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    cell.replace(u'\\', QStringLiteral("\\\\")).replace(u'|', QStringLiteral("\\|"));
    // A file named "[notes](http://e.x).json" is text, not a link.
    cell.replace(u'[', QStringLiteral("\\[")).replace(u']', QStringLiteral("\\]"));
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
    return platform::shownSafely(cell.replace(u'\r', QStringLiteral("<br>")));
}

QString joinedRow(const QStringList& cells, QString (*cell)(QString), const QString& separator)
{
    QStringList shown;
    for (const QString& c : cells)
        shown << cell(c);
    return shown.join(separator);
}

// Whether every cell of the column that has one is a number.
bool figures(const Table& table, qsizetype column)
{
    for (const QStringList& row : table.rows) {
        bool number = false;
        if (!row.value(column).isEmpty() && (row.value(column).toDouble(&number), !number))
            return false;
    }
    return true;
}

} // namespace

QByteArray csvBytes(const Table& table)
{
    QString text = joinedRow(table.header, csvCell, QStringLiteral(",")) + u'\n';
    for (const QStringList& row : table.rows)
        text += joinedRow(row, csvCell, QStringLiteral(",")) + u'\n';
    return text.toUtf8();
}

QByteArray markdownBytes(const Table& table)
{
    const auto line = [](const QStringList& cells) {
        return QStringLiteral("| ") + joinedRow(cells, markdownCell, QStringLiteral(" | ")) + QStringLiteral(" |\n");
    };
    QStringList rule; // figures right, text left
    for (qsizetype i = 0; i < table.header.size(); ++i)
        rule << (figures(table, i) ? QStringLiteral("--:") : QStringLiteral(":--"));
    QString text = line(table.header) + QStringLiteral("|") + rule.join(u'|') + QStringLiteral("|\n");
    for (const QStringList& row : table.rows)
        text += line(row);
    return text.toUtf8();
}

} // namespace report
