/*
 * Checks how an error reaches the user: the text its box shows, and what happens when a handler
 * throws. The second test puts a hook in place of the dialogs to collect what would be shown, then
 * runs one failing and one working handler.
 */
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The comparison is by character code, with the full stop at 0x2E. Blank, bang, comma and hyphen
// lie below it and get nothing added; the slash at 0x2F is just above, so it gets a stop, as
// digits and letters do.
TEST(ErrorBoxText, AddsAFullStopUnlessTheLastCharacterSortsAtOrBeforeIt)
{
    const struct {
        const char16_t* message;
        const char16_t* shown;
    } cases[] = {
        {u"Cannot open file \"/x/database.btl\". No such file or directory",
         u"Cannot open file \"/x/database.btl\". No such file or directory."},
        {u"'abc' is not a valid integer value", u"'abc' is not a valid integer value."},
        {u"Ends with a full stop.", u"Ends with a full stop."},
        {u"Ends with a blank ", u"Ends with a blank "},
        {u"Ends with a comma,", u"Ends with a comma,"},
        {u"Ends with a bang!", u"Ends with a bang!"},
        {u"Ends with a hyphen-", u"Ends with a hyphen-"},
        {u"Ends with a slash/", u"Ends with a slash/."},
        {u"Ends with a digit 7", u"Ends with a digit 7."},
        {u"Кириллица", u"Кириллица."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::errorBoxText(QString::fromUtf16(c.message)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.message).toStdString();
}

TEST(RunHandler, ReportsTheErrorAndStopsAtTheFailingStep)
{
    std::vector<platform::dialogs::Shown> shown;
    platform::dialogs::setHook([&](const platform::dialogs::Shown& box) { shown.push_back(box); });
    int steps = 0;
    platform::runHandler([&] {
        ++steps;
        throw platform::Error(QStringLiteral("Cannot create file \"/r/o.txt\". Permission denied"));
        // Must not run: it would raise the count to 3.
        ++steps;
    });
    platform::runHandler([&] { ++steps; }); // the program goes on
    // The hook refers to the local vector, so it is removed before the test can return, and ahead
    // of the ASSERT, which may return early.
    platform::dialogs::setHook({});

    // One step before the throw and one from the second handler.
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, platform::dialogs::Kind::Error);
    // The thrown message has no final stop; the box adds it by the rule tested above.
    EXPECT_EQ(shown[0].text, QStringLiteral("Cannot create file \"/r/o.txt\". Permission denied."));
}

} // namespace
