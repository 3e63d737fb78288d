#pragma once
// Reading back what `brontel --run --json` wrote, for --compare: the facts
// of the machine and each test's repetitions, checked field by field.
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "bench/testtable.h"
#include "terminal/resultschema.h"

namespace terminal {

// One pass of a test: its repetitions' microseconds (on several threads,
// each round's threads' mean), its score and, with threads, its scaling.
struct ResultPass {
    std::vector<double> us;
    long long score = 0;
    std::optional<double> scaling;
};

struct ResultTest {
    ResultPass single;
    std::optional<ResultPass> threaded; // with threads above 1
};

struct ResultFile {
    QString path;
    QString version;
    int workloadsRevision = 1; // the files of revision 1 do not say
    QString processor;
    QString system; // the system's name, kernel and architecture
    int threads = 1;
    std::optional<bool> contended; // unknown where the file does not say
    std::array<std::optional<ResultTest>, bench::TestCount + 1> tests; // index 1..TestCount
};

// The file, or nothing with the reason in `why` (without the file's name);
// nothing and no reason when a signal stopped the reading (interrupted()).
std::optional<ResultFile> readResultFile(const QString& path, QString& why);

} // namespace terminal
