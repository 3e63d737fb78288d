#include "report/datetimetext.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* locale;
    QTime time;
    const char* expected;
};

} // namespace

// One clock, several regional settings: date pattern and separator, leading
// zero in hours or not, 12-hour clock with the designator after or before.
TEST(DateTimeText, FollowsTheRegionalSettings)
{
    const QDate date(2026, 3, 7);
    const Case cases[] = {
        {"ru_RU", QTime(14, 5, 9), "07.03.2026  14:05:09"},
        {"ru_RU", QTime(0, 0, 0), "07.03.2026  00:00:00"},
        {"en_US", QTime(14, 5, 9), "3/7/26  2:05:09 PM"},
        {"en_US", QTime(0, 30, 0), "3/7/26  12:30:00 AM"},
        {"en_US", QTime(12, 0, 1), "3/7/26  12:00:01 PM"},
        {"en_US", QTime(9, 59, 59), "3/7/26  9:59:59 AM"},
        {"ko_KR", QTime(14, 5, 9), "26. 3. 7.  오후 2:05:09"},
        {"fi_FI", QTime(8, 5, 9), "7.3.2026  8.05.09"},
        // Locale digits of their own still come out as 0-9.
        {"ar_EG", QTime(23, 0, 0), "7\u200F/3\u200F/2026  11:00:00 م"},
    };
    for (const auto& [locale, time, expected] : cases)
        EXPECT_EQ(report::dateTimeText(QDateTime(date, time), QLocale(locale)), QString::fromUtf8(expected))
            << locale << " " << time.toString().toStdString();
}
