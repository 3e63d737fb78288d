/*
 * Holds the built-in records and turns them into a complete database file. factoryLines lays each
 * one out through recordLines, as is done for added results, so loadTable reads both alike.
 * factoryFileBytes encodes those lines, and restoreFactory puts them in place of the current file
 * under the writers' lock.
 */
#include "refdb/factory.h"

#include "platform/core/files.h"
#include "platform/core/textfile.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"

namespace refdb {

namespace {

// One row of the built-in table. The scores are in stored form and do not pass through
// storedScores: in the first row 3350 + 2370 + 3422 + 2370 + 2038 gives its overall 13550. Spaces
// in a name, even doubled or at its end, are part of the stored text. A name must not be empty,
// since loadTable would end the list there, and needs characters that Windows-1251 holds, since
// checkNewRecord is not asked here.
struct FactoryRecord {
    const char16_t* name;
    bench::ScoreRow scores; // overall, then the tests
};

// "\u0415" is the Cyrillic Ie and "\u041D\u0422" the Cyrillic En Te: those
// names are spelt with them in the file, not with the Latin look-alikes.
constexpr FactoryRecord Records[] = {
    {u"Athlon 64 3200+ ", {13550, 3350, 2370, 3422, 2370, 2038}},
    {u"Athlon 64 3000+", {12206, 3122, 2111, 2870, 2237, 1866}},
    {u"Pentium 4\u0415\u0415 3400Mhz \u041D\u0422", {15526, 3763, 2623, 4384, 2549, 2207}},
    {u"Pentium 4\u0415\u0415 3400Mhz", {14838, 3615, 2480, 4128, 2510, 2105}},
    {u"Athlon XP 3200+", {14161, 3439, 2490, 3554, 2580, 2098}},
    {u"Athlon XP 3000+ (333)", {13814, 3368, 2424, 3478, 2500, 2044}},
    {u"Athlon XP 2800+ (512kb)", {13332, 3200, 2344, 3368, 2433, 1987}},
    {u"Athlon XP 2600+ (512kb)", {12306, 3018, 2126, 3092, 2237, 1833}},
    {u"Athlon XP 2600+ (256kb)", {11952, 3123, 2065, 2679, 2345, 1740}},
    {u"Athlon XP 2500+ (512kb)", {11821, 2909, 2064, 2948, 2147, 1753}},
    {u"Athlon XP 2400+", {11457, 2991, 1982, 2571, 2246, 1667}},
    {u"Athlon XP 2000+", {9646, 2511, 1659, 2223, 1861, 1392}},
    {u"Athlon XP 1900+", {9291, 2425, 1596, 2127, 1803, 1340}},
    {u"Athlon XP 1800+", {8907, 2320, 1513, 2065, 1726, 1283}},
    {u"Athlon XP 1700+", {8481, 2170, 1462, 1982, 1650, 1217}},
    {u"Athlon XP 1600+", {8055, 2085, 1390, 1896, 1517, 1167}},
    {u"Athlon XP 1500+", {7718, 2007, 1282, 1817, 1504, 1108}},
    {u"Pentium 4C 3400Mhz HT", {13391, 3248, 2253, 3787, 2199, 1904}},
    {u"Pentium 4C 3400Mhz", {12868, 3200, 2133, 3554, 2169, 1812}},
    {u"Pentium 4C 3200Mhz HT", {12866, 3200, 2132, 3554, 2168, 1812}},
    {u"Pentium 4C 3200Mhz", {12764, 3460, 2269, 3216, 2285, 1534}},
    {u"Pentium 4C 3000Mhz HT", {12047, 3047, 2112, 3232, 2064, 1592}},
    {u"Pentium 4C 3000Mhz", {12050, 2977, 2012, 3351, 2031, 1679}},
    {u"Pentium 4  3066Mhz HT", {11708, 2935, 2119, 3047, 2091, 1516}},
    {u"Pentium 4  3066Mhz", {10428, 2612, 1818, 2677, 1921, 1400}},
    {u"Pentium 4E 2800Mhz HT", {12347, 3441, 1921, 3657, 1653, 1675}},
    {u"Pentium 4E 2800Mhz", {11817, 3404, 1833, 3368, 1600, 1612}},
    {u"Pentium 4C 2800Mhz HT", {11754, 2857, 1969, 3351, 1898, 1679}},
    {u"Pentium 4C 2800Mhz", {11235, 2758, 1860, 3122, 1904, 1591}},
    {u"Pentium 4  2800Mhz (533)", {11135, 2723, 1871, 3047, 1898, 1596}},
    {u"Pentium 4  2667Mhz", {10904, 2663, 1862, 3004, 1823, 1552}},
    {u"Pentium 4E 2400Mhz \u041D\u0422", {10085, 2442, 1702, 2857, 1653, 1431}},
    {u"Pentium 4E 2400Mhz", {10075, 2844, 1572, 2909, 1397, 1353}},
    {u"Pentium 4 1800Mhz", {6992, 1772, 1235, 1833, 1194, 958}},
    {u"Pentium M 1400Mhz", {9526, 2171, 1979, 2570, 1463, 1343}},
    {u"Celeron M 2000Mhz", {8146, 2001, 1398, 2248, 1356, 1143}},
    {u"Celeron 2600Mhz", {10254, 2560, 1739, 2746, 1748, 1461}},
    {u"Celeron 2400Mhz", {9447, 2352, 1616, 2529, 1620, 1330}},
    {u"Celeron 2000Mhz", {7857, 1933, 1350, 2119, 1350, 1105}},
    {u"Celeron 1800Mhz", {7469, 1933, 1262, 2044, 1285, 945}},
    {u"Athlon 1.2Mhz", {7095, 1812, 1356, 1560, 1345, 1022}},
    {u"Athlon 950MHz", {5766, 1465, 1085, 1263, 1082, 871}},
    {u"Pentium 3 733Mhz", {4136, 1011, 802, 1025, 751, 547}},
};

} // namespace

QStringList factoryLines()
{
    // 43 records of 7 lines make the 301 lines. The order of the rows matters beyond the file:
    // DefaultReferences picks the 3rd, 31st and 38th records by position, so a row inserted or
    // moved above them changes what the selectors start on.
    QStringList lines;
    for (const FactoryRecord& record : Records)
        lines << recordLines(QString::fromUtf16(record.name), record.scores);
    return lines;
}

QByteArray factoryFileBytes()
{
    return platform::textFileBytes(factoryLines());
}

void restoreFactory(const QString& path, std::chrono::milliseconds baseWait)
{
    // The old content is not read or checked, so a database that no longer loads can be restored
    // as well. Records the user added are lost with it.
    platform::LockedFile file;
    lockForWriting(file, path, baseWait);
    file.replace(factoryFileBytes());
}

} // namespace refdb
