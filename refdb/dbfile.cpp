#include "refdb/dbfile.h"

#include "platform/ansitext.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QDir>

namespace refdb {

QString databasePath()
{
    return platform::executableFolder() + QStringLiteral("/database.btl");
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString lineAt(const QStringList& lines, qsizetype index)
{
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

QStringList readLines(const QString& path)
{
    return splitLines(platform::fromAnsi(platform::readWholeFile(path, MaxFileSize)));
}

void lockForWriting(platform::FileLock& lock, const QString& path)
{
    if (!lock.acquire(path, std::chrono::seconds(5)))
        throw platform::Error(
            QStringLiteral("База данных \"%1\" занята: в неё пишет другая копия программы. Попробуйте ещё раз")
                .arg(QDir::toNativeSeparators(path)));
}

} // namespace refdb
