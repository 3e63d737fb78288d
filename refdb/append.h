#pragma once
// Appending the user's result to the database file.
#include "refdb/dbfile.h"
#include "refdb/reftable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace refdb {

// Why a result is not added, checked in this order.
enum class Refusal {
    None,
    EmptyName,
    TestsNotDone,
    // The name has a character Windows-1251 cannot hold, or a control
    // character such as a line end: it would be stored as something else,
    // split the record, or not show in the list.
    NameNotStorable,
};

Refusal checkNewRecord(const QString& name, bool allTestsDone);

// What the user is told for a refusal; empty for None.
QString refusalMessage(Refusal refusal);

// The scores stored for a run: the total plus 5 and each test plus 1, so a
// full run's stored total is again the sum of its stored tests.
// testScore is indexed by test number 1..5 (index 0 unused).
bench::ScoreRow storedScores(std::int32_t totalScore, const bench::ScoreRow& testScore);

// The seven lines of a record: the name unchanged, then the six values.
QStringList recordLines(const QString& name, const bench::ScoreRow& scores);

// The bytes the lines add after the old file's, in Windows-1251. When the
// old text is empty or ends with a line end, each new line is followed by CR
// LF; otherwise each is preceded by CR LF and the file still ends without
// one.
QByteArray addedBytes(const QByteArray& oldBytes, const QStringList& newLines);

// The old file's bytes with every line end made CR LF, then addedBytes.
// Nothing else of the old bytes changes. Both texts read as the same lines,
// since a lone CR or LF ends a line as CR LF does and the added bytes never
// start with LF.
QByteArray appendedBytes(const QByteArray& oldBytes, const QStringList& newLines);

// Reads the file at path and adds the record; returns the file's new text as
// appendedBytes gives it. Both steps run under the database's lock
// (lockForWriting), on the file the path led to then, so two copies of the
// program adding at once keep both records. The text is written as a new
// file; where the folder takes none, only addedBytes go after the old bytes,
// which stay as they are. Only a database is appended to, and only where the
// record will show: the file with the record must load (loadTable) with the
// new record as its last, and stay within maxSize, or platform::Error says
// why and nothing is written. A missing file raises "Cannot open file ..."
// and nothing is created; a failed write raises "Cannot create file ..." (or
// "Stream write error") and leaves the old file whole. Waits up to
// lockWait(its size, baseWait) for other writers (Busy when they keep it).
QByteArray appendRecord(const QString& path, const QStringList& newLines, qint64 maxSize = MaxFileSize,
                        std::chrono::milliseconds baseWait = LockWait);

// Raises the error appendRecord would raise before writing, without writing
// or locking anything.
void checkAppendable(const QString& path, const QStringList& newLines, qint64 maxSize = MaxFileSize);

} // namespace refdb
