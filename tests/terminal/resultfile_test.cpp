// Reading a result file back for --compare: what it refuses, how much of the
// file a refusal may quote, and that a file is read whole or not at all.
#include "terminal/resultfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace terminal;

namespace {

// A file as --run --json writes it, with test 1's times and `extra` added to
// the top level (",\"name\": value").
QByteArray resultText(const QByteArray& times = "100000, 101000, 99000", const QByteArray& extra = {},
                      const QByteArray& version = "1.1.0.0", int format = 1)
{
    return R"({"program": {"name": "Brontel", "version": ")" + version + R"("}, "format": )" +
           QByteArray::number(format) +
           R"(, "system": {"processor": "Xeon", "os": "Debian", "kernel": "linux 6.1", "architecture": "x86_64"},
           "threads": 1, "tests": [{"test": 1, "score": 100000, "repetitionsUs": [)" +
           times + "]}]" + extra + "}";
}

class ResultFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // The file read, or the reason it was refused.
    std::optional<ResultFile> read(const QByteArray& bytes, QString& why)
    {
        const QString path = folder.filePath(QStringLiteral("r.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        file.close();
        return readResultFile(path, why);
    }
};

TEST_F(ResultFileTest, RefusesWhatNoRunWrites)
{
    const std::pair<QByteArray, const char*> cases[] = {
        // Times below a microsecond would make ratios overflow.
        {resultText("100000, 0.5, 99000"), "\"tests[0].repetitionsUs\" holds a time below 1 microsecond"},
        {resultText("1e-300, 100000, 99000"), "\"tests[0].repetitionsUs\" holds a time below 1 microsecond"},
        {resultText("100000, -0.0"), "\"tests[0].repetitionsUs\" holds a time that is not above 0"},
        // A second list of tests would be read with, or in place of, the first.
        {resultText("100000", R"(, "tests": [{"test": 2, "score": 1, "repetitionsUs": [100000]}])"),
         "\"tests\" appears twice"},
        {resultText("100000", R"(, "threads": 1)"), "\"threads\" appears twice"},
    };
    for (const auto& [bytes, reason] : cases) {
        QString why;
        EXPECT_FALSE(read(bytes, why)) << reason;
        EXPECT_TRUE(why.contains(QString::fromUtf8(reason))) << why.toStdString();
    }
}

TEST_F(ResultFileTest, ReadsTheBoundsThemselvesAndNewerRevisions)
{
    QString why;
    const auto file = read(resultText("1, 86400000000", R"(, "workloadsRevision": 1000000)"), why);
    ASSERT_TRUE(file) << why.toStdString();
    EXPECT_EQ(file->tests[1]->single.us, (std::vector<double>{1, 86'400e6}));
    EXPECT_EQ(file->workloadsRevision, 1'000'000);
}

// A token far longer than any a run writes is refused before the parser
// copies it, and no message carries more than a short piece of the file.
TEST_F(ResultFileTest, MessagesQuoteLittleOfTheFile)
{
    const QByteArray digits(1 << 20, '7');
    const QByteArray text(100 * 1024, 'x');
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {resultText(digits), "holds a number of more than 100 characters at byte "},
        {resultText("-" + digits), "holds a number of more than 100 characters at byte "},
        {resultText("100000", ", \"padding\": \"" + text + "\""), "holds a text of more than 65536 bytes at byte "},
        // What the parser says of a number it cannot hold, without the number.
        {resultText("1e" + QByteArray(90, '9')), "not JSON ("},
        // The version of a newer program's file is quoted, shortened.
        {resultText("100000", {}, QByteArray(900, 'v'), 2), "written in format 2 by a newer Brontel (vvv"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_FALSE(read(c.bytes, why)) << c.reason;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
        EXPECT_LT(why.toUtf8().size(), 300) << why.toStdString();
    }
}

} // namespace
