#pragma once
// A run's or a comparison's figures as a table for other programs: CSV
// (RFC 4180) for a spreadsheet, Markdown for a wiki or a pull request. The
// terminal fills the rows; this only writes them. Qt Core only.
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace report {

struct Table {
    QStringList header;
    QList<QStringList> rows; // each as long as the header; "" where a figure is missing
};

// UTF-8, a line per row ending in LF; a cell with a comma or a quote in
// quotes, its quotes doubled. A text cell a spreadsheet would take for a
// formula (=, +, -, @, a tab or a carriage return first) starts with a
// quote ('), and control characters, tabs and line breaks too, are written
// as \xHH (platform::shownSafely), so a row is always one line.
QByteArray csvBytes(const Table& table);

// A GitHub-flavoured Markdown table in UTF-8; a cell's | and line breaks
// escaped so the table stays one row per line, its <, > and & as entities so
// no HTML passes, its [ and ] escaped so no link does, and control
// characters as in the CSV.
QByteArray markdownBytes(const Table& table);

} // namespace report
