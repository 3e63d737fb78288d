#include "platform/core/sysinfo.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace platform {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Read to the end: proc and sys files report a size of 0 or 4096.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// x86 names the model in "model name"; some ARM kernels in "Processor". x86
// lists "hypervisor" among the "flags" when running under one.
void readCpuinfo(const QString& path, ProcessorFacts& facts)
{
    QString fallback;
    for (const QString& line : QString::fromUtf8(readAll(path)).split(u'\n')) {
        const QString key = line.section(u':', 0, 0).trimmed();
        const QString value = line.section(u':', 1).trimmed();
        if (key == u"model name" && !value.isEmpty() && facts.model == u"unknown")
            facts.model = value;
        else if (key == u"Processor" && fallback.isEmpty())
            fallback = value;
        else if (key == u"flags" && value.split(u' ').contains(u"hypervisor"))
            facts.hypervisor = true;
    }
    if (facts.model == u"unknown" && !fallback.isEmpty())
        facts.model = fallback;
}

// Every core lists its logical processors once in the same words, whichever
// of them is asked: the distinct lists are the cores, on every socket and die.
int countCores(const QString& cpuFolder)
{
    QSet<QByteArray> cores;
    const QDir folder(cpuFolder);
    for (const QString& cpu : folder.entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs)) {
        QByteArray siblings = readAll(folder.filePath(cpu + QStringLiteral("/topology/core_cpus_list")));
        if (siblings.isEmpty()) // kernels before 5.3
            siblings = readAll(folder.filePath(cpu + QStringLiteral("/topology/thread_siblings_list")));
        if (!siblings.trimmed().isEmpty())
            cores.insert(siblings.trimmed());
    }
    return static_cast<int>(cores.size());
}

} // namespace

ProcessorFacts processorFacts(const QString& root)
{
    const QDir dir(root);
    ProcessorFacts facts;
    readCpuinfo(dir.filePath(QStringLiteral("proc/cpuinfo")), facts);
    facts.physicalCores = countCores(dir.filePath(QStringLiteral("sys/devices/system/cpu")));
    return facts;
}

} // namespace platform
