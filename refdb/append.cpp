#include "refdb/append.h"

#include "platform/ansitext.h"
#include "platform/files.h"
#include "platform/inttext.h"
#include "refdb/dbfile.h"

namespace refdb {

namespace {

const QByteArray CrLf("\r\n");

// Wraps as the 32-bit arithmetic of the stored values does, without
// undefined behaviour.
std::int32_t plus(std::int32_t value, std::int32_t amount)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(amount));
}

QByteArray withCrLfLineEnds(const QByteArray& bytes)
{
    QByteArray result;
    result.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            result += CrLf;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (bytes[i] == '\n') {
            result += CrLf;
        } else {
            result += bytes[i];
        }
    }
    return result;
}

} // namespace

Refusal checkNewRecord(const QString& name, bool allTestsDone)
{
    if (name.isEmpty())
        return Refusal::EmptyName;
    if (!allTestsDone)
        return Refusal::TestsNotDone;
    if (name.contains(u'\r') || name.contains(u'\n') || !platform::fitsAnsi(name))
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

ScoreRow storedScores(std::int32_t totalScore, const std::array<std::int32_t, ScoreColumns>& testScore)
{
    ScoreRow row{};
    row[0] = plus(totalScore, 5);
    for (int test = 1; test < ScoreColumns; ++test)
        row[test] = plus(testScore[test], 1);
    return row;
}

QStringList recordLines(const QString& name, const ScoreRow& scores)
{
    QStringList lines{name};
    for (const std::int32_t value : scores)
        lines << platform::intToText(value);
    return lines;
}

QByteArray appendedBytes(const QByteArray& oldBytes, const QStringList& newLines)
{
    QByteArray bytes = withCrLfLineEnds(oldBytes);
    const bool endsWithLineEnd = bytes.isEmpty() || bytes.endsWith(CrLf);
    for (const QString& line : newLines) {
        if (endsWithLineEnd)
            bytes += platform::toAnsi(line) + CrLf;
        else
            bytes += CrLf + platform::toAnsi(line);
    }
    return bytes;
}

QByteArray appendRecord(const QString& path, const QStringList& newLines, std::chrono::milliseconds lockWait)
{
    platform::FileLock lock;
    lockForWriting(lock, path, lockWait);
    const QByteArray bytes = appendedBytes(platform::readWholeFile(path, MaxFileSize), newLines);
    platform::replaceWholeFile(path, bytes);
    return bytes;
}

} // namespace refdb
