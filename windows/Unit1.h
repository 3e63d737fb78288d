#pragma once
// The main window: test selection, repetitions, the run command, the
// comparison chart with its selectors, the report command and the menu.
#include "bench/testtable.h"
#include "chart/scaling.h"
#include "chart/view.h"
#include "platform/gui/form.h"
#include "refdb/reftable.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace platform {
class Bevel;
class Button;
class FlatButton;
class Label;
class LineBuffer;
class Picture;
class Shape;
class UpDown;
} // namespace platform

class TfrmMain : public platform::Form {
    Q_OBJECT
public:
    TfrmMain();

    // Chart refresh: scales the four bars from the four value labels.
    void SpeedButton2Click();

    // Menu. N1 "Программа": N2 run the tests, N4 the report, N9 a separator,
    // N11 save the result, N10 restore the database, N5 a separator, N6 exit.
    // N7 "Помощь": N8 the About window. (There is no N3.)
    QMenuBar* menuBar;
    QMenu* N1;
    QAction* N2;
    QAction* N4;
    QAction* N9;
    QAction* N11;
    QAction* N10;
    QAction* N5;
    QAction* N6;
    QMenu* N7;
    QAction* N8;

    QWidget* client; // the client area under the menu
    platform::Shape* Shape1;
    platform::Picture* Image2;
    platform::Bevel* Bevel1;
    platform::Shape* shpURes;
    platform::Shape* shpR1;
    platform::Shape* shpR2;
    platform::Shape* shpR3;
    platform::Bevel* Bevel2;
    platform::Label* Label2;
    platform::Bevel* Bevel4;
    platform::Label* lblCurrentCPU;
    platform::Label* lblR3;
    platform::Label* lblR2;
    platform::Label* lblR1;
    platform::Label* lblURes;
    platform::Label* lblResult;
    platform::FlatButton* saveRes;
    platform::Picture* Image1;
    platform::FlatButton* SpeedButton2;
    platform::Picture* imgR1;
    platform::Picture* imgR2;
    platform::Picture* imgR3;
    platform::Picture* imgUres;
    platform::Label* Label4;
    platform::Bevel* Bevel6;
    QGroupBox* gbxTests;
    std::array<QCheckBox*, bench::TestCount + 1> cbxTest{}; // 1..TestCount
    platform::Button* btnAll;
    platform::Button* btnClear;
    platform::Button* btnBurn;
    platform::Button* btnRunTests;
    QGroupBox* gbxTimes;
    platform::Label* Label1;
    QLineEdit* edtTimesRun;
    platform::UpDown* UpDown1;
    QComboBox* cbxWRes;
    QComboBox* cbxR1;
    QComboBox* cbxR2;
    QComboBox* cbxR3;
    platform::Button* btnOtchet;
    platform::LineBuffer* memH;

    // The processors loaded from the database at start-up.
    refdb::ReferenceTable referenceTable;

    // What the chart compares: the overall score or one test.
    chart::ComparisonView comparison;

protected:
    void activated(bool fromOwnWindow) override;
    void closeRequested(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createGraphics();
    void createControls();
    void createMenu();
    void connectHandlers();

    void FormCreate();
    void Sravn();

    // The test run and the burn-in run inside these two handlers and pump the
    // events as they go, so other handlers run while they are on the stack.
    // With the main window disabled those are only: the progress window's
    // "Отмена" and the burn-in window's "Остановить" (their close keys too),
    // which raise the stop flag (bench/stopflag.h); the main window's close,
    // which raises both flags and quits; and the activation handlers
    // (Form::activated: the main window redraws its chart). "Остановить"
    // enables the main window before the burn-in reads the flag, so a click
    // queued behind it reaches the main window's handlers within that pump.
    void btnRunTestsClick();
    void btnBurnClick();

    void endUnfinishedRun();
    void showUserValue();
    void btnAllClick();
    void btnClearClick();
    void btnShowOtchetClick();
    void saveResClick();
    void N10Click();
    void N8Click();
    void N6Click();
    void cbxWResChange();
    void cbxR1Change();
    void cbxR2Change();
    void cbxR3Change();
    void showReference(const QComboBox* selector, platform::Label* label);
    void showBars(const chart::RowValues& percents);
};

extern TfrmMain* frmMain;
