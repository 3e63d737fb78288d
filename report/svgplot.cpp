/*
 * Draws benchmark figures as SVG documents: rows of bars or points for a run and a comparison,
 * line plots over time for a burn-in. The public functions sort their input into RowBlock or
 * Series values and add up the heights first, because the document's size is written before its
 * content. Each block or plot is then drawn from a given top and returns where it ends, which is
 * the next one's top. Axis turns values into coordinates, and Svg writes elements in call order,
 * so what is drawn later covers what was drawn earlier.
 */
#include "report/svgplot.h"

#include "platform/core/words.h"

#include <QPointF>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Sizes are in SVG user units. A row plot is 860 - 260 - 40 = 560 wide between its margins, a line
// plot 860 - 80 - 40 = 740.
constexpr double Width = 860;
constexpr double RowLabels = 260; // room for the longest title left of the rows
constexpr double ValueLabels = 80; // the value axis's figures left of a line plot
constexpr double Right = 40;
constexpr double RowHeight = 34;
constexpr double TitleHeight = 48;
constexpr double AxisHeight = 52; // tick figures and the axis's name below a plot
const char* const Grey = "#999999";
const char* const Light = "#e4e4e4";
// Indexed modulo the list's size, so an eleventh series takes the first colour again.
const QStringList Colours{"#3b6fb6", "#d9822b", "#3a9a5b", "#b03a48", "#7d5ba6",
                          "#2a9d9d", "#c15ba0", "#8c6d31", "#5a5a5a", "#c9a400"};

QString coordinate(double v)
{
    // QString::number writes a decimal point whatever the locale, as SVG requires; a comma would
    // separate two numbers.
    return QString::number(v, 'f', 1);
}

// Text from a file name or a title, without the control characters XML
// cannot carry.
QString printable(QString text)
{
    // Tabs and line breaks are replaced as well, though XML allows them. The characters <, > and &
    // are left for the writer, which escapes them itself.
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QChar::ReplacementCharacter;
    return text;
}

// An SVG document as it is written.
class Svg {
public:
    Svg(double width, double height) : writer(&bytes)
    {
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("svg"));
        writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
        writer.writeAttribute(QStringLiteral("width"), coordinate(width));
        writer.writeAttribute(QStringLiteral("height"), coordinate(height));
        // The same size as width and height, so one unit is one pixel at the document's natural
        // scale.
        writer.writeAttribute(QStringLiteral("viewBox"),
                              QStringLiteral("0 0 %1 %2").arg(coordinate(width), coordinate(height)));
        // Fonts with Cyrillic that Debian installs with the program.
        writer.writeAttribute(QStringLiteral("font-family"),
                              QStringLiteral("DejaVu Sans, Liberation Sans, sans-serif"));
        writer.writeAttribute(QStringLiteral("font-size"), QStringLiteral("13"));
        // The background has to come first, or it would cover the drawing.
        rect(0, 0, width, height, QStringLiteral("#ffffff"));
    }

    // In SVG y is the text's baseline, not its middle or top: callers add about 4 units to centre
    // a small text on a line or mark.
    void text(double x, double y, const QString& text, const QString& anchor = QStringLiteral("start"),
              int size = 13, bool bold = false)
    {
        writer.writeStartElement(QStringLiteral("text"));
        writer.writeAttribute(QStringLiteral("x"), coordinate(x));
        writer.writeAttribute(QStringLiteral("y"), coordinate(y));
        writer.writeAttribute(QStringLiteral("text-anchor"), anchor);
        // The root element sets 13 for the whole document, so only another size needs writing.
        if (size != 13)
            writer.writeAttribute(QStringLiteral("font-size"), QString::number(size));
        if (bold)
            writer.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
        writer.writeCharacters(printable(text));
        writer.writeEndElement();
    }

    void line(double x1, double y1, double x2, double y2, const QString& colour, double width = 1,
              bool dashed = false)
    {
        writer.writeEmptyElement(QStringLiteral("line"));
        writer.writeAttribute(QStringLiteral("x1"), coordinate(x1));
        writer.writeAttribute(QStringLiteral("y1"), coordinate(y1));
        writer.writeAttribute(QStringLiteral("x2"), coordinate(x2));
        writer.writeAttribute(QStringLiteral("y2"), coordinate(y2));
        stroke(colour, width);
        if (dashed)
            writer.writeAttribute(QStringLiteral("stroke-dasharray"), QStringLiteral("6 4"));
    }

    void rect(double x, double y, double w, double h, const QString& colour)
    {
        writer.writeEmptyElement(QStringLiteral("rect"));
        writer.writeAttribute(QStringLiteral("x"), coordinate(x));
        writer.writeAttribute(QStringLiteral("y"), coordinate(y));
        // SVG does not allow a negative width or height, so such a rectangle shrinks to nothing.
        writer.writeAttribute(QStringLiteral("width"), coordinate(std::max(0.0, w)));
        writer.writeAttribute(QStringLiteral("height"), coordinate(std::max(0.0, h)));
        writer.writeAttribute(QStringLiteral("fill"), colour);
    }

    void circle(double x, double y, double r, const QString& colour)
    {
        writer.writeEmptyElement(QStringLiteral("circle"));
        writer.writeAttribute(QStringLiteral("cx"), coordinate(x));
        writer.writeAttribute(QStringLiteral("cy"), coordinate(y));
        writer.writeAttribute(QStringLiteral("r"), coordinate(r));
        writer.writeAttribute(QStringLiteral("fill"), colour);
    }

    void polyline(const std::vector<QPointF>& points, const QString& colour)
    {
        // Pairs are written "x,y" with blanks between them. A single point gives a polyline of no
        // length, so a caller that wants one reading to show must pass two points.
        QStringList pairs;
        for (const QPointF& p : points)
            pairs << coordinate(p.x()) + u',' + coordinate(p.y());
        writer.writeEmptyElement(QStringLiteral("polyline"));
        writer.writeAttribute(QStringLiteral("points"), pairs.join(u' '));
        // Without this SVG would fill the area between the line and its ends in black.
        writer.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        stroke(colour, 2);
    }

    // A horizontal whisker from x1 to x2 with its ends marked.
    void whisker(double x1, double x2, double y, double halfHeight)
    {
        line(x1, y, x2, y, QStringLiteral("#222222"), 1.5);
        line(x1, y - halfHeight, x1, y + halfHeight, QStringLiteral("#222222"), 1.5);
        line(x2, y - halfHeight, x2, y + halfHeight, QStringLiteral("#222222"), 1.5);
    }

    QByteArray finish()
    {
        // Closes the root element and the document; nothing can be drawn after this call.
        writer.writeEndElement();
        writer.writeEndDocument();
        return bytes;
    }

private:
    // Adds to the element opened last, so it must be called before another element is begun.
    void stroke(const QString& colour, double width)
    {
        writer.writeAttribute(QStringLiteral("stroke"), colour);
        writer.writeAttribute(QStringLiteral("stroke-width"), coordinate(width));
    }

    // Declared before the writer, which takes its address in the constructor and writes into it:
    // members are built in this order and destroyed in reverse.
    QByteArray bytes;
    QXmlStreamWriter writer;
};

// A value axis with round ticks: 1, 2 or 5 times a power of ten apart.
struct Axis {
    // An axis from axisFor has low and high on multiples of step and high above low; the division
    // in at() relies on that last point.
    double low = 0;
    double high = 1;
    double step = 1;

    // Where v lies between from (low) and to (high).
    double at(double v, double from, double to) const { return from + (v - low) / (high - low) * (to - from); }
    std::vector<double> ticks() const
    {
        std::vector<double> values;
        // Adding step repeatedly gathers rounding errors: the half step of slack keeps the last
        // tick from being lost, and a sum that lands a hair beside zero is made 0, so that it is
        // not labelled "-0.0".
        for (double v = low; v <= high + step / 2; v += step)
            values.push_back(std::abs(v) < step / 1e6 ? 0 : v);
        return values;
    }
    QString label(double v) const
    {
        // As many decimals as the step needs: for 0.2 the logarithm's floor is -1, giving one
        // decimal; for 0.05 it is -2, giving two; for 50 it is 1, giving none.
        return QString::number(v, 'f', std::max(0, -static_cast<int>(std::floor(std::log10(step)))));
    }
};

// Widens a range to round ends. For 0 to 8.4 a fifth is 1.68 and the power of ten 1; 2 is the
// first multiple large enough, so the axis runs from 0 to 10 in steps of 2.
Axis axisFor(double low, double high)
{
    if (!(high > low)) { // one value: a range around it
        // A tenth of the value either side, so 5 alone gives 4.5 to 5.5. The small minimum keeps
        // the range open when the value is 0, where a tenth would be nothing and the logarithm
        // below would fail.
        const double around = std::max(std::abs(low) * 0.1, 1e-9);
        low -= around;
        high += around;
    }
    const double rough = (high - low) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // Stays in force when even 5 powers are too small: for 0 to 45 a fifth is 9, the power is 1,
    // and the step becomes 10.
    double step = power * 10;
    for (const double times : {1.0, 2.0, 5.0})
        if (power * times >= rough) {
            step = power * times;
            break;
        }
    // The ends move outwards to multiples of the step, so the given range stays inside the axis.
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

// The figures across from `left` to `right` below the rows, with grid lines
// up to `top` and the axis's name.
void acrossAxis(Svg& svg, const Axis& axis, double left, double right, double top, double bottom,
                const QString& name)
{
    // The grid is drawn here, so callers run this before their marks to keep the marks on top.
    for (const double v : axis.ticks()) {
        const double x = axis.at(v, left, right);
        svg.line(x, top, x, bottom, Light);
        svg.line(x, bottom, x, bottom + 5, Grey);
        svg.text(x, bottom + 19, axis.label(v), QStringLiteral("middle"), 12);
    }
    svg.line(left, bottom, right, bottom, Grey);
    svg.text((left + right) / 2, bottom + 40, name, QStringLiteral("middle"));
}

// The figures up the left side of a line plot, with grid lines across.
void upAxis(Svg& svg, const Axis& axis, double left, double right, double top, double bottom)
{
    for (const double v : axis.ticks()) {
        // Bottom is passed as the low end because y grows downwards in SVG; larger values thus
        // come out higher up.
        const double y = axis.at(v, bottom, top);
        svg.line(left, y, right, y, Light);
        svg.text(left - 6, y + 4, axis.label(v), QStringLiteral("end"), 12);
    }
    svg.line(left, top, left, bottom, Grey);
}

// A block of rows, a mark per series in each: bars from 0 or points, each
// with its whisker, against one value axis. Returns where the block ends.
struct RowBlock {
    QString title;
    QString axisName;
    // One label per entry of marks: drawRowBlock counts the rows by the labels and indexes marks
    // with the same number.
    QStringList labels;
    // An empty entry keeps its slot, so the later series in the row stay in their own place and
    // colour.
    QList<QList<std::optional<Whiskered>>> marks; // [row][series]
    // Bars also pull the axis down to 0, since their length stands for the value; points let it
    // start near the lowest mark or the reference.
    bool bars = true;
    std::optional<double> reference; // a dashed line, such as 1 for a ratio
    int decimals = 0;                // of the figure beside each mark
};

// The mark, when it can be drawn: a figure that overflowed (an infinite or
// undefined ratio) has no place on an axis and leaves its slot empty.
const Whiskered* drawable(const std::optional<Whiskered>& mark)
{
    // The result points into the mark passed in and is valid only as long as that mark.
    return mark && std::isfinite(mark->value) && std::isfinite(mark->low) && std::isfinite(mark->high) ? &*mark
                                                                                                      : nullptr;
}

// Must agree with what drawRowBlock uses, as the document's height is summed from this before
// anything is drawn.
double rowBlockHeight(const RowBlock& block)
{
    return TitleHeight + RowHeight * static_cast<double>(block.labels.size()) + AxisHeight;
}

// Covers the whiskers, not just the values. With points, a reference of 1 and a mark reaching from
// 1.1 to 1.3, the range is 1 to 1.3, the added room makes it 1.336, and the axis runs from 1 to
// 1.4 in steps of 0.1.
Axis rowAxis(const RowBlock& block)
{
    // For points, infinity stands for "no low yet", so that the first figure replaces it.
    double low = block.bars ? 0 : HUGE_VAL;
    double high = block.reference.value_or(0);
    if (block.reference)
        low = std::min(low, *block.reference);
    for (const auto& row : block.marks)
        for (const auto& each : row)
            if (const Whiskered* mark = drawable(each)) {
                low = std::min(low, mark->low);
                high = std::max(high, mark->high);
            }
    // Still infinite when there is neither a reference nor a mark to draw; axisFor then gets 0 to
    // 0 and makes a small range around it.
    if (!std::isfinite(low))
        low = 0;
    // Room beside the highest mark for its figure.
    return axisFor(low, high + (high - low) * 0.12);
}

// Lays out title, axis and grid first, then the rows from top to bottom, and the reference line
// last so that it stays visible over bars.
double drawRowBlock(Svg& svg, const RowBlock& block, double top)
{
    const double left = RowLabels;
    const double right = Width - Right;
    svg.text(20, top + 28, block.title, QStringLiteral("start"), 15, true);
    const double rowsTop = top + TitleHeight;
    const double rowsBottom = rowsTop + RowHeight * static_cast<double>(block.labels.size());
    const Axis axis = rowAxis(block);
    acrossAxis(svg, axis, left, right, rowsTop, rowsBottom, block.axisName);
    for (qsizetype r = 0; r < block.labels.size(); ++r) {
        const double rowTop = rowsTop + RowHeight * static_cast<double>(r);
        svg.text(left - 10, rowTop + RowHeight / 2 + 4.5, block.labels[r], QStringLiteral("end"));
        const auto& marks = block.marks[r];
        // The row's height less 4 units at either edge is shared among the series: two get 13
        // each, with centres 10.5 and 23.5 below the row's top. The minimum of 1 avoids dividing
        // by zero for a row without marks.
        const double slot = (RowHeight - 8) / static_cast<double>(std::max<qsizetype>(1, marks.size()));
        for (qsizetype s = 0; s < marks.size(); ++s) {
            if (!drawable(marks[s]))
                continue;
            const Whiskered& mark = *marks[s];
            const double y = rowTop + 4 + slot * (static_cast<double>(s) + 0.5);
            // Taken from the series' position, as in the legend of drawRowBlocks, so both must
            // keep the same order.
            const QString colour = Colours[s % Colours.size()];
            const double x = axis.at(mark.value, left, right);
            if (block.bars)
                svg.rect(left, y - slot * 0.4, x - left, slot * 0.8, colour);
            // Equal ends, as from a single repetition, would give only a stray tick. A whisker
            // goes over its bar but under its point.
            if (mark.high > mark.low)
                svg.whisker(axis.at(mark.low, left, right), axis.at(mark.high, left, right), y, slot * 0.25);
            if (!block.bars)
                svg.circle(x, y, 4.5, colour);
            // Placed after the whisker's upper end rather than the value, so the whisker does not
            // run through the figure.
            svg.text(axis.at(mark.high, left, right) + 6, y + 4, QString::number(mark.value, 'f', block.decimals),
                     QStringLiteral("start"), 11);
        }
    }
    if (block.reference) {
        const double x = axis.at(*block.reference, left, right);
        svg.line(x, rowsTop - 4, x, rowsBottom, QStringLiteral("#444444"), 1.2, true);
    }
    return rowsBottom + AxisHeight;
}

QByteArray drawRowBlocks(const QString& title, const QList<RowBlock>& blocks, const QStringList& legend = {})
{
    // The title, 22 units for each legend entry, and 10 to spare at the bottom; the blocks' own
    // heights follow.
    double height = TitleHeight + (legend.isEmpty() ? 0 : 22.0 * static_cast<double>(legend.size())) + 10;
    for (const RowBlock& block : blocks)
        height += rowBlockHeight(block);
    Svg svg(Width, height);
    svg.text(Width / 2, 30, title, QStringLiteral("middle"), 17, true);
    double top = TitleHeight;
    for (qsizetype i = 0; i < legend.size(); ++i, top += 22) {
        svg.rect(RowLabels, top + 4, 14, 14, Colours[i % Colours.size()]);
        svg.text(RowLabels + 22, top + 16, legend[i]);
    }
    // Each block starts where the one before it ended.
    for (const RowBlock& block : blocks)
        top = drawRowBlock(svg, block, top);
    return svg.finish();
}

} // namespace

// Puts the scores in one block and the scaling figures in a second, each with a single series, so
// no legend is needed.
QByteArray runSvg(const QList<RunRow>& rows, int threads)
{
    RowBlock scores;
    scores.title = platform::Words::tr("Score (higher is faster); whiskers: the repetitions' range");
    scores.axisName = platform::Words::tr("score, points (10,000,000 / mean ms)");
    RowBlock scaling;
    scaling.title = platform::Words::tr("Scaling on %1 threads (1 = each thread as fast as one alone)").arg(threads);
    scaling.axisName = platform::Words::tr("scaling, threads' speed / (%1 × one thread's)").arg(threads);
    scaling.reference = 1;
    scaling.decimals = 2;
    for (const RunRow& row : rows) {
        scores.labels << row.label;
        scores.marks << QList<std::optional<Whiskered>>{row.score};
        // A row without a scaling figure is left out of the second block altogether, which may
        // therefore have fewer rows than the first.
        if (row.scaling) {
            scaling.labels << row.label;
            scaling.marks << QList<std::optional<Whiskered>>{row.scaling};
        }
    }
    QList<RowBlock> blocks{scores};
    // With no scaling figure at all, the block would be an empty axis under a title.
    if (!scaling.labels.isEmpty())
        blocks << scaling;
    return drawRowBlocks(threads > 1 ? platform::Words::tr("Brontel run on %1 threads").arg(threads)
                                     : platform::Words::tr("Brontel run on 1 thread"),
                         blocks);
}

// The names in others become the legend, and each row's ratios are matched to them by position
// alone, so the two must be in the same order.
QByteArray comparisonSvg(const QString& base, const QStringList& others, const QList<RatioRow>& rows)
{
    RowBlock block;
    // The % of "95 %" is followed by a blank, not a digit, so arg leaves it alone; a translation
    // must keep it that way.
    block.title = platform::Words::tr("Mean time against %1 (below 1 faster); whiskers: 95 % interval").arg(base);
    block.axisName = platform::Words::tr("time ratio, mean time / %1's").arg(base);
    block.bars = false;
    block.reference = 1;
    block.decimals = 3;
    for (const RatioRow& row : rows) {
        block.labels << row.label;
        block.marks << row.ratios;
    }
    return drawRowBlocks(platform::Words::tr("Brontel comparison"), {block}, others);
}

namespace {

// A line of a plot: (second, value) points in one colour.
struct Line {
    std::vector<QPointF> points;
    // Also the place of the line's name in the series' legend, when there is one.
    qsizetype colour = 0; // in Colours
};

struct Series {
    QString name;
    std::vector<Line> lines;
    // Whether the value axis must include 0; otherwise it starts near the lowest point, so that
    // small changes remain visible.
    bool fromZero;
    QStringList legend; // the lines' names, by colour
};

constexpr double LegendWidth = 110;  // an entry's room across
constexpr double LegendHeight = 18; // a row of entries

// The legend's entries in a row across the plot.
qsizetype legendColumns()
{
    // Whole entries that fit: 740 / 110 gives 6. The minimum of 1 keeps the divisions by this
    // number valid if the widths are changed.
    return std::max<qsizetype>(1, static_cast<qsizetype>((Width - ValueLabels - Right) / LegendWidth));
}

double legendRows(const Series& series)
{
    // Rounded up, so 8 entries in 6 columns take 2 rows; an empty legend takes none.
    return std::ceil(static_cast<double>(series.legend.size()) / static_cast<double>(legendColumns()));
}

// One line plot's height, its title and legend above it and the space below
// it, the last one's time axis aside.
double seriesHeight(const Series& series)
{
    // The 206 is 36 above the plot, 140 for the plot and 30 below it, as drawSeries lays them out;
    // a change there must be made here too.
    return 206 + LegendHeight * legendRows(series);
}

// One line plot of the burn-in; returns where it ends.
double drawSeries(Svg& svg, const Series& series, const Axis& time, double top, bool last)
{
    constexpr double PlotHeight = 140;
    const double left = ValueLabels;
    const double right = Width - Right;
    svg.text(left, top + 24, series.name, QStringLiteral("start"), 14, true);
    for (qsizetype i = 0; i < series.legend.size(); ++i) {
        // Entries fill a row before starting the next: with 6 columns, entry 7 (counted from 0)
        // stands in column 1 of row 1.
        const double x = left + LegendWidth * static_cast<double>(i % legendColumns());
        const double y = top + 32 + LegendHeight * static_cast<double>(i / legendColumns());
        svg.rect(x, y + 2, 12, 12, Colours[i % Colours.size()]);
        svg.text(x + 17, y + 13, series.legend[i], QStringLiteral("start"), 12);
    }
    const double plotTop = top + 36 + LegendHeight * legendRows(series);
    const double plotBottom = plotTop + PlotHeight;
    // As in rowAxis, infinity means that no point has been seen; a series without points ends up
    // with 0 below.
    double low = series.fromZero ? 0 : HUGE_VAL;
    double high = 0;
    for (const Line& line : series.lines)
        for (const QPointF& p : line.points) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    // Five per cent of room above the peak. Clock readings from 3000 to 4000 give 3000 to 4200,
    // which axisFor rounds to 3000 to 4500 in steps of 500.
    const Axis values = axisFor(std::isfinite(low) ? low : 0, high * 1.05);
    upAxis(svg, values, left, right, plotTop, plotBottom);
    acrossAxis(svg, time, left, right, plotTop, plotBottom, last ? platform::Words::tr("time, s") : QString());
    for (const Line& line : series.lines) {
        std::vector<QPointF> shown;
        // Points are turned into coordinates in the order given, so they must already be in order
        // of time or the line would double back.
        for (const QPointF& p : line.points)
            shown.emplace_back(time.at(p.x(), left, right), values.at(p.y(), plotBottom, plotTop));
        svg.polyline(shown, Colours[line.colour % Colours.size()]);
    }
    // The tick figures, 19 units below the plot, fit into 30; the last plot also has the axis's
    // name at 40 and needs the full height.
    return plotBottom + (last ? AxisHeight : 30);
}

// One processor at a time: a line for each turn, in its processor's colour,
// each second's figure drawn across the second it was counted in, so that a
// turn of one second shows too.
Series turnsSeries(const std::vector<BurnPoint>& seconds)
{
    // Sorted and without duplicates, so a processor's position here serves as both its colour and
    // its legend entry.
    std::vector<int> processors;
    for (const BurnPoint& s : seconds)
        if (s.processor)
            processors.push_back(*s.processor);
    std::sort(processors.begin(), processors.end());
    processors.erase(std::unique(processors.begin(), processors.end()), processors.end());
    Series series{platform::Words::tr("Steps per second of the loaded processor, millions"), {}, true, {}};
    for (const int p : processors)
        series.legend << platform::Words::tr("processor %1").arg(p);
    std::optional<int> current;
    for (const BurnPoint& s : seconds) {
        if (!s.processor)
            continue;
        // A change of processor starts a new line, so turns are not joined to each other. A
        // processor that comes round again gets another line in the same colour, with no second
        // legend entry.
        if (series.lines.empty() || s.processor != current) {
            // The processor is certain to be found, as the list was built from the same seconds:
            // among 2, 5 and 9, processor 5 gets colour 1.
            const auto at = std::lower_bound(processors.begin(), processors.end(), *s.processor);
            series.lines.push_back({{}, at - processors.begin()});
            current = s.processor;
        }
        // Two points make a level stretch: a figure of 12 at second 3 is drawn from (2, 12) to (3,
        // 12). The start is held at 0 so that it stays on the time axis.
        series.lines.back().points.emplace_back(std::max(0.0, s.second - 1), s.millionStepsPerProcessor);
        series.lines.back().points.emplace_back(s.second, s.millionStepsPerProcessor);
    }
    return series;
}

} // namespace

// Stacks the plots over one time axis: the speed first, then temperature and clock where readings
// exist.
QByteArray burnInSvg(const std::vector<BurnPoint>& seconds, int processors, bool oneAtATime)
{
    // The speed plot is present even without seconds, and in the plain case it starts with one
    // empty line, which the loop below fills by index.
    QList<Series> series{oneAtATime ? turnsSeries(seconds)
                                    : Series{platform::Words::tr("Steps per second per busy processor, millions"),
                                             {Line{}},
                                             true,
                                             {}}};
    Series celsius{platform::Words::tr("Hottest processor temperature, °C"), {Line{}}, false, {}};
    Series clock{platform::Words::tr("Mean processor clock, MHz"), {Line{}}, false, {}};
    // Starts at 1 so that the time axis has a length even when there are no seconds or they end
    // earlier.
    double last = 1;
    for (const BurnPoint& s : seconds) {
        if (!oneAtATime)
            series[0].lines[0].points.emplace_back(s.second, s.millionStepsPerProcessor);
        // A second without a reading adds no point, so the line runs straight across the gap.
        if (s.celsius)
            celsius.lines[0].points.emplace_back(s.second, *s.celsius);
        if (s.clockMHz)
            clock.lines[0].points.emplace_back(s.second, *s.clockMHz);
        last = std::max(last, s.second);
    }
    // A sensor that gave no reading at all gets no plot.
    for (const Series& sensor : {celsius, clock})
        if (!sensor.lines[0].points.empty())
            series << sensor;
    // Shared by the plots, so that the same second stands at the same place in each.
    const Axis time = axisFor(0, last);
    // AxisHeight is for the time axis under the last plot. As seriesHeight already counts 30 below
    // each plot, that much stays free at the bottom.
    double height = TitleHeight + AxisHeight;
    for (const Series& each : series)
        height += seriesHeight(each);
    Svg svg(Width, height);
    svg.text(Width / 2, 30,
             (oneAtATime ? platform::Words::tr("Brontel burn-in, one of %1 processors at a time")
                         : platform::Words::tr("Brontel burn-in on %1 processors"))
                 .arg(processors),
             QStringLiteral("middle"), 17, true);
    double top = TitleHeight;
    for (qsizetype i = 0; i < series.size(); ++i)
        top = drawSeries(svg, series[i], time, top, i + 1 == series.size());
    return svg.finish();
}

} // namespace report
