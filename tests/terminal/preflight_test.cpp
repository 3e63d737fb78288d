// The files of a run, checked before it starts: the report file the run
// would write and the database it would add to.
#include "terminal/preflight.h"
#include "terminal/exports.h"
#include "terminal/output.h"
#include "platform/core/files.h"
#include "refdb/append.h"
#include "support/testfiles.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Two outputs that are one file, however each path reaches it: a link that
// leads nowhere yet and the name it leads to, a folder by another name. The
// later one is refused before anything runs, and nothing is written.
TEST(Preflight, OutputsThatAreOneFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(dir.filePath("new.out"), dir.filePath("l1")));
    ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("folder")));
    struct Case {
        QString first, second;
        bool same;
    };
    const QList<Case> cases{
        {"l1", "new.out", true},        {"new.out", "l1", true},    {"folder/t.csv", "sub/t.csv", true},
        {"sub/../t.csv", "t.csv", true}, {"l1", "other.out", false}, {"folder/t.csv", "t.csv", false},
    };
    for (const Case& c : cases) {
        const QString first = dir.filePath(c.first), second = dir.filePath(c.second);
        Options compare{Mode::Compare};
        compare.compare.exports = {.csv = first, .markdown = second, .plot = {}};
        Options run = runWith(first);
        run.run.prometheusPath = second;
        const auto expected = [&](const char* option, const char* firstOption) {
            return c.same ? QStringLiteral("%1: '%2' is the file %3 writes ('%4'); give each its own file.")
                                .arg(option, second, firstOption, first)
                          : QString();
        };
        EXPECT_EQ(refusal(compare), expected("--export-markdown", "--export-csv")) << c.first.toStdString();
        EXPECT_EQ(refusal(run), expected("--prometheus", "--report")) << c.first.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("new.out")));
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

namespace {

// The refusal of options while standard output is sent to the file (as
// ">> file" sends it).
QString refusalWithStdoutIn(const QString& file, Options options)
{
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND);
    if (saved < 0 || fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
        return QStringLiteral("<no redirection>");
    ::close(fd);
    const QString refused = refusal(options);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return refused;
}

} // namespace

// Standard output sent to a file the program reads would be appended to it
// (`--export-csv - >> b.json`); sent to an output's file, it would be lost
// when the output replaces it.
TEST(Preflight, StandardOutputIntoAFileOfTheRun)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("a.json"), compared = dir.filePath("b.json"), table = dir.filePath("t.md");
    const QString database = dir.filePath("database.btl"), elsewhere = dir.filePath("out.txt");
    for (const QString& file : {base, compared, table, elsewhere})
        testfiles::write(file, "{}");
    testfiles::write(database, testfiles::recordBytes(3));
    Options compare{Mode::Compare};
    compare.compare.files = {base, compared};
    compare.compare.exports = {.csv = "-", .markdown = table, .plot = {}};
    const Options run = runWith({}, database);
    struct Case {
        QString stdoutFile;
        Options options;
        QString message;
    };
    const QList<Case> cases{
        {compared, compare,
         QStringLiteral("standard output is the file --compare reads ('%1'); send it to another file.").arg(compared)},
        {database, run,
         QStringLiteral("standard output is the file --database reads ('%1'); send it to another file.").arg(database)},
        {table, compare,
         QStringLiteral("standard output is the file --export-markdown writes ('%1'); send it to another file.")
             .arg(table)},
        {elsewhere, compare, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalWithStdoutIn(c.stdoutFile, c.options), c.message) << c.stdoutFile.toStdString();
    for (const QString& file : {base, compared, table, elsewhere})
        EXPECT_EQ(testfiles::contents(file), "{}");
}

// The files of /proc and /sys are the kernel's settings, though some look
// like ordinary files: root writing one, in place since no new file can be
// made beside it, would change the machine.
TEST(Preflight, KernelFilesAreNoOutputs)
{
    int checked = 0;
    // Files where the machine has them, and a new name in a folder of /sys.
    for (const char* path : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/fs/cgroup/cgroup.procs",
                             "/sys/fs/cgroup/cpu/cgroup.procs", "/proc/sys/kernel/hostname",
                             "/sys/kernel/brontel-new.csv"}) {
        const QString folder = QFileInfo(path).path();
        if (!QFileInfo::exists(path) && !(folder == "/sys/kernel" && QFileInfo(folder).isDir()))
            continue;
        ++checked;
        Options options{Mode::Compare};
        options.compare.exports.csv = path;
        // A user other than root meets the folder's permissions first.
        const QString expected =
            ::access(QFile::encodeName(folder).constData(), W_OK) == 0
                ? QStringLiteral("--export-csv: Cannot create file \"%1\". Not a regular file.").arg(path)
                : QStringLiteral("--export-csv: the folder '%1' is not writable.").arg(folder);
        EXPECT_EQ(refusal(options), expected) << path;
    }
    if (checked == 0)
        GTEST_SKIP() << "no /sys or /proc here";
}

// An output's name made a link to an input after the check (or a hard link
// of one): the write finds the input on the descriptor it opens, or as the
// name it would replace, and writes nothing. The database's own record is
// still added, and another output is written.
TEST(Preflight, AnOutputThatBecameAnInputIsNotWritten)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("a.json"), compared = dir.filePath("b.json");
    testfiles::write(base, "base");
    testfiles::write(compared, "compared");
    const QString database = dir.filePath("database.btl");
    testfiles::write(database, testfiles::recordBytes(3));
    Options compare{Mode::Compare};
    compare.compare.files = {base, compared};
    Options run = runWith({}, database);
    ASSERT_FALSE(preflight(compare));
    ASSERT_FALSE(preflight(run));
    keepInputs(compare);
    keepInputs(run);
    const auto forget = qScopeGuard([] { platform::forgetKeptFiles(); });
    // Another file at the compared one's name: kept by the name, as the hard
    // link below is kept by its inode.
    testfiles::write(dir.filePath("b.new"), "compared");
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("b.new")).constData(), QFile::encodeName(compared).constData()),
              0);
    ASSERT_TRUE(QFile::link(compared, dir.filePath("soft.csv")));
    ASSERT_EQ(::link(QFile::encodeName(base).constData(), QFile::encodeName(dir.filePath("hard.md")).constData()), 0);
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("here")));
    ASSERT_TRUE(QFile::link(database, dir.filePath("run.prom")));
    const QList<std::pair<QString, QString>> cases{{"soft.csv", compared},
                                                   {"hard.md", base},
                                                   {"here/a.json", base},
                                                   {"run.prom", database}};
    for (const auto& [name, input] : cases) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(testfiles::errorOf([&] { platform::replaceWholeFile(path, "output"); }, true),
                  QStringLiteral("'%1' has become '%2', a file this program reads: it was left as it was, and "
                                 "nothing was written.")
                      .arg(path, input));
    }
    EXPECT_EQ(failedStatus(), WrongUsage);
    EXPECT_EQ(testfiles::contents(base), "base");
    EXPECT_EQ(testfiles::contents(compared), "compared");
    refdb::appendRecord(database, refdb::recordLines("Мой ПК", bench::ScoreRow{}));
    EXPECT_GT(testfiles::contents(database).size(), testfiles::recordBytes(3).size());
    EXPECT_TRUE(writeOutput("--plot", dir.filePath("p.svg"), "<svg/>"));
    EXPECT_EQ(testfiles::contents(dir.filePath("p.svg")), "<svg/>");
    platform::forgetKeptFiles();
    EXPECT_EQ(failedStatus(), Failed);
}
