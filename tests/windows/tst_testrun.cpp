// The run command on the real windows: progress and error windows, cancel,
// and what a finished run publishes.
#include "apptest.h"

#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "bench/testrun.h"
#include "platform/gui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QTimer>

namespace {

// Sets all five boxes, not just the listed ones, so whatever an earlier test left ticked is
// undone; an empty list unticks everything.
void tickOnly(std::initializer_list<int> tests)
{
    for (int t = 1; t <= 5; ++t)
        frmMain->cbxTest[t]->setChecked(std::find(tests.begin(), tests.end(), t) != tests.end());
}

// The user's choice of view, as the list reports it.
void chooseView(int view)
{
    frmMain->cbxWRes->setCurrentIndex(view);
    // QComboBox emits activated only for a user's choice, never for setCurrentIndex, so the signal
    // is raised by hand for the handlers connected to it.
    emit frmMain->cbxWRes->activated(view);
}

// The defaults for shown and mainEnabled are the opposite of what a running test gives, so a
// snapshot that was never taken fails the checks.
struct ProgressState {
    bool shown = false;
    bool mainEnabled = true;
    QString label1, process, abortCaption;
    bool resultShown = false, reportShown = false;
};

// The values fill ProgressState by position, so their order must follow its fields. isVisible is
// also false for a label or button whose window is hidden.
ProgressState progressState()
{
    return {frmTest->isVisible(),           frmMain->isEnabled(),           frmTest->Label1->text(),
            frmTest->lblProcces->text(),    frmTest->btnAbortTest->text(),  frmTest->lblResult->isVisible(),
            frmTest->btnShowOtchet->isVisible()};
}

} // namespace

class TestRunTest : public QObject {
    Q_OBJECT

private slots:
    // The tests share the same windows, so each must end with them idle. A failed check returns
    // from its test at once and can leave a run's window open, which then fails here too.
    void init()
    {
        QVERIFY(frmMain->isEnabled());
        QVERIFY(!frmTest->isVisible());
    }

    void noTestTickedShowsTheErrorWindowOnly()
    {
        tickOnly({});
        const bench::RunResults before = bench::runResults();
        frmMain->btnRunTests->click();
        QVERIFY(frmError->isVisible());
        QCOMPARE(frmError->lblError->text(), QString("Не выбран ни один тест!"));
        QVERIFY(!frmTest->isVisible());
        QVERIFY(frmMain->isEnabled());
        QCOMPARE(bench::runResults().TestTimeMs, before.TestTimeMs);
        frmError->btnError->click();
        QVERIFY(!frmError->isVisible());
    }

    // A cancel click handled in the last pump of a finished run leaves the
    // flag at 1; an empty selection clears it, so the next run completes.
    void emptySelectionClearsALateCancel()
    {
        frmTest->btnAbortTest->Tag = 1;
        tickOnly({});
        frmMain->btnRunTests->click();
        QCOMPARE(frmTest->btnAbortTest->Tag.load(), 0);
        frmError->btnError->click();

        tickOnly({3});
        // The click returns only when the run is over, so the checks can follow directly. The
        // button that cancels a run now reads "OK" and closes the window.
        frmMain->btnRunTests->click();
        QCOMPARE(frmTest->btnAbortTest->text(), QString("OK"));
        frmTest->btnAbortTest->click();
        QVERIFY(frmMain->isEnabled());
    }

    // Cancel lands at the workload's next check; the window goes away and a
    // new run can start at once.
    void cancelDuringARunRestoresIdle()
    {
        tickOnly({1, 2, 3, 4, 5});
        const bench::RunResults before = bench::runResults();
        ProgressState running;
        // Queued before the click, because the click does not return until the run ends; the run's
        // own event handling fires it. The snapshot comes before the cancel, which changes the
        // window.
        QTimer::singleShot(0, [&] { // the run's first dispatch
            running = progressState();
            frmTest->btnAbortTest->click();
        });
        frmMain->btnRunTests->click();

        QVERIFY(running.shown);
        QVERIFY(!running.mainEnabled);
        QCOMPARE(running.label1, QString("Пожалуста подождите, идет тестирование..."));
        QCOMPARE(running.process, QString("Тест 1: Простые вычисления"));
        QCOMPARE(running.abortCaption, QString("Отмена"));
        QVERIFY(!running.resultShown);
        QVERIFY(!running.reportShown);

        QVERIFY(!frmTest->isVisible());
        QVERIFY(frmMain->isEnabled());
        // A flag left at 1 would carry the cancel over into the next run.
        QCOMPARE(frmTest->btnAbortTest->Tag.load(), 0);
        QCOMPARE(bench::runResults().TotalScore, before.TotalScore);
        QCOMPARE(bench::runResults().TestScore, before.TestScore);
        // Test slots run in declaration order, so no full run of this class has yet put a total
        // here.
        QCOMPARE(frmMain->lblURes->text(), QString("0"));
    }

    void partialRunFinishesWithoutATotal()
    {
        tickOnly({3});
        // valueChanged fires only on a real change: starting from 100 makes the reset to 0 visible
        // in positions. It is set before connecting, so the 100 itself is not recorded.
        frmTest->pbrProgress->setValue(100); // as an earlier finished run leaves it
        QList<int> positions;
        auto watch = connect(frmTest->pbrProgress, &QProgressBar::valueChanged, [&](int v) { positions << v; });
        frmMain->btnRunTests->click();
        // The lambda writes to a local list while the bar outlives this test, so a later run would
        // otherwise write to a destroyed object.
        disconnect(watch);

        const ProgressState finished = progressState();
        QVERIFY(finished.shown);
        QVERIFY(!finished.mainEnabled);
        QCOMPARE(finished.label1, QString("Тестирование завершено"));
        QCOMPARE(finished.process, QString());
        QCOMPARE(finished.abortCaption, QString("OK"));
        QVERIFY(finished.resultShown);
        QCOMPARE(frmTest->lblResult->text(), QString());
        QVERIFY(finished.reportShown);
        QCOMPARE(positions, (QList<int>{0, 60, 100}));

        const bench::RunResults& r = bench::runResults();
        QVERIFY(r.TestScore[3] > 0);
        for (int t : {1, 2, 4, 5})
            QCOMPARE(r.TestTimeMs[t], 0);
        QCOMPARE(r.TotalScore, 0);
        QVERIFY(!r.AllTestsDone);
        QCOMPARE(frmMain->lblURes->text(), QString("0")); // the overall view
        // Holds only while no full run has come first: fullRunPublishesTheTotal fills this label
        // and leaves it filled.
        QCOMPARE(frmMain->lblResult->text(), QString());

        frmTest->btnAbortTest->click(); // "OK"
        QVERIFY(!frmTest->isVisible());
        QVERIFY(frmMain->isEnabled());
    }

    void fullRunPublishesTheTotal()
    {
        tickOnly({1, 2, 3, 4, 5});
        // Chosen before the run, so the label checked below shows that finishing a run refreshes
        // the view already selected.
        chooseView(3);
        frmMain->btnRunTests->click();

        const bench::RunResults& r = bench::runResults();
        QVERIFY(r.AllTestsDone);
        QCOMPARE(r.TotalScore, r.TestScore[1] + r.TestScore[2] + r.TestScore[3] + r.TestScore[4] + r.TestScore[5]);
        QCOMPARE(frmTest->lblResult->text(), QString::number(r.TotalScore) + " баллов");
        QCOMPARE(frmMain->lblResult->text(), "Ваш результат: " + QString::number(r.TotalScore));
        QCOMPARE(frmMain->lblURes->text(), QString::number(r.TestScore[3])); // the view of test 3
        frmTest->btnAbortTest->click();
        chooseView(0);

        // A later partial run leaves the total line alone.
        const QString total = frmMain->lblResult->text();
        tickOnly({1});
        frmMain->btnRunTests->click();
        QCOMPARE(frmMain->lblResult->text(), total);
        // r refers to the live results, so this compares with the total as it stands after the
        // partial run, whereas the text in total was copied before it.
        QCOMPARE(frmMain->lblURes->text(), QString::number(r.TotalScore));
        frmTest->btnAbortTest->click();
    }
};

BRONTEL_WINDOW_TEST(TestRunTest)
#include "tst_testrun.moc"
