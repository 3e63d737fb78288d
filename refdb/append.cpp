/*
 * Adds a result to the end of the database file as a record of text lines. checkNewRecord judges
 * the name, and storedScores and recordLines turn a run into lines. appendRecord then locks the
 * file, reads it, builds the whole future text in memory and has loadTable parse that text before
 * a byte is written. checkAppendable makes the same trial without the lock or the write.
 */
#include "refdb/append.h"

#include "platform/core/ansitext.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/inttext.h"
#include "platform/core/textfile.h"
#include "refdb/dbfile.h"
#include "refdb/loader.h"

#include <QDir>
#include <algorithm>

namespace refdb {

namespace {

// Wraps as the 32-bit arithmetic of the stored values does, without
// undefined behaviour.
std::int32_t plus(std::int32_t value, std::int32_t amount)
{
    // The sum is taken in unsigned arithmetic, where overflow is defined: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(amount));
}

// Leaves only by throwing. checkedAppend relies on this: past its catch block the table is known
// to be completely loaded.
[[noreturn]] void refuse(const QString& why, const QString& inEnglish)
{
    throw platform::Error(why + QStringLiteral(": запись не добавлена"),
                          inEnglish + QStringLiteral(": the record was not added"));
}

// The file with the lines appended, once it is sure that the program can
// read it back and that its list of records ends with the new one.
QByteArray checkedAppend(const QString& path, const QByteArray& oldBytes, const QStringList& newLines,
                         qint64 maxSize)
{
    const QString name = QDir::toNativeSeparators(path);
    const QByteArray bytes = appendedBytes(oldBytes, newLines);
    if (bytes.size() > maxSize)
        refuse(QStringLiteral("База данных \"%1\" стала бы слишком большой (%2 МБ), а прочитать можно файл не больше "
                              "%3 МБ")
                   .arg(name, platform::megabytes(bytes.size(), true), platform::megabytes(maxSize, false)),
               QStringLiteral("The database \"%1\" would grow to %2 MB, and a file of at most %3 MB can be read")
                   .arg(name, platform::megabytes(bytes.size(), true, true),
                        platform::megabytes(maxSize, false, true)));
    // The future text is parsed, not the old one, so a damaged old file and a record that would
    // not load are both caught here.
    const QStringList lines = platform::textFileLines(bytes);
    ReferenceTable table;
    try {
        loadTable(lines, table);
    } catch (const platform::Error& e) {
        refuse(QStringLiteral("Файл \"%1\" не читается как база данных (%2)").arg(name, e.message()),
               QStringLiteral("The file \"%1\" does not read as a database (%2)").arg(name, e.english()));
    }
    const qsizetype listEnd = table.RefNames.size() * RecordLines;
    if (listEnd != lines.size())
        refuse(QStringLiteral("В базе данных \"%1\" строка %2 пуста: на ней кончается список записей, и новая "
                              "запись после неё не появилась бы")
                   .arg(name)
                   .arg(listEnd + 1),
               QStringLiteral("Line %2 of the database \"%1\" is empty: the list of records ends there, and a new "
                              "record after it would not show")
                   .arg(name)
                   .arg(listEnd + 1));
    return bytes;
}

} // namespace

Refusal checkNewRecord(const QString& name, bool allTestsDone)
{
    if (name.isEmpty())
        return Refusal::EmptyName;
    if (!allTestsDone)
        return Refusal::TestsNotDone;
    // A line end would split the record; other control characters (a tab,
    // an escape) are stored but the list of processors cannot show them.
    const bool control =
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control || !platform::fitsAnsi(name))
        return Refusal::NameNotStorable;
    return Refusal::None;
}

QString refusalMessage(Refusal refusal)
{
    switch (refusal) {
    case Refusal::EmptyName:
        return QStringLiteral("Введите название, которое будет отображаться в списке сравнения!");
    case Refusal::TestsNotDone:
        return QStringLiteral("Для добавления результата должны быть пройдены все тесты!");
    case Refusal::NameNotStorable:
        return QStringLiteral("Название содержит знаки, которые нельзя сохранить в базе данных!");
    case Refusal::None:
        break;
    }
    return {};
}

bench::ScoreRow storedScores(std::int32_t totalScore, const bench::ScoreRow& testScore)
{
    // Tests of 100, 200, 300, 400 and 500 with a total of 1500 are stored as 101, 201, 301, 401
    // and 501 with 1505, again their sum. Index 0 of testScore is not read; the total comes from
    // its own argument.
    bench::ScoreRow row{};
    row[0] = plus(totalScore, 5);
    for (int test = 1; test <= bench::TestCount; ++test)
        row[test] = plus(testScore[test], 1);
    return row;
}

QStringList recordLines(const QString& name, const bench::ScoreRow& scores)
{
    // The row's order is the file's order: the overall score, then the tests. loadTable reads its
    // columns back by the same positions.
    QStringList lines{name};
    for (const std::int32_t value : scores)
        lines << platform::intToText(value);
    return lines;
}

QByteArray addedBytes(const QByteArray& oldBytes, const QStringList& newLines)
{
    // Only the last byte decides, which covers CR LF as well. Adding "x" and "1" after "abc" gives
    // CR LF, x, CR LF, 1; after "abc" with a line end it gives x, CR LF, 1, CR LF.
    if (oldBytes.isEmpty() || oldBytes.endsWith('\r') || oldBytes.endsWith('\n'))
        return platform::textFileBytes(newLines);
    QByteArray bytes;
    for (const QString& line : newLines)
        bytes += platform::CrLf + platform::toAnsi(line);
    return bytes;
}

QByteArray appendedBytes(const QByteArray& oldBytes, const QStringList& newLines)
{
    // addedBytes may look at the unconverted bytes, because changing line ends to CR LF does not
    // change whether the text ends with one.
    return platform::withCrLfLineEnds(oldBytes) + addedBytes(oldBytes, newLines);
}

QByteArray appendRecord(const QString& path, const QStringList& newLines, qint64 maxSize,
                        std::chrono::milliseconds baseWait)
{
    // The lock must come before the read: a record added by another copy between the read and the
    // write would otherwise be lost.
    platform::LockedFile file;
    lockForWriting(file, path, baseWait);
    const QByteArray oldBytes = file.read(maxSize);
    const QByteArray bytes = checkedAppend(path, oldBytes, newLines, maxSize);
    // The full text and the tail come from the same oldBytes, so either way of writing adds the
    // same record.
    file.append(bytes, addedBytes(oldBytes, newLines));
    return bytes;
}

void checkAppendable(const QString& path, const QStringList& newLines, qint64 maxSize)
{
    // Only the exception matters; the bytes are dropped. Without the lock the file may change
    // afterwards, so appendRecord checks again.
    checkedAppend(path, platform::readWholeFile(path, maxSize), newLines, maxSize);
}

} // namespace refdb
