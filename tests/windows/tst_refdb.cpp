// The reference database on the real windows: start-up with and without a
// file, adding a result and restoring the factory file. The test runs from a
// folder of its own and sets database.btl beside itself as each case needs.
#include "apptest.h"

#include "windows/Unit6.h"
#include "windows/Unit8.h"
#include "bench/testrun.h"
#include "platform/core/ansitext.h"
#include "platform/core/textfile.h"
#include "platform/gui/controls.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "support/testfiles.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <sys/stat.h>

using platform::dialogs::Kind;
using platform::dialogs::Shown;
using apptest::fullRun;
using apptest::restart;
using testfiles::recordBytes;

namespace {

// The path is asked for again on each call instead of being kept, so the helpers and the expected
// error texts below follow the same rule as the program itself.
QString databasePath()
{
    return refdb::databasePath();
}

QByteArray fileBytes()
{
    return testfiles::contents(databasePath());
}

void writeFile(const QByteArray& bytes)
{
    testfiles::write(databasePath(), bytes);
}

// The current rows of the three reference selectors, left to right. Qt reports -1 for a selector
// with nothing chosen, which is how an empty list or a record too few shows up in the cases.
QList<int> selections()
{
    return {frmMain->cbxR1->currentIndex(), frmMain->cbxR2->currentIndex(), frmMain->cbxR3->currentIndex()};
}

QStringList referenceLabels()
{
    return {frmMain->lblR1->text(), frmMain->lblR2->text(), frmMain->lblR3->text()};
}

// The captions the three reference labels hold when no record has been selected. The cases compare
// against them to prove that a failed load, or a selector left at -1, did not write to its label.
const QStringList DesignLabels = {"2767", "1905", "1203"};

// While a box is up: whether the main window was enabled and the given
// window visible, to check the order of a handler's last steps.
struct BoxMoment {
    // A copy, because the hook gets the box only by reference and the cases look at it after the
    // click has returned.
    Shown box;
    bool mainEnabled;
    bool windowVisible;
};

// Presses the button with a hook that notes the state of the windows at the moment each box comes
// up. Boxes shown during the click go into the returned list and not into apptest::shownBoxes, so
// a caller checks the list and does not call takeBoxes for them.
std::vector<BoxMoment> pressRecordingBoxes(QPushButton* button, QWidget* window)
{
    std::vector<BoxMoment> moments;
    platform::dialogs::setHook(
        [&](const Shown& box) { moments.push_back({box, frmMain->isEnabled(), window->isVisible()}); });
    button->click();
    // The recording hook refers to the local list and to the window argument, so it must be
    // replaced before this function returns. The new hook collects boxes for apptest::takeBoxes
    // again, which the later cases rely on.
    platform::dialogs::setHook([](const Shown& box) { apptest::shownBoxes().push_back(box); });
    return moments;
}

// Works on the folder that holds the database, not on the file. The result tells whether the
// change could be made, so that a case can skip itself where it could not.
bool setFolderReadOnly(bool readOnly)
{
    return testfiles::makeReadOnly(QFileInfo(databasePath()).absolutePath(), readOnly);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each case and each data row. The cases share the program's windows, the run results and
// one database file, so init has to put all of these back to a known state.
class RefdbTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Empty results make an add count as a run not done. A case that wants its entry accepted
        // must call fullRun itself, whatever an earlier case left behind.
        bench::runResults() = {};
        // The file has to be in place before the restart, since the selectors are filled from it
        // at start-up. The check after it also empties the list of boxes, so a case sees just its
        // own.
        refdb::restoreFactory(databasePath());
        restart();
        QVERIFY(apptest::takeBoxes().empty());
    }

    // A failed QCOMPARE or QVERIFY leaves the case at once, possibly with a window open and the
    // main window disabled. This runs even then, so the next case can press the main window's
    // controls.
    void cleanup()
    {
        frmAdd->hide();
        frmBase0->hide();
        frmMain->setEnabled(true);
    }

    void startsWithTheFactoryFile()
    {
        for (QComboBox* box : {frmMain->cbxR1, frmMain->cbxR2, frmMain->cbxR3}) {
            QCOMPARE(box->count(), 43);
            // The trailing space belongs to the name in the file and must survive loading.
            QCOMPARE(box->itemText(0), QString("Athlon 64 3200+ "));
            QCOMPARE(box->itemText(42), QString("Pentium 3 733Mhz"));
        }
        QCOMPARE(frmMain->cbxR1->currentText(), QString("Pentium 4ЕЕ 3400Mhz НТ"));
        QCOMPARE(frmMain->cbxR2->currentText(), QString("Pentium 4  2667Mhz"));
        QCOMPARE(frmMain->cbxR3->currentText(), QString("Celeron 2400Mhz"));
        QCOMPARE(referenceLabels(), (QStringList{"15526", "10904", "9447"}));
        QCOMPARE(frmMain->referenceTable.RefNames.size(), 43);
        // The overall score comes first, then tests 1 to 5. In this last record the tests add up
        // to it: 1011 + 802 + 1025 + 751 + 547 = 4136.
        QCOMPARE(frmMain->referenceTable.RefScores.back(), (bench::ScoreRow{4136, 1011, 802, 1025, 751, 547}));
    }

    void missingFileIsReportedAndTheProgramStarts()
    {
        QVERIFY(QFile::remove(databasePath()));
        restart();
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Error);
        QCOMPARE(boxes[0].text,
                 QString("Cannot open file \"%1\". No such file or directory.").arg(databasePath()));
        // A count cannot be negative, so a sum of zero proves all three lists empty.
        QCOMPARE(frmMain->cbxR1->count() + frmMain->cbxR2->count() + frmMain->cbxR3->count(), 0);
        QCOMPARE(selections(), (QList<int>{-1, -1, -1}));
        QCOMPARE(referenceLabels(), DesignLabels);
        QVERIFY(frmMain->isVisible());
        QCOMPARE(frmMain->referenceTable.RefNames.size(), 0);
    }

    void badValueIsReportedAndLeavesTheSelectorsEmpty()
    {
        // Puts a letter O in place of the zero in 201, the overall score of record 2 (100 * 2 +
        // 1).
        writeFile(recordBytes(3).replace("\r\n201\r\n", "\r\n2O1\r\n"));
        restart();
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QString("'2O1' is not a valid integer value."));
        QCOMPARE(frmMain->cbxR1->count(), 0);
        QCOMPARE(referenceLabels(), DesignLabels);
        // The three names are already in the table although the load failed, so names are stored
        // before the bad number stops it. The selectors stay empty because they are filled only
        // after a complete load.
        QCOMPARE(frmMain->referenceTable.RefNames.size(), 3);
    }

    // Files that are no real database: read fast or refused before reading,
    // the refusal through the start-up error box with the selectors empty.
    // Which files are refused is the reader's; here the selectors' own load:
    // a huge name, a huge list, and one refusal that would otherwise hang.
    void hostileFilesAtStartUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("names");
        // An empty message means the file must load without a box; otherwise the %1 is replaced
        // with the database path when the row runs.
        QTest::addColumn<QString>("message");
        QTest::newRow("a 1 MB name line") << "long line" << 43 << QString();
        QTest::newRow("100,000 records") << "many records" << 100000 << QString();
        QTest::newRow("a FIFO") << "fifo" << 0 << "Cannot open file \"%1\". Not a regular file.";
    }

    void hostileFilesAtStartUp()
    {
        QFETCH(QString, kind);
        QFETCH(int, names);
        QFETCH(QString, message);
        const QString path = databasePath();
        // Removes the odd file however the case ends, a failed check included, so that the next
        // init does not find a FIFO where it writes the factory file.
        const auto removeIt = qScopeGuard([&] { QFile::remove(path); });
        // The factory file from init must go first: mkfifo fails when the name already exists.
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path);
        // For the long line, mid(4) cuts off "cpu0", the first record's name, and 1,048,576
        // letters take its place. The line count is unchanged, so there are still 43 records.
        if (kind == "long line")
            writeFile(QByteArray(1 << 20, 'w') + recordBytes(43).mid(4));
        else if (kind == "many records")
            writeFile(recordBytes(100000));
        else
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);

        restart();
        const auto boxes = apptest::takeBoxes();
        if (message.isEmpty()) {
            QCOMPARE(boxes.size(), size_t(0));
            QCOMPARE(selections(), (QList<int>{2, 30, 37}));
        } else {
            QCOMPARE(boxes.size(), size_t(1));
            QCOMPARE(boxes[0].kind, Kind::Error);
            QCOMPARE(boxes[0].text, message.arg(path));
            QCOMPARE(selections(), (QList<int>{-1, -1, -1}));
            QCOMPARE(referenceLabels(), DesignLabels);
        }
        QCOMPARE(frmMain->cbxR1->count(), names);
        QCOMPARE(frmMain->cbxR3->count(), names);
        // The count alone would not show a name that had been cut, so the whole text is compared.
        if (kind == "long line")
            QCOMPARE(frmMain->cbxR1->itemText(0), QString(1 << 20, u'w'));
        QVERIFY(frmMain->isVisible());
    }

    void selectorsGetTheirRecordWhenTheFileHasIt_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("selected");
        // The selectors want rows 2, 30 and 37, counted from zero. A row exists only when the
        // count is greater than it: 30 records end at row 29, so the second selector stays at -1,
        // and 38 is the first count that serves all three.
        QTest::newRow("2") << 2 << QList<int>{-1, -1, -1};
        QTest::newRow("30") << 30 << QList<int>{2, -1, -1};
        QTest::newRow("37") << 37 << QList<int>{2, 30, -1};
        QTest::newRow("38") << 38 << QList<int>{2, 30, 37};
        QTest::newRow("60") << 60 << QList<int>{2, 30, 37};
    }

    void selectorsGetTheirRecordWhenTheFileHasIt()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, selected);
        writeFile(recordBytes(count));
        restart();
        QVERIFY(apptest::takeBoxes().empty());
        QCOMPARE(frmMain->cbxR3->count(), count);
        QCOMPARE(frmMain->cbxR3->itemText(count - 1), QString("cpu%1").arg(count - 1));
        QCOMPARE(selections(), selected);
        // With 37 records the selections are 2, 30 and -1, so the labels must read 201, 3001 and
        // the untouched 1203.
        for (int i = 0; i < 3; ++i) {
            const QString expected = selected[i] < 0 ? DesignLabels[i] : QString::number(100 * selected[i] + 1);
            QCOMPARE(referenceLabels()[i], expected);
        }
    }

    // A refusal leaves the add window open and the file as it was. Which
    // entries are refused, and in which words, is the database's own table;
    // here the window's part: the name typed and whether the run was full.
    void refusedEntryChangesNothing()
    {
        const QString name = "Мой ПК";
        // Opens the add window and disables the main one. No run has been made since init, so the
        // refusal must be the one for tests not done.
        frmMain->saveRes->click();
        QVERIFY(!frmMain->isEnabled());
        frmAdd->edtAdd->setText(name);
        frmAdd->btnAdd->click();
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Plain);
        QCOMPARE(boxes[0].text, refdb::refusalMessage(refdb::Refusal::TestsNotDone));
        QVERIFY(frmAdd->isVisible());
        // A refused entry enables the main window again while the add window stays open. A failed
        // write differs: there the main window stays disabled until the add window is closed.
        QVERIFY(frmMain->isEnabled());
        QCOMPARE(frmAdd->edtAdd->text(), name);
        QCOMPARE(fileBytes(), refdb::factoryFileBytes());
    }

    void addingAppendsTheResultAndShowsAtTheNextStart()
    {
        // The five tests add up to the total of 900. The record written later holds each test
        // raised by one and the total by five, 905, which is again the sum of the stored tests.
        fullRun(900, {0, 200, 150, 250, 180, 120});
        frmMain->N11->trigger();
        // The space at the end is deliberate: it must reach both the file and the selector after
        // the restart.
        frmAdd->edtAdd->setText("Мой ПК ");
        const auto moments = pressRecordingBoxes(frmAdd->btnAdd, frmAdd);
        QCOMPARE(moments.size(), size_t(1));
        QCOMPARE(moments[0].box.kind, Kind::Plain);
        QCOMPARE(moments[0].box.text, QString("Новая запись появится только после перезапуска приложения!"));
        QVERIFY(!moments[0].windowVisible); // hidden first
        QVERIFY(!moments[0].mainEnabled);   // enabled once the message is dismissed
        QVERIFY(frmMain->isEnabled());
        QCOMPARE(fileBytes(), refdb::factoryFileBytes() +
                                  platform::toAnsi("Мой ПК \r\n905\r\n201\r\n151\r\n251\r\n181\r\n121\r\n"));
        QCOMPARE(frmMain->cbxR1->count(), 43); // the running program keeps its table

        restart();
        QCOMPARE(frmMain->cbxR1->count(), 44);
        QCOMPARE(frmMain->cbxR1->itemText(43), QString("Мой ПК "));
        QCOMPARE(frmMain->referenceTable.RefScores[43], (bench::ScoreRow{905, 201, 151, 251, 181, 121}));
    }

    // A name pasted from another program, with a line break or a character
    // Windows-1251 lacks: the single-line edit keeps it as pasted, and the
    // add is refused in the window's words, so no record can break the
    // file's seven lines.
    void pastedNameThatCannotBeStoredIsRefused_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("line break") << QString("Мой\nПК");
        QTest::newRow("CR LF") << QString("Мой\r\nПК");
        QTest::newRow("tab") << QString("Мой\tПК");
        QTest::newRow("outside Windows-1251") << QString("Мой ПК 日本");
    }
    void pastedNameThatCannotBeStoredIsRefused()
    {
        QFETCH(QString, pasted);
        // With a full run done, the name is the only thing left to refuse.
        fullRun(900, {0, 200, 150, 250, 180, 120});
        frmMain->N11->trigger();
        // Pasting inserts into whatever the edit already holds, and an earlier case may have left
        // a name there.
        frmAdd->edtAdd->clear();
        QGuiApplication::clipboard()->setText(pasted);
        frmAdd->edtAdd->paste();
        // Makes sure the clipboard text arrived, since an empty edit would not test the pasted
        // characters.
        QVERIFY(!frmAdd->edtAdd->text().isEmpty());
        frmAdd->btnAdd->click();
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, refdb::refusalMessage(refdb::Refusal::NameNotStorable));
        QVERIFY(frmAdd->isVisible());
        QCOMPARE(fileBytes(), refdb::factoryFileBytes());
        frmAdd->edtAdd->clear();
    }

    // A pasted name of any length is stored whole (the edit would cut it at
    // 32,767 characters by default).
    void longNameIsAddedWhole()
    {
        fullRun(900, {0, 200, 150, 250, 180, 120});
        frmMain->N11->trigger();
        // Longer than the default limit of 32,767, and each letter takes one byte in Windows-1251,
        // so a cut name would show up as a shorter file.
        const QString name(40000, u'Ж');
        frmAdd->edtAdd->setText(name);
        frmAdd->btnAdd->click();
        QCOMPARE(apptest::takeBoxes().size(), size_t(1));
        QCOMPARE(fileBytes(), refdb::factoryFileBytes() + platform::toAnsi(name) +
                                  "\r\n905\r\n201\r\n151\r\n251\r\n181\r\n121\r\n");
    }

    void addingToAMissingFileReportsItAndCreatesNothing()
    {
        QVERIFY(QFile::remove(databasePath()));
        fullRun(900, {0, 200, 150, 250, 180, 120});
        const auto boxes = apptest::addResult("Мой ПК");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Error);
        // Only the start is compared, which leaves the system's reason after the path open.
        QVERIFY(boxes[0].text.startsWith(QString("Cannot open file \"%1\". ").arg(databasePath())));
        QVERIFY(!QFile::exists(databasePath()));
        QVERIFY(frmAdd->isVisible());
        QVERIFY(!frmMain->isEnabled()); // until the window is closed
        frmAdd->close();
        QVERIFY(frmMain->isEnabled());
    }

    // A record the list would never reach (an empty line before it): refused
    // as a failed write is, the file untouched.
    void addingBehindAnEmptyLineIsRefused()
    {
        writeFile(recordBytes(2) + "\r\n");
        fullRun(900, {0, 200, 150, 250, 180, 120});
        const auto boxes = apptest::addResult("Мой ПК");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Error);
        QCOMPARE(boxes[0].text, QString("В базе данных \"%1\" строка 15 пуста: на ней кончается список записей, и "
                                        "новая запись после неё не появилась бы: запись не добавлена.")
                                    .arg(databasePath()));
        QCOMPARE(fileBytes(), recordBytes(2) + "\r\n");
        QVERIFY(frmAdd->isVisible());
        QVERIFY(!frmMain->isEnabled());
        frmAdd->close();
    }

    void restoreWritesTheFactoryFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("over added records") << true;
        // Restoring creates a missing file, whereas adding to one reports an error and creates
        // nothing.
        QTest::newRow("missing file") << false;
    }

    void restoreWritesTheFactoryFile()
    {
        QFETCH(bool, exists);
        if (exists)
            writeFile(refdb::factoryFileBytes() + recordBytes(2));
        else
            QVERIFY(QFile::remove(databasePath()));
        frmMain->N10->trigger();
        QVERIFY(!frmMain->isEnabled());
        // The window must be hidden before the message appears and the main window enabled only
        // after it, the same order as when a result is added.
        const auto moments = pressRecordingBoxes(frmBase0->Button1, frmBase0);
        QCOMPARE(moments.size(), size_t(1));
        QCOMPARE(moments[0].box.kind, Kind::Plain);
        QCOMPARE(moments[0].box.text, QString("Изменения вступят в силу только после перезапуска приложения!"));
        QVERIFY(!moments[0].windowVisible);
        QVERIFY(!moments[0].mainEnabled);
        QVERIFY(frmMain->isEnabled());
        QCOMPARE(fileBytes(), refdb::factoryFileBytes());
    }

    void cancellingTheRestoreLeavesTheFile()
    {
        writeFile(recordBytes(2));
        frmMain->N10->trigger();
        frmBase0->Button2->click();
        QVERIFY(frmMain->isEnabled());
        QCOMPARE(fileBytes(), recordBytes(2));
    }

    // A file and folder the program may not write into: the old file stays
    // whole, the error box names it, and the windows stay as they were.
    void failedWritesKeepTheOldFileAndTheWindowOpen()
    {
        writeFile(recordBytes(2));
        fullRun(900, {0, 200, 150, 250, 180, 120});
        // Both the folder and the file are locked, so that neither writing into the old file nor
        // putting a new one in its place can succeed.
        if (!setFolderReadOnly(true) || !testfiles::makeReadOnly(databasePath(), true))
            QSKIP("cannot make a folder read-only here");
        // Runs on a failed check too. Without it the next init could not write the factory file.
        const auto writable = qScopeGuard([] {
            testfiles::makeReadOnly(databasePath(), false);
            setFolderReadOnly(false);
        });
        const QString cannotCreate = QString("Cannot create file \"%1\". ").arg(databasePath());

        auto boxes = apptest::addResult("Мой ПК");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Error);
        QVERIFY2(boxes[0].text.startsWith(cannotCreate), qPrintable(boxes[0].text));
        QVERIFY(frmAdd->isVisible());
        QVERIFY(!frmMain->isEnabled());
        // Closing the add window enables the main window, so the restore below starts from the
        // usual state while the file is still locked.
        frmAdd->close();

        frmMain->N10->trigger();
        frmBase0->Button1->click();
        boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QVERIFY2(boxes[0].text.startsWith(cannotCreate), qPrintable(boxes[0].text));
        QVERIFY(frmBase0->isVisible());
        QVERIFY(!frmMain->isEnabled());
        frmBase0->close();
        QVERIFY(frmMain->isEnabled());
        // Compared after both attempts, so neither the failed add nor the failed restore may have
        // changed a byte.
        QCOMPARE(fileBytes(), recordBytes(2));
    }
};

BRONTEL_WINDOW_TEST(RefdbTest)
#include "tst_refdb.moc"
