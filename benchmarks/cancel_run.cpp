// How long a click on "Отмена" takes to stop a run: a real click through
// the X server (cancel_clicker.py, XTest) a fifth and three fifths of the way
// through each test of a run of all five, timed from just before the clicker
// sends the button's press and release to the progress window being hidden.
// Beside each, the idle baseline: the same click on the same button ("OK"
// then) while no run is going and the event loop waits in its own way. What
// the pump adds is the difference; the rest is the click's own path (the
// clicker, the X server, the toolkit's reader thread, the button repainting
// itself on press and on release). The aim is at most 2 ms.
//
// Each time is split: socket (the display connection first seen readable
// after the send, by a thread of this program polling it), press and release
// (reaching the button), hidden; and how many dispatches the press and the
// release took.
//
//   xvfb-run -a build/brontel-bench-cancel
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/forms.h"
#include "bench/testrun.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/displaysocket.h"

namespace {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC, as Python's time.monotonic()

// When the press and the release reached the button, in which dispatch
// (counted by the event dispatcher waking), and when the window was hidden.
class ClickWatch : public QObject {
public:
    ClickWatch(QWidget* target, QWidget* targetWindow) : button(target), window(targetWindow)
    {
        button->installEventFilter(this);
        window->installEventFilter(this);
        connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::awake, this, [this] { ++wakes; });
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == button && event->type() == QEvent::MouseButtonPress) {
            pressAt = Clock::now();
            pressWake = wakes;
        } else if (object == button && event->type() == QEvent::MouseButtonRelease) {
            releaseAt = Clock::now();
            releaseWake = wakes;
        } else if (object == window && event->type() == QEvent::Hide) {
            hiddenAt = Clock::now();
            if (loop)
                loop->quit();
        }
        return false;
    }

    void reset()
    {
        pressWake = releaseWake = 0;
        pressAt = releaseAt = hiddenAt = {};
    }

    QWidget* button;
    QWidget* window;
    QEventLoop* loop = nullptr; // quit when the window is hidden
    long wakes = 0;
    long pressWake = 0, releaseWake = 0;
    Clock::time_point pressAt, releaseAt, hiddenAt;
};

// The times the display socket became readable, from a thread of its own:
// the toolkit's reader takes the bytes soon after, so each is a time the
// server's output reached this process.
class SocketWatch {
public:
    explicit SocketWatch(int socket)
    {
        if (pipe(stopPipe) != 0)
            std::exit(1);
        thread = std::thread([this, socket] { watch(socket); });
    }
    ~SocketWatch()
    {
        const char stop = 1;
        (void)!write(stopPipe[1], &stop, 1);
        thread.join();
        close(stopPipe[0]);
        close(stopPipe[1]);
    }

    // The first time readable at or after `from`.
    Clock::time_point firstFrom(Clock::time_point from)
    {
        const std::lock_guard lock(mutex);
        for (const Clock::time_point at : readable)
            if (at >= from)
                return at;
        return {};
    }

private:
    void watch(int socket)
    {
        pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {socket, POLLIN, 0}};
        while (poll(fds, 2, -1) >= 0 && fds[0].revents == 0) {
            if (fds[1].revents == 0)
                continue;
            {
                const std::lock_guard lock(mutex);
                readable.push_back(Clock::now());
            }
            // Readable until the reader has taken the bytes: give it the time.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    int stopPipe[2] = {-1, -1};
    std::mutex mutex;
    std::vector<Clock::time_point> readable;
    std::thread thread;
};

// One click's times in milliseconds from the send; negative when it missed.
struct ClickTimes {
    double socket = -1, press = -1, release = -1, hidden = -1;
    long dispatches = 0; // that the press and the release took
};

Clock::time_point fromSeconds(double seconds)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    if (to < from)
        return -1;
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts the clicker for the screen point `target`; it clicks `delayMs`
// after the returned process is told to go.
void startClicker(QProcess& clicker, QPoint target, int delayMs)
{
    clicker.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(BRONTEL_CLICKER), QString::number(target.x()), QString::number(target.y()),
                   QString::number(delayMs)});
    if (!clicker.waitForReadyRead(10'000) || !clicker.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the clicker did not start: %s\n", qPrintable(clicker.readAllStandardError()));
        std::exit(1);
    }
}

// Apart from the last click by more than the double-click time, or the
// press would arrive as the second press of a double click.
void waitOutDoubleClick()
{
    QEventLoop pause;
    QTimer::singleShot(QApplication::doubleClickInterval() + 100, &pause, &QEventLoop::quit);
    pause.exec();
}

void go(QProcess& clicker)
{
    clicker.write("go\n");
    clicker.waitForBytesWritten();
}

// Tells the clicker to go when the progress window shows that `test` has
// started (painted at the first dispatch after it starts).
class GoAtTest : public QObject {
public:
    GoAtTest(QProcess& toTell, int atTest) : clicker(toTell), test(atTest)
    {
        frmTest->lblProcces->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!gone && event->type() == QEvent::Paint && frmTest->lblProcces->text() == frmMain->cbxTest[test]->text()) {
            go(clicker);
            gone = true;
        }
        return false;
    }

private:
    QProcess& clicker;
    int test;
    bool gone = false;
};

ClickTimes timesOf(QProcess& clicker, const ClickWatch& watch, SocketWatch& socket)
{
    clicker.closeWriteChannel(); // the clicker may end now
    clicker.waitForFinished(10'000);
    const double sentSeconds = clicker.readAllStandardOutput().trimmed().toDouble();
    ClickTimes times;
    if (sentSeconds == 0)
        return times;
    const Clock::time_point sent = fromSeconds(sentSeconds);
    times.socket = msBetween(sent, socket.firstFrom(sent));
    times.press = msBetween(sent, watch.pressAt);
    times.release = msBetween(sent, watch.releaseAt);
    times.hidden = msBetween(sent, watch.hiddenAt);
    times.dispatches = watch.releaseWake - watch.pressWake + 1;
    return times;
}

void tickAll(bool ticked)
{
    for (int t = 1; t <= bench::TestCount; ++t)
        frmMain->cbxTest[t]->setChecked(ticked);
}

// A click `moment.delayMs` after test `moment.test` has started.
struct Moment {
    int test;
    int delayMs;
};

// One run of all five tests with a click at `moment`; `during` gets the
// test it fell in.
ClickTimes clickDuringRun(Moment moment, QPoint target, ClickWatch& watch, SocketWatch& socket, QString& during)
{
    QProcess clicker;
    startClicker(clicker, target, moment.delayMs);
    waitOutDoubleClick();
    watch.reset();
    const GoAtTest goAtTest(clicker, moment.test);
    tickAll(true);
    frmMain->btnRunTests->click(); // returns when the run has ended
    during = frmTest->lblProcces->text();
    const bool cancelled = frmTest->isHidden();
    if (!cancelled)
        frmTest->btnAbortTest->click(); // "OK"
    const ClickTimes times = timesOf(clicker, watch, socket);
    return cancelled ? times : ClickTimes{};
}

// The same click on the same button with no run going: the finished
// window's "OK", which hides it at once, the event loop waiting on its own.
ClickTimes clickWhileIdle(ClickWatch& watch, QPoint target, SocketWatch& socket)
{
    frmTest->prepareRun();
    frmTest->showFinished(QString());
    QProcess clicker;
    startClicker(clicker, target, 100);
    QEventLoop loop;
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    waitOutDoubleClick();
    watch.loop = &loop;
    watch.reset();
    go(clicker);
    loop.exec();
    watch.loop = nullptr;
    const bool hidden = frmTest->isHidden();
    if (!hidden)
        frmTest->btnAbortTest->click();
    const ClickTimes times = timesOf(clicker, watch, socket);
    return hidden ? times : ClickTimes{};
}

void printSplit(const char* name, const ClickTimes& t)
{
    std::printf("  %-4s socket %5.2f  press %5.2f  release %5.2f  hidden %5.2f ms  (%ld dispatch%s)\n", name,
                t.socket, t.press, t.release, t.hidden, t.dispatches, t.dispatches == 1 ? "" : "es");
}

// A fifth and three fifths of the way through each test, from the last
// run's times.
std::vector<Moment> momentsInEachTest()
{
    std::vector<Moment> moments;
    for (int t = 1; t <= bench::TestCount; ++t) {
        const int ms = bench::runResults().TestTimeMs[t];
        moments.push_back({t, ms / 5});
        moments.push_back({t, ms * 3 / 5});
    }
    return moments;
}

struct Worst {
    double run = 0, idle = 0, added = 0;
};

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    const int socket = platform::displaySocket();
    if (socket < 0) {
        std::fprintf(stderr, "brontel-bench-cancel needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    platform::dialogs::setHook([](const platform::dialogs::Shown&) {}); // no database beside it: no box
    createForms();
    frmMain->showWindow();

    // A whole run first: its times place the clicks, and the progress window
    // has its place on the screen.
    tickAll(true);
    frmMain->btnRunTests->click();
    frmTest->btnAbortTest->click(); // "OK"
    const QPoint target = frmTest->btnAbortTest->mapToGlobal(frmTest->btnAbortTest->rect().center());
    const std::vector<Moment> moments = momentsInEachTest();

    SocketWatch socketWatch(socket);
    ClickWatch watch(frmTest->btnAbortTest, frmTest);
    Worst worst;
    for (const Moment moment : moments) {
        QString during;
        const ClickTimes run = clickDuringRun(moment, target, watch, socketWatch, during);
        const ClickTimes idle = clickWhileIdle(watch, target, socketWatch);
        if (run.hidden < 0 || idle.hidden < 0) {
            std::printf("test %d + %4d ms: missed (%s)\n", moment.test, moment.delayMs,
                        run.hidden < 0 ? "the run had ended" : "idle");
            continue;
        }
        const double added = run.hidden - idle.hidden;
        std::printf("test %d + %4d ms (%s): run %.2f ms, idle %.2f ms, added %.2f ms\n", moment.test,
                    moment.delayMs, qPrintable(during), run.hidden, idle.hidden, added);
        printSplit("run", run);
        printSplit("idle", idle);
        std::fflush(stdout);
        worst.run = std::max(worst.run, run.hidden);
        worst.idle = std::max(worst.idle, idle.hidden);
        worst.added = std::max(worst.added, added);
    }
    std::printf("worst: run %.2f ms, idle %.2f ms, added %.2f ms\n", worst.run, worst.idle, worst.added);
    destroyForms();
    return 0;
}
