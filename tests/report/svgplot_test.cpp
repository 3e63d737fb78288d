#include "report/svgplot.h"

#include <QXmlStreamReader>
#include <limits>
#include <gtest/gtest.h>

namespace {

// The elements' names and every text of a picture, read back as XML.
struct Read {
    QStringList elements;
    QStringList texts;
    QString error;
};

Read readBack(const QByteArray& svg)
{
    Read read;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            read.elements << reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                if (a.name().contains(u"href") || a.value().contains(u"url("))
                    read.error = QStringLiteral("an external reference");
        }
        if (reader.isCharacters() && !reader.isWhitespace())
            read.texts << reader.text().toString();
    }
    if (reader.hasError())
        read.error = reader.errorString();
    return read;
}

} // namespace

// Each kind of picture is well-formed, self-contained SVG with its titles
// and axis names; a file name's control character cannot break the XML.
TEST(SvgPlot, PicturesAreSelfContained)
{
    const report::RunRow row{QStringLiteral("Простые вычисления"), {33000, 31000, 34000}, {{0.98, 0.95, 1.01}}};
    const report::RatioRow ratio{QStringLiteral("Работа с массивом"), {{{1.04, 1.02, 1.06}}, std::nullopt}};
    const std::vector<report::BurnPoint> seconds{{1, 50.2, 71, 4012, {}}, {2, 41.0, 88, 3100, {}}};
    const struct {
        const char* what;
        QByteArray svg;
        QStringList texts;
    } cases[] = {
        {"run", report::runSvg({row}, 2), {"Простые вычисления", "33000", "0.98", "score, points (10,000,000 / mean ms)"}},
        {"comparison",
         report::comparisonSvg("base\x1b.json", {"new.json", "other.json"}, {ratio}),
         {"Работа с массивом", "1.040", "new.json", QStringLiteral("time ratio, mean time / base\uFFFD.json's")}},
        {"burn-in", report::burnInSvg(seconds, 8),
         {"Brontel burn-in on 8 processors", "Hottest processor temperature, °C", "Mean processor clock, MHz",
          "time, s"}},
        {"burn-in without sensors", report::burnInSvg({{1, 50.2, {}, {}, {}}}, 2),
         {"Steps per second per busy processor, millions"}},
        {"burn-in one processor at a time", report::burnInSvg({{1, 50.2, {}, {}, {}}}, 2, true),
         {"Brontel burn-in, one of 2 processors at a time"}},
    };
    for (const auto& c : cases) {
        const Read read = readBack(c.svg);
        EXPECT_EQ(read.error, QString()) << c.what;
        EXPECT_EQ(read.elements.value(0), u"svg") << c.what;
        EXPECT_FALSE(read.elements.contains(u"script")) << c.what;
        for (const QString& text : c.texts)
            EXPECT_TRUE(read.texts.contains(text)) << c.what << ": " << text.toStdString();
    }
    const Read withoutSensors = readBack(report::burnInSvg({{1, 50.2, {}, {}, {}}}, 2));
    EXPECT_FALSE(withoutSensors.texts.contains(u"Mean processor clock, MHz"));
}

// One processor at a time: each turn is a line of its own in its
// processor's colour, a turn of one second too, and the legend names each
// processor once.
TEST(SvgPlot, BurnInDrawsEachProcessorsTurns)
{
    const std::vector<report::BurnPoint> seconds{{1, 50, {}, {}, 2}, {2, 51, {}, {}, 2}, {3, 40, {}, {}, 5},
                                                 {4, 50.5, {}, {}, 2}};
    const QByteArray svg = report::burnInSvg(seconds, 2, true);
    const Read read = readBack(svg);
    EXPECT_EQ(read.error, QString());
    EXPECT_TRUE(read.texts.contains(u"Steps per second of the loaded processor, millions"));
    EXPECT_EQ(read.texts.filter(QStringLiteral("processor ")), (QStringList{"processor 2", "processor 5"}));
    // Three turns: processor 2's first, processor 5's single second, processor 2's again.
    QXmlStreamReader reader(svg);
    QStringList strokes;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"polyline")
            strokes << reader.attributes().value(QLatin1String("stroke")).toString();
    ASSERT_EQ(strokes.size(), 3);
    EXPECT_EQ(strokes[0], strokes[2]);
    EXPECT_NE(strokes[0], strokes[1]);
}

// A ratio that overflowed or is undefined has no place on the axis: its slot
// stays empty, the others are drawn, and no figure reads "inf" or "nan".
TEST(SvgPlot, FiguresThatOverflowedAreLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const report::RatioRow row{QStringLiteral("test"),
                               {{{inf, 1, inf}}, {{nan, nan, nan}}, {{1.25, 1.2, 1.3}}}};
    const QByteArray svg = report::comparisonSvg("a.json", {"b.json", "c.json", "d.json"}, {row});
    EXPECT_EQ(readBack(svg).error, QString());
    EXPECT_FALSE(svg.toLower().contains("inf")) << svg.constData();
    EXPECT_FALSE(svg.toLower().contains("nan")) << svg.constData();
    EXPECT_TRUE(readBack(svg).texts.contains(u"1.250"));
}
