/*
 * Groups processors by kind of core from the text files of a sysfs tree. coreTypes looks for the
 * two hybrid devices first and turns to the per-processor capacities only when those list no
 * processor; a file that exists but cannot be read or parsed ends the search with no grouping. The
 * list parser and writer convert between the kernel's notation and processor numbers.
 */
#include "platform/core/cputypes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

namespace platform {

namespace {

// More processors than a machine has: a list beyond them is garbage.
constexpr int MaxProcessor = 1 << 16;

// A failure gives nothing, which is distinct from an empty file's empty text: parseProcessorList
// accepts that as a list of no processors.
std::optional<QString> fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(1 << 16); // a list of every processor fits
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(bytes);
}

// Intel hybrid: each kind of core is a performance-monitoring device of its
// own, listing its processors.
std::optional<std::vector<CoreType>> hybridTypes(const QDir& devices)
{
    const std::pair<const char*, const char*> kinds[] = {{"cpu_core", "performance cores"},
                                                         {"cpu_atom", "efficiency cores"}};
    std::vector<CoreType> types;
    for (const auto& [device, name] : kinds) {
        const QString path = devices.filePath(QStringLiteral("%1/cpus").arg(QLatin1String(device)));
        if (!QFile::exists(path))
            continue;
        const std::optional<QString> text = fileText(path);
        const auto list = text ? parseProcessorList(*text) : std::nullopt;
        if (!list)
            return std::nullopt;
        // A device without processors adds no type, so the result can be empty without being a
        // failure.
        if (!list->empty())
            types.push_back({QString::fromLatin1(name), *list});
    }
    return types;
}

// ARM: the kernel's relative capacity of each core, 1024 the fastest.
std::optional<std::vector<CoreType>> capacityTypes(const QDir& cpus)
{
    // The "cpu*" filter below also lets through directories such as cpufreq and cpuidle; this
    // keeps the numbered ones.
    static const QRegularExpression cpuName(QStringLiteral("^cpu(\\d+)$"));
    // Ordered by descending capacity, so the fastest cores become the first type.
    std::map<int, std::vector<int>, std::greater<>> byCapacity;
    for (const QString& entry : cpus.entryList({QStringLiteral("cpu*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = cpuName.match(entry);
        const QString path = cpus.filePath(entry + QStringLiteral("/cpu_capacity"));
        if (!match.hasMatch() || !QFile::exists(path))
            continue;
        const std::optional<QString> text = fileText(path);
        bool ok = false;
        const int capacity = text ? text->trimmed().toInt(&ok) : 0;
        if (!ok || capacity <= 0)
            return std::nullopt;
        byCapacity[capacity].push_back(match.captured(1).toInt());
    }
    std::vector<CoreType> types;
    for (auto& [capacity, processors] : byCapacity) {
        // Entries arrive in name order, cpu10 before cpu2, so the numbers need sorting.
        std::sort(processors.begin(), processors.end());
        types.push_back({QStringLiteral("capacity %1").arg(capacity), processors});
    }
    return types;
}

} // namespace

std::optional<std::vector<int>> parseProcessorList(const QString& text)
{
    // The set drops duplicates and sorts: "4,0-2,1" gives 0, 1, 2, 4.
    std::set<int> processors;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::vector<int>{};
    // Six digits at most keep toInt from overflowing. An empty item, as in "1,,2", or a space
    // inside the list matches nothing and voids the whole list.
    static const QRegularExpression item(
        QStringLiteral("^([0-9]{1,6})(?:-([0-9]{1,6})(?::([0-9]{1,6})(?:/([0-9]{1,6}))?)?)?$"));
    for (const QString& part : trimmed.split(u',')) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        const int first = match.captured(1).toInt();
        const int last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
        // "a-b:used/group": the first `used` of each group of `group` from a,
        // as the kernel reads it; "a-b:stride" is taskset's every stride-th,
        // a group of `stride` with one used.
        const bool grouped = !match.captured(4).isEmpty();
        const bool strided = !grouped && !match.captured(3).isEmpty();
        const int group = grouped ? match.captured(4).toInt() : strided ? match.captured(3).toInt() : 1;
        const int used = grouped ? match.captured(3).toInt() : 1;
        // A group of 0 would keep the loop below from advancing, and the limit on `last` (65535 at
        // most) bounds its work.
        if (last < first || last >= MaxProcessor || group < 1 || used > group)
            return std::nullopt;
        // "0-8:2/4" starts groups at 0, 4 and 8 and takes 0, 1, 4, 5, 8: the test against `last`
        // cuts the final group short. "0-7:3" takes 0, 3, 6.
        for (int start = first; start <= last; start += group)
            for (int p = start; p < start + used && p <= last; ++p)
                processors.insert(p);
    }
    return std::vector<int>(processors.begin(), processors.end());
}

// Joins neighbours into ranges: 0, 1, 2, 5 becomes "0-2,5". Numbers are taken in the order given,
// so only an ascending list without duplicates comes out in its shortest form.
QString processorListText(const std::vector<int>& processors)
{
    QStringList parts;
    for (std::size_t i = 0; i < processors.size();) {
        std::size_t end = i;
        while (end + 1 < processors.size() && processors[end + 1] == processors[end] + 1)
            ++end;
        parts << (end == i ? QString::number(processors[i])
                           : QStringLiteral("%1-%2").arg(processors[i]).arg(processors[end]));
        i = end + 1;
    }
    return parts.join(u',');
}

// `root` is the directory that holds sys: "/" reads the running system, another directory a copy
// of such a tree.
std::vector<CoreType> coreTypes(const QString& root)
{
    const QDir devices(QDir(root).filePath(QStringLiteral("sys/devices")));
    std::optional<std::vector<CoreType>> types = hybridTypes(devices);
    if (types && types->empty())
        types = capacityTypes(QDir(devices.filePath(QStringLiteral("system/cpu"))));
    // One kind is no grouping.
    if (!types || types->size() < 2)
        return {};
    return *types;
}

} // namespace platform
