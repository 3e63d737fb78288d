#pragma once
// What a saved result needs to be told apart from another machine's.
#include <QString>

namespace platform {

struct SystemInfo {
    QString processor;     // the model name, or "unknown"
    int logicalProcessors; // logicalProcessorCount()
    int physicalCores;     // 0 where the system does not say
    bool hypervisor;       // the processor reports running under one
    QString os;            // such as "Debian GNU/Linux 12 (bookworm)"
    QString kernel;        // such as "linux 6.1.0-18-amd64"
    QString architecture;  // such as "x86_64"
};

// Read once, at the first call.
const SystemInfo& systemInfo();

// The logical processors the system runs threads on, at least 1.
int logicalProcessorCount();

// What the operating system tells of the processor that Qt does not.
struct ProcessorFacts {
    QString model = QStringLiteral("unknown");
    int physicalCores = 0; // unknown
    bool hypervisor = false;
};

// One file per system. root is the file system's root: tests give a small
// tree of their own.
ProcessorFacts processorFacts(const QString& root = QStringLiteral("/"));

} // namespace platform
