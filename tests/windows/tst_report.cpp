// The report window: its text at each activation, the note, saving through
// the save dialog, and the errors of a save.
#include "apptest.h"

#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit5.h"
#include "bench/testrun.h"
#include "platform/core/ansitext.h"
#include "platform/gui/controls.h"
#include "report/reporttext.h"
#include "support/testfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testfiles::contents;

// The next save dialogs answer `path` and record what they were asked.
struct SaveAnswers {
    QList<platform::dialogs::SaveRequest> asked;
    QString path;

    SaveAnswers()
    {
        platform::dialogs::setSaveHook([this](const platform::dialogs::SaveRequest& request) {
            asked << request;
            return path;
        });
    }
    ~SaveAnswers() { platform::dialogs::setSaveHook({}); }
};

// The report from the main window's button, once it has become active.
void openReport()
{
    frmMain->btnOtchet->click();
    QVERIFY(apptest::waitForActive(frmOtchet));
}

// "ОК", and the focus back on the main window, as a window manager gives it.
void closeReport()
{
    frmOtchet->btnCloseOtchet->click();
    frmMain->activateWindow();
    QVERIFY(apptest::waitForActive(frmMain));
}

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second));
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

    QDateTime now;
    bench::RunResults savedResults;

private slots:
    void initTestCase()
    {
        savedResults = bench::runResults();
        frmOtchet->clock = [this] { return now; };
        frmOtchet->regional = QLocale(QLocale::Russian, QLocale::Russia);
    }

    void cleanupTestCase() { bench::runResults() = savedResults; }

    void init()
    {
        frmMain->activateWindow();
        QVERIFY(apptest::waitForActive(frmMain));
        apptest::takeBoxes();
        QVERIFY(frmMain->isEnabled());
        QVERIFY(!frmOtchet->isVisible());
    }

    void cleanup()
    {
        if (frmOtchet->isVisible())
            frmOtchet->btnCloseOtchet->click();
    }

    // Before any run every score reads "н/а"; each opening, and each return
    // of the focus from another of the program's windows, rebuilds the text.
    void textIsRebuiltOnEveryActivation()
    {
        bench::runResults() = {};
        now = at(9, 5, 7);
        openReport();
        QCOMPARE(frmOtchet->memOtchet->lines(), report::reportLines({}, "16.12.2026  09:05:07"));
        QCOMPARE(frmOtchet->memOtchet->line(3), QString("Общий результат: н/а"));
        closeReport();

        bench::RunResults& results = bench::runResults();
        results.TestScore = {0, 11, 10, 0, 4000, 0};
        now = at(21, 0, 0);
        frmMain->N4->trigger();
        QVERIFY(apptest::waitForActive(frmOtchet));
        QCOMPARE(frmOtchet->memOtchet->lines(), report::reportLines(results, "16.12.2026  21:00:00"));
        QCOMPARE(frmOtchet->memOtchet->line(4), QString("Тест 1 - Простые вычисления: 11 б."));

        // The focus comes back from another window of the program.
        now = at(21, 0, 30);
        frmError->showWindow();
        QVERIFY(apptest::waitForActive(frmError));
        frmOtchet->activateWindow();
        QVERIFY(apptest::waitForActive(frmOtchet));
        QCOMPARE(frmOtchet->memOtchet->line(10), QString("Тестирование проведено: 16.12.2026  21:00:30"));
        frmError->btnError->click();

        // ... but not from a dialog, which is none of the program's windows.
        now = at(22, 0, 0);
        QWidget dialog;
        dialog.show();
        QVERIFY(apptest::waitForActive(&dialog));
        dialog.close();
        frmOtchet->activateWindow();
        QVERIFY(apptest::waitForActive(frmOtchet));
        QCOMPARE(frmOtchet->memOtchet->line(10), QString("Тестирование проведено: 16.12.2026  21:00:30"));
    }

    void localeChangeRereadsTheRegionalSettings()
    {
        frmOtchet->regional = QLocale(QLocale::Korean, QLocale::SouthKorea);
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(frmOtchet, &change);
        QCOMPARE(frmOtchet->regional, QLocale::system());
        frmOtchet->regional = QLocale(QLocale::Russian, QLocale::Russia);
    }

    // The note survives closing and opening and is saved again; the dialog
    // offers the last chosen path and replaces the file without a question.
    void noteIsKeptAndSaved()
    {
        QTemporaryDir dir;
        SaveAnswers answers;
        answers.path = dir.filePath("report.txt");
        bench::runResults() = {};
        now = at(10, 0, 0);

        openReport();
        frmOtchet->edtZam->clear();
        frmOtchet->edtZam->insert("Мой ПК"); // as typed
        closeReport();
        openReport();
        QCOMPARE(frmOtchet->edtZam->text(), QString("Мой ПК"));

        frmOtchet->btnSaveOtchet->click();
        const QStringList shown = frmOtchet->memOtchet->lines();
        QCOMPARE(contents(answers.path), report::fileBytes(report::fileLines(shown, "Мой ПК")));
        QCOMPARE(contents(answers.path).count("\r\n"), 20);
        QCOMPARE(platform::fromAnsi(contents(answers.path)).split("\r\n").mid(11, 3),
                 (QStringList{"", "Пометки:", "Мой ПК"}));

        // Opened again later: a new date; the same note goes to the same name.
        closeReport();
        now = at(11, 0, 0);
        openReport();
        frmOtchet->btnSaveOtchet->click();
        QCOMPARE(contents(answers.path),
                 report::fileBytes(report::fileLines(frmOtchet->memOtchet->lines(), "Мой ПК")));
        QVERIFY(contents(answers.path).contains("11:00:00"));

        // Cancelling writes nothing and shows nothing.
        frmOtchet->edtZam->setText("другая");
        answers.path.clear();
        frmOtchet->btnSaveOtchet->click();
        QVERIFY(contents(dir.filePath("report.txt")).contains("\xCC\xEE\xE9 \xCF\xCA")); // "Мой ПК"

        QCOMPARE(answers.asked.size(), 3);
        QCOMPARE(answers.asked[0].initialFile, QString());
        QCOMPARE(answers.asked[1].initialFile, dir.filePath("report.txt"));
        QCOMPARE(answers.asked[2].initialFile, dir.filePath("report.txt"));
        QCOMPARE(answers.asked[0].filter, QString("Текстовый документ (*.txt)"));
        QCOMPARE(answers.asked[0].defaultSuffix, QString("txt"));
        QVERIFY(apptest::takeBoxes().empty());
        frmOtchet->edtZam->clear();
    }

    // A save that fails leaves the old report whole (or none) and the window
    // as it was. The full disk is a file-size limit the write runs into.
    // Which files the writer refuses is its own table; here one that fails
    // part-way, one refused before writing, and the link a second user
    // planted, whose file must stay whole.
    void saveErrorsLeaveTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full") << "old.txt" << "Stream write error.";
        QTest::newRow("a FIFO") << "fifo.txt" << "Cannot create file \"%1\". Not a regular file.";
        QTest::newRow("another user's link in a shared folder")
            << "shared/r.txt"
            << "Cannot create file \"%1\". Permission denied: the link belongs to another user in a shared folder.";
    }

    // In a sticky folder everyone may write, a link to old.txt that a second
    // user planted.
    static bool plantLink(const QTemporaryDir& dir)
    {
        const QString shared = testfiles::folderOwnedBy(dir, "shared", 0, 01777);
        return !shared.isEmpty() &&
               testfiles::linkOwnedBy(dir.filePath("old.txt"), shared + "/r.txt", testfiles::OtherUser);
    }

    void saveErrorsLeaveTheWindowAsItWas()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(target);
        QFile old(dir.filePath("old.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old report") == 10);
        old.close();
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.txt")).constData(), 0644), 0);
        if (target.startsWith("shared/")) {
            if (geteuid() != 0)
                QSKIP("a second user's link needs root");
            QVERIFY(plantLink(dir));
        }
        SaveAnswers answers;
        answers.path = path;
        openReport();
        // Longer than the size limit below.
        const QString note = QString(2000, u'z');
        frmOtchet->edtZam->setText(note);
        const QStringList before = frmOtchet->memOtchet->lines();

        {
            const testfiles::FileSizeLimit limit(1000, SIG_IGN);
            frmOtchet->btnSaveOtchet->click();
        }

        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, platform::dialogs::Kind::Error);
        QCOMPARE(boxes[0].text, message.arg(path));
        QCOMPARE(contents(dir.filePath("old.txt")), QByteArray("old report"));
        QVERIFY(!QFileInfo(dir.filePath("fifo.txt")).isFile());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
        QVERIFY(frmOtchet->isVisible());
        QVERIFY(!frmMain->isEnabled());
        QCOMPARE(frmOtchet->memOtchet->lines(), before);
        QCOMPARE(frmOtchet->edtZam->text(), note);
        frmOtchet->edtZam->clear();
    }

    // A pasted note of any length is kept whole, and whatever line breaks it
    // holds, the file has its twenty lines.
    void longNoteWithLineBreaksStaysOneLine()
    {
        QTemporaryDir dir;
        SaveAnswers answers;
        answers.path = dir.filePath("report.txt");
        openReport();
        const QString note = QString(40000, u'ж') + QChar(0x2029) + "a" + QChar(0x2028) + "b\r\nc";
        frmOtchet->edtZam->setText(note);
        QCOMPARE(frmOtchet->edtZam->text(), note);
        frmOtchet->btnSaveOtchet->click();
        QVERIFY(apptest::takeBoxes().empty());
        const QByteArray bytes = contents(answers.path);
        QCOMPARE(bytes.count("\r\n"), 20);
        QCOMPARE(bytes.split('\n')[13], QByteArray(40000, '\xE6') + " a b c\r");
        frmOtchet->edtZam->clear();
    }

    // The real dialog: its filter, suffix and options, modal over the
    // program; a name typed without an extension gets ".txt".
    void saveDialogOffersTextFiles()
    {
        QTemporaryDir dir;
        bool seen = false;
        QStringList filters;
        QString suffix;
        bool asksBeforeReplacing = true, modal = false, resizable = false, sidebarShown = true;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            modal = dialog->windowModality() == Qt::ApplicationModal;
            resizable = dialog->isSizeGripEnabled();
            sidebarShown = dialog->findChild<QWidget*>("sidebar")->isVisible();
            dialog->selectFile(dir.filePath("named"));
            static_cast<QDialog*>(dialog)->accept(); // as its Save button does
        });
        const QString chosen =
            platform::dialogs::saveFileName(frmOtchet, {"Текстовый документ (*.txt)", "txt", QString()});
        QVERIFY(seen);
        QCOMPARE(chosen, dir.filePath("named.txt"));
        QCOMPARE(filters, QStringList{"Текстовый документ (*.txt)"});
        QCOMPARE(suffix, QString("txt"));
        QVERIFY(!asksBeforeReplacing);
        QVERIFY(modal);
        QVERIFY(resizable);
        QVERIFY(!sidebarShown);
    }

    // Opened from a finished run, the report shows that run's score and the
    // main window stays disabled until its "ОК".
    void reportAfterARunKeepsMainDisabled()
    {
        for (int t = 1; t <= 5; ++t)
            frmMain->cbxTest[t]->setChecked(t == 2);
        frmMain->btnRunTests->click();
        QVERIFY(frmTest->isVisible());
        frmTest->btnShowOtchet->click();
        QVERIFY(apptest::waitForActive(frmOtchet));
        QVERIFY(!frmTest->isVisible());
        QVERIFY(!frmMain->isEnabled());
        QCOMPARE(frmOtchet->memOtchet->line(5),
                 report::scoreLine("Тест 2 - Сложные вычисления: ", bench::runResults().TestScore[2]));
        QVERIFY(frmOtchet->memOtchet->line(5).endsWith(" б."));
        frmOtchet->btnCloseOtchet->click();
        QVERIFY(frmMain->isEnabled());
        for (int t = 1; t <= 5; ++t)
            frmMain->cbxTest[t]->setChecked(true);
    }
};

BRONTEL_WINDOW_TEST(ReportTest)
#include "tst_report.moc"
