// Prometheus's text format: what a reader (node_exporter, promtool) needs
// to take every line, whatever a processor's name holds.
#include "report/prometheus.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace report;

// A processor name is the machine's own text: quotes, backslashes and line
// breaks in it must not end the value or the line.
TEST(Prometheus, LabelValuesAreEscaped)
{
    struct Case {
        const char* value;
        const char* escaped;
    };
    const Case cases[] = {
        {"Intel(R) Xeon(R) Processor", "Intel(R) Xeon(R) Processor"},
        {"say \"fast\"", "say \\\"fast\\\""},
        {"C:\\cpu", "C:\\\\cpu"},
        {"two\nlines", "two\\nlines"},
        {"\\\"", "\\\\\\\""},     // an escape's own backslash is not taken for one
        {"\\n", "\\\\n"},          // a backslash and n, not a line break
        {"tab\there\r", "tab\there\r"}, // only the three the format names
        {"Процессор €", "Процессор €"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapedLabelValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.escaped)) << c.value;
}

// Every finite value reads back as the same double, without a locale's
// separators; the rest in the format's own words.
TEST(Prometheus, SampleValues)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {8103, "8103"},
        {0, "0"},
        {-2.5, "-2.5"},
        {1.234472, "1.234472"},
        {0.1, "0.1"},
        {1.7e-05, "1.7e-05"},
        {1797450521.5, "1797450521.5"},
        {std::numeric_limits<double>::infinity(), "+Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::nan(""), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sampleValue(c.value).toStdString(), c.text);
    for (const double value : {1.0 / 3, 4e9 + 0.001, 123456789.123456789, 5e-324})
        EXPECT_EQ(sampleValue(value).toDouble(), value) << sampleValue(value).toStdString();
}

TEST(Prometheus, FamiliesWithHelpAndType)
{
    const QList<MetricFamily> families{
        {"brontel_info",
         "The program and the machine.\nA line break and a \\ in help, \"quotes\" kept.",
         MetricFamily::Type::Gauge,
         {{{{"version", "1.0.0.0"}, {"processor", "a \"b\" \\ c"}}, 1}}},
        {"brontel_test_scaling", "Left out: no sample.", MetricFamily::Type::Gauge, {}},
        {"brontel_burnin_wrong_results_total",
         "Wrong results.",
         MetricFamily::Type::Counter,
         {{{}, 0}}},
        {"brontel_test_score",
         "A score.",
         MetricFamily::Type::Gauge,
         {{{{"test", "1"}, {"threads", "2"}}, 17035}, {{{"test", "3"}, {"threads", "2"}}, 24251}}},
    };
    EXPECT_EQ(exposition(families).toStdString(),
              "# HELP brontel_info The program and the machine.\\nA line break and a \\\\ in help, \"quotes\" kept.\n"
              "# TYPE brontel_info gauge\n"
              "brontel_info{version=\"1.0.0.0\",processor=\"a \\\"b\\\" \\\\ c\"} 1\n"
              "# HELP brontel_burnin_wrong_results_total Wrong results.\n"
              "# TYPE brontel_burnin_wrong_results_total counter\n"
              "brontel_burnin_wrong_results_total 0\n"
              "# HELP brontel_test_score A score.\n"
              "# TYPE brontel_test_score gauge\n"
              "brontel_test_score{test=\"1\",threads=\"2\"} 17035\n"
              "brontel_test_score{test=\"3\",threads=\"2\"} 24251\n");
    EXPECT_EQ(exposition({}), QByteArray());
}
