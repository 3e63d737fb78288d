// How long a click on "Отмена" takes to stop a run: a real click through
// the X server (cancel_clicker.py, XTest) at several moments of a run of all
// five tests, timed from the clicker sending the button's press and release
// to the progress window being hidden. Each moment runs twice, side by side: with
// the pump woken by input on the display socket, and with the pump's tick
// alone. The aim is at most 2 ms.
//
//   xvfb-run -a build/brontel-bench-cancel
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/forms.h"
#include "bench/testrun.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/displaysocket.h"
#include "platform/eventpump.h"

namespace {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC, as Python's time.monotonic()

// When the watched window was last hidden.
class HideWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            hiddenAt = Clock::now();
        return false;
    }
    Clock::time_point hiddenAt;
};

void tickAll(bool ticked)
{
    for (int t = 1; t <= bench::TestCount; ++t)
        frmMain->cbxTest[t]->setChecked(ticked);
}

// One run of all five tests with a click at `delayMs`; the milliseconds from
// the click to the hidden window, or a negative number if the click missed.
double cancelAfter(int delayMs, QPoint target, HideWatch& watch, QString& during)
{
    QProcess clicker;
    clicker.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(BRONTEL_CLICKER), QString::number(target.x()), QString::number(target.y()),
                   QString::number(delayMs)});
    if (!clicker.waitForReadyRead(10'000) || !clicker.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the clicker did not start: %s\n", qPrintable(clicker.readAllStandardError()));
        std::exit(1);
    }
    clicker.write("go\n");
    clicker.waitForBytesWritten();
    tickAll(true);
    frmMain->btnRunTests->click(); // returns when the run has ended
    during = frmTest->lblProcces->text();
    const bool cancelled = frmTest->isHidden();
    if (!cancelled)
        frmTest->btnAbortTest->click(); // "OK"
    clicker.waitForFinished(10'000);
    const double clickedAt = clicker.readAllStandardOutput().trimmed().toDouble();
    if (!cancelled || clickedAt == 0)
        return -1;
    const double hiddenAt = std::chrono::duration<double>(watch.hiddenAt.time_since_epoch()).count();
    return (hiddenAt - clickedAt) * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    if (platform::displaySocket() < 0) {
        std::fprintf(stderr, "brontel-bench-cancel needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    platform::dialogs::setHook([](const platform::dialogs::Shown&) {}); // no database beside it: no box
    createForms();
    frmMain->showWindow();
    HideWatch watch;
    frmTest->installEventFilter(&watch);

    // A short run first, so the progress window has its place on the screen.
    tickAll(false);
    frmMain->cbxTest[3]->setChecked(true);
    frmMain->btnRunTests->click();
    frmTest->btnAbortTest->click(); // "OK"
    const QPoint target = frmTest->btnAbortTest->mapToGlobal(frmTest->btnAbortTest->rect().center());

    const int socket = platform::displaySocket();
    double worst[2] = {0, 0};
    for (const int delayMs : {40, 180, 330, 600, 1500, 2600, 2900}) {
        double ms[2];
        QString during[2];
        for (int watched = 1; watched >= 0; --watched) {
            platform::watchInputSocket(watched ? socket : -1);
            ms[watched] = cancelAfter(delayMs, target, watch, during[watched]);
            worst[watched] = std::max(worst[watched], ms[watched]);
        }
        std::printf("click at %4d ms (%s): hidden after %.2f ms, tick alone %.2f ms\n", delayMs,
                    qPrintable(during[1]), ms[1], ms[0]);
        std::fflush(stdout);
    }
    platform::watchInputSocket(socket);
    std::printf("worst cancel %.2f ms, tick alone %.2f ms\n", worst[1], worst[0]);
    destroyForms();
    return 0;
}
