/*
 * Gathers a file in chunks until read() gives 0, since /proc reports sizes of 0.
 */
#include "platform/core/kernelfile.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::optional<QByteArray> readKernelFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1 << 22))
        text.append(buffer, n);
    ::close(fd);
    // An error midway discards the chunks already gathered; an empty file gives empty text.
    if (n < 0)
        return std::nullopt;
    return text;
}

} // namespace platform
