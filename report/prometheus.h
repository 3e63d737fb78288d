#pragma once
// Prometheus's text exposition format (0.0.4), as node_exporter's textfile
// collector reads it: metric families, each with # HELP and # TYPE, then its
// samples. The names are the caller's, already in the conventions' form.
#include <QByteArray>
#include <QList>
#include <QString>

namespace report {

struct MetricLabel {
    QString name;
    QString value;
};

struct MetricSample {
    QList<MetricLabel> labels;
    double value = 0;
};

struct MetricFamily {
    enum class Type { Gauge, Counter };
    QString name;
    QString help;
    Type type = Type::Gauge;
    QList<MetricSample> samples;
};

// A label value as it stands between the quotes: backslash, double quote and
// line feed escaped, everything else (any Unicode) as it is.
QString escapedLabelValue(const QString& value);

// A sample's value: the shortest decimal that reads back as the same double
// ("8103", "1.234472", "1.7e-05"), or +Inf, -Inf, NaN.
QString sampleValue(double value);

// The families in order, UTF-8 with a line feed after every line. A family
// without samples is left out whole: a # TYPE line with nothing under it
// tells a reader nothing.
QByteArray exposition(const QList<MetricFamily>& families);

} // namespace report
