// The comparison chart on the real main window: the bars follow the four
// value labels, and the selectors write those labels.
#include "apptest.h"

#include "windows/Unit5.h"
#include "bench/testrun.h"
#include "platform/gui/controls.h"

#include <QComboBox>
#include <QMessageBox>

namespace {

using Captions = std::array<QString, 4>; // user, references 1..3
using Widths = std::array<int, 4>;

std::array<platform::Label*, 4> labels()
{
    return {frmMain->lblURes, frmMain->lblR1, frmMain->lblR2, frmMain->lblR3};
}

std::array<QWidget*, 4> bars()
{
    return {frmMain->shpURes, frmMain->shpR1, frmMain->shpR2, frmMain->shpR3};
}

std::array<QWidget*, 4> pictures()
{
    return {frmMain->imgUres, frmMain->imgR1, frmMain->imgR2, frmMain->imgR3};
}

void setCaptions(const Captions& captions)
{
    for (int row = 0; row < 4; ++row)
        labels()[row]->setText(captions[row]);
}

Captions captions()
{
    Captions result;
    for (int row = 0; row < 4; ++row)
        result[row] = labels()[row]->text();
    return result;
}

Widths widthsOf(const std::array<QWidget*, 4>& widgets)
{
    Widths result;
    for (int row = 0; row < 4; ++row)
        result[row] = widgets[row]->width();
    return result;
}

// The user's choice in a selector, as the list reports it.
void pick(QComboBox* selector, int item)
{
    selector->setCurrentIndex(item);
    emit selector->activated(item);
}

// Column = view: overall, tests 1..5.
const std::vector<bench::ScoreRow> refScores = {
    {3000, 610, 620, 630, 640, 650},
    {2000, 710, 720, 730, 740, 750},
    {1000, 810, 820, 830, 840, 850},
    {4000, 910, 920, 930, 940, 950},
};

} // namespace

Q_DECLARE_METATYPE(Captions)
Q_DECLARE_METATYPE(Widths)

class ChartTest : public QObject {
    Q_OBJECT

private slots:
    // A small reference table in place of the database.
    void initTestCase()
    {
        refdb::ReferenceTable& table = frmMain->referenceTable;
        table.RefNames = {"Альфа 100", "Бета 200", "Гамма 300", "Дельта 400"};
        table.RefScores = refScores;
        for (QComboBox* selector : {frmMain->cbxR1, frmMain->cbxR2, frmMain->cbxR3}) {
            selector->clear();
            selector->addItems(table.RefNames);
        }
        frmMain->cbxR1->setCurrentIndex(0);
        frmMain->cbxR2->setCurrentIndex(1);
        frmMain->cbxR3->setCurrentIndex(2);
        bench::RunResults& results = bench::runResults();
        results.TotalScore = 2500;
        results.TestScore = {0, 510, 520, 530, 540, 550};
    }

    void init()
    {
        QVERIFY(frmMain->isEnabled());
        apptest::takeBoxes();
    }

    // The scaling's cases are the chart's own table; here the window's part:
    // each caption to its bar and picture, and widths below zero shown as
    // none.
    void barsFollowTheLabels_data()
    {
        QTest::addColumn<Captions>("labels");
        QTest::addColumn<Widths>("barWidths");
        QTest::addColumn<Widths>("pictureWidths");
        QTest::newRow("layout captions") << Captions{"0", "2767", "1905", "1203"} << Widths{0, 200, 140, 88}
                                         << Widths{0, 198, 138, 86};
        QTest::newRow("negative reference") << Captions{"0", "2767", "-500", "1203"} << Widths{0, 200, 0, 88}
                                            << Widths{0, 198, 0, 86};
    }

    void barsFollowTheLabels()
    {
        QFETCH(Captions, labels);
        QFETCH(Widths, barWidths);
        QFETCH(Widths, pictureWidths);
        setCaptions(labels);
        frmMain->SpeedButton2Click();
        QCOMPARE(widthsOf(bars()), barWidths);
        QCOMPARE(widthsOf(pictures()), pictureWidths);
        QCOMPARE(frmMain->shpR2->geometry().topLeft(), QPoint(456, 184));
        QCOMPARE(frmMain->imgR2->geometry().topLeft(), QPoint(457, 185));
        QCOMPARE(frmMain->imgR2->height(), 20);
        QCOMPARE(captions(), labels);
        QVERIFY(apptest::takeBoxes().empty());
    }

    // What is drawn: the texture one pixel inside its bar's black outline,
    // and nothing where a bar is empty.
    void barsAreDrawnInsideTheirOutline()
    {
        setCaptions({"3000", "3554", "3554", "0"});
        frmMain->SpeedButton2Click();
        const QImage chart = frmMain->client->grab().toImage();
        const auto at = [&](int x, int y) { return chart.pixelColor(x, y); };
        const QColor black(Qt::black);
        // The user's bar: 170 pixels from x = 456.
        QCOMPARE(at(456, 130), black);
        QCOMPARE(at(625, 130), black);
        QCOMPARE(at(540, 120), black);
        QCOMPARE(at(540, 141), black);
        QVERIFY(at(626, 130) != black && at(626, 130) != QColor(255, 0, 0));
        QVERIFY(at(540, 122).green() > 150); // pale pink at the top of the texture
        QVERIFY(at(540, 139).red() < 120);   // almost black at the bottom
        // The empty third bar leaves the background as it was.
        QVERIFY(at(456, 226).lightness() > 200);
    }

    // Which values give the error is the chart's own table.
    void errorIsShownOnceAndEveryBarEmptied()
    {
        const Captions labels{"3200", "3200", "1000", "500"};
        setCaptions({"0", "2767", "1905", "1203"});
        frmMain->SpeedButton2Click();
        setCaptions(labels);
        frmMain->SpeedButton2Click();
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].kind, platform::dialogs::Kind::Plain);
        QCOMPARE(boxes[0].text, QString("error"));
        QCOMPARE(widthsOf(bars()), (Widths{0, 0, 0, 0}));
        QCOMPARE(widthsOf(pictures()), (Widths{0, 0, 0, 0}));
        QCOMPARE(captions(), labels);
    }

    // Which captions are no number is the integer parser's own table.
    void badCaptionStopsTheRefresh()
    {
        const Captions labels{"0", "12a", "", "1203"};
        const QString message = "'12a' is not a valid integer value.";
        setCaptions({"0", "2767", "1905", "1203"});
        frmMain->SpeedButton2Click();
        setCaptions(labels);
        platform::runHandler([] { frmMain->SpeedButton2Click(); });
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].kind, platform::dialogs::Kind::Error);
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(widthsOf(bars()), (Widths{0, 200, 140, 88}));
        QCOMPARE(widthsOf(pictures()), (Widths{0, 198, 138, 86}));
    }

    void eachViewShowsItsScores()
    {
        frmMain->cbxR2->setCurrentIndex(3);
        for (int view = 0; view <= 5; ++view) {
            pick(frmMain->cbxWRes, view);
            QCOMPARE(frmMain->comparison.viewIndex(), view);
            const bench::RunResults& results = bench::runResults();
            const int user = view == 0 ? results.TotalScore : results.TestScore[view];
            QCOMPARE(captions(), (Captions{QString::number(user), QString::number(refScores[0][view]),
                                           QString::number(refScores[3][view]),
                                           QString::number(refScores[2][view])}));
        }
        // Test 5: 550, 650, 950, 850 against 950 (divisor 9).
        QCOMPARE(widthsOf(bars()), (Widths{2 * 61, 2 * 72, 200, 2 * 94}));

        // A reference chosen in a test's view shows its score for that test.
        pick(frmMain->cbxWRes, 3);
        pick(frmMain->cbxR1, 1);
        QCOMPARE(frmMain->lblR1->text(), QString("730"));
        QCOMPARE(frmMain->shpR1->width(), 2 * (730 / 9)); // against 930
        pick(frmMain->cbxWRes, 0);
        QCOMPARE(captions(), (Captions{"2500", "2000", "4000", "1000"}));
        QCOMPARE(widthsOf(bars()), (Widths{124, 100, 200, 50}));
    }

    // Only the user's choice runs the handlers; a selection set by the
    // program does not.
    void programSelectionsRunNoHandler()
    {
        pick(frmMain->cbxWRes, 0);
        pick(frmMain->cbxR1, 0);
        const Captions before = captions();
        frmMain->cbxWRes->setCurrentIndex(4);
        frmMain->cbxR1->setCurrentIndex(2);
        QCOMPARE(frmMain->comparison.viewIndex(), 0);
        QCOMPARE(captions(), before);

        frmMain->cbxWRes->setFocus();
        QTest::keyClick(frmMain->cbxWRes, Qt::Key_Down);
        QCOMPARE(frmMain->comparison.viewIndex(), 5);
        QCOMPARE(frmMain->lblR1->text(), QString("850")); // row 2, test 5
        frmMain->cbxR1->setCurrentIndex(0);
        pick(frmMain->cbxWRes, 0);
    }

    void referenceWithoutSelectionKeepsItsLabel()
    {
        frmMain->cbxR3->setCurrentIndex(-1);
        frmMain->lblR3->setText("1203");
        pick(frmMain->cbxWRes, 2);
        QCOMPARE(frmMain->lblR3->text(), QString("1203"));
        QCOMPARE(frmMain->lblR1->text(), QString("620"));
        QCOMPARE(frmMain->shpR3->width(), 200); // against 1203 itself
        frmMain->cbxR3->setCurrentIndex(2);
        pick(frmMain->cbxWRes, 0);
    }

    // Coming back from another of the program's windows redraws the chart
    // from the labels; coming back from a message box does not.
    void activationRule()
    {
        frmMain->activateWindow();
        QVERIFY(apptest::waitForActive(frmMain));
        setCaptions({"0", "2767", "1905", "1203"});
        frmMain->btnOtchet->click();
        QVERIFY(apptest::waitForActive(frmOtchet));
        setCaptions({"0", "1905", "2767", "1203"});
        frmOtchet->btnCloseOtchet->click();
        frmMain->activateWindow();
        QVERIFY(apptest::waitForActive(frmMain));
        QCOMPARE(widthsOf(bars()), (Widths{0, 140, 200, 88}));

        QMessageBox box(QMessageBox::NoIcon, "Brontel", "error", QMessageBox::Ok);
        box.show();
        QVERIFY(apptest::waitForActive(&box));
        setCaptions({"0", "2767", "1905", "1203"});
        box.close();
        frmMain->activateWindow();
        QVERIFY(apptest::waitForActive(frmMain));
        QCOMPARE(widthsOf(bars()), (Widths{0, 140, 200, 88}));
        QVERIFY(apptest::takeBoxes().empty());
    }
};

BRONTEL_WINDOW_TEST(ChartTest)
#include "tst_chart.moc"
