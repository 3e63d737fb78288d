#pragma once
// The factory database: 43 processors, written by the restore command and by
// the build beside the program.
#include "refdb/dbfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace refdb {

// Its 301 lines in file order.
QStringList factoryLines();

// The file: every line followed by CR LF, in Windows-1251 (2,429 bytes).
QByteArray factoryFileBytes();

// Writes the factory file over path, creating it when missing, under the
// database's lock (lockForWriting, waiting up to lockWait(its size,
// baseWait)). A failure raises platform::Error and leaves the old file whole.
void restoreFactory(const QString& path, std::chrono::milliseconds baseWait = LockWait);

} // namespace refdb
