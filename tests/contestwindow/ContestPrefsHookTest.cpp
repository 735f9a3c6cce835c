// The end of the contest preferences sheet: the module hears of a changed
// exchange and call-history switch through its setters only, and the log
// keeps the locator and the exchange.
#include <gtest/gtest.h>

#include "contest/harness/RecordingContest.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestPrefsHook.h"
#include "contestwindow/NumberToSend.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::test::ContestCallLog;
using tvk::test::RecordingContest;
using tvk::test::RecordingContestSetup;

namespace {

// Runs the sheet's end against a real temporary log and a module that records its calls, so both
// the stored entries and the order of the setters can be checked.
class ContestPrefsSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        ctx.store = store;
    }
    // The defaults outlive the test, so the switch is removed or the next test would see it on.
    void TearDown() override { tvk::platform::UserDefaults::standard().removeObject(QStringLiteral("C_Cut_Zero")); }

    // Declared before the store and the context, which share the log model: members are destroyed
    // in reverse order, so the log is released before its file goes.
    tvk::test::TempContestLog file;
    std::shared_ptr<C_LogModel> store = std::make_shared<C_LogModel>(file.path);
    ModuleContext ctx;
    std::shared_ptr<ContestCallLog> calls = std::make_shared<ContestCallLog>();
    C_QsoClass active = tvk::test::contestQso(QStringLiteral("QX1ACT"));
    // Two leading zeros make the stored exchange (0042) differ from the shown one (42).
    const ContestPrefsSheetValues values{QStringLiteral("JO62QM"), QStringLiteral("0042"), true};
};

TEST_F(ContestPrefsSheet, AModuleWithAFixedExchangeHearsBothSettersAndNoReload)
{
    RecordingContestSetup setup;
    // Only setters listed here are called by the sheet; the next test lists none.
    setup.implemented = {Op::NumberToSend, Op::UseCheatDb};
    RecordingContest module(ctx, setup, calls);
    tvk::platform::UserDefaults::standard().setBool(QStringLiteral("C_Cut_Zero"), true);

    const ContestPrefsSheetOutcome outcome =
        applyContestPrefsSheet(module, *store, values, active, tvk::platform::UserDefaults::standard());

    EXPECT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.numberToSend, QStringLiteral("42"));
    // The cut applies to the number for display; the module keeps the zeros.
    EXPECT_EQ(module.numberToSend(), QStringLiteral("0042"));
    EXPECT_TRUE(module.useCheatDb());
    // The first entry is the construction. The exchange must be set before the next number is
    // asked for, or the number shown would come from the old one.
    EXPECT_EQ(calls->calls().mid(1), (QStringList{QStringLiteral("setNumberToSend:0042"),
                                                  QStringLiteral("nextNumberToSendFor:QX1ACT"),
                                                  QStringLiteral("setUseCheatDb:1")}));
    EXPECT_EQ(calls->count(QStringLiteral("loadPrefs")), 0);
    EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("MyLocator")), QStringLiteral("JO62QM"));
    EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("ExchangeToSend")), QStringLiteral("0042"));
}

TEST_F(ContestPrefsSheet, AModuleWithoutThemOnlyGetsTheLocatorStored)
{
    RecordingContest module(ctx, RecordingContestSetup(), calls);
    const ContestPrefsSheetOutcome outcome =
        applyContestPrefsSheet(module, *store, values, active, tvk::platform::UserDefaults::standard());
    EXPECT_TRUE(outcome.stored);
    EXPECT_FALSE(outcome.numberToSend);
    EXPECT_EQ(calls->calls().size(), 1);  // constructed, nothing asked
    EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("MyLocator")), QStringLiteral("JO62QM"));
    // Counting rows shows that no entry was written, which reading the value might not tell from
    // an empty one.
    EXPECT_EQ(store->countFromQuery(QStringLiteral("SELECT count(*) FROM prefs WHERE entry='ExchangeToSend'")), 0);
}

// Zeros go up to the first other character, letter or digit, so 0A1 gives A1 and 070 keeps its
// last zero. With the switch off, the text passes unchanged.
TEST(ContestNumberToSend, LeadingZeros)
{
    struct Case {
        const char *text;
        bool cut;
        const char *shown;
    };
    const Case cases[] = {
        {"007", true, "7"},  {"070", true, "70"}, {"0", true, "0"},   {"7", true, "7"},
        {"", true, ""},      {"0A1", true, "A1"}, {"007", false, "007"},
        {"00", true, "0"},   {"000", true, "0"},  // zeros only keep one: an exchange is never sent empty
    };
    for (const Case &c : cases)
        EXPECT_EQ(cutLeadingZero(QString::fromUtf8(c.text), c.cut), QString::fromUtf8(c.shown)) << c.text << " " << c.cut;
}

} // namespace
