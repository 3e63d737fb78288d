#pragma once
// The kinds of core a processor mixes, where the kernel tells them apart:
// Intel's hybrid processors list their performance and efficiency cores,
// ARM's big.LITTLE gives each core its capacity. Read from a root path, so
// tests give a small tree of their own.
#include <QString>
#include <optional>
#include <vector>

namespace platform {

struct CoreType {
    QString name;              // "performance cores", "capacity 1024"
    std::vector<int> processors; // ascending
};

// A kernel's processor list, such as "0-7,16" or "0,2-3\n" (a range may take
// the kernel's groups, "0-7:2/4" for the first two of each four, or
// taskset's stride, "0-7:2"), in ascending order without repeats; nothing
// when it is not one.
std::optional<std::vector<int>> parseProcessorList(const QString& text);

// "0-3,8": the list as the kernel writes it.
QString processorListText(const std::vector<int>& processors);

// The types, fastest first; empty where the kernel tells none apart, all
// cores are alike, or a file it gives cannot be read or makes no sense (no
// grouping rather than a wrong one).
std::vector<CoreType> coreTypes(const QString& root = QStringLiteral("/"));

} // namespace platform
