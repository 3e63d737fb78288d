#include "platform/sysinfo.h"

#include <QFile>

namespace platform {

// x86 names the model in "model name"; some ARM kernels in "Processor".
QString processorModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("unknown");
    // Read to the end: the file reports a size of 0, so atEnd() is no guide.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QString fallback;
    for (const QString& line : lines) {
        const QString key = line.section(u':', 0, 0).trimmed();
        const QString value = line.section(u':', 1).trimmed();
        if (key == u"model name" && !value.isEmpty())
            return value;
        if (key == u"Processor" && fallback.isEmpty())
            fallback = value;
    }
    return fallback.isEmpty() ? QStringLiteral("unknown") : fallback;
}

} // namespace platform
