#pragma once
// The terminal's pictures (--plot) as self-contained SVG files: no script,
// no external reference, drawn with QXmlStreamWriter. Qt Core only: they
// need no display.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace report {

// A figure and the range its whisker shows (low = high = value: none).
struct Whiskered {
    double value = 0;
    double low = 0;
    double high = 0;
};

struct RunRow {
    QString label; // the test's title
    Whiskered score;
    std::optional<Whiskered> scaling; // with threads
};

// A run: each test's score as a bar, its repetitions' range as a whisker;
// below, each test's scaling on `threads` threads, where there is one.
QByteArray runSvg(const QList<RunRow>& rows, int threads);

struct RatioRow {
    QString label;                          // the test (and its threads)
    QList<std::optional<Whiskered>> ratios; // one per file after the base
};

// A comparison: each row's time ratio against the base, a point per later
// file with its 95 % interval as a whisker, and a line at 1.
QByteArray comparisonSvg(const QString& base, const QStringList& others, const QList<RatioRow>& rows);

struct BurnPoint {
    double second = 0;
    double millionStepsPerProcessor = 0; // per busy processor, or the loaded one's
    std::optional<double> celsius;
    std::optional<double> clockMHz;
    std::optional<int> processor; // one at a time: the one loaded
};

// A burn-in: steps per second per busy processor, and the hottest
// temperature and mean clock where there are sensors, each second on one
// time axis, so that throttling shows as a step down in all of them at once.
// oneAtATime: one processor loaded at a time, in turn; the steps are then
// the loaded one's, each processor's turns in a colour of its own.
QByteArray burnInSvg(const std::vector<BurnPoint>& seconds, int processors, bool oneAtATime = false);

} // namespace report
