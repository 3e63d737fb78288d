#include "terminal/output.h"
#include "terminal/text.h"
#include "bench/testtable.h"
#include "platform/core/words.h"
#include "report/reporttext.h"

#include <gtest/gtest.h>

namespace {

// Each test takes a language and leaves English, the terminal's own.
class Words : public ::testing::Test {
protected:
    void TearDown() override { platform::Words::use(QLocale::c()); }
};

} // namespace

// The locale's languages decide, as Qt reads them: Russian only where
// Russian is asked for, and then first among the languages installed.
TEST_F(Words, RussianOnlyWhereAskedFor)
{
    const struct {
        QLocale locale;
        bool russian;
    } cases[] = {
        {QLocale::c(), false},
        {QLocale(QLocale::English, QLocale::UnitedStates), false},
        {QLocale(QLocale::German, QLocale::Germany), false},
        {QLocale(QLocale::Russian, QLocale::Russia), true},
        {QLocale(QLocale::Russian, QLocale::Ukraine), true},
    };
    for (const auto& [locale, russian] : cases) {
        platform::Words::use(locale);
        EXPECT_EQ(platform::Words::russian(), russian) << locale.name().toStdString();
        EXPECT_EQ(platform::Words::tr("Results:"), russian ? "Результаты:" : "Results:");
    }
}

// In Russian the report's lines on standard output are the report file's,
// whatever the scores; in English no Russian word is left in them.
TEST_F(Words, ReportLinesInEachLanguage)
{
    bench::RunResults results;
    results.TotalScore = 41000;
    results.TestScore = {0, 500, 0, 11, 10, 12345};
    const QString when = QStringLiteral("07.03.2026  14:05:09");

    platform::Words::use(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(report::reportLines(results, when, terminal::reportWords()), report::reportLines(results, when));

    platform::Words::use(QLocale::c());
    const QStringList english = report::reportLines(results, when, terminal::reportWords());
    EXPECT_EQ(english, QStringList({"Brontel ", "", "Results:", "Overall result: 41000 points",
                                    "Test 1 - simple calculations: 500 points", "Test 2 - complex calculations: n/a",
                                    "Test 3 - filling tables: 11 points", "Test 4 - working with an array: n/a",
                                    "Test 5 - combined test: 12345 points", "", "Tested: 07.03.2026  14:05:09"}));
}

// A test's name and an error's message follow the language: the windows'
// title and Russian text, or their English.
TEST_F(Words, NamesAndErrorsFollowTheLanguage)
{
    const platform::Error both(QStringLiteral("Файл не найден"), QStringLiteral("File not found"));
    const platform::Error englishOnly(QStringLiteral("Stream write error"));
    for (const bool russian : {false, true}) {
        platform::Words::use(russian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
        EXPECT_EQ(bench::terminalName(bench::Tests[2]), russian ? "Заполнение таблиц" : "filling tables");
        EXPECT_EQ(terminal::messageOf(both), russian ? "Файл не найден" : "File not found");
        EXPECT_EQ(terminal::messageOf(englishOnly), "Stream write error");
    }
}
