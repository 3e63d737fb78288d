#pragma once
// The date and time of the report as the user's regional settings write them.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace report {

// The short date, two blanks, then the time with hours, minutes and seconds:
// the settings' date pattern and separators, a leading zero in hours only
// where they use one, and their 12-hour clock with its designator before or
// after the time where they use that. Digits are always 0-9.
QString dateTimeText(const QDateTime& now, const QLocale& regional);

} // namespace report
