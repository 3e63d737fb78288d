#include "platform/core/sensors.h"
#include "platform/core/kernelfile.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace platform {

namespace {

QString wordIn(const QString& path)
{
    return QString::fromUtf8(readKernelFile(path).value_or(QByteArray())).trimmed();
}

// The kernel writes whole numbers: millidegrees, kHz.
std::optional<double> numberIn(const QString& path)
{
    const std::optional<QByteArray> text = readKernelFile(path);
    bool ok = false;
    const long long value = text ? text->trimmed().toLongLong(&ok) : 0;
    return ok ? std::optional(static_cast<double>(value)) : std::nullopt;
}

// Drivers of the processor's own sensors: every temperature they give is the
// processor's (coretemp's "Package id N" and each "Core N"; k10temp's and
// zenpower's Tctl, Tdie and Tccd1 to Tccd8).
const QStringList ProcessorDrivers{QStringLiteral("coretemp"), QStringLiteral("k10temp"), QStringLiteral("k8temp"),
                                   QStringLiteral("zenpower"), QStringLiteral("via_cputemp")};

// The inputs of one hwmon device that tell the processor's temperature. Of a
// processor driver, all but one: where the device gives Tdie beside Tctl,
// Tctl is Tdie plus an offset (27 degrees on some Threadrippers) that steers
// the fans, not a temperature. Of any other driver (a board's chip, whose
// other inputs are the board's), those labelled as the package or the die.
QStringList processorInputs(const QDir& device)
{
    const bool processorDriver = ProcessorDrivers.contains(wordIn(device.filePath(QStringLiteral("name"))));
    QStringList inputs;
    QStringList labels;
    for (const QString& input : device.entryList({QStringLiteral("temp*_input")}, QDir::Files)) {
        inputs << device.filePath(input);
        labels << wordIn(device.filePath(QString(input).replace(QStringLiteral("_input"), QStringLiteral("_label"))));
    }
    const bool hasTdie = labels.contains(QStringLiteral("Tdie"), Qt::CaseInsensitive);
    QStringList chosen;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QString& label = labels[i];
        const bool offsetControl = hasTdie && label.compare(QStringLiteral("Tctl"), Qt::CaseInsensitive) == 0;
        const bool namesPackageOrDie = label.startsWith(QStringLiteral("Package"), Qt::CaseInsensitive) ||
                                       label.compare(QStringLiteral("Tdie"), Qt::CaseInsensitive) == 0;
        if (processorDriver ? !offsetControl : namesPackageOrDie)
            chosen << inputs[i];
    }
    return chosen;
}

QStringList hwmonTemperatures(const QDir& hwmon)
{
    QStringList files;
    for (const QString& device : hwmon.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        files += processorInputs(QDir(hwmon.filePath(device)));
    return files;
}

// Without a hwmon sensor: the zones that the kernel ties to the processor
// (Intel's package sensor, and "cpu", "cpu-thermal", "cpu0-thermal" of ARM
// boards). ACPI's zones ("acpitz") measure the board.
QStringList thermalZoneTemperatures(const QDir& thermal)
{
    QStringList files;
    for (const QString& zone : thermal.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs)) {
        const QString type = wordIn(thermal.filePath(zone + QStringLiteral("/type")));
        if (type == u"x86_pkg_temp" || type.startsWith(QStringLiteral("cpu")))
            files << thermal.filePath(zone + QStringLiteral("/temp"));
    }
    return files;
}

QStringList cpufreqClocks(const QDir& cpus)
{
    QStringList files;
    for (const QString& cpu : cpus.entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs)) {
        const QString file = cpus.filePath(cpu + QStringLiteral("/cpufreq/scaling_cur_freq"));
        if (QFileInfo::exists(file))
            files << file;
    }
    return files;
}

// cpuinfo's "cpu MHz" is the current clock only where the processor counts
// its cycles (the "aperfmperf" flag); elsewhere, a virtual machine among
// them, the kernel prints the fixed frequency it calibrated at boot.
bool cpuinfoClocksAreCurrent(const QByteArray& cpuinfo)
{
    for (const QByteArray& line : cpuinfo.split('\n'))
        if (line.startsWith("flags"))
            return line.split(':').value(1).simplified().split(' ').contains("aperfmperf");
    return false;
}

std::optional<double> meanCpuinfoMHz(const QByteArray& cpuinfo)
{
    double sum = 0;
    int count = 0;
    for (const QByteArray& line : cpuinfo.split('\n')) {
        if (!line.startsWith("cpu MHz"))
            continue;
        bool ok = false;
        const double mhz = line.split(':').value(1).trimmed().toDouble(&ok);
        if (ok) {
            sum += mhz;
            ++count;
        }
    }
    return count > 0 ? std::optional(sum / count) : std::nullopt;
}

} // namespace

Sensors::Sensors(const QString& root)
{
    const QDir dir(root);
    temperatureFiles = hwmonTemperatures(QDir(dir.filePath(QStringLiteral("sys/class/hwmon"))));
    if (temperatureFiles.isEmpty())
        temperatureFiles = thermalZoneTemperatures(QDir(dir.filePath(QStringLiteral("sys/class/thermal"))));
    clockFiles = cpufreqClocks(QDir(dir.filePath(QStringLiteral("sys/devices/system/cpu"))));
    const QString cpuinfo = dir.filePath(QStringLiteral("proc/cpuinfo"));
    if (clockFiles.isEmpty() && cpuinfoClocksAreCurrent(readKernelFile(cpuinfo).value_or(QByteArray())))
        cpuinfoFile = cpuinfo;
}

SensorReading Sensors::read() const
{
    SensorReading reading;
    for (const QString& file : temperatureFiles)
        if (const std::optional<double> milli = numberIn(file))
            reading.hottestCelsius = std::max(reading.hottestCelsius.value_or(*milli / 1000), *milli / 1000);
    double kHzSum = 0;
    int clocks = 0;
    for (const QString& file : clockFiles)
        if (const std::optional<double> kHz = numberIn(file)) {
            kHzSum += *kHz;
            ++clocks;
        }
    if (clocks > 0)
        reading.meanClockMHz = kHzSum / clocks / 1000;
    else if (!cpuinfoFile.isEmpty())
        reading.meanClockMHz = meanCpuinfoMHz(readKernelFile(cpuinfoFile).value_or(QByteArray()));
    return reading;
}

} // namespace platform
