#pragma once
// The result file of `brontel --run --json`, defined once: its format
// number, its size limit and the names of its fields. The writer
// (terminal/json.cpp) and the --compare reader (terminal/resultfile.cpp) both
// take the names from here, so a field renamed on one side is renamed on the
// other.

namespace terminal {

// The run JSON's format this program writes and reads; a file of a later
// one comes from a newer program.
constexpr int ResultFormat = 1;

// The largest result file read: a run of five tests at 1000 repetitions on
// 1024 threads is a few megabytes.
constexpr long long MaxResultBytes = 64LL * 1024 * 1024;

// The program's name in the Program object: a file without it is no result.
inline constexpr char ResultProgram[] = "Brontel";

namespace key {

// The top level.
inline constexpr char Program[] = "program"; // an object of Name and Version
inline constexpr char Name[] = "name";
inline constexpr char Version[] = "version";
inline constexpr char Format[] = "format";
inline constexpr char WorkloadsRevision[] = "workloadsRevision"; // absent in revision 1's files
inline constexpr char System[] = "system";
inline constexpr char Threads[] = "threads";
inline constexpr char Tests[] = "tests";
inline constexpr char Repetitions[] = "repetitions"; // the top level's: a count or "auto"
inline constexpr char Time[] = "time";
inline constexpr char Cancelled[] = "cancelled";
inline constexpr char PrecisionPercent[] = "precisionPercent";
inline constexpr char MaxRepetitions[] = "maxRepetitions";
inline constexpr char MaxSeconds[] = "maxSeconds";
inline constexpr char Warmup[] = "warmup"; // untimed rounds of each test
inline constexpr char PerProcessor[] = "perProcessor";
inline constexpr char ProcessorLost[] = "processorLost";
inline constexpr char Total[] = "total";
// Whether other programs or the host took processor time from a test;
// absent where the machine could not be seen, and in older files.
inline constexpr char Contended[] = "contended";

// The system's object.
inline constexpr char Processor[] = "processor";
inline constexpr char LogicalProcessors[] = "logicalProcessors";
inline constexpr char PhysicalCores[] = "physicalCores";
inline constexpr char Hypervisor[] = "hypervisor";
inline constexpr char Os[] = "os";
inline constexpr char Kernel[] = "kernel";
inline constexpr char Architecture[] = "architecture";

// A test's object; with threads its single-thread pass is an object of its
// own under SingleThread, with the pass's fields.
inline constexpr char Test[] = "test";
inline constexpr char AverageMs[] = "averageMs";
inline constexpr char Score[] = "score";
inline constexpr char RepetitionsMs[] = "repetitionsMs";
inline constexpr char RepetitionsUs[] = "repetitionsUs";
inline constexpr char ThreadRepetitionsMs[] = "threadRepetitionsMs";
inline constexpr char ThreadRepetitionsUs[] = "threadRepetitionsUs"; // a list per thread
inline constexpr char SingleThread[] = "singleThread";
inline constexpr char Scaling[] = "scaling";
inline constexpr char ScalingMin[] = "scalingMin";
inline constexpr char ScalingMax[] = "scalingMax";
inline constexpr char ScalingRounds[] = "scalingRounds";
inline constexpr char ReachedPrecision[] = "reachedPrecision";
// A pass's outliers: an object of the median of the times the mean is of,
// the distance beyond which a time is an outlier, the outliers'
// repetitions, counted from 1, and how many of the first repetitions were a
// warm-up instead (slow outliers one after another from the first).
inline constexpr char Outliers[] = "outliers";
inline constexpr char OutlierMedianMs[] = "medianMs";
inline constexpr char OutlierLimitMs[] = "limitMs";
inline constexpr char OutlierRepetitions[] = "repetitions";
inline constexpr char OutlierWarmup[] = "warmupRepetitions";
inline constexpr char MinMs[] = "minMs";
inline constexpr char MedianMs[] = "medianMs";
inline constexpr char MaxMs[] = "maxMs";
inline constexpr char SpreadPercent[] = "spreadPercent";
inline constexpr char PassRepetitions[] = "repetitions"; // a pass's: the count
inline constexpr char MeanMs[] = "meanMs";
inline constexpr char SdMs[] = "sdMs";
inline constexpr char IntervalMs[] = "intervalMs";
inline constexpr char IntervalPercent[] = "intervalPercent";
inline constexpr char Interference[] = "interference";

} // namespace key

} // namespace terminal
