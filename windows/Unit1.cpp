#include "windows/Unit1.h"
#include "windows/forms.h"

#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit8.h"
#include "windows/Unit9.h"
#include "bench/burnin.h"
#include "bench/testrun.h"
#include "platform/core/inttext.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/core/errors.h"
#include "platform/core/version.h"
#include "resources/pictures.h"
#include "refdb/dbfile.h"
#include "refdb/loader.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <algorithm>
#include <functional>
#include <optional>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStringListModel>

TfrmMain* frmMain = nullptr;

using platform::onEvent;

namespace {

const QSize ClientSize(697, 307);

QFont arial(int pixels, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

// A value label of the chart: Arial bold italic on white.
platform::Label* valueLabel(const QString& text, QWidget* parent, QPoint position)
{
    auto* label = new platform::Label(QString(), parent, position);
    label->setFont(arial(15, true));
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    label->setText(text);
    return label;
}

// A width of 0 or less shows nothing.
void setShownWidth(QWidget* widget, std::int64_t width)
{
    widget->resize(static_cast<int>(std::max<std::int64_t>(width, 0)), widget->height());
}

// The result-view selector's items: the overall score, then the tests.
QStringList viewItems()
{
    QStringList items{QStringLiteral("Общие результаты")};
    for (const bench::TestInfo& test : bench::Tests)
        items << testCaption(test.number);
    // The design spells these two items its own way; kept on purpose.
    items[1] = QStringLiteral("Тест 1:  Простые вычисления");
    items[2] = QStringLiteral("Тест 2: Сложные вычислений");
    return items;
}

QComboBox* dropDown(QWidget* parent, QRect geometry)
{
    auto* box = new QComboBox(parent);
    box->setGeometry(geometry);
    box->setMaxVisibleItems(10);
    return box;
}

} // namespace

TfrmMain::TfrmMain()
    : Form(QStringLiteral("Brontel"), ClientSize, Border::Single, TitleButtons::MinimiseClose)
{
    setWindowIcon(resources::programIcon());
    createMenu();
    client = new QWidget(this);
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, ClientSize.width(), menuHeight);
    client->setGeometry(QRect(QPoint(0, menuHeight), ClientSize));
    setFixedSize(ClientSize.width(), ClientSize.height() + menuHeight);
    createGraphics();
    createControls();
    connectHandlers();
    btnRunTests->setFocus();
    platform::runHandler([this] { FormCreate(); });
}

void TfrmMain::createMenu()
{
    menuBar = new QMenuBar(this);
    N1 = menuBar->addMenu(QStringLiteral("Программа"));
    N2 = N1->addAction(QStringLiteral("Запустить тесты"));
    N4 = N1->addAction(QStringLiteral("Отчет о результатах"));
    N9 = N1->addSeparator();
    N11 = N1->addAction(QStringLiteral("Сохранить результат в БД"));
    N10 = N1->addAction(QStringLiteral("Вернуть базу данных"));
    N5 = N1->addSeparator();
    N6 = N1->addAction(QStringLiteral("Выход"));
    N7 = menuBar->addMenu(QStringLiteral("Помощь"));
    N8 = N7->addAction(QStringLiteral("Информация"));
}

// Graphic items first: every windowed control lies over them.
void TfrmMain::createGraphics()
{
    using platform::Bevel;
    using platform::Label;
    using platform::Picture;
    using platform::Shape;
    Shape1 = new Shape(client, {400, 112, 265, 137}, Qt::white);
    Image2 = new Picture(client, {401, 113, 257, 129}, resources::chartBackground(), Picture::Mode::Natural);
    Bevel1 = new Bevel(client, {16, 200, 201, 97}, Bevel::Style::Etched);
    shpURes = new Shape(client, {456, 120, 39, 22}, QColor(255, 0, 0));
    shpR1 = new Shape(client, {456, 152, 49, 22}, QColor(0, 0, 128));
    shpR2 = new Shape(client, {456, 184, 41, 22}, QColor(0, 0, 128));
    shpR3 = new Shape(client, {456, 216, 17, 22}, QColor(0, 0, 128));
    Bevel2 = new Bevel(client, {224, 56, 457, 241}, Bevel::Style::Etched);
    Label2 = new Label(QStringLiteral("Результаты"), client, {232, 48});
    Label2->setAutoFillBackground(true);
    Bevel4 = new Bevel(client, {232, 104, 441, 153}, Bevel::Style::Lowered);
    lblCurrentCPU = new Label(QStringLiteral("Данный процессор"), client, {272, 125});
    lblR3 = valueLabel(QStringLiteral("1203"), client, {408, 219});
    lblR2 = valueLabel(QStringLiteral("1905"), client, {408, 188});
    lblR1 = valueLabel(QStringLiteral("2767"), client, {408, 156});
    lblURes = valueLabel(QStringLiteral("0"), client, {408, 124});
    lblResult = new Label(QString(), client, {240, 268});
    lblResult->setFont(arial(16, true));
    saveRes = new platform::FlatButton(client, {240, 120, 24, 22}, resources::saveResultGlyph());
    Image1 = new Picture(client, {496, 13, 185, 35}, resources::logo(), Picture::Mode::Natural);
    SpeedButton2 = new platform::FlatButton(client, {392, 120, 9, 121}, QImage());
    SpeedButton2->hide();
    imgR1 = new Picture(client, {457, 153, 48, 20}, resources::referenceBarTexture(), Picture::Mode::Stretch);
    imgR2 = new Picture(client, {457, 185, 48, 20}, resources::referenceBarTexture(), Picture::Mode::Stretch);
    imgR3 = new Picture(client, {457, 217, 48, 20}, resources::referenceBarTexture(), Picture::Mode::Stretch);
    imgUres = new Picture(client, {457, 121, 48, 20}, resources::userBarTexture(), Picture::Mode::Stretch);
    Label4 = new Label(QString(), client, {624, 297});
    Label4->setFont(arial(9, true));
    QPalette grey = Label4->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    Label4->setPalette(grey);
    Label4->setText(QStringLiteral("version ") + platform::shortVersion());
    Bevel6 = new Bevel(client, {24, 216, 185, 65}, Bevel::Style::Lowered);
}

void TfrmMain::createControls()
{
    using platform::Button;
    gbxTests = new QGroupBox(QStringLiteral("Выберите тесты"), client);
    gbxTests->setGeometry(16, 8, 201, 185);
    const std::array<int, bench::TestCount> widths = {169, 169, 161, 161, 161};
    for (const bench::TestInfo& test : bench::Tests) {
        const int t = test.number;
        cbxTest[t] = new QCheckBox(testCaption(t), client);
        cbxTest[t]->setGeometry(32, 8 + 24 * t, widths[t - 1], 17);
        cbxTest[t]->setChecked(true);
    }
    btnAll = new Button(QStringLiteral("Выделить все"), client, {24, 160, 89, 25});
    btnClear = new Button(QStringLiteral("Очистить"), client, {120, 160, 89, 25});
    btnBurn = new Button(QStringLiteral("Только разогреть"), client, {232, 336, 169, 33});
    btnRunTests = new Button(QStringLiteral("Запустить тесты"), client, {32, 228, 169, 41});
    btnRunTests->setDefault(true);
    QFont runFont(QStringLiteral("Arial"));
    runFont.setPixelSize(15);
    runFont.setBold(true);
    btnRunTests->setFont(runFont);

    gbxTimes = new QGroupBox(client);
    gbxTimes->setGeometry(224, 8, 265, 41);
    Label1 = new platform::Label(QStringLiteral("Количество повторений каждого теста"), gbxTimes, {10, 16});
    edtTimesRun = new QLineEdit(gbxTimes);
    edtTimesRun->setGeometry(216, 12, 25, 21);
    edtTimesRun->setReadOnly(true);
    UpDown1 = new platform::UpDown(gbxTimes, {241, 12, 16, 21}, edtTimesRun, 1, 100, 1);

    cbxWRes = dropDown(client, {232, 71, 161, 21});
    cbxWRes->addItems(viewItems());
    cbxR1 = dropDown(client, {240, 155, 153, 21});
    cbxR2 = dropDown(client, {240, 187, 153, 21});
    cbxR3 = dropDown(client, {240, 219, 153, 21});
    btnOtchet = new Button(QStringLiteral("Отчет о результатах"), client, {536, 264, 129, 25});
    memH = new platform::LineBuffer(client, {17, 352, 249, 193}); // hidden, in the tab order

    gbxTests->setFocusPolicy(Qt::NoFocus);
    QList<QWidget*> tabOrder = {btnRunTests};
    tabOrder.append(QList<QWidget*>(cbxTest.begin() + 1, cbxTest.end()));
    tabOrder << btnAll << btnClear << btnBurn << edtTimesRun << cbxWRes << cbxR1 << cbxR2 << cbxR3 << btnOtchet
             << memH;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TfrmMain::connectHandlers()
{
    onEvent(btnRunTests, &QPushButton::clicked, this, [this] { btnRunTestsClick(); });
    onEvent(N2, &QAction::triggered, this, [this] { btnRunTestsClick(); });
    onEvent(btnAll, &QPushButton::clicked, this, [this] { btnAllClick(); });
    onEvent(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    onEvent(btnBurn, &QPushButton::clicked, this, [this] { btnBurnClick(); });
    onEvent(btnOtchet, &QPushButton::clicked, this, [this] { btnShowOtchetClick(); });
    onEvent(N4, &QAction::triggered, this, [this] { btnShowOtchetClick(); });
    onEvent(saveRes, &QToolButton::clicked, this, [this] { saveResClick(); });
    onEvent(N11, &QAction::triggered, this, [this] { saveResClick(); });
    onEvent(N10, &QAction::triggered, this, [this] { N10Click(); });
    onEvent(N6, &QAction::triggered, this, [this] { N6Click(); });
    onEvent(N8, &QAction::triggered, this, [this] { N8Click(); });
    onEvent(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    onEvent(cbxWRes, &QComboBox::activated, this, [this] { cbxWResChange(); });
    onEvent(cbxR1, &QComboBox::activated, this, [this] { cbxR1Change(); });
    onEvent(cbxR2, &QComboBox::activated, this, [this] { cbxR2Change(); });
    onEvent(cbxR3, &QComboBox::activated, this, [this] { cbxR3Change(); });
}

void TfrmMain::activated(bool fromOwnWindow)
{
    if (fromOwnWindow)
        Sravn();
}

// Closing the main window ends the program at once; a computation still
// inside its handler is told to stop so the loop can return.
void TfrmMain::closeRequested(QCloseEvent* event)
{
    event->accept();
    frmTest->btnAbortTest->Tag = bench::StopRequested;
    frmBurn->btnStopBurn->Tag = bench::StopRequested;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::quit();
}

// Enter runs the tests unless a push button has the focus (it takes the
// key itself).
void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnRunTests->click();
        return;
    }
    Form::keyPressEvent(event);
}

namespace {

// Selecting here emits no `activated`, so no change handler runs. A
// selector with too few items is left with no selection.
void selectDefaultReference(QComboBox* selector, int item)
{
    selector->setCurrentIndex(item < selector->count() ? item : -1);
}

} // namespace

// Loads the reference database; a failure shows its message and leaves the
// selectors empty and the labels at their design texts.
void TfrmMain::FormCreate()
{
    // Either throw ends the handler here, as the event loop shows the error.
    refdb::loadTable(refdb::readLines(refdb::databasePath()), referenceTable);

    const std::array<QComboBox*, 3> selectors = {cbxR1, cbxR2, cbxR3};
    const std::array<platform::Label*, 3> labels = {lblR1, lblR2, lblR3};
    // One list for the three selectors: a database of a million records
    // then costs its names once, not three times over as items.
    auto* names = new QStringListModel(referenceTable.RefNames, this);
    for (QComboBox* selector : selectors)
        selector->setModel(names);
    comparison.choose(0); // the overall score
    for (std::size_t i = 0; i < selectors.size(); ++i)
        selectDefaultReference(selectors[i], refdb::DefaultReferences[i]);
    for (std::size_t i = 0; i < selectors.size(); ++i)
        showReference(selectors[i], labels[i]);
    SpeedButton2Click();
}

// Redraws the bars from the four value labels alone. The captions are read
// in row order (a braced list evaluates left to right), so the first bad one
// is reported and no width changes.
void TfrmMain::SpeedButton2Click()
{
    // A bad caption throws: showBars below is skipped.
    const chart::RowValues values = {platform::textToInt(lblURes->text()), platform::textToInt(lblR1->text()),
                                     platform::textToInt(lblR2->text()), platform::textToInt(lblR3->text())};
    const std::optional<chart::RowValues> percents = chart::scaleBars(values);
    if (!percents)
        platform::dialogs::showPlain(QStringLiteral("error"));
    showBars(percents.value_or(chart::RowValues{}));
}

void TfrmMain::showBars(const chart::RowValues& percents)
{
    const std::array<platform::Shape*, chart::RowCount> bars = {shpURes, shpR1, shpR2, shpR3};
    const std::array<platform::Picture*, chart::RowCount> pictures = {imgUres, imgR1, imgR2, imgR3};
    for (int row = 0; row < chart::RowCount; ++row) {
        const std::int64_t bar = chart::barWidth(percents[row]);
        setShownWidth(bars[row], bar);
        setShownWidth(pictures[row], chart::pictureWidth(bar));
    }
}

void TfrmMain::Sravn()
{
    SpeedButton2Click();
}

void TfrmMain::btnRunTestsClick()
{
    bench::RunRequest request;
    for (int t = 1; t <= bench::TestCount; ++t)
        request.ticked[t] = cbxTest[t]->isChecked();
    if (std::none_of(request.ticked.begin(), request.ticked.end(), std::identity())) {
        frmError->showWindow();
        frmError->lblError->setText(QStringLiteral("Не выбран ни один тест!"));
        endUnfinishedRun();
        return;
    }

    frmTest->prepareRun();
    setEnabled(false);
    request.repetitions = platform::textToInt(edtTimesRun->text());
    bench::RunResults& results = bench::runResults();
    bench::RunOutcome outcome = bench::RunOutcome::Cancelled;
    try {
        outcome = bench::runTestsLive(request, results, frmTest->btnAbortTest->Tag, *frmTest);
    } catch (const platform::Error&) { // a clock that stepped: as a cancel, then the error box
        endUnfinishedRun();
        throw;
    }
    if (outcome == bench::RunOutcome::Cancelled) {
        endUnfinishedRun();
        return;
    }

    const bool allFive = std::all_of(request.ticked.begin() + 1, request.ticked.end(), std::identity());
    frmTest->showFinished(allFive ? platform::intToText(results.TotalScore) + QStringLiteral(" баллов") : QString());
    if (allFive)
        lblResult->setText(QStringLiteral("Ваш результат: ") + platform::intToText(results.TotalScore));
    showUserValue();
    SpeedButton2Click();
}

// A run that did not finish (nothing ticked, or cancelled) leaves no trace:
// a cancel click handled late must not stop the next run at its first check.
void TfrmMain::endUnfinishedRun()
{
    frmTest->hide();
    frmTest->btnAbortTest->Tag = bench::StopCleared;
    setEnabled(true);
}

void TfrmMain::btnAllClick()
{
    for (int t = 1; t <= bench::TestCount; ++t)
        cbxTest[t]->setChecked(true);
    SpeedButton2Click();
}

void TfrmMain::btnClearClick()
{
    for (int t = 1; t <= bench::TestCount; ++t)
        cbxTest[t]->setChecked(false);
    SpeedButton2Click();
}

// Loads every processor until "Остановить". A wrong result ends the burn-in
// as that button does, and is reported once everything has stopped.
void TfrmMain::btnBurnClick()
{
    frmBurn->showWindow();
    setEnabled(false);
    // Workers that cannot start throw: the window stays up for "Остановить".
    const std::optional<bench::BurnFault> fault = bench::runBurnIn(frmBurn->btnStopBurn->Tag);
    if (fault)
        frmBurn->btnStopBurnClick();
    frmBurn->btnStopBurn->Tag = bench::BurnInEnded;
    SpeedButton2Click();
    if (fault)
        throw platform::Error(bench::burnFaultMessage(*fault));
}

void TfrmMain::btnShowOtchetClick()
{
    setEnabled(false);
    frmOtchet->showWindow();
    SpeedButton2Click();
}

void TfrmMain::saveResClick()
{
    frmAdd->showWindow();
    SpeedButton2Click();
    setEnabled(false);
}

void TfrmMain::N10Click()
{
    frmBase0->showWindow();
    setEnabled(false);
}

void TfrmMain::N8Click()
{
    frmInfo->showWindow();
    setEnabled(false);
}

void TfrmMain::N6Click()
{
    close();
}

void TfrmMain::cbxWResChange()
{
    comparison.choose(cbxWRes->currentIndex());
    showReference(cbxR1, lblR1);
    showReference(cbxR2, lblR2);
    showReference(cbxR3, lblR3);
    showUserValue();
    SpeedButton2Click();
}

// The user's score in the current view.
void TfrmMain::showUserValue()
{
    const bench::RunResults& results = bench::runResults();
    lblURes->setText(platform::intToText(comparison.userValue(results.TotalScore, results.TestScore)));
}

void TfrmMain::cbxR1Change()
{
    showReference(cbxR1, lblR1);
    SpeedButton2Click();
}

void TfrmMain::cbxR2Change()
{
    showReference(cbxR2, lblR2);
    SpeedButton2Click();
}

void TfrmMain::cbxR3Change()
{
    showReference(cbxR3, lblR3);
    SpeedButton2Click();
}

// The selected reference's score in the current view; a selector without a
// selection leaves its label as it is.
void TfrmMain::showReference(const QComboBox* selector, platform::Label* label)
{
    if (const auto value = comparison.referenceValue(referenceTable.RefScores, selector->currentIndex()))
        label->setText(platform::intToText(*value));
}
