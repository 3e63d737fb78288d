#include "windows/Unit2.h"

#include "windows/Unit5.h"
#include "windows/forms.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/core/eventpump.h"

#include <QCloseEvent>
#include <QProgressBar>

TfrmTest* frmTest = nullptr;

namespace {
const QString Cancel = QStringLiteral("Отмена");
const QString Ok = QStringLiteral("OK");
} // namespace

TfrmTest::TfrmTest() : Form(QStringLiteral("Тестирование"), {269, 96}, Border::Dialog, TitleButtons::None)
{
    Label1 = new platform::Label(QStringLiteral("Пожалуста подождите, идет тестирование..."), this, {8, 8});
    lblProcces = new platform::Label(QStringLiteral("Подготовка..."), this, {8, 48});
    lblResult = new platform::Label(QString(), this, {8, 44});
    QFont resultFont(QStringLiteral("Arial"));
    resultFont.setPixelSize(15);
    resultFont.setBold(true);
    resultFont.setItalic(true);
    lblResult->setFont(resultFont);
    lblResult->hide();
    pbrProgress = new QProgressBar(this);
    pbrProgress->setGeometry(8, 72, 249, 17);
    pbrProgress->setRange(0, 100);
    pbrProgress->setValue(0);
    pbrProgress->setTextVisible(false);
    btnAbortTest = new platform::Button(Cancel, this, {184, 40, 75, 25});
    btnShowOtchet = new platform::Button(QStringLiteral("Отчёт"), this, {128, 40, 51, 25});
    btnShowOtchet->hide();
    setTabOrder(btnAbortTest, btnShowOtchet);

    platform::onEvent(btnAbortTest, &QPushButton::clicked, this, [this] { btnAbortTestClick(); });
    platform::onEvent(btnShowOtchet, &QPushButton::clicked, this, [this] { btnShowOtchetClick(); });
}

void TfrmTest::prepareRun()
{
    lblResult->hide();
    btnShowOtchet->hide();
    showWindow();
    Label1->setText(QStringLiteral("Пожалуста подождите, идет тестирование..."));
    btnAbortTest->setText(Cancel);
    pbrProgress->setValue(0);
}

void TfrmTest::showFinished(const QString& result)
{
    lblResult->show();
    lblResult->setText(result);
    Label1->setText(QStringLiteral("Тестирование завершено"));
    lblProcces->setText(QString());
    btnAbortTest->setText(Ok);
    pbrProgress->setValue(100);
    btnShowOtchet->show();
}

void TfrmTest::testStarted(int test)
{
    lblProcces->setText(testCaption(test));
}

// The window is drawn with what changed before the clock starts, so a
// repetition's time holds no painting of the window's captions.
void TfrmTest::repetitionStarted(int, int)
{
    platform::dispatchPendingEvents();
}

// The bar runs to 100: an equal share a test, after the number of the test
// that finished.
void TfrmTest::testFinished(int test)
{
    pbrProgress->setValue(100 * test / bench::TestCount);
}

void TfrmTest::btnAbortTestClick()
{
    if (btnAbortTest->text() == Cancel) {
        btnAbortTest->Tag = bench::StopRequested;
    } else if (btnAbortTest->text() == Ok) {
        hide();
        enableOwner();
    }
}

void TfrmTest::btnShowOtchetClick()
{
    frmOtchet->showWindow();
    hide();
}

// No close box: a close key acts as the window's own button (cancel while
// running, "OK" after a run), so the main window is never left disabled.
void TfrmTest::closeRequested(QCloseEvent* event)
{
    event->ignore();
    btnAbortTestClick();
}
