// The files of a run, checked before it starts: the report file the run
// would write and the database it would add to.
#include "terminal/preflight.h"
#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace terminal;

namespace {

Options runWith(const QString& reportPath, const QString& databasePath = {})
{
    Options options{Mode::Run};
    options.run.reportPath = reportPath;
    if (!databasePath.isEmpty()) {
        options.run.saveName = QStringLiteral("Мой ПК");
        options.run.databasePath = databasePath;
    }
    return options;
}

QString refusal(Options options)
{
    return preflight(options).value_or(QString());
}

// Another user's link in a shared folder (sticky, everyone may write), to a
// file of root's: the kernel would not follow it for root, so neither may
// the program. Returns the link, or nothing where it cannot be made.
QString plantedLink(const QTemporaryDir& dir, const QString& victim)
{
    const QString shared = testfiles::folderOwnedBy(dir, "shared", geteuid(), 01777);
    const QString link = shared + "/rep.txt";
    if (shared.isEmpty() || !testfiles::linkOwnedBy(victim, link, testfiles::OtherUser))
        return {};
    return link;
}

} // namespace

// Each of these once cost a whole run, or wrote where it must not. Which
// files are no ordinary file is the file writer's own table; here one.
TEST(Preflight, ReportFilesThatWouldBeRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString victim = dir.filePath("victim.txt");
    testfiles::write(victim, "root's");
    struct Case {
        QString path;
        QString message;
    };
    QList<Case> cases{
        {"/nonexistent-brontel-folder/r.txt", "--report: the folder '/nonexistent-brontel-folder' does not exist."},
        {dir.path(), QStringLiteral("--report: '%1' is a folder.").arg(dir.path())},
        {fifo, QStringLiteral("--report: Cannot create file \"%1\". Not a regular file.").arg(fifo)},
    };
    const QString readOnly = dir.filePath("read-only");
    QDir().mkdir(readOnly);
    if (testfiles::makeReadOnly(readOnly, true))
        cases.append({readOnly + "/r.txt", QStringLiteral("--report: the folder '%1' is not writable.").arg(readOnly)});
    if (geteuid() == 0)
        if (const QString link = plantedLink(dir, victim); !link.isEmpty())
            cases.append({link, QStringLiteral("--report: Cannot create file \"%1\". Permission denied: the link "
                                               "belongs to another user in a shared folder.")
                                    .arg(link)});
    for (const Case& c : cases)
        EXPECT_EQ(refusal(runWith(c.path)), c.message) << c.path.toStdString();
    testfiles::makeReadOnly(readOnly, false);

    EXPECT_EQ(refusal(runWith(dir.filePath("r.txt"))), QString());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("r.txt"))); // checked, not written
    struct stat status {};
    EXPECT_TRUE(stat(QFile::encodeName(fifo).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    EXPECT_EQ(testfiles::contents(victim), "root's");
}

// The add window's refusals of the file, before the run.
TEST(Preflight, DatabasesThatWouldBeRefused)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("database.btl");
    testfiles::write(database, testfiles::recordBytes(3));
    const QString shell = dir.filePath(".bashrc");
    testfiles::write(shell, "# ~/.bashrc\nexport PATH\n");
    struct Case {
        QString path;
        QString message;
    };
    QList<Case> cases{
        {database + ".missing", QStringLiteral("there is no database file '%1.missing': 'brontel --init-database FILE' "
                                               "starts one.")
                                    .arg(database)},
        // Which files take no record is the database's own table; here one
        // of them.
        {shell, QStringLiteral("The file \"%1\" does not read as a database ('export PATH' is not a valid "
                               "integer value): the record was not added.")
                    .arg(shell)},
    };
    const QString readOnly = dir.filePath("read-only.btl");
    testfiles::write(readOnly, testfiles::recordBytes(3));
    if (testfiles::makeReadOnly(readOnly, true))
        cases.append({readOnly, QStringLiteral("the database file '%1' is not readable and writable.").arg(readOnly)});
    for (const Case& c : cases)
        EXPECT_EQ(refusal(runWith({}, c.path)), c.message) << c.path.toStdString();
    testfiles::makeReadOnly(readOnly, false);

    Options good = runWith({}, database);
    EXPECT_FALSE(preflight(good));
    EXPECT_EQ(good.run.databasePath, database);
    EXPECT_EQ(testfiles::contents(database), testfiles::recordBytes(3)); // checked, not written
    EXPECT_EQ(testfiles::contents(shell), "# ~/.bashrc\nexport PATH\n");
}

// The report file comes first, as the run writes it first.
TEST(Preflight, TheReportFileIsCheckedFirst)
{
    QTemporaryDir dir;
    EXPECT_EQ(refusal(runWith(dir.path(), dir.filePath("missing.btl"))),
              QStringLiteral("--report: '%1' is a folder.").arg(dir.path()));
    EXPECT_EQ(refusal(runWith(dir.filePath("r.txt"), dir.filePath("missing.btl"))),
              QStringLiteral("there is no database file '%1': 'brontel --init-database FILE' starts one.")
                  .arg(dir.filePath("missing.btl")));
}

// The metrics file follows the report's rules, in both modes that write
// one (the table of such files is the report's, above; here one).
TEST(Preflight, MetricsFilesAreCheckedAsReportFiles)
{
    QTemporaryDir dir;
    const QString missing = "/nonexistent-brontel-folder/brontel.prom";
    const QString refused = "--prometheus: the folder '/nonexistent-brontel-folder' does not exist.";
    Options run = runWith({});
    run.run.prometheusPath = missing;
    EXPECT_EQ(refusal(run), refused);
    Options burnIn{Mode::BurnIn};
    burnIn.burnIn.prometheusPath = missing;
    EXPECT_EQ(refusal(burnIn), refused);
    burnIn.burnIn.prometheusPath = dir.filePath("brontel.prom");
    EXPECT_EQ(refusal(burnIn), QString());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("brontel.prom"))); // checked, not written
    // After the report, as the run writes it.
    run.run.reportPath = dir.path();
    EXPECT_EQ(refusal(run), QStringLiteral("--report: '%1' is a folder.").arg(dir.path()));
}

// --init-database writes a new file only: any file there, a link leading
// nowhere too, stays as it is.
TEST(Preflight, NewDatabaseMustNotExist)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("team.btl");
    testfiles::write(existing, "our results");
    const QString dangling = dir.filePath("dangling.btl");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere.btl"), dangling));
    for (const QString& path : {existing, dangling}) {
        Options options{Mode::InitDatabase};
        options.newDatabasePath = path;
        EXPECT_EQ(refusal(options),
                  QStringLiteral("--init-database: '%1' exists; the factory database is written only as a new file.")
                      .arg(path));
    }
    Options missingFolder{Mode::InitDatabase};
    missingFolder.newDatabasePath = "/nonexistent-brontel-folder/team.btl";
    EXPECT_EQ(refusal(missingFolder),
              QString("--init-database: the folder '/nonexistent-brontel-folder' does not exist."));
    Options fresh{Mode::InitDatabase};
    fresh.newDatabasePath = dir.filePath("new.btl");
    EXPECT_EQ(refusal(fresh), QString());
    EXPECT_EQ(testfiles::contents(existing), "our results");
}

// Only the modes that write files check them.
TEST(Preflight, OtherModesHaveNoFiles)
{
    for (const Mode mode : {Mode::Help, Mode::Version, Mode::BurnIn}) {
        Options options{mode};
        options.run = runWith("/nonexistent-brontel-folder/r.txt").run;
        EXPECT_FALSE(preflight(options));
    }
}

// The exports and the picture are refused as the report file is, in each
// mode that writes them; "-" is standard output.
TEST(Preflight, ExportsAreCheckedInEveryMode)
{
    QTemporaryDir dir;
    const QString missing = QStringLiteral("/nonexistent-brontel-folder/x");
    Options run{Mode::Run};
    run.run.exports.markdown = missing;
    Options compare{Mode::Compare};
    compare.compare.exports.csv = dir.path();
    Options burnIn{Mode::BurnIn};
    burnIn.burnIn.plotPath = missing;
    EXPECT_EQ(refusal(run), "--export-markdown: the folder '/nonexistent-brontel-folder' does not exist.");
    EXPECT_EQ(refusal(compare), QStringLiteral("--export-csv: '%1' is a folder.").arg(dir.path()));
    EXPECT_EQ(refusal(burnIn), "--plot: the folder '/nonexistent-brontel-folder' does not exist.");
    for (Options* options : {&run, &compare})
        options->run.exports = options->compare.exports = {"-", dir.filePath("t.md"), dir.filePath("p.svg")};
    burnIn.burnIn.plotPath = "-";
    for (const Options& options : {run, compare, burnIn})
        EXPECT_EQ(refusal(options), QString());
}
