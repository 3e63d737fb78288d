/*
 * Builds small imitation /proc and /sys trees in temporary directories and checks what
 * platform::Sensors and platform::processorFacts report when given such a directory as their root.
 * Two parameterized suites take their trees and expected values from tables: one for temperature
 * and clock, the other for processor model, core count and hypervisor flag. Two single tests cover
 * what the tables do not: a Sensors object read again after its files have changed, and a FIFO in
 * place of a sensor file. Each test makes its own tree, so none depends on another.
 */
#include "platform/core/sensors.h"
#include "platform/core/sysinfo.h"

#include "fixturetree.h"

#include <gtest/gtest.h>

namespace {

// One tree and the reading expected from it, with file paths relative to the root. An empty
// optional means that the reading must hold no value at all, which is not the same as 0.
struct SensorCase {
    const char* name;
    FixtureFiles files;
    std::optional<double> hottestCelsius;
    std::optional<double> meanClockMHz;
};

// Given in place of a file's contents, it marks a path that is in the tree but cannot be read.
// That differs from leaving the path out: in NoClockReadable an unreadable cpufreq file still
// keeps /proc/cpuinfo from supplying the clock.
constexpr std::nullopt_t Unreadable = std::nullopt;

// Has the hypervisor flag and lacks aperfmperf, so its 2600.002 MHz must not be reported as a
// clock.
const char* const VirtualCpuinfo = "processor\t: 0\ncpu MHz\t\t: 2600.002\nflags\t\t: fpu tsc hypervisor\n\n"
                                   "processor\t: 1\ncpu MHz\t\t: 2600.002\nflags\t\t: fpu tsc hypervisor\n";
// Has the aperfmperf flag, so its clocks count: (2000.5 + 3000.5) / 2 = 2500.5 MHz. The cpufreq
// case expects 2500.0 with this same text in its tree, so the half megahertz tells which source
// was used.
const char* const CountingCpuinfo = "processor\t: 0\ncpu MHz\t\t: 2000.500\nflags\t\t: fpu aperfmperf tsc\n\n"
                                    "processor\t: 1\ncpu MHz\t\t: 3000.500\nflags\t\t: fpu aperfmperf tsc\n";

// The hottest value in the tree is not always the answer, because sources have an order: a
// processor driver's 60000 wins over a thermal zone's 99000. Within the chosen source the highest
// value counts, over several chips too: 57, 55, 59, 52 and 51 degrees give 59.0. Bad entries, such
// as "N/A", "12abc", a blank line or an unreadable file, are dropped one by one and the rest still
// count.
std::vector<SensorCase> sensorCases()
{
    // Temperatures are in thousandths of a degree and cpufreq clocks in kHz. With k10temp, a Tdie
    // label rules out Tctl: 75000 is passed over and 48000 gives 48.0. Without Tdie, Tctl competes
    // with the Tccd values, and the highest of 61250, 58000 and 63125 gives 63.125. For the
    // cpufreq mean only the per-cpu directories count: (2000000 + 3000000) / 2 kHz is 2500 MHz,
    // while including policy0's 9000000 would give about 4667.
    return {
        {"NoSensors", {{"proc/version", "Linux"}}, std::nullopt, std::nullopt},
        {"K10tempTdieOverTctlsOffset",
         {{"sys/class/hwmon/hwmon0/name", "k10temp\n"},
          {"sys/class/hwmon/hwmon0/temp1_label", "Tctl\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "75000\n"},
          {"sys/class/hwmon/hwmon0/temp2_label", "Tdie\n"},
          {"sys/class/hwmon/hwmon0/temp2_input", "48000\n"},
          {"sys/class/hwmon/hwmon0/temp3_label", "Tccd1\n"},
          {"sys/class/hwmon/hwmon0/temp3_input", "46500\n"}},
         48.0,
         std::nullopt},
        {"K10tempTctlAndHottestChiplet",
         {{"sys/class/hwmon/hwmon2/name", "k10temp\n"},
          {"sys/class/hwmon/hwmon2/temp1_label", "Tctl\n"},
          {"sys/class/hwmon/hwmon2/temp1_input", "61250\n"},
          {"sys/class/hwmon/hwmon2/temp3_label", "Tccd1\n"},
          {"sys/class/hwmon/hwmon2/temp3_input", "58000\n"},
          {"sys/class/hwmon/hwmon2/temp4_label", "Tccd2\n"},
          {"sys/class/hwmon/hwmon2/temp4_input", "63125\n"}},
         63.125,
         std::nullopt},
        {"ZenpowerTdie",
         {{"sys/class/hwmon/hwmon0/name", "zenpower\n"},
          {"sys/class/hwmon/hwmon0/temp1_label", "Tdie\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "50000\n"},
          {"sys/class/hwmon/hwmon0/temp2_label", "Tctl\n"},
          {"sys/class/hwmon/hwmon0/temp2_input", "60000\n"}},
         50.0,
         std::nullopt},
        {"CoretempCoresOfTwoSockets",
         {{"sys/class/hwmon/hwmon1/name", "coretemp\n"},
          {"sys/class/hwmon/hwmon1/temp1_label", "Package id 0\n"},
          {"sys/class/hwmon/hwmon1/temp1_input", "57000\n"},
          {"sys/class/hwmon/hwmon1/temp2_label", "Core 0\n"},
          {"sys/class/hwmon/hwmon1/temp2_input", "55000\n"},
          {"sys/class/hwmon/hwmon1/temp3_label", "Core 1\n"},
          {"sys/class/hwmon/hwmon1/temp3_input", "59000\n"},
          {"sys/class/hwmon/hwmon2/name", "coretemp\n"},
          {"sys/class/hwmon/hwmon2/temp1_label", "Package id 1\n"},
          {"sys/class/hwmon/hwmon2/temp1_input", "52000\n"},
          {"sys/class/hwmon/hwmon2/temp10_label", "Core 8\n"},
          {"sys/class/hwmon/hwmon2/temp10_input", "51000\n"}},
         59.0,
         std::nullopt},
        {"OtherChipsPackageLabelOnly",
         {{"sys/class/hwmon/hwmon0/name", "nct6798\n"},
          {"sys/class/hwmon/hwmon0/temp1_label", "CPUTIN\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "80000\n"},
          {"sys/class/hwmon/hwmon1/name", "soc_sensors\n"},
          {"sys/class/hwmon/hwmon1/temp1_label", "Package id 0\n"},
          {"sys/class/hwmon/hwmon1/temp1_input", "66000\n"},
          {"sys/class/hwmon/hwmon1/temp2_label", "Board\n"},
          {"sys/class/hwmon/hwmon1/temp2_input", "81000\n"}},
         66.0,
         std::nullopt},
        {"OnlyAThermalZone",
         {{"sys/class/hwmon/hwmon0/name", "nvme\n"},
          {"sys/class/hwmon/hwmon0/temp1_label", "Composite\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "70000\n"},
          {"sys/class/thermal/thermal_zone0/type", "acpitz\n"},
          {"sys/class/thermal/thermal_zone0/temp", "90000\n"},
          {"sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\n"},
          {"sys/class/thermal/thermal_zone1/temp", "44000\n"}},
         44.0,
         std::nullopt},
        {"ArmBoardsCpuZone",
         {{"sys/class/thermal/thermal_zone0/type", "cpu-thermal\n"},
          {"sys/class/thermal/thermal_zone0/temp", "51540\n"}},
         51.54,
         std::nullopt},
        {"ProcessorDriverBeforeThermalZone",
         {{"sys/class/hwmon/hwmon0/name", "coretemp\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "60000\n"},
          {"sys/class/thermal/thermal_zone0/type", "x86_pkg_temp\n"},
          {"sys/class/thermal/thermal_zone0/temp", "99000\n"}},
         60.0,
         std::nullopt},
        {"UnreadableCoreLeftOut",
         {{"sys/class/hwmon/hwmon0/name", "coretemp\n"},
          {"sys/class/hwmon/hwmon0/temp2_input", Unreadable},
          {"sys/class/hwmon/hwmon0/temp3_input", "50000\n"}},
         50.0,
         std::nullopt},
        {"OnlySensorUnreadable",
         {{"sys/class/hwmon/hwmon0/name", "k10temp\n"}, {"sys/class/hwmon/hwmon0/temp1_input", Unreadable}},
         std::nullopt,
         std::nullopt},
        {"UnreadableNameIsNoProcessor",
         {{"sys/class/hwmon/hwmon0/name", Unreadable}, {"sys/class/hwmon/hwmon0/temp1_input", "50000\n"}},
         std::nullopt,
         std::nullopt},
        {"NotANumberLeftOut",
         {{"sys/class/hwmon/hwmon0/name", "coretemp\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "N/A\n"},
          {"sys/class/hwmon/hwmon0/temp2_input", "12abc\n"},
          {"sys/class/hwmon/hwmon0/temp3_input", "\n"},
          {"sys/class/hwmon/hwmon0/temp4_input", "45000\n"}},
         45.0,
         std::nullopt},
        {"CpufreqMeanOfReadableClocks",
         {{"sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "2000000\n"},
          {"sys/devices/system/cpu/cpu1/cpufreq/scaling_cur_freq", "3000000\n"},
          {"sys/devices/system/cpu/cpu2/cpufreq/scaling_cur_freq", Unreadable},
          {"sys/devices/system/cpu/cpu3/cpufreq/scaling_cur_freq", "fast\n"},
          {"sys/devices/system/cpu/cpufreq/policy0/scaling_cur_freq", "9000000\n"},
          {"proc/cpuinfo", CountingCpuinfo}},
         std::nullopt,
         2500.0},
        {"CpuinfoWhereTheProcessorCountsCycles", {{"proc/cpuinfo", CountingCpuinfo}}, std::nullopt, 2500.5},
        {"CpuinfoOfAVirtualMachineIsNoClock", {{"proc/cpuinfo", VirtualCpuinfo}}, std::nullopt, std::nullopt},
        {"NoClockReadable",
         {{"sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", Unreadable}, {"proc/cpuinfo", CountingCpuinfo}},
         std::nullopt,
         std::nullopt},
    };
}

class SensorsFound : public testing::TestWithParam<SensorCase> {};

TEST_P(SensorsFound, ReadsTheHottestAndTheMeanClock)
{
    QTemporaryDir root;
    writeFixture(root, GetParam().files);
    const platform::SensorReading reading = platform::Sensors(root.path()).read();
    // The comparison is exact, with no tolerance. It holds for 51.54 if 51540 is divided by 1000,
    // which rounds to the same double as the literal; multiplying by 0.001 need not.
    EXPECT_EQ(reading.hottestCelsius, GetParam().hottestCelsius);
    EXPECT_EQ(reading.meanClockMHz, GetParam().meanClockMHz);
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Trees, SensorsFound, testing::ValuesIn(sensorCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The files are found once; each reading reads them again.
TEST(Sensors, EveryReadingIsFresh)
{
    QTemporaryDir root;
    writeFixture(root, {{"sys/class/hwmon/hwmon0/name", "coretemp\n"},
                        {"sys/class/hwmon/hwmon0/temp1_input", "40000\n"},
                        {"sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "1000000\n"}});
    const platform::Sensors sensors(root.path());
    // An empty optional never equals a number, so a missing reading fails here without being
    // dereferenced.
    EXPECT_EQ(sensors.read().hottestCelsius, 40.0);
    // Rewrites the same tree after the Sensors object was built. The temperature changes and the
    // clock file becomes unreadable, so values kept from the first reading would show up as 40.0
    // and 1000.0.
    writeFixture(root, {{"sys/class/hwmon/hwmon0/temp1_input", "91500\n"},
                        {"sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", Unreadable}});
    const platform::SensorReading later = sensors.read();
    EXPECT_EQ(later.hottestCelsius, 91.5);
    EXPECT_EQ(later.meanClockMHz, std::nullopt);
}

// A FIFO where a sensor should be: found and read without waiting for a writer.
TEST(Sensors, FifoDoesNotHang)
{
    QTemporaryDir root;
    // Must come before mkfifo, which creates no parent directories: writing the name file is what
    // makes hwmon0 exist.
    writeFixture(root, {{"sys/class/hwmon/hwmon0/name", "coretemp\n"}});
    // Opening a FIFO for reading blocks until a writer opens it, unless the open is non-blocking.
    // Nothing here writes, so a blocking open would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(QFile::encodeName(root.filePath("sys/class/hwmon/hwmon0/temp1_input")).constData(), 0644), 0);
    EXPECT_EQ(platform::Sensors(root.path()).read().hottestCelsius, std::nullopt);
}

// One tree and the facts expected from it. A tree that tells nothing still has definite results:
// the model "unknown", 0 cores and no hypervisor.
struct FactsCase {
    const char* name;
    FixtureFiles files;
    const char* model;
    int physicalCores;
    bool hypervisor;
};

class ProcessorFacts : public testing::TestWithParam<FactsCase> {};

TEST_P(ProcessorFacts, ModelCoresAndHypervisor)
{
    QTemporaryDir root;
    writeFixture(root, GetParam().files);
    // The platform:: prefix is needed on the type: inside this test the plain name ProcessorFacts
    // means the test fixture class.
    const platform::ProcessorFacts facts = platform::processorFacts(root.path());
    EXPECT_EQ(facts.model, QString(GetParam().model));
    EXPECT_EQ(facts.physicalCores, GetParam().physicalCores);
    EXPECT_EQ(facts.hypervisor, GetParam().hypervisor);
}

// The expected core counts are those of distinct sibling lists, not of cpu directories: six cpus
// sharing "0,4", "1,5" and "2-3" make 3 cores. A thread_siblings_list serves too, and a cpu whose
// list cannot be read adds nothing, so OldKernelsSiblings gives 1. The hypervisor flag must match
// as a whole word, which "hypervisorx" does not. The model may come from a "model name" line or,
// as in the ARM text, from "Processor".
INSTANTIATE_TEST_SUITE_P(
    Trees, ProcessorFacts,
    testing::ValuesIn(std::vector<FactsCase>{
        {"Nothing", {{"proc/version", "Linux"}}, "unknown", 0, false},
        {"VirtualMachineOfTwoCores",
         {{"proc/cpuinfo", "processor\t: 0\nmodel name\t: Xeon\nflags\t\t: fpu hypervisor lm\n"},
          {"sys/devices/system/cpu/cpu0/topology/core_cpus_list", "0\n"},
          {"sys/devices/system/cpu/cpu1/topology/core_cpus_list", "1\n"}},
         "Xeon",
         2,
         true},
        {"TwoThreadsPerCoreOnTwoSockets",
         {{"proc/cpuinfo", "processor\t: 0\nmodel name\t: Opteron\nflags\t\t: fpu hypervisorx lm\n"},
          {"sys/devices/system/cpu/cpu0/topology/core_cpus_list", "0,4\n"},
          {"sys/devices/system/cpu/cpu4/topology/core_cpus_list", "0,4\n"},
          {"sys/devices/system/cpu/cpu1/topology/core_cpus_list", "1,5\n"},
          {"sys/devices/system/cpu/cpu5/topology/core_cpus_list", "1,5\n"},
          {"sys/devices/system/cpu/cpu2/topology/core_cpus_list", "2-3\n"},
          {"sys/devices/system/cpu/cpu3/topology/core_cpus_list", "2-3\n"}},
         "Opteron",
         3,
         false},
        {"OldKernelsSiblings",
         {{"proc/cpuinfo", "Processor\t: ARMv7 Processor rev 4 (v7l)\n"},
          {"sys/devices/system/cpu/cpu0/topology/thread_siblings_list", "0-1\n"},
          {"sys/devices/system/cpu/cpu1/topology/thread_siblings_list", "0-1\n"},
          {"sys/devices/system/cpu/cpu2/topology/core_cpus_list", Unreadable}},
         "ARMv7 Processor rev 4 (v7l)",
         1,
         false},
    }),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
