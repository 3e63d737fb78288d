// Runs all five tests the way the user does, through the real main window's
// run command with the progress window up (its captions change, so it
// repaints), and in the same process with the terminal run's pump that does
// nothing, alternating, and prints the ratio of the fastest times. The
// windows must cost at most 5 % here too: painting between workload steps
// must not slow the steps down.
//
//   brontel-bench-windows [rounds]   default 10: the short tests take about
//                                    100 ms, and with 3 rounds one slow
//                                    spell of the host could decide a ratio
#include <QCheckBox>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/forms.h"
#include "bench/rounds.h"
#include "bench/testrun.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"

namespace {

using Times = std::array<double, bench::TestCount + 1>;

struct Quiet : bench::RunObserver {
    void testStarted(int) override {}
    void testFinished(int) override {}
};

Times windowedRun()
{
    for (int t = 1; t <= bench::TestCount; ++t)
        frmMain->cbxTest[t]->setChecked(true);
    frmMain->btnRunTests->click();
    frmTest->btnAbortTest->click(); // "OK"
    Times ms{};
    for (int t = 1; t <= bench::TestCount; ++t)
        ms[t] = bench::runResults().TestTimeMs[t];
    return ms;
}

Times unpumpedRun()
{
    bench::RunRequest request;
    request.ticked.fill(true);
    bench::RunResults results;
    std::atomic<int> cancelFlag{0};
    Quiet quiet;
    bench::RunResults threaded; // one thread: untouched
    bench::Rounds rounds;
    bench::runRounds(request, {}, 1, results, threaded, rounds, cancelFlag, quiet);
    Times ms{};
    for (int t = 1; t <= bench::TestCount; ++t)
        ms[t] = results.TestTimeMs[t];
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    platform::dialogs::setHook([](const platform::dialogs::Shown&) {}); // no database beside it: no box
    createForms();
    frmMain->showWindow();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    Times windowed, unpumped;
    windowed.fill(std::numeric_limits<double>::infinity());
    unpumped = windowed;
    for (int r = 0; r < rounds; ++r) {
        const Times w = windowedRun();
        const Times u = unpumpedRun();
        for (int t = 1; t <= bench::TestCount; ++t) {
            windowed[t] = std::min(windowed[t], w[t]);
            unpumped[t] = std::min(unpumped[t], u[t]);
        }
    }
    double worst = 0;
    for (int t = 1; t <= bench::TestCount; ++t) {
        const double ratio = windowed[t] / std::max(1.0, unpumped[t]);
        worst = std::max(worst, ratio);
        std::printf("test %d: windowed %.0f ms, unpumped %.0f ms, ratio %.2f\n", t, windowed[t], unpumped[t], ratio);
    }
    std::printf("worst windowed ratio %.2f\n", worst);
    destroyForms();
    return 0;
}
