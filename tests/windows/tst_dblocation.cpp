// Where an installed program keeps the database: the test runs as
// <prefix>/bin/tst_dblocation beside <prefix>/share/brontel/database.btl and
// no database.btl of its own, with a scratch data folder for the user's file.
// The user's copy is made from the factory copy, every write goes to it, and
// nothing under the prefix ever changes.
#include "apptest.h"

#include "windows/Unit6.h"
#include "windows/Unit8.h"
#include "bench/testrun.h"
#include "platform/core/ansitext.h"
#include "platform/gui/controls.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"
#include "refdb/loader.h"
#include "support/testfiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using apptest::restart;
using platform::dialogs::Kind;
using testfiles::recordBytes;

namespace {

QTemporaryDir& dataHome()
{
    static QTemporaryDir folder;
    return folder;
}

QString userFile()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/brontel/database.btl";
}

QString prefix()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
}

QString besideFile()
{
    return QCoreApplication::applicationDirPath() + "/database.btl";
}

// Every file under the prefix with its size, time and, for small files, bytes.
QStringList prefixState()
{
    QStringList state;
    QDirIterator it(prefix(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = QString("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(
            info.lastModified().toMSecsSinceEpoch());
        if (info.size() < 100000)
            line += ' ' + testfiles::contents(info.filePath()).toHex();
        state << line;
    }
    state.sort();
    return state;
}

} // namespace

class DbLocationTest : public QObject {
    Q_OBJECT

    QStringList prefixBefore;

private slots:
    void initTestCase()
    {
        QVERIFY(!QFile::exists(besideFile()));
        QVERIFY(QFile::exists(prefix() + "/share/brontel/database.btl"));
        prefixBefore = prefixState();
    }

    void cleanup()
    {
        frmAdd->hide();
        frmBase0->hide();
        frmMain->setEnabled(true);
    }

    void cleanupTestCase()
    {
        QCOMPARE(prefixState(), prefixBefore);
    }

    // The program started before the first case, with no user's file yet.
    void firstStartCopiesTheFactoryFile()
    {
        QVERIFY(apptest::takeBoxes().empty());
        QCOMPARE(refdb::databasePath(), userFile());
        QCOMPARE(testfiles::contents(userFile()), testfiles::contents(prefix() + "/share/brontel/database.btl"));
        QCOMPARE(testfiles::contents(userFile()), refdb::factoryFileBytes());
        refdb::ReferenceTable factory;
        refdb::loadTable(refdb::factoryLines(), factory);
        const QStringList names = factory.RefNames;
        QCOMPARE(names.size(), 43);
        for (QComboBox* box : {frmMain->cbxR1, frmMain->cbxR2, frmMain->cbxR3}) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            QCOMPARE(items, names);
        }
        QVERIFY(!QFile::exists(besideFile()));
    }

    void addingWritesTheUsersFile()
    {
        apptest::fullRun(900, {0, 200, 150, 250, 180, 120});
        const auto boxes = apptest::addResult("Мой ПК");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Plain);
        QCOMPARE(testfiles::contents(userFile()),
                 refdb::factoryFileBytes() + platform::toAnsi("Мой ПК\r\n905\r\n201\r\n151\r\n251\r\n181\r\n121\r\n"));
        restart();
        QCOMPARE(frmMain->cbxR1->count(), 44);
        QCOMPARE(prefixState(), prefixBefore);
    }

    // The user's file is theirs: an edited one is read as it is, a removed one
    // is made again from the factory copy.
    void theUsersFileIsKeptAndMadeAgainWhenRemoved()
    {
        testfiles::write(userFile(), recordBytes(2));
        restart();
        QVERIFY(apptest::takeBoxes().empty());
        QCOMPARE(frmMain->cbxR1->count(), 2);
        QVERIFY(QFile::remove(userFile()));
        restart();
        QVERIFY(apptest::takeBoxes().empty());
        QCOMPARE(frmMain->cbxR1->count(), 43);
        QCOMPARE(testfiles::contents(userFile()), refdb::factoryFileBytes());
    }

    void restoreWritesTheUsersFile()
    {
        testfiles::write(userFile(), recordBytes(2));
        frmMain->N10->trigger();
        frmBase0->Button1->click();
        QCOMPARE(apptest::takeBoxes().size(), size_t(1));
        QCOMPARE(testfiles::contents(userFile()), refdb::factoryFileBytes());
        QCOMPARE(prefixState(), prefixBefore);
    }

    // A data folder that cannot be made (its parent is a file): the error box
    // names the user's file and the program starts with empty selectors.
    void aUsersFileThatCannotBeMadeIsReported()
    {
        const QString home = qEnvironmentVariable("XDG_DATA_HOME");
        const QString blocker = dataHome().filePath("a-file");
        testfiles::write(blocker, "x");
        qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
        restart();
        qputenv("XDG_DATA_HOME", home.toLocal8Bit());
        const auto boxes = apptest::takeBoxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, Kind::Error);
        QVERIFY2(boxes[0].text.startsWith(QString("Cannot create file \"%1/brontel/database.btl\". ").arg(blocker)),
                 qPrintable(boxes[0].text));
        QCOMPARE(frmMain->cbxR1->count(), 0);
    }

    // A relative XDG_DATA_HOME is ignored, as the base directory rules say:
    // the file never lands under the working directory.
    void aRelativeDataHomeIsIgnored()
    {
        const QByteArray home = qgetenv("HOME");
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        QTemporaryDir scratch;
        qputenv("HOME", QFile::encodeName(scratch.path()));
        qputenv("XDG_DATA_HOME", "rel/data");
        const QString path = refdb::databasePath();
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", data);
        QCOMPARE(path, scratch.path() + "/.local/share/brontel/database.btl");
        QCOMPARE(testfiles::contents(path), refdb::factoryFileBytes());
        QVERIFY(!QFileInfo::exists("rel"));
    }

    // A database.btl beside the executable wins over the user's file.
    void aFileBesideTheProgramIsUsedFirst()
    {
        testfiles::write(besideFile(), recordBytes(3));
        restart();
        QVERIFY(QFile::remove(besideFile()));
        QCOMPARE(frmMain->cbxR1->count(), 3);
        QCOMPARE(testfiles::contents(userFile()), refdb::factoryFileBytes());
    }
};

int main(int argc, char* argv[])
{
    if (!dataHome().isValid())
        return 1;
    qputenv("XDG_DATA_HOME", dataHome().path().toLocal8Bit());
    return apptest::run<DbLocationTest>(argc, argv);
}

#include "tst_dblocation.moc"
