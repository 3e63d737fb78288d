// The burn-in on the real windows: the hidden button, the window protocol,
// the stop flag, the worker threads and a wrong result.
#include "apptest.h"

#include "windows/Unit4.h"
#include "bench/burnin.h"
#include "platform/gui/controls.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct BurnState {
    bool burnShown = false;
    bool mainEnabled = false;
    int flag = -1;
};

BurnState burnState()
{
    return {frmBurn->isVisible(), frmMain->isEnabled(), frmBurn->btnStopBurn->Tag.load()};
}

bool operator==(const BurnState& a, const BurnState& b)
{
    return a.burnShown == b.burnShown && a.mainEnabled == b.mainEnabled && a.flag == b.flag;
}

char* toString(const BurnState& s)
{
    return QTest::toString(QString("window %1, main %2, flag %3")
                               .arg(s.burnShown ? "shown" : "hidden", s.mainEnabled ? "enabled" : "disabled")
                               .arg(s.flag));
}

const BurnState Idle10{false, true, 10};

// Follows a burn-in from inside its pump: the state at the first dispatch,
// and 100 ms later, when it presses "Остановить", the state just before and
// just after. A loop that ended early never gets to the second timer.
struct StopAfterAWhile {
    BurnState atStart, beforeStop, afterStop;
    bool stopped = false;

    StopAfterAWhile()
    {
        QTimer::singleShot(0, [this] { atStart = burnState(); });
        QTimer::singleShot(100, [this] {
            beforeStop = burnState();
            frmBurn->btnStopBurn->click();
            afterStop = burnState();
            stopped = true;
        });
    }
};

// The real step, counted per thread; each thread that ran it is counted
// again as it ends.
struct StepThreads {
    static inline std::atomic<int> ended{0};
    struct Watch {
        ~Watch() { ++ended; }
    };

    std::vector<std::atomic<long>> steps = std::vector<std::atomic<long>>(bench::burnThreadCount() + 1);

    // Once every thread has stepped and `wrongThread` has made `wrongAt`
    // steps, that thread gets a value one unit in the last place too high.
    void install(int wrongThread = 0, long wrongAt = 0)
    {
        bench::setBurnStepHook([this, wrongThread, wrongAt](int thread, double x) {
            thread_local Watch watch;
            const long n = ++steps[thread];
            const double next = bench::burnStep(x);
            return thread == wrongThread && n >= wrongAt && allStepped() ? std::nextafter(next, 2.0) : next;
        });
    }

    bool allStepped() const
    {
        return std::all_of(steps.begin() + 1, steps.end(), [](const auto& s) { return s.load() > 0; });
    }

    // A busy machine may start a worker late.
    void waitUntilAllStepped() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!allStepped() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    long total() const
    {
        long sum = 0;
        for (const auto& s : steps)
            sum += s.load();
        return sum;
    }

    ~StepThreads() { bench::setBurnStepHook({}); }
};

// The message boxes, each with the burn-in's state when it was shown.
struct BoxWatch {
    std::vector<std::pair<platform::dialogs::Shown, BurnState>> boxes;
    BoxWatch()
    {
        platform::dialogs::setHook([this](const platform::dialogs::Shown& box) { boxes.push_back({box, burnState()}); });
    }
    ~BoxWatch()
    {
        platform::dialogs::setHook([](const platform::dialogs::Shown& box) { apptest::shownBoxes().push_back(box); });
    }
};

} // namespace

class BurnInTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        apptest::takeBoxes();
        activateMainWindow();
    }

    // First of all: the flag starts at 0 only once per program.
    void keyboardStartsItTwiceAndTheFlagGoesFrom0To1To10()
    {
        const QString scoreLabel = frmMain->lblURes->text();
        int expectedAtStart = 0;
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            activateMainWindow();
            frmMain->btnClear->setFocus();
            QTest::keyClick(frmMain->btnClear, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), frmMain->btnBurn);

            StopAfterAWhile run;
            QTest::keyClick(frmMain->btnBurn, key);
            QVERIFY2(run.stopped, "the burn-in ended before it was stopped");
            QCOMPARE(run.atStart, (BurnState{true, false, expectedAtStart}));
            QCOMPARE(run.beforeStop, (BurnState{true, false, expectedAtStart}));
            QCOMPARE(run.afterStop, (BurnState{false, true, 1}));
            QCOMPARE(burnState(), Idle10);
            expectedAtStart = 10;
        }
        QCOMPARE(frmMain->lblURes->text(), scoreLabel);
    }

    // All four labels equal make the refresh show its "error" box, so each
    // box is one refresh.
    void refreshesTheChartOnceAtTheEnd()
    {
        const QStringList saved = labels();
        setLabels({"5", "5", "5", "5"});
        BoxWatch watch;
        QTimer::singleShot(0, [] { frmBurn->btnStopBurn->click(); });
        frmMain->btnBurn->click();
        setLabels(saved);
        const auto atTheEnd = std::count_if(watch.boxes.begin(), watch.boxes.end(),
                                            [](const auto& box) { return box.second == Idle10; });
        QCOMPARE(atTheEnd, 1);
    }

    void everyWorkerThreadEndsWithTheStop()
    {
        StepThreads threads;
        threads.install();
        const int endedBefore = StepThreads::ended;
        bool stopped = false;
        QTimer::singleShot(100, [&] {
            threads.waitUntilAllStepped();
            frmBurn->btnStopBurn->click();
            stopped = true;
        });
        frmMain->btnBurn->click();
        QVERIFY(stopped);

        for (int thread = 1; thread <= bench::burnThreadCount(); ++thread)
            QVERIFY2(threads.steps[thread] > 0, qPrintable(QString("thread %1 never stepped").arg(thread)));
        QCOMPARE(StepThreads::ended - endedBefore, bench::burnThreadCount() - 1);
        const long total = threads.total();
        QTest::qSleep(50);
        QCOMPARE(threads.total(), total);
    }

    void wrongResultStopsEverythingThenSaysSo_data()
    {
        QTest::addColumn<int>("thread");
        QTest::newRow("user-interface thread") << 1;
        if (bench::burnThreadCount() > 1)
            QTest::newRow("worker thread") << bench::burnThreadCount();
    }

    void wrongResultStopsEverythingThenSaysSo()
    {
        QFETCH(int, thread);
        const int count = bench::burnThreadCount();
        StepThreads threads;
        threads.install(thread, 1000);
        const int endedBefore = StepThreads::ended;
        BoxWatch watch;
        frmMain->btnBurn->click();

        QCOMPARE(burnState(), Idle10);
        QCOMPARE(StepThreads::ended - endedBefore, count - 1);
        // The chart refresh may show a plain box of its own.
        std::erase_if(watch.boxes, [](const auto& box) { return box.first.kind != platform::dialogs::Kind::Error; });
        QCOMPARE(watch.boxes.size(), std::size_t(1));
        const auto& [box, stateThen] = watch.boxes.front();
        QCOMPARE(stateThen, Idle10);
        const QString expectedStart = QString("Процессор вычислил неверный результат: 1.2100000000000002 вместо 1.21 "
                                              "(поток %1 из %2, через ")
                                          .arg(thread)
                                          .arg(count);
        QVERIFY2(box.text.startsWith(expectedStart), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(" с после начала разогрева). Система работает нестабильно."), qPrintable(box.text));
    }

private:
    static void activateMainWindow()
    {
        frmMain->activateWindow();
        QVERIFY(apptest::waitForActive(frmMain));
    }

    static QStringList labels()
    {
        return {frmMain->lblURes->text(), frmMain->lblR1->text(), frmMain->lblR2->text(), frmMain->lblR3->text()};
    }

    static void setLabels(const QStringList& texts)
    {
        frmMain->lblURes->setText(texts[0]);
        frmMain->lblR1->setText(texts[1]);
        frmMain->lblR2->setText(texts[2]);
        frmMain->lblR3->setText(texts[3]);
    }
};

BRONTEL_WINDOW_TEST(BurnInTest)
#include "tst_burnin.moc"
