// The terminal mode with a burn-in step that goes wrong: the last thread's
// 1000th step gives 1.5. Arguments go to the terminal mode as brontel's do.
#include "terminal/terminal.h"
#include "bench/burnin.h"

#include <atomic>

int main(int argc, char* argv[])
{
    const int wrongThread = bench::burnThreadCount();
    std::atomic<int> steps{0};
    bench::setBurnStepHook([&](int thread, double x) {
        if (thread == wrongThread && steps.fetch_add(1) == 999)
            return 1.5;
        return bench::burnStep(x);
    });
    return runInTerminal(argc, argv);
}
