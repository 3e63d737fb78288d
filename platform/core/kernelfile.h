#pragma once
// The text of a file the kernel writes (/proc, /sys), for the Linux readers
// of the machine's sensors and counters.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The whole text, or nothing when the file cannot be opened or read (a
// driver that fails a read, with EIO or ENODATA, fails it here). Never
// waits: a FIFO in a test's tree is not opened for a writer.
std::optional<QByteArray> readKernelFile(const QString& path);

} // namespace platform
