/*
 * Compares the results of later files with those of the first file given, the base, test by test
 * and as one geometric mean, and answers with text or JSON, exports and an exit status.
 * runCompareMode() reads the files, rowsOf() turns them into rows with a comparison per later
 * file, summaryOf() condenses the single-thread rows, and gateOf() judges the ratios when a limit
 * was asked for. The outputs then only format these results. Vectors per file share one index
 * throughout: 0 is the base, and its comparison or summary stays empty. The gate keeps pointers
 * into the rows and the summary, so both must stay unchanged while it is used.
 */
#include "terminal/compare.h"

#include "terminal/exports.h"
#include "terminal/json.h"
#include "terminal/output.h"
#include "terminal/resultfile.h"
#include "terminal/save.h"
#include "bench/comparison.h"
#include "platform/core/terminaltext.h"
#include "platform/core/version.h"
#include "platform/core/words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <functional>

namespace terminal {

namespace {

// One file's figures in a row.
struct Figures {
    bench::MeanVariance mean; // microseconds
    int repetitions = 0;      // the fewest behind the mean
    double halfWidth = 0;     // of the 95 % interval, microseconds
    // 0 leaves the score's cell empty in the exported table.
    long long score = 0;
    std::optional<double> scaling;

    // The half width as a share of the mean: 30 µs around 2000 µs is 1.5. A mean of zero gives 0
    // instead of a division by zero.
    double percent() const { return mean.mean > 0 ? 100 * halfWidth / mean.mean : 0; }
};

// A test on one thread or on the file's threads.
struct Row {
    // Counts from 1, so it indexes a file's tests directly but bench::Tests one lower.
    int test = 0;
    bool threaded = false;
    std::vector<std::optional<Figures>> files;                 // as given, the base first
    // Empty as well where the base or the later file lacks the row, so test an entry before
    // reading it.
    std::vector<std::optional<bench::Comparison>> comparisons; // [0] unused: the base

    QString name() const
    {
        return threaded ? platform::Words::tr("test %1 on threads").arg(test) : platform::Words::tr("test %1").arg(test);
    }
    QString testTitle() const { return bench::terminalName(bench::Tests[test - 1]); }
    // The picture's and the tables' name of the row.
    QString title() const { return threaded ? platform::Words::tr("%1, threads").arg(testTitle()) : testTitle(); }
};

// A later file's summary against the base.
struct FileSummary {
    bench::GeometricMean mean;
    // Test numbers, not row indexes. A test listed here has no part in the mean beside it.
    std::vector<int> leftOut; // their code differs from the base's
};

// The comparison's one summary: the geometric mean of the time ratios of
// the tests every file has on one thread, so that each test weighs the same
// whatever its time (the report's total of scores is another figure).
struct Summary {
    std::vector<int> tests;
    std::vector<std::optional<FileSummary>> files; // [0] unused: the base
};

// The count and the half width are taken from the same estimate as the mean, so the interval
// printed and the one compared rest on the same repetitions.
Figures figuresOf(const ResultPass& pass)
{
    const bench::Estimate e = bench::estimateOf(pass.us);
    return {bench::meanVarianceOf(e), e.count, e.halfWidth, pass.score, pass.scaling};
}

// Works in two passes: the first collects the figures and keeps the rows that hold some, the
// second compares each later file with the base. Both vectors of a finished row have one entry per
// file, which the other functions rely on when they index them.
std::vector<Row> rowsOf(const std::vector<ResultFile>& files, double marginPercent)
{
    std::vector<Row> rows;
    // Gives the output's order: test 1 on one thread, test 1 on threads, then test 2, and so on.
    for (int t = 1; t <= bench::TestCount; ++t)
        for (const bool threaded : {false, true}) {
            Row row{t, threaded, {}, {}};
            for (const ResultFile& file : files) {
                const auto& test = file.tests[t];
                // A test the file lacks and a test it ran without this kind of pass both end as an
                // empty entry.
                const std::optional<ResultPass> pass = !test ? std::nullopt : threaded ? test->threaded : test->single;
                row.files.push_back(pass ? std::optional(figuresOf(*pass)) : std::nullopt);
            }
            // A row is kept as soon as one file has it, be it a later file alone; the text then
            // says which files lack it, and the gate can report it as missing.
            if (std::any_of(row.files.begin(), row.files.end(), [](const auto& f) { return f.has_value(); }))
                rows.push_back(std::move(row));
        }
    for (Row& row : rows) {
        row.comparisons.resize(files.size());
        // Starts at 1, since the base is not compared with itself.
        for (std::size_t f = 1; f < files.size(); ++f) {
            if (!row.files[0] || !row.files[f])
                continue;
            auto& c = row.comparisons[f];
            // The smaller count decides whether there are repetitions enough: 5 in the base and 2
            // in the later file count as 2.
            c = bench::compareMeans(row.files[0]->mean, row.files[f]->mean,
                                    std::min(row.files[0]->repetitions, row.files[f]->repetitions), marginPercent);
            // Comes after the comparison because it keeps the ratio and overrules the rest. Done
            // before, the assignment above would overwrite the verdict.
            if (bench::workloadDiffers(row.test, files[0].workloadsRevision, files[f].workloadsRevision)) {
                c->verdict = bench::Verdict::CodeChanged;
                // The interval shrinks to the ratio itself and p becomes 1, so no bound from the
                // comparison of unlike code is left to read as evidence. The logRatio stays as
                // computed; gateOf() sets such a comparison aside before it collects them.
                c->low = c->high = c->ratio;
                c->p = 1;
            }
        }
    }
    return rows;
}

// Over the tests every file has on one thread; nothing when fewer than two.
std::optional<Summary> summaryOf(const std::vector<ResultFile>& files, const std::vector<Row>& rows,
                                 double marginPercent)
{
    // Points into the caller's rows and serves only within this function; the summary takes over
    // the test numbers alone.
    std::vector<const Row*> common;
    for (const Row& row : rows)
        if (!row.threaded &&
            std::all_of(row.files.begin(), row.files.end(), [](const auto& f) { return f.has_value(); }))
            common.push_back(&row);
    // The mean of a single ratio would only repeat that test's own row.
    if (common.size() < 2)
        return std::nullopt;
    Summary summary;
    for (const Row* row : common)
        summary.tests.push_back(row->test);
    summary.files.resize(files.size());
    for (std::size_t f = 1; f < files.size(); ++f) {
        FileSummary each;
        std::vector<bench::Comparison> ratios;
        for (const Row* row : common) {
            // Has a value here: a common row has figures in every file, and rowsOf() compares
            // wherever the base and the later file both have them.
            const bench::Comparison& c = *row->comparisons[f];
            if (c.verdict == bench::Verdict::CodeChanged)
                each.leftOut.push_back(row->test);
            else
                ratios.push_back(c);
        }
        // Taken over this file's own ratios, so two later files can have means over different
        // tests. With tests 1, 2 and 3 in common and test 2 changed for one file, that file's mean
        // rests on two ratios and the other's on three.
        each.mean = bench::geometricMeanOf(ratios, marginPercent);
        // Without a ratio the mean has nothing to judge. This verdict makes the gate and the
        // exports give the workloads as the reason.
        if (ratios.empty())
            each.mean.verdict = bench::Verdict::CodeChanged;
        summary.files[f] = each;
    }
    return summary;
}

// What the files differ in, as "processor (a.json: X; b.json: Y)".
QStringList differences(const std::vector<ResultFile>& files)
{
    // The test numbers as one string, "1,3,5", so that they compare like the other facts.
    const auto testsOf = [](const ResultFile& f) {
        QStringList numbers;
        for (int t = 1; t <= bench::TestCount; ++t)
            if (f.tests[t])
                numbers << QString::number(t);
        return numbers.join(u',');
    };
    // Each fact is a label and a function that reads it as text. A further fact needs only a
    // further entry, and it then shows in the text and in the JSON's "differences".
    const std::pair<QString, std::function<QString(const ResultFile&)>> facts[] = {
        {platform::Words::tr("processor"), [](const ResultFile& f) { return f.processor; }},
        {platform::Words::tr("system"), [](const ResultFile& f) { return f.system; }},
        {platform::Words::tr("version"), [](const ResultFile& f) { return f.version; }},
        {platform::Words::tr("workloads revision"),
         [](const ResultFile& f) { return QString::number(f.workloadsRevision); }},
        {platform::Words::tr("threads"), [](const ResultFile& f) { return QString::number(f.threads); }},
        {platform::Words::tr("tests"), testsOf},
    };
    QStringList differ;
    for (const auto& [name, of] : facts) {
        // Comparing each file with the first is enough: if all equal it, they equal one another.
        const QString first = of(files.front());
        // The init-capture is there because C++17 does not let a lambda capture a structured
        // binding by its name.
        if (std::all_of(files.begin(), files.end(),
                        [&of = of, &first](const ResultFile& f) { return of(f) == first; }))
            continue;
        QStringList each;
        // Lists the files that agree too: processors X, X and Y give "processor (a.json: X;
        // b.json: X; c.json: Y)". Passing both values in one arg() call fills the two places at
        // once, so a path that itself holds "%2" is left as it is.
        for (const ResultFile& f : files)
            each << QStringLiteral("%1: %2").arg(f.path, of(f));
        differ << QStringLiteral("%1 (%2)").arg(name, each.join(QStringLiteral("; ")));
    }
    return differ;
}

// For readers, and translated; verdictName() gives the fixed word for programs. The margin is
// shown only by the verdict that rests on it, and p only by those that a test decided.
QString verdictText(const bench::Comparison& c, double marginPercent)
{
    // Three decimals would show a p of 0.0004 as "= 0.000", so it becomes "< 0.001"; 0.0042
    // becomes "= 0.004".
    const QString p = c.p < 0.001 ? QStringLiteral("< 0.001") : QStringLiteral("= ") + QString::number(c.p, 'f', 3);
    switch (c.verdict) {
    case bench::Verdict::Faster:
        return platform::Words::tr("faster (p %1)").arg(p);
    case bench::Verdict::Slower:
        return platform::Words::tr("slower (p %1)").arg(p);
    case bench::Verdict::Within:
        return platform::Words::tr("within %1 %").arg(marginPercent);
    case bench::Verdict::NoClearDifference:
        return platform::Words::tr("no clear difference (p %1)").arg(p);
    case bench::Verdict::CodeChanged:
        return platform::Words::tr("no verdict: the files ran different code for it (another workloads revision)");
    // Leaves the switch for the shared return below, so the function returns a text on every path.
    case bench::Verdict::TooFewRepetitions:
        break;
    }
    return platform::Words::tr("no verdict: fewer than %1 repetitions; run with --repetitions 3 or auto")
        .arg(bench::FewestToCompare);
}

// Decimals enough that a bound on one side of 1 is not printed on it or
// beyond: 1.0008 to 1.0100 is "1.001 to 1.010", not "1.00 to 1.01".
int ratioDecimals(const bench::Comparison& c)
{
    // A high bound of 0.9996 rounds to 1.00 and then to 1.000, both on the wrong side, and so gets
    // four places. Four is the limit: a bound of 1.00001 is still printed as 1.0000.
    int places = 2;
    // Without a judgement no interval is printed, so there is no bound to keep off 1.
    if (!c.judged())
        return places;
    // Reads places by reference, so each turn of the loop rounds with the count just raised.
    const auto shown = [&](double v) { return std::round(v * std::pow(10, places)) / std::pow(10, places); };
    while (places < 4 && ((c.low > 1 && shown(c.low) <= 1) || (c.high < 1 && shown(c.high) >= 1)))
        ++places;
    return places;
}

// "1.04× the time (score ×0.96), 95 % CI 1.02 to 1.06: slower (p = 0.004)":
// the time's ratio, the score's beside it, the interval and the verdict.
QString ratioText(const bench::Comparison& c, double marginPercent)
{
    // One count of decimals serves the ratio, the score's ratio and both bounds, so that the
    // figures on a line can be compared by eye.
    const int places = ratioDecimals(c);
    const auto number = [&](double v) { return QString::number(v, 'f', places); };
    QString text = platform::Words::tr("%1× the time (score ×%2)").arg(number(c.ratio), number(c.scoreRatio()));
    if (c.judged())
        text += platform::Words::tr(", 95 % CI %1 to %2").arg(number(c.low), number(c.high));
    return text + QStringLiteral(": ") + verdictText(c, marginPercent);
}

// These words go into the JSON and the CSV untranslated. They are part of the output's format:
// changing one changes what a program reading it has to look for.
const char* verdictName(bench::Verdict v)
{
    switch (v) {
    case bench::Verdict::Faster:
        return "faster";
    case bench::Verdict::Slower:
        return "slower";
    case bench::Verdict::Within:
        return "within";
    case bench::Verdict::NoClearDifference:
        return "noClearDifference";
    case bench::Verdict::CodeChanged:
        return "codeChanged";
    case bench::Verdict::TooFewRepetitions:
        break;
    }
    return "tooFewRepetitions";
}

// Turns microseconds into milliseconds: a mean of 12345 from one repetition reads "12.3 ms (1
// repetition)".
QString meanText(const Figures& f)
{
    const QString repetitions =
        f.repetitions == 1 ? platform::Words::tr("1 repetition") : platform::Words::tr("%1 repetitions").arg(f.repetitions);
    // One repetition says nothing of the spread, so no interval is printed. The JSON and the table
    // leave theirs out on the same condition.
    if (f.repetitions < 2)
        return platform::Words::tr("%1 ms (%2)").arg(f.mean.mean / 1000, 0, 'f', 1).arg(repetitions);
    return platform::Words::tr("%1 ms, 95 % CI ± %2 % (%3)")
        .arg(f.mean.mean / 1000, 0, 'f', 1)
        .arg(f.percent(), 0, 'f', 1)
        .arg(repetitions);
}

// "1, 3, 5".
QString numbersText(const std::vector<int>& numbers)
{
    QStringList each;
    for (const int n : numbers)
        each << QString::number(n);
    return each.join(QStringLiteral(", "));
}

// A later file's summary, after its name: the ratio, its interval, the
// verdict, and the tests left out of it.
QString summaryLine(const FileSummary& summary, double marginPercent)
{
    const bench::GeometricMean& g = summary.mean;
    // Must come before ratioText(), which would print a ratio that no test stands behind.
    if (g.count == 0)
        return platform::Words::tr("no geometric mean: the files ran different code for every test");
    QString line = ratioText(g, marginPercent);
    if (summary.leftOut.size() == 1)
        line += platform::Words::tr("; test %1 left out: the files ran different code for it")
                    .arg(summary.leftOut.front());
    else if (!summary.leftOut.empty())
        line += platform::Words::tr("; tests %1 left out: the files ran different code for them")
                    .arg(numbersText(summary.leftOut));
    return line;
}

// Shows each row as a block with a line per file, then the summary, if there is one, as a block of
// its own. A file without the row still gets a line, so every block lists the same files in the
// same order.
QString compareText(const std::vector<ResultFile>& files, const std::vector<Row>& rows,
                    const std::optional<Summary>& summary, double marginPercent)
{
    // The longest path in characters; the shorter ones are padded to it so that the figures start
    // in one column.
    qsizetype width = 0;
    for (const ResultFile& f : files)
        width = std::max(width, f.path.size());
    QStringList lines{
        platform::Words::tr("Brontel %1: mean times against %2").arg(platform::programVersion(), files[0].path)};
    if (const QStringList differ = differences(files); !differ.isEmpty())
        lines << platform::Words::tr("the files differ in %1").arg(differ.join(QStringLiteral(", ")));
    for (const Row& row : rows) {
        lines << QString() << row.name() + QStringLiteral(", ") + row.testTitle() + u':';
        for (std::size_t f = 0; f < files.size(); ++f) {
            QString line = QStringLiteral("  ") + files[f].path.leftJustified(width) + QStringLiteral("  ");
            if (!row.files[f]) {
                lines << line + platform::Words::tr("not in this file");
                continue;
            }
            line += meanText(*row.files[f]);
            // Empty for the base, and for a later file whose row the base lacks; the line then
            // ends after the mean.
            if (const auto& c = row.comparisons[f])
                line += QStringLiteral(": ") + ratioText(*c, marginPercent);
            lines << line;
        }
    }
    if (summary) {
        lines << QString()
              << platform::Words::tr("geometric mean of the %1 time ratios (tests %2 on one thread; not a total):")
                     .arg(summary->tests.size())
                     .arg(numbersText(summary->tests));
        // summaryOf() fills every entry from 1 on, so each can be read without a test.
        for (std::size_t f = 1; f < files.size(); ++f)
            lines << QStringLiteral("  ") + files[f].path.leftJustified(width) + QStringLiteral("  ") +
                         summaryLine(*summary->files[f], marginPercent);
    }
    // Applied to each finished line before the join, so the line breaks added below are not part
    // of the text it is given.
    for (QString& line : lines)
        line = shownSafely(line); // a file's name may hold anything
    return lines.join(u'\n') + u'\n';
}

// One ratio --fail-if-slower judges: a row's, or with no row a later
// file's geometric mean; no comparison when the row is missing from one of
// the two files.
struct Gated {
    std::size_t file = 0;
    // Null stands for the geometric mean. The row belongs to the vector given to gateOf() and must
    // outlive this object.
    const Row* row = nullptr;
    // Null only together with a row: a summary always gives the address of its mean, even when
    // that rests on no ratio.
    const bench::Comparison* comparison = nullptr;

    QString name(const std::vector<ResultFile>& files) const
    {
        const QString what = row ? row->name() : platform::Words::tr("the geometric mean");
        return platform::Words::tr("%1 of %2").arg(what, files[file].path);
    }
    // Why the gate cannot judge it; empty when it can.
    QString whyUnjudged(const std::vector<ResultFile>& files) const
    {
        // Names the file that lacks the row. If the base has it, the later file is the one
        // without; otherwise it is the base, index 0. gateOf() leaves out rows that neither has,
        // so one of the two always applies.
        if (!comparison)
            return platform::Words::tr("not in %1").arg(files[row->files[0] ? file : 0].path);
        // Only these two verdicts stop the gate. The others, "no clear difference" among them,
        // come from a judged comparison and go into the family.
        switch (comparison->verdict) {
        case bench::Verdict::TooFewRepetitions:
            // A geometric mean has no repetitions of its own, so its reason points to the tests it
            // was made from.
            return row ? platform::Words::tr("fewer than %1 repetitions").arg(bench::FewestToCompare)
                       : platform::Words::tr("a test without an interval");
        case bench::Verdict::CodeChanged:
            return platform::Words::tr("another workloads revision");
        default:
            return {};
        }
    }
};

// What the gate found. A ratio that was judged and not slower beyond the limit is in neither list,
// so two empty lists mean that the gate passed.
struct Gate {
    double percent = 0;
    std::vector<Gated> slower;
    std::vector<Gated> unjudged;
};

// Every ratio of every later file, judged as one family.
Gate gateOf(const std::vector<Row>& rows, const std::optional<Summary>& summary, const std::vector<ResultFile>& files,
            double percent)
{
    // Filled completely before the pointers into it are taken further down; growing it after that
    // could move its elements.
    std::vector<Gated> gated;
    for (std::size_t f = 1; f < files.size(); ++f) {
        // Passes over a row that neither the base nor this file has. A row found only in c.json is
        // nothing to b.json, but for c.json it counts as missing from the base.
        for (const Row& row : rows)
            if (row.files[0] || row.files[f])
                gated.push_back({f, &row, row.comparisons[f] ? &*row.comparisons[f] : nullptr});
        // The mean is judged beside the rows it is made from and so counts as one more ratio in
        // the family.
        if (summary)
            gated.push_back({f, nullptr, &summary->files[f]->mean});
    }
    Gate gate{percent, {}, {}};
    // Grows in step with judged below: entry i of both is the same ratio, and so is entry i of the
    // answer. Anything added to one must be added to the other.
    std::vector<bench::LogRatio> family;
    std::vector<const Gated*> judged;
    for (const Gated& g : gated) {
        if (!g.whyUnjudged(files).isEmpty()) {
            gate.unjudged.push_back(g);
            continue;
        }
        family.push_back(g.comparison->logRatio);
        judged.push_back(&g);
    }
    // One call for all later files, because a Holm correction depends on how many ratios are
    // judged together. A call per file would make smaller families and a less strict test.
    const std::vector<bool> failed = bench::slowerBeyond(family, percent);
    for (std::size_t i = 0; i < failed.size(); ++i)
        if (failed[i])
            gate.slower.push_back(*judged[i]);
    return gate;
}

// Serves both lists of the gate. "why" appears only for the unjudged, since whyUnjudged() is empty
// for a ratio that was judged.
QJsonArray gatedJson(const std::vector<Gated>& gated, const std::vector<ResultFile>& files)
{
    QJsonArray each;
    for (const Gated& g : gated) {
        QJsonObject o{{"file", files[g.file].path}};
        if (g.row) {
            o.insert("test", g.row->test);
            o.insert("threaded", g.row->threaded);
        } else {
            // A word where a row has its number, so a reader of the JSON must expect both types
            // under "test".
            o.insert("test", "geometricMean");
        }
        // The untranslated verdict, not the sentence shown to people; "missing" where there is no
        // comparison to take one from.
        if (const QString why = g.whyUnjudged(files); !why.isEmpty())
            o.insert("why", g.comparison ? verdictName(g.comparison->verdict) : "missing");
        each.append(o);
    }
    return each;
}

// The reasons are wanted only for the unjudged: a slower ratio has none, and its name would be
// followed by empty brackets.
QStringList namesOf(const std::vector<Gated>& gated, const std::vector<ResultFile>& files, bool withWhy)
{
    QStringList names;
    for (const Gated& g : gated)
        names << (withWhy ? platform::Words::tr("%1 (%2)").arg(g.name(files), g.whyUnjudged(files)) : g.name(files));
    return names;
}

// A comparison's figures: the time's ratio, the score's, the interval
// where there is one, and the verdict.
void insertRatio(QJsonObject& o, const bench::Comparison& c)
{
    o.insert("ratio", roundedTo(c.ratio, 4));
    o.insert("scoreRatio", roundedTo(c.scoreRatio(), 4));
    o.insert("verdict", verdictName(c.verdict));
    // Without a judgement these keys are absent, not null, so a reader has to check for them.
    if (c.judged()) {
        o.insert("ratioLow", roundedTo(c.low, 4));
        o.insert("ratioHigh", roundedTo(c.high, 4));
        o.insert("p", roundedTo(c.p, 4));
    }
}

// Each later file's summary as the rows give a comparison.
QJsonObject summaryJson(const Summary& summary)
{
    // The null holds the base's place, so that an index here means the same file as in the
    // document's "files" array.
    QJsonArray each{QJsonValue::Null};
    for (std::size_t f = 1; f < summary.files.size(); ++f) {
        const FileSummary& s = *summary.files[f];
        QJsonObject o{{"ratios", s.mean.count}, {"leftOut", jsonArray(s.leftOut)}};
        // With every test left out there is no ratio to give; "ratios" is then 0, and "leftOut"
        // says which tests were dropped.
        if (s.mean.count > 0)
            insertRatio(o, s.mean);
        each.append(o);
    }
    return {{"tests", jsonArray(summary.tests)}, {"files", each}};
}

// Gives the figures of compareText() under fixed keys, with the base's place in each row kept. The
// margin is always included, and the summary and the gate only when there are any.
QByteArray compareJson(const std::vector<ResultFile>& files, const std::vector<Row>& rows,
                       const std::optional<Summary>& summary, double marginPercent, const std::optional<Gate>& gate)
{
    QJsonArray fileArray;
    // "contended" has three states: true, false, and null for a file that does not say.
    for (const ResultFile& f : files)
        fileArray.append(QJsonObject{{"path", f.path},
                                     {"version", f.version},
                                     {"workloadsRevision", f.workloadsRevision},
                                     {"processor", f.processor},
                                     {"system", f.system},
                                     {"threads", f.threads},
                                     {"contended", f.contended ? QJsonValue(*f.contended) : QJsonValue()}});
    QJsonArray rowArray;
    for (const Row& row : rows) {
        QJsonArray each;
        for (std::size_t f = 0; f < files.size(); ++f) {
            // Null, not skipped, so that the later files keep their index within the row.
            if (!row.files[f]) {
                each.append(QJsonValue::Null);
                continue;
            }
            const Figures& fig = *row.files[f];
            QJsonObject o{{"meanMs", roundedTo(fig.mean.mean / 1000, 3)}, {"repetitions", fig.repetitions}};
            if (fig.repetitions > 1) {
                o.insert("intervalMs", roundedTo(fig.halfWidth / 1000, 3));
                o.insert("intervalPercent", roundedTo(fig.percent(), 2));
            }
            if (const auto& c = row.comparisons[f]) {
                insertRatio(o, *c);
            }
            each.append(o);
        }
        QJsonObject r{{"test", row.test},
                      {"threaded", row.threaded},
                      {"files", each}};
        rowArray.append(r);
    }
    QJsonObject object{{"program", QJsonObject{{"name", "Brontel"}, {"version", platform::programVersion()}}},
                       {"files", fileArray},
                       {"differences", QJsonArray::fromStringList(differences(files))},
                       {"rows", rowArray}};
    if (summary)
        object.insert("geometricMean", summaryJson(*summary));
    object.insert("minDifferencePercent", marginPercent);
    // Present only when a limit was given, so a reader can tell a gate that passed, with two empty
    // lists, from no gate at all.
    if (gate) {
        object.insert("failIfSlowerPercent", gate->percent);
        object.insert("gate", QJsonObject{{"correction", "holm"},
                                          {"slower", gatedJson(gate->slower, files)},
                                          {"unjudged", gatedJson(gate->unjudged, files)}});
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// "yes" beside a figure of a file measured under load, or a verdict that
// rests on one (the base's or its own); empty where the file does not say.
QString contendedMark(const std::vector<ResultFile>& files, std::size_t f)
{
    // A file that does not say counts as not contended here, so an empty cell is no proof of a
    // quiet machine.
    const auto contended = [&](std::size_t i) { return files[i].contended.value_or(false); };
    // A later file's ratio rests on the base's times too, so a contended base marks every later
    // file's line. The base's own line depends on itself alone.
    return contended(f) || (f > 0 && contended(0)) ? QStringLiteral("yes") : QString();
}

// Builds the table and the picture in one walk over the rows. The table has a line for each file
// that has the row; the picture has a row of ratios with a place for every later file.
ExportBytes compareExports(const std::vector<ResultFile>& files, const std::vector<Row>& rows,
                           const std::optional<Summary>& summary)
{
    ExportBytes bytes;
    // The CSV's column names; the Markdown table shows them translated.
    bytes.table.header = {QT_TRANSLATE_NOOP("Brontel", "test"), QT_TRANSLATE_NOOP("Brontel", "title"),
                          QT_TRANSLATE_NOOP("Brontel", "threads"), QT_TRANSLATE_NOOP("Brontel", "file"),
                          QT_TRANSLATE_NOOP("Brontel", "repetitions"), QT_TRANSLATE_NOOP("Brontel", "mean ms"),
                          QT_TRANSLATE_NOOP("Brontel", "interval ms"), QT_TRANSLATE_NOOP("Brontel", "interval %"),
                          QT_TRANSLATE_NOOP("Brontel", "score"), QT_TRANSLATE_NOOP("Brontel", "scaling"),
                          QT_TRANSLATE_NOOP("Brontel", "ratio"), QT_TRANSLATE_NOOP("Brontel", "ratio low"),
                          QT_TRANSLATE_NOOP("Brontel", "ratio high"), QT_TRANSLATE_NOOP("Brontel", "p"),
                          QT_TRANSLATE_NOOP("Brontel", "verdict"), QT_TRANSLATE_NOOP("Brontel", "contended")};
    QList<report::RatioRow> pictured;
    for (const Row& row : rows) {
        report::RatioRow ratios{row.title(), {}};
        for (std::size_t f = 0; f < files.size(); ++f) {
            const auto& fig = row.files[f];
            const auto& c = row.comparisons[f];
            if (f > 0) {
                // A ratio between different code is kept out of the picture, though the table
                // still gives it with its verdict. The empty entry keeps the later files' places
                // in the row.
                const bool drawn = c && c->verdict != bench::Verdict::CodeChanged;
                ratios.ratios << (drawn ? std::optional(report::Whiskered{c->ratio, c->low, c->high}) : std::nullopt);
            }
            // Must follow the step above: a missing file leaves a gap in the picture but no line
            // in the table.
            if (!fig)
                continue;
            const bool judged = c && c->judged();
            // The cells follow the order of the header. A new column needs a cell here, another in
            // the geometric mean's rows below, and its name above, all at the same place.
            bytes.table.rows << QStringList{
                QString::number(row.test),
                bench::terminalName(bench::Tests[row.test - 1]),
                QString::number(row.threaded ? files[f].threads : 1),
                files[f].path,
                QString::number(fig->repetitions),
                QString::number(fig->mean.mean / 1000, 'f', 3),
                fig->repetitions > 1 ? QString::number(fig->halfWidth / 1000, 'f', 3) : QString(),
                fig->repetitions > 1 ? QString::number(fig->percent(), 'f', 2) : QString(),
                fig->score > 0 ? QString::number(fig->score) : QString(),
                fig->scaling ? QString::number(*fig->scaling, 'f', 3) : QString(),
                c ? QString::number(c->ratio, 'f', 4) : QString(),
                judged ? QString::number(c->low, 'f', 4) : QString(),
                judged ? QString::number(c->high, 'f', 4) : QString(),
                judged ? QString::number(c->p, 'f', 4) : QString(),
                c ? QString::fromLatin1(verdictName(c->verdict)) : QString(),
                contendedMark(files, f)};
        }
        pictured << ratios;
    }
    if (summary) {
        // A row per later file, its figures the ratio's alone.
        const QString title = platform::Words::tr("geometric mean of the time ratios");
        report::RatioRow ratios{title, {}};
        for (std::size_t f = 1; f < files.size(); ++f) {
            const bench::GeometricMean& g = summary->files[f]->mean;
            ratios.ratios << (g.count > 0 ? std::optional(report::Whiskered{g.ratio, g.low, g.high}) : std::nullopt);
            const QString none;
            // The six empty cells stand under repetitions to scaling, which a mean of ratios does
            // not have. "geomean" takes the place of the test number, so that column is not purely
            // numeric.
            bytes.table.rows << QStringList{QStringLiteral("geomean"),
                                            title,
                                            QStringLiteral("1"),
                                            files[f].path,
                                            none, none, none, none, none, none,
                                            g.count > 0 ? QString::number(g.ratio, 'f', 4) : none,
                                            g.judged() ? QString::number(g.low, 'f', 4) : none,
                                            g.judged() ? QString::number(g.high, 'f', 4) : none,
                                            g.judged() ? QString::number(g.p, 'f', 4) : none,
                                            QString::fromLatin1(verdictName(g.verdict)),
                                            contendedMark(files, f)};
        }
        pictured << ratios;
    }
    // In the order in which the ratios were added to each pictured row, so that name and ratio
    // match by position.
    QStringList others;
    for (std::size_t f = 1; f < files.size(); ++f)
        others << files[f].path;
    bytes.svg = report::comparisonSvg(files[0].path, others, pictured);
    return bytes;
}

// Slower when a ratio was slower beyond the limit; WrongUsage when none was
// but one could not be judged, since passing needs a judgement on each.
int gateStatus(const Gate& gate, const std::vector<ResultFile>& files)
{
    // Reported even when a slower ratio decides the status below, so the user learns of both in
    // one run.
    if (!gate.unjudged.empty())
        errorLine(shownSafely(platform::Words::tr("--fail-if-slower cannot judge %1: passing needs a verdict on each; "
                                                  "run with --repetitions 3 or auto, on the same workloads revision.")
                                  .arg(namesOf(gate.unjudged, files, true).join(QStringLiteral(", ")))));
    if (!gate.slower.empty()) {
        // The limit appears as a percentage and as the ratio it means: 5 % is a lower bound above
        // 1.05.
        errorLine(shownSafely(platform::Words::tr("slower than %1 by more than %2 %: %3 (the lower end of the 95 % "
                                                  "CI above %4, Holm-corrected over the ratios judged).")
                                  .arg(files[0].path)
                                  .arg(gate.percent)
                                  .arg(namesOf(gate.slower, files, false).join(QStringLiteral(", ")))
                                  .arg(1 + gate.percent / 100)));
        return Slower;
    }
    // With no ratio slower, the gate passes only if none was left unjudged.
    return gate.unjudged.empty() ? Done : WrongUsage;
}

} // namespace

// Runs in a fixed order: read all the files, warn, compute, write the exports, print, and only
// then judge the gate. The first path given is the base. A file that cannot be read ends the run
// before any output is written.
int runCompareMode(const CompareOptions& options)
{
    std::vector<ResultFile> files;
    for (const QString& path : options.files) {
        QString why;
        auto file = readResultFile(path, why);
        // Asked before the failure is reported; otherwise a read that a signal cut short would be
        // blamed on the file.
        if (!file && interrupted()) // a signal stopped the reading
            break;
        if (!file) {
            // The reason may already name the file; the path is added only when it does not, so
            // that it is not printed twice.
            errorLine(why.contains(path) ? QStringLiteral("--compare: ") + why
                                         : platform::Words::tr("--compare: '%1': %2").arg(path, why));
            return WrongUsage;
        }
        files.push_back(std::move(*file));
        if (interrupted())
            break;
    }
    // As a run: after a signal nothing more is begun, a write under way
    // finishes, and the last line says what was written.
    const auto cut = [](const Exported& exported) {
        // A failed export outranks the signal in the exit status, so a caller does not mistake a
        // lost file for a plain interruption.
        errorLine(interruptedLine({}, Saved{.exported = exported.files}));
        return exported.failed ? failedStatus() : interruptedStatus();
    };
    // The list may be incomplete, or even empty, after a signal. Returning here keeps it from the
    // code below, which reads files[0] without asking.
    if (interrupted())
        return cut({});
    // Only a warning: the comparison goes on and its verdicts stand. A file that does not say
    // whether it was contended is passed over.
    for (const ResultFile& file : files)
        if (file.contended.value_or(false))
            errorLine(platform::Words::tr("warning: '%1' was measured while other programs or the host took processor "
                                          "time from its tests: its times may tell of that load, not of the machine.")
                          .arg(file.path));
    for (const ResultFile& file : files)
        if (file.workloadsRevision > bench::WorkloadsRevision)
            errorLine(platform::Words::tr("warning: '%1' ran revision %2 of the workloads, newer than this Brontel "
                                          "knows (%3): no test of it gets a verdict; compare it with a newer Brontel.")
                          .arg(file.path)
                          .arg(file.workloadsRevision)
                          .arg(bench::WorkloadsRevision));
    // Named, and kept to the end of the function, because the gate points into these rows; the
    // same holds for the summary.
    const std::vector<Row> rows = rowsOf(files, options.minDifference);
    const std::optional<Summary> summary = summaryOf(files, rows, options.minDifference);
    const std::optional<Gate> gate =
        options.failIfSlower ? std::optional(gateOf(rows, summary, files, *options.failIfSlower)) : std::nullopt;
    // The files first: a reader that closes the pipe early must not cost them.
    const Exported exported = writeExports(options.exports, compareExports(files, rows, summary));
    // Starts as true so that standard output left unused does not count as a failed write.
    bool written = true;
    // When an export goes to standard output, the report is not printed, since the two would run
    // together in one stream.
    if (!exportsToStdout(options.exports) && !interrupted())
        written = toStdout(options.json ? compareJson(files, rows, summary, options.minDifference, gate)
                                        : platform::toTerminal(compareText(files, rows, summary, options.minDifference)));
    // cut() is called first in either case, so its line saying what was written appears even when
    // the status becomes Failed.
    if (interrupted()) {
        const int status = cut(exported);
        return written ? status : Failed;
    }
    if (exported.failed || !written)
        return failedStatus();
    // Without --fail-if-slower a slower result does not change the exit status. With it, the
    // exports and the report are already out when the gate fails.
    return gate ? gateStatus(*gate, files) : Done;
}

} // namespace terminal
