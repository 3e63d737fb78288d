#pragma once
// The processor's temperature and clock as the operating system reports them,
// for a burn-in to show while it runs. One file per system; where ours has no
// file, nothing is found.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct SensorReading {
    std::optional<double> hottestCelsius; // the hottest processor sensor
    std::optional<double> meanClockMHz;   // over the logical processors
};

class Sensors {
public:
    // Looks for the sensors once. root is the file system's root: tests give
    // a small tree of their own.
    explicit Sensors(const QString& root = QStringLiteral("/"));

    // Reads only the files found at construction, so it is cheap enough for
    // every second of a burn-in. A sensor that cannot be read this time is
    // left out; with none left the figure is empty.
    SensorReading read() const;

private:
    QStringList temperatureFiles; // millidegrees Celsius
    QStringList clockFiles;       // kHz, one per logical processor
    QString cpuinfoFile;          // "cpu MHz" lines, where no clock file is found
};

} // namespace platform
