/*
 * Writes metric families out as Prometheus exposition text. The exposition function walks the
 * families in order, puts the HELP and TYPE lines above those that have samples, and passes each
 * sample to sampleLine, which joins name, labels and value. Metric and label names go out as
 * given; help texts and label values are escaped.
 */
#include "report/prometheus.h"

#include <QLocale>
#include <cmath>

namespace report {

namespace {

// # HELP text escapes backslash and line feed; quotes stand as they are.
QString escapedHelp(const QString& help)
{
    QString text = help;
    // Backslashes go first: the line feed's replacement brings one in, which would be doubled in
    // the other order.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

QString typeName(MetricFamily::Type type)
{
    return type == MetricFamily::Type::Counter ? QStringLiteral("counter") : QStringLiteral("gauge");
}

QString sampleLine(const QString& name, const MetricSample& sample)
{
    QString line = name;
    if (!sample.labels.isEmpty()) {
        QStringList labels;
        for (const MetricLabel& label : sample.labels)
            labels << QStringLiteral("%1=\"%2\"").arg(label.name, escapedLabelValue(label.value));
        line += u'{' + labels.join(u',') + u'}';
    }
    return line + u' ' + sampleValue(sample.value);
}

} // namespace

QString escapedLabelValue(const QString& value)
{
    QString text = value;
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

QString sampleValue(double value)
{
    // QString::number would write "nan" and "inf" for these.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray exposition(const QList<MetricFamily>& families)
{
    QString text;
    for (const MetricFamily& family : families) {
        if (family.samples.isEmpty())
            continue;
        // One arg call fills both places, so a "%1" inside a help text is not taken for a place
        // marker.
        text += QStringLiteral("# HELP %1 %2\n").arg(family.name, escapedHelp(family.help));
        text += QStringLiteral("# TYPE %1 %2\n").arg(family.name, typeName(family.type));
        for (const MetricSample& sample : family.samples)
            text += sampleLine(family.name, sample) + u'\n';
    }
    return text.toUtf8();
}

} // namespace report
