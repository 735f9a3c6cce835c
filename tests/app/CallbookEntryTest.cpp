// What a callbook answer fills in the logging window's entry.
#include <gtest/gtest.h>

#include "app/CallbookEntry.h"

using tvk::app::callbookEntryFill;
using tvk::app::CallbookEntryFill;
using tvk::services::CallbookRow;
using tvk::services::CallbookRows;

namespace {
CallbookRows rows(std::initializer_list<std::pair<const char *, const char *>> lines)
{
    CallbookRows out;
    for (const auto &[k, v] : lines)
        out.append({QString::fromUtf8(k), QString::fromUtf8(v)});
    return out;
}
} // namespace

TEST(CallbookEntry, LocatorPrefersTheFirstOfSixOrMoreCharacters)
{
    EXPECT_EQ(callbookEntryFill(rows({{"grid", "JO62"}, {"locator", "JO62QM"}, {"qthloc", "JO62QM55"}}), 0).locator,
              "JO62QM");
    const CallbookEntryFill none = callbookEntryFill(rows({{"fname", "Hans"}}), 0);
    EXPECT_FALSE(none.locatorFound);
    EXPECT_TRUE(none.locator.isEmpty());
}

TEST(CallbookEntry, NamesManagersAndCounties)
{
    // With QRZ the "name" line is the surname: only "fname" fills the name.
    EXPECT_EQ(callbookEntryFill(rows({{"fname", "Hans"}, {"name", "Meier"}}), 1).name, "Hans");
    // With QRZCQ a later "name" line wins.
    EXPECT_EQ(callbookEntryFill(rows({{"fname", "Hans"}, {"name", "Hans Meier"}}), 2).name, "Hans Meier");
    // Bureau and online services are no manager, in any letter case.
    EXPECT_TRUE(callbookEntryFill(rows({{"qsl_via", "via BURO"}}), 0).manager.isNull());
    EXPECT_TRUE(callbookEntryFill(rows({{"qslmgr", "LoTW only"}}), 0).manager.isNull());
    EXPECT_EQ(callbookEntryFill(rows({{"qsl_via", "DL1XX"}}), 0).manager, "DL1XX");
    // A county needs the state line.
    EXPECT_TRUE(callbookEntryFill(rows({{"county", "middlesex"}}), 1).county.isNull());
    EXPECT_EQ(callbookEntryFill(rows({{"state", "ma"}, {"county", "middlesex"}}), 1).county, "MA,MIDDLESEX");
}

TEST(CallbookEntry, PicturesOnlyFromWebAddresses)
{
    const CallbookEntryFill good = callbookEntryFill(rows({{"image", "https://example.org/p.jpg"}}), 1);
    ASSERT_TRUE(good.picture.has_value());
    EXPECT_EQ(good.picture->toString(), "https://example.org/p.jpg");
    const CallbookEntryFill bad = callbookEntryFill(rows({{"image", "file:///etc/passwd"}}), 1);
    ASSERT_TRUE(bad.picture.has_value());
    EXPECT_TRUE(bad.picture->isEmpty());  // clears the picture
    EXPECT_FALSE(callbookEntryFill(rows({{"qth", "Berlin"}}), 1).picture.has_value());
}

TEST(CallbookEntry, WhichStationAnAnswerIsAbout)
{
    using tvk::app::callbookAnswerCall;
    using tvk::app::callbookAnswerIsFor;
    EXPECT_EQ(callbookAnswerCall(rows({{"fname", "Bob"}, {"call", "K1XY"}, {"callsign", "K1XZ"}})), "K1XY");
    EXPECT_EQ(callbookAnswerCall(rows({{"ZZ9ZZZ", "Not Found"}, {"Club Log:", "ZZ9ZZZ"}})), "ZZ9ZZZ");
    EXPECT_EQ(callbookAnswerCall(rows({{"call", "K1XY"}, {"Lost", "Connection"}})), "K1XY");
    EXPECT_TRUE(callbookAnswerCall(rows({{"fname", "Bob"}})).isEmpty());

    const struct {
        const char *answer, *entry;
        bool about;
    } cases[] = {
        {"K1XY", "k1xy", true},            // typed in lower case
        {"K1XY", "ZZ9ZZZ", false},         // an answer for the call before
        {"K1XY", "K1XYZ", false},
        {"QQ1ABC", "QQ1ABC/P", true},      // the home call of a portable
        {"DL1ABC", "EA8/DL1ABC", true},
        {"QQ1ABC/P", "QQ1ABC", false},
        {"", "QQ1ABC", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(callbookAnswerIsFor(c.answer, c.entry), c.about) << c.answer << " for " << c.entry;
}
