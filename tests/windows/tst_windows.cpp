// The shell: start-up, the window protocol, keyboard paths and placement.
#include "apptest.h"

#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"
#include "windows/Unit8.h"
#include "windows/Unit9.h"
#include "platform/gui/controls.h"

#include <QAction>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <functional>

using Step = std::function<void()>;
// Qt must know the type for a test table to hold a Step column and for QFETCH to read it back.
Q_DECLARE_METATYPE(Step)

class WindowsTest : public QObject {
    Q_OBJECT

private:
    // Counts from 1 because slot 0 of cbxTest is a null pointer: the array has TestCount + 1
    // entries, and createControls fills them by test number.
    static void tickAll(bool on)
    {
        for (int t = 1; t <= 5; ++t)
            frmMain->cbxTest[t]->setChecked(on);
    }

private slots:
    // QtTest calls this before each test function and each data row. The first check catches a
    // predecessor that left the main window disabled. The result of takeBoxes is dropped here
    // because protocol() later expects the same call to come back empty.
    void init()
    {
        QVERIFY(frmMain->isEnabled());
        apptest::takeBoxes();
        frmMain->activateWindow();
        QVERIFY(apptest::waitForActive(frmMain));
    }

    // QtTest calls this even after a failed check, so a test that unticks the boxes need not
    // restore them on each way out.
    void cleanup() { tickAll(true); }

    // Depends on being the first slot, as QtTest runs slots in declaration order: later tests show
    // the other windows, move the focus and change the repetition count.
    void startsWithOnlyTheMainWindowShown()
    {
        const QList<QPair<QWidget*, QString>> windows = {
            {frmMain, "Brontel"},   {frmTest, "Тестирование"},   {frmError, "Ошибка!"},
            {frmBurn, "Разогрев"},  {frmOtchet, "Отчет"},        {frmAdd, "Добавить результат"},
            {Form7, "Form7"},       {frmBase0, "Brontel"},       {frmInfo, "Информация"}};
        // The visibility check compares with (window == frmMain), so one loop demands that the
        // main window is shown and the other eight are hidden.
        for (const auto& [window, caption] : windows) {
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), caption);
            QCOMPARE(window->isVisible(), window == frmMain);
        }
        // The client area is measured, not the window, whose height also includes the menu bar's
        // size hint and so varies with style and font.
        QCOMPARE(frmMain->client->size(), QSize(697, 307));
        QCOMPARE(frmTest->size(), QSize(269, 96));
        QCOMPARE(frmInfo->size(), QSize(363, 280));
        QVERIFY(apptest::waitForActive(frmMain));
        QCOMPARE(QApplication::focusWidget(), frmMain->btnRunTests);
        QCOMPARE(frmMain->edtTimesRun->text(), QString("1"));
        QCOMPARE(frmMain->lblURes->text(), QString("0"));
        // The project's version and contact, as --version and the package give them.
        QCOMPARE(frmMain->Label4->text(), QString("version 1.0")); // the windows keep their own version
        QCOMPARE(QCoreApplication::applicationVersion(), QString(BRONTEL_VERSION));
        QCOMPARE(frmInfo->Memo1->line(4), QString("E-mail: " BRONTEL_CONTACT));
    }

    // Must run before anything moves the main window. The halves are integer divisions: a
    // 697-pixel frame on a 1024-pixel screen belongs at 327 / 2 = 163.
    void firstShowingCentresTheWindow()
    {
        const QRect desktop = frmMain->screen()->geometry();
        const QRect frame = frmMain->frameGeometry();
        QCOMPARE(frame.left(), (desktop.width() - frame.width()) / 2);
        QCOMPARE(frame.top(), (desktop.height() - frame.height()) / 2);
    }

    // Each row pairs a command with the window it must show, whether that command disables the
    // main window, and one way to dismiss it. Most windows appear in two rows, so that different
    // commands or ways of closing are covered.
    void protocol_data()
    {
        QTest::addColumn<Step>("open");
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<bool>("mainDisabled");
        QTest::addColumn<Step>("dismiss");

        // The casts matter: a table cell must have exactly its column's type, so a derived window
        // pointer or a bare lambda would not match.
        QTest::newRow("report button, ОК") << Step([] { frmMain->btnOtchet->click(); }) << (QWidget*)frmOtchet
                                           << true << Step([] { frmOtchet->btnCloseOtchet->click(); });
        QTest::newRow("report menu, close key") << Step([] { frmMain->N4->trigger(); }) << (QWidget*)frmOtchet
                                                << true << Step([] { frmOtchet->close(); });
        QTest::newRow("add button, close box") << Step([] { frmMain->saveRes->click(); }) << (QWidget*)frmAdd
                                               << true << Step([] { frmAdd->close(); });
        QTest::newRow("add menu, close box") << Step([] { frmMain->N11->trigger(); }) << (QWidget*)frmAdd << true
                                             << Step([] { frmAdd->close(); });
        QTest::newRow("restore, Отмена") << Step([] { frmMain->N10->trigger(); }) << (QWidget*)frmBase0 << true
                                         << Step([] { frmBase0->Button2->click(); });
        QTest::newRow("restore, close box") << Step([] { frmMain->N10->trigger(); }) << (QWidget*)frmBase0 << true
                                            << Step([] { frmBase0->close(); });
        QTest::newRow("about, close box") << Step([] { frmMain->N8->trigger(); }) << (QWidget*)frmInfo << true
                                          << Step([] { frmInfo->close(); });
        // The comma operator unticks the boxes before the click. btnRunTestsClick then finds
        // nothing ticked, shows the error window and calls endUnfinishedRun, which enables the
        // main window; hence false in the third column.
        QTest::newRow("no test ticked, ОК") << Step([] { tickAll(false), frmMain->btnRunTests->click(); })
                                            << (QWidget*)frmError << false
                                            << Step([] { frmError->btnError->click(); });
        QTest::newRow("no test ticked, close key") << Step([] { tickAll(false), frmMain->N2->trigger(); })
                                                   << (QWidget*)frmError << false << Step([] { frmError->close(); });
    }

    void protocol()
    {
        QFETCH(Step, open);
        QFETCH(QWidget*, window);
        QFETCH(bool, mainDisabled);
        QFETCH(Step, dismiss);

        open();
        QVERIFY(window->isVisible());
        QCOMPARE(frmMain->isEnabled(), !mainDisabled);
        // In the button rows that disabled the main window, click() does nothing this time, since
        // the button is disabled with its window. A menu action's trigger() does not depend on
        // that state, so those rows can run the handler twice.
        open(); // showing it again changes nothing
        QVERIFY(window->isVisible());

        dismiss();
        QVERIFY(!window->isVisible());
        QVERIFY(frmMain->isEnabled());
        QVERIFY(apptest::takeBoxes().empty());
    }

    // The report opened from a finished run keeps the main window disabled
    // until its own "ОК".
    void reportFromProgressWindowKeepsMainDisabled()
    {
        // Sets up by hand what btnRunTestsClick leaves after a finished run, without running the
        // tests. The empty text is what it passes when not all five tests were ticked.
        frmMain->setEnabled(false);
        frmTest->showFinished(QString());
        frmTest->btnShowOtchet->click();
        QVERIFY(frmOtchet->isVisible());
        QVERIFY(!frmTest->isVisible());
        QVERIFY(!frmMain->isEnabled());
        frmOtchet->btnCloseOtchet->click();
        QVERIFY(frmMain->isEnabled());
    }

    void finishedProgressWindowOkEnablesMain()
    {
        frmMain->setEnabled(false);
        frmTest->showFinished(QString());
        frmTest->close(); // a close key acts as "OK"
        QVERIFY(!frmTest->isVisible());
        QVERIFY(frmMain->isEnabled());
    }

    // saveResClick shows the entry window and then disables the main window. A refused entry must
    // undo the second without undoing the first, so the test closes the entry window itself.
    void refusedAddEntryEnablesMainAndKeepsWindow()
    {
        frmMain->saveRes->click();
        frmAdd->btnAdd->click();
        QVERIFY(frmMain->isEnabled());
        QVERIFY(frmAdd->isVisible());
        frmAdd->close();
    }

    void burnInStopsWithItsButtonOrCloseKey_data()
    {
        QTest::addColumn<Step>("stop");
        QTest::newRow("Остановить") << Step([] { frmBurn->btnStopBurn->click(); });
        QTest::newRow("close key") << Step([] { frmBurn->close(); });
    }

    void burnInStopsWithItsButtonOrCloseKey()
    {
        QFETCH(Step, stop);
        bool seenRunning = false;
        // The burn-in runs inside its handler until stopped; stop it from the pump.
        QTimer::singleShot(0, [&] {
            // The state is read before stop(), which changes both parts of it. stop() runs
            // whatever was read, because otherwise btnBurnClick would never return and the test
            // would hang instead of failing.
            seenRunning = frmBurn->isVisible() && !frmMain->isEnabled();
            stop();
        });
        frmMain->btnBurn->click();
        QTRY_VERIFY(seenRunning);
        QTRY_VERIFY(!frmBurn->isVisible());
        QVERIFY(frmMain->isEnabled());
    }

    void tabFromClearReachesTheHiddenBurnButton()
    {
        // btnBurn sits at y = 336 in a client area 307 high, so it cannot be seen or clicked with
        // the mouse, yet it follows btnClear in the tab order.
        frmMain->btnClear->setFocus();
        QTest::keyClick(frmMain->btnClear, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), frmMain->btnBurn);
        QVERIFY(!frmMain->client->rect().intersects(frmMain->btnBurn->geometry()));

        // Queued before the key press, because Space starts the burn-in inside keyClick, which
        // returns only once the burn-in has stopped.
        QTimer::singleShot(0, [] { frmBurn->btnStopBurn->click(); });
        QTest::keyClick(frmMain->btnBurn, Qt::Key_Space);
        QTRY_VERIFY(frmMain->isEnabled());
        QVERIFY(!frmBurn->isVisible());
    }

    // With nothing ticked the run command shows the error window: a quick way
    // to see that Enter reached it.
    void enterOnACheckBoxRunsTheTests()
    {
        tickAll(false);
        // The check box leaves Return to its parents, and TfrmMain::keyPressEvent turns it into a
        // click on btnRunTests. The box must stay unticked, which shows that the key did not
        // toggle it.
        frmMain->cbxTest[3]->setFocus();
        QTest::keyClick(frmMain->cbxTest[3], Qt::Key_Return);
        QVERIFY(frmError->isVisible());
        QVERIFY(!frmMain->cbxTest[3]->isChecked());
        frmError->btnError->click();
    }

    void spinnerStaysWithinItsRange()
    {
        QTest::keyClick(frmMain->edtTimesRun, Qt::Key_Down);
        QCOMPARE(frmMain->edtTimesRun->text(), QString("1"));
        // From 1, 99 steps reach the limit of 100; the other 21 must have no effect.
        for (int i = 0; i < 120; ++i)
            QTest::keyClick(frmMain->edtTimesRun, Qt::Key_Up);
        QCOMPARE(frmMain->edtTimesRun->text(), QString("100"));
        // The field is read-only, so a typed digit must not change the count.
        QTest::keyClicks(frmMain->edtTimesRun, "7");
        QCOMPARE(frmMain->edtTimesRun->text(), QString("100"));
        // Steps back down to 1, so that later tests find the start-up count.
        while (frmMain->UpDown1->position() > 1)
            frmMain->UpDown1->step(-1);
        QCOMPARE(frmMain->edtTimesRun->text(), QString("1"));
    }

    void movedWindowReappearsWhereItWasLeft()
    {
        frmMain->N8->trigger();
        frmInfo->move(40, 50);
        // Read back instead of assuming (40, 50), as a window manager may adjust the requested
        // position. Reopening must then keep this position and not centre the window again.
        const QPoint left = frmInfo->pos();
        frmInfo->close();
        frmMain->N8->trigger();
        QCOMPARE(frmInfo->pos(), left);
        frmInfo->close();
    }

    // Every drop-down opens below its box, at most 10 rows high (the view
    // list has 6), with a scroll bar for the rest.
    void dropDownListsOpenBelowTheirBox_data()
    {
        QTest::addColumn<QComboBox*>("box");
        QTest::addColumn<int>("rows");
        QTest::newRow("reference") << frmMain->cbxR1 << 10;
        QTest::newRow("view") << frmMain->cbxWRes << 6;
    }

    void dropDownListsOpenBelowTheirBox()
    {
        QFETCH(QComboBox*, box);
        QFETCH(int, rows);
        // The view list holds the overall score plus five tests, 6 in all.
        QCOMPARE(box->count(), box == frmMain->cbxWRes ? 6 : 43); // the factory database
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->viewport()->height(), rows * list->sizeHintForRow(0));
        // 43 entries in 10 rows need the scroll bar; 6 entries in 6 rows must not show one.
        QCOMPARE(list->verticalScrollBar()->isVisible(), box->count() > rows);
        // QRect's bottom is its last pixel row, so for a box 21 high the list starts at offset 20,
        // over the box's lower edge.
        QCOMPARE(list->window()->geometry().top(), box->mapToGlobal(box->rect().bottomLeft()).y());
        box->hidePopup();
    }

    // Where a window manager offers minimise anyway, a window without that
    // button comes straight back (it may hold the main window disabled).
    void windowWithoutMinimiseNeverStaysMinimised()
    {
        frmTest->show();
        frmTest->setWindowState(Qt::WindowMinimized);
        // Window state changes arrive through the event loop, so this polls instead of checking at
        // once.
        QTRY_VERIFY(!frmTest->isMinimized());
        QVERIFY(frmTest->isVisible());
        frmTest->hide();

        frmMain->setWindowState(Qt::WindowMinimized); // the main window has the button
        QTRY_VERIFY(frmMain->isMinimized());
        // Restored because init() needs the main window to become active again.
        frmMain->setWindowState(Qt::WindowNoState);
    }

    void buttonsSelectAndClearAllTests()
    {
        // Clearing comes first: the boxes start ticked, so btnAll would otherwise have nothing to
        // change.
        frmMain->btnClear->click();
        for (int t = 1; t <= 5; ++t)
            QVERIFY(!frmMain->cbxTest[t]->isChecked());
        frmMain->btnAll->click();
        for (int t = 1; t <= 5; ++t)
            QVERIFY(frmMain->cbxTest[t]->isChecked());
    }

    // Last: the program ends here (the smoke test sees the process end).
    void closingTheMainWindowClosesEveryWindow()
    {
        // Brings up the error window, so that closing the main window has a second visible window
        // to hide.
        tickAll(false);
        frmMain->btnRunTests->click();
        QVERIFY(frmError->isVisible());
        // closeRequested hides all top-level windows before it asks the application to quit, so
        // the loop below can check them straight away.
        frmMain->close();
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!window->isVisible());
    }
};

BRONTEL_WINDOW_TEST(WindowsTest)
#include "tst_windows.moc"
