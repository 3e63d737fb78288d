// brontel --run --save-result against the add window: the same record bytes
// for the same scores, the same refusals in the same words.
#include "apptest.h"

#include "windows/Unit6.h"
#include "bench/testrun.h"
#include "platform/gui/controls.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Finished {
    int status;
    QByteArray output;
    QByteArray errors;
};

Finished runProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(BRONTEL_PROGRAM), arguments);
    if (!process.waitForFinished(300'000))
        return {-1, {}, {}};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// What the add window is told: the last full run had these scores.
void setResults(const QJsonObject& result)
{
    bench::RunResults& results = bench::runResults();
    results = {};
    results.TotalScore = result["total"].toInt();
    for (const QJsonValue test : result["tests"].toArray())
        results.TestScore[test["test"].toInt()] = test["score"].toInt();
    results.AllTestsDone = true;
}

// The add window's answer to name, as the database file and the box shown.
QString addInWindow(const QString& name)
{
    const auto boxes = apptest::addResult(name);
    return boxes.size() == 1 ? boxes[0].text : QStringLiteral("%1 boxes").arg(boxes.size());
}

} // namespace

class TerminalSaveTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        bench::runResults() = {};
        refdb::restoreFactory(refdb::databasePath());
        QVERIFY(scratch.isValid());
        QVERIFY(apptest::takeBoxes().empty());
    }

    void cleanup()
    {
        frmAdd->hide();
        frmMain->setEnabled(true);
    }

    void sameBytesAsTheAddWindow()
    {
        const QString name = QStringLiteral("Мой ПК, 4 ГГц €");
        const QString shared = scratch.filePath(QStringLiteral("shared.btl"));
        refdb::restoreFactory(shared);
        const Finished done =
            runProgram({"--run", "--save-result", name, "--database", shared, "--force", "--json"}); // a busy machine too
        QCOMPARE(done.status, 0);

        setResults(QJsonDocument::fromJson(done.output).object());
        addInWindow(name);
        const QByteArray windowBytes = testfiles::contents(refdb::databasePath());
        QVERIFY(windowBytes.size() > refdb::factoryFileBytes().size());
        QCOMPARE(testfiles::contents(shared), windowBytes);
    }

    // Both ask the database which names it refuses (its own test has them
    // all): one name it refuses after a full run, said by each in its own
    // language.
    void sameRefusal()
    {
        const QString name = QStringLiteral("日本 ПК");
        const QString shared = scratch.filePath(QStringLiteral("refused.btl"));
        refdb::restoreFactory(shared);
        const Finished done = runProgram({"--run", "--save-result", name, "--database", shared});
        QCOMPARE(done.status, 2);
        QVERIFY(done.output.isEmpty());

        setResults(QJsonObject{{"total", 5}, {"tests", QJsonArray{}}});
        const QString windowText = addInWindow(name);
        QCOMPARE(windowText, refdb::refusalMessage(refdb::Refusal::NameNotStorable));
        QVERIFY(QString::fromUtf8(done.errors).startsWith(QStringLiteral("brontel: --save-result: the name has a "
                                                                         "character the database cannot store")));
        QCOMPARE(testfiles::contents(shared), refdb::factoryFileBytes());
        QCOMPARE(testfiles::contents(refdb::databasePath()), refdb::factoryFileBytes());
    }

private:
    QTemporaryDir scratch;
};

BRONTEL_WINDOW_TEST(TerminalSaveTest)
#include "tst_terminalsave.moc"
