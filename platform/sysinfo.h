#pragma once
// What a saved result needs to be told apart from another machine's.
#include <QString>

namespace platform {

struct SystemInfo {
    QString processor;     // the model name, or "unknown"
    int logicalProcessors; // at least 1
    QString os;            // such as "Debian GNU/Linux 12 (bookworm)"
    QString kernel;        // such as "linux 6.1.0-18-amd64"
    QString architecture;  // such as "x86_64"
};

SystemInfo systemInfo();

// The processor's model name as the operating system gives it, or "unknown".
// One file per system.
QString processorModel();

} // namespace platform
