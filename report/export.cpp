#include "report/export.h"

namespace report {

namespace {

// Control characters as \xHH: a name must not steer the terminal a table is
// shown in. Tabs and line breaks are a cell's own and stay.
QString visible(const QString& cell)
{
    QString shown;
    for (const QChar c : cell) {
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

QString csvCell(QString cell)
{
    // A spreadsheet takes a text cell that starts so for a formula: a leading
    // quote keeps it text. A number keeps its sign.
    bool number = false;
    (void)cell.toDouble(&number);
    if (!number && !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front()))
        cell.prepend(u'\'');
    cell = visible(cell);
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') && !cell.contains(u'\r'))
        return cell;
    return u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString markdownCell(QString cell)
{
    // Raw HTML passes through Markdown: the cell's own <, > and & are text.
    cell.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    cell.replace(u'\\', QStringLiteral("\\\\")).replace(u'|', QStringLiteral("\\|"));
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
    return visible(cell.replace(u'\r', QStringLiteral("<br>")));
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
