#include "report/export.h"

#include <gtest/gtest.h>

namespace {

// A title with the characters each format must guard, beside plain figures.
const report::Table Awkward{{"test", "title", "mean ms"},
                            {{"1", "Простые вычисления", "412.5"},
                             {"2", "a, \"b\" | c\\d", ""},
                             {"3", "two\nlines", "1"}}};

} // namespace

TEST(Export, Csv)
{
    EXPECT_EQ(report::csvBytes(Awkward), QStringLiteral("test,title,mean ms\n"
                                                        "1,Простые вычисления,412.5\n"
                                                        "2,\"a, \"\"b\"\" | c\\d\",\n"
                                                        "3,\"two\nlines\",1\n")
                                             .toUtf8());
}

TEST(Export, Markdown)
{
    EXPECT_EQ(report::markdownBytes(Awkward), QStringLiteral("| test | title | mean ms |\n"
                                                             "|--:|:--|--:|\n"
                                                             "| 1 | Простые вычисления | 412.5 |\n"
                                                             "| 2 | a, \"b\" \\| c\\\\d |  |\n"
                                                             "| 3 | two<br>lines | 1 |\n")
                                                  .toUtf8());
}
