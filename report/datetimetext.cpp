#include "report/datetimetext.h"

namespace report {

namespace {

// What the settings' time pattern says about the hours. Qt's patterns (from
// the system or from CLDR) write hours as h/hh (12-hour with AP) or H/HH,
// quote literal text with '...' and mark the designator with A/a.
struct TimeStyle {
    bool twelveHour = false;
    bool leadingZero = false;
    bool designatorFirst = false;
    QString separator = QStringLiteral(":");
};

TimeStyle timeStyle(const QString& pattern)
{
    TimeStyle style;
    qsizetype hourAt = -1;
    qsizetype designatorAt = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if ((c == u'h' || c == u'H') && hourAt < 0) {
            hourAt = i;
            qsizetype end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            style.leadingZero = end - i >= 2;
            const qsizetype minutes = pattern.indexOf(u'm', end);
            if (minutes > end)
                style.separator = pattern.mid(end, minutes - end);
        } else if ((c == u'A' || c == u'a') && designatorAt < 0) {
            designatorAt = i;
        }
    }
    if (hourAt >= 0 && designatorAt >= 0 && pattern[hourAt] == u'h') {
        style.twelveHour = true;
        style.designatorFirst = designatorAt < hourAt;
    }
    return style;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString timeText(const QTime& time, const QLocale& regional)
{
    const TimeStyle style = timeStyle(regional.timeFormat(QLocale::ShortFormat));
    int hour = time.hour();
    if (style.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    const QString clock = (style.leadingZero ? twoDigits(hour) : QString::number(hour)) + style.separator +
                          twoDigits(time.minute()) + style.separator + twoDigits(time.second());
    if (!style.twelveHour)
        return clock;
    const QString designator = time.hour() < 12 ? regional.amText() : regional.pmText();
    return style.designatorFirst ? designator + u' ' + clock : clock + u' ' + designator;
}

} // namespace

QString dateTimeText(const QDateTime& now, const QLocale& regional)
{
    // QDate::toString writes the pattern with 0-9 whatever the locale's own
    // digits, as the time and the scores are written.
    return now.date().toString(regional.dateFormat(QLocale::ShortFormat)) + QStringLiteral("  ") +
           timeText(now.time(), regional);
}

} // namespace report
