#pragma once
// The progress window of the test run.
#include "bench/testrun.h"
#include "platform/gui/form.h"

class QProgressBar;
namespace platform {
class Button;
class Label;
} // namespace platform

class TfrmTest : public platform::Form, public bench::RunObserver {
    Q_OBJECT
public:
    TfrmTest();

    // Shown, reset and ready for a run.
    void prepareRun();
    // A finished run: the result line (may be empty), "OK" and "Отчёт".
    void showFinished(const QString& result);

    void testStarted(int test) override;
    void testFinished(int test) override;
    void repetitionStarted(int test, int repetition) override;

    platform::Label* Label1;
    platform::Label* lblProcces;
    platform::Label* lblResult;
    QProgressBar* pbrProgress;
    platform::Button* btnAbortTest;
    platform::Button* btnShowOtchet;

protected:
    void closeRequested(QCloseEvent* event) override;

private:
    void btnAbortTestClick();
    void btnShowOtchetClick();
};

extern TfrmTest* frmTest;
