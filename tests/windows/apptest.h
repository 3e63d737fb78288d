#pragma once
// Shared set-up of the window tests: the program's own application object and
// its nine windows, started as the program starts them; message boxes answered
// by the test.
#include "windows/Unit1.h"
#include "windows/Unit6.h"
#include "windows/forms.h"
#include "bench/testrun.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"

#include <QLineEdit>
#include <QTest>
#include <vector>

namespace apptest {

// Message boxes shown since the last take().
inline std::vector<platform::dialogs::Shown>& shownBoxes()
{
    static std::vector<platform::dialogs::Shown> boxes;
    return boxes;
}

inline std::vector<platform::dialogs::Shown> takeBoxes()
{
    return std::exchange(shownBoxes(), {});
}

// Waits until window is the program's active window. QTest's own wait also
// takes a window as active while a transient window of its, even a hidden
// one, holds the focus.
inline bool waitForActive(const QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Starts the program afresh, as a second start would find the files.
inline void restart()
{
    destroyForms();
    takeBoxes();
    createForms();
    frmMain->showWindow();
}

// What the windows are told: the last run was a full one with these scores.
inline void fullRun(std::int32_t total, const decltype(bench::RunResults::TestScore)& tests)
{
    bench::RunResults& results = bench::runResults();
    results.TotalScore = total;
    results.TestScore = tests;
    results.AllTestsDone = true;
}

// Adds the last run's result under name through the main window's button;
// returns the boxes it showed.
inline std::vector<platform::dialogs::Shown> addResult(const QString& name)
{
    frmMain->saveRes->click();
    frmAdd->edtAdd->setText(name);
    frmAdd->btnAdd->click();
    return takeBoxes();
}

template <typename TestObject>
int run(int argc, char* argv[])
{
    platform::Application app(argc, argv);
    platform::dialogs::setHook([](const platform::dialogs::Shown& box) { shownBoxes().push_back(box); });
    createForms();
    frmMain->showWindow();
    TestObject test;
    const int failures = QTest::qExec(&test, argc, argv);
    destroyForms();
    return failures;
}

} // namespace apptest

#define BRONTEL_WINDOW_TEST(TestObject)                                                                      \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        return apptest::run<TestObject>(argc, argv);                                                         \
    }
