// Spots to a FlexRadio panadapter: the record made from a spot, colour texts,
// lifetimes, and the window's tabs, settings and radio order (offscreen).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimeZone>

#include "cluster/ui/WinSpot2Flex.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using tvk::cluster::WinSpot2Flex;
using tvk::common::OneDxSpotClass;
using tvk::cluster::SpotForScope;

namespace {

// A fixed clock for all ages in these tests. The 250 ms make sure that a time with a fraction is
// seen to be cut to whole seconds.
const QDateTime kFlexNow = QDateTime(QDate(2026, 12, 18), QTime(5, 0, 0, 250), Qt::UTC);

// xBand and xMode are the same for every spot, whatever its frequency or mode, so a test can tell
// that the record copies them and does not work them out. The age is turned into milliseconds,
// which lets 180.5 seconds lie just past the limit.
OneDxSpotClass flexSpot(const QString &call, double kHz, const QString &mode = "CW", double ageSeconds = 10.0)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = kHz;
    s.mode = mode;
    s.dxDe = "K1TTT";
    s.spotTimeStamp = kFlexNow.addMSecs(qint64(-ageSeconds * 1000.0));
    s.xBand = 5;
    s.xMode = 1;
    return s;
}

// Puts recording functions where the radios would be and clears the window's settings before and
// after each test. Every call is kept with its radio number, so tests can check both what was sent
// and in which order.
class WinSpot2FlexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearKeys();
        WinSpot2Flex::setRadios(
            {[this](int radio, const SpotForScope &s) { spots.push_back({radio, s}); },
             [this](int radio, const SpotForScope &s) { logged.push_back({radio, s}); },
             [this](int radio) { cleared << radio; }});
    }
    void TearDown() override
    {
        // The functions are held by the class, not by a window, and they capture this fixture, so
        // they have to be removed before it goes.
        WinSpot2Flex::setRadios({});
        clearKeys();
    }
    static void clearKeys()
    {
        auto &d = platform::UserDefaults::standard();
        for (const QString &k : d.storedKeys())
            if (k.startsWith("FlexSpot") || k == "FlexSelectedTabIdx")
                d.removeObject(k);
    }
    std::vector<std::pair<int, SpotForScope>> spots, logged;
    QList<int> cleared;
};

TEST(WinSpot2FlexRules, recordFromSpot)
{
    const WinSpot2Flex::StylePref style{600, 3, "#FFFF0000"};
    OneDxSpotClass decode = flexSpot("EA8AB", 14074.0, "FT8");
    // The audio offset is in Hz and is added to the dial frequency: 14074.0 kHz + 1.5 kHz =
    // 14.0755 MHz.
    decode.audioFrequency = 1500;
    OneDxSpotClass words = flexSpot("DL1ABC", 7025.0, "CW");
    // Each blank reaches the comment as the byte 7F. The expected literal is split after the first
    // one because "\x7F2" would be read as one longer escape.
    words.note = "up 2 now";
    const struct {
        const char *what;
        OneDxSpotClass spot;
        // When false, recordForSpot is expected to return nothing and the fields after it are not
        // looked at. An age of exactly 180 s is still sent, 180.5 s is not.
        bool sent;
        double qrg;
        QString call, mode, comment;
    } cases[] = {
        {"cluster spot in MHz", flexSpot("DL1ABC", 14025.0), true, 14.025, "DL1ABC", "CW", ""},
        {"decode with its audio offset", decode, true, 14.0755, "EA8AB", "FT8", ""},
        {"exactly 180 s old", flexSpot("K1A", 7000.0, "CW", 180.0), true, 7.0, "K1A", "CW", ""},
        {"180.5 s old", flexSpot("K1A", 7000.0, "CW", 180.5), false, 0, "", "", ""},
        {"empty mode", flexSpot("K1A", 7000.0, ""), true, 7.0, "K1A", "CW", ""},
        {"slash kept, dot comma semicolon dropped", flexSpot("PA/DL1ABC.,;", 7000.0), true, 7.0, "PA/DL1ABC", "CW",
         ""},
        {"blanks of the comment", words, true, 7.025, "DL1ABC", "CW", "up\x7F" "2\x7Fnow"},
    };
    for (const auto &c : cases) {
        const std::optional<SpotForScope> r = WinSpot2Flex::recordForSpot(c.spot, style, "DX-Spot", kFlexNow);
        ASSERT_EQ(r.has_value(), c.sent) << c.what;
        if (!r)
            continue;
        EXPECT_NEAR(r->qrg, c.qrg, 1e-9) << c.what;
        EXPECT_EQ(r->callsign, c.call) << c.what;
        EXPECT_EQ(r->mode, c.mode) << c.what;
        EXPECT_EQ(r->comment, c.comment) << c.what;
        EXPECT_EQ(r->index, -1) << c.what;
        EXPECT_EQ(r->spotter, "K1TTT") << c.what;
        EXPECT_EQ(r->colorHex, "#FFFF0000") << c.what;
        EXPECT_EQ(r->priority, 3) << c.what;
        EXPECT_EQ(r->lifeTime, 600) << c.what;
        EXPECT_EQ(r->source, "DX-Spot") << c.what;
        EXPECT_EQ(r->xBand, 5) << c.what;
        EXPECT_EQ(r->xMode, 1) << c.what;
        // The spot time ends in .250 and the record holds whole seconds, so the division drops the
        // fraction.
        EXPECT_EQ(r->timeStamp, c.spot.spotTimeStamp.toMSecsSinceEpoch() / 1000) << c.what;
    }
}

TEST(WinSpot2FlexRules, colourTextsAndLifetimes)
{
    EXPECT_EQ(WinSpot2Flex::hexFromColor(QColor(255, 0, 0)), "#FFFF0000");
    // Alpha comes first, then red, green and blue: 128, 0, 128, 255 gives 80 00 80 FF. An invalid
    // colour gives an empty text.
    EXPECT_EQ(WinSpot2Flex::hexFromColor(QColor(0, 128, 255, 128)), "#800080FF");
    EXPECT_EQ(WinSpot2Flex::hexFromColor(QColor::fromHsvF(0.5, 1.0, 1.0, 0.0)), "#0000FFFF");
    EXPECT_EQ(WinSpot2Flex::hexFromColor(QColor(10, 171, 205)), "#FF0AABCD");
    EXPECT_EQ(WinSpot2Flex::hexFromColor(QColor()), "");
    // Indexes outside the list are pulled to its ends: -3 acts like 0, and 9 or 1000 like 8, which
    // is 3600 seconds.
    const std::pair<qint64, qint64> lifetimes[] = {{-3, 0}, {0, 0}, {1, 60}, {4, 600}, {8, 3600}, {9, 3600}, {1000, 3600}};
    for (const auto &[index, seconds] : lifetimes)
        EXPECT_EQ(WinSpot2Flex::lifeTimeForIndex(index), seconds) << index;
}

TEST_F(WinSpot2FlexTest, settingsMakeTheStyles)
{
    {
        WinSpot2Flex window;
        for (int e = 0; e < 6; ++e) {
            EXPECT_EQ(window.logbookStyle(e).colorHex, "#FF007AFF") << "nothing stored: system blue";
            EXPECT_EQ(window.logbookStyle(e).priority, 1);
            EXPECT_EQ(window.logbookStyle(e).lifeTime, 0);
        }
        // The last digit of a tag is the class, counted from 1, so these calls all reach style 2.
        // On the logbook side 3 is the colour, 13 the priority and 23 the lifetime; on the contest
        // side 103 is the priority, 113 the colour and 123 the lifetime. The priority is the index
        // plus 1, so index 2 gives 3.
        window.setClassPriority(13, 2);
        window.setClassLifeTime(23, 4);
        window.setClassColor(3, QColor(255, 0, 0));
        window.setClassLifeTime(123, 7);
        window.setClassPriority(103, 40);  // not an item of the pop-up
        EXPECT_EQ(window.logbookStyle(2).priority, 3);
        EXPECT_EQ(window.logbookStyle(2).lifeTime, 600);
        EXPECT_EQ(window.logbookStyle(2).colorHex, "#FFFF0000");
        EXPECT_EQ(window.contestStyle(2).lifeTime, 2700);
        EXPECT_EQ(window.contestStyle(2).priority, 1);
        // The first window is closed and destroyed at the end of this block, so the second one
        // below can only know these choices from the settings.
        window.selectTab(1);
        window.close();
    }
    auto &d = platform::UserDefaults::standard();
    EXPECT_EQ(d.integerForKey("FlexSelectedTabIdx"), 1);
    // The index is limited when it is read: 99 becomes 8, which shows in both the lifetime and the
    // pop-up.
    d.setInteger("FlexSpotLifeTimeIdx_24", 99);  // damaged setting
    WinSpot2Flex again;
    EXPECT_EQ(again.selectedTab(), 1);
    EXPECT_EQ(again.logbookStyle(2).colorHex, "#FFFF0000");
    EXPECT_EQ(again.logbookStyle(3).lifeTime, 3600);
    EXPECT_EQ(again.findChild<QComboBox *>("popLifeTime_24")->currentIndex(), 8);
    EXPECT_EQ(again.findChild<QComboBox *>("popPriority_13")->currentIndex(), 2);
}

TEST_F(WinSpot2FlexTest, onlyTheShowingTabForwardsToRadioOneThenTwo)
{
    WinSpot2Flex window;
    // Spots older than 180 seconds are not sent, so the window has to measure age with the same
    // clock the spots were made with.
    window.setClock([] { return kFlexNow; });
    window.setClassPriority(15, 4);  // worked before
    window.setClassPriority(101, 1); // new multiplier
    window.setClassColor(5, QColor(0, 255, 0));
    window.setClassColor(113, QColor(255, 255, 0));
    auto &c = platform::NotificationCenter::defaultCenter();
    OneDxSpotClass both = flexSpot("3Y0J", 14023.0);
    both.stnWkdB4 = both.dxccNotCfd = true;
    OneDxSpotClass multi = flexSpot("OH0X", 7020.0);
    multi.newMulti = multi.stnWkdB4 = true;
    logbook::QsoClass qso;
    // The logged call carries a trailing mark that the spot did not have. It still has to match,
    // and the record goes out without the mark.
    qso.callsign = "3Y0J.";
    qso.qrg = 14023.0;
    qso.mode = "CW";
    contest::C_QsoClass cqso;
    cqso.callsign = "OH0X";
    cqso.qrg = 7020.0;
    cqso.mode = "CW";

    // All four notifications are posted while the logbook tab is showing. Only the logbook spot
    // and the logbook contact get through, once for each of the two radios, which makes two
    // entries in each list.
    c.post(notif::NewDxSpot, QVariant::fromValue(both));
    c.post(notif::C_NewDxSpot, QVariant::fromValue(multi));
    c.post(notif::C_NewQsoWasLogged, QVariant::fromValue(cqso));
    c.post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0].first, 1);
    EXPECT_EQ(spots[1].first, 2);
    EXPECT_EQ(spots[0].second.priority, 5) << "worked before wins over a new entity";
    EXPECT_EQ(spots[1].second.callsign, "3Y0J");
    EXPECT_EQ(spots[1].second.source, "DX-Spot");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].first, 1);
    EXPECT_EQ(logged[1].first, 2);
    EXPECT_EQ(logged[0].second.callsign, "3Y0J") << "matched by the call the spot went out with";
    EXPECT_EQ(logged[0].second.colorHex, "#FF00FF00");
    // The contact brings only a frequency and a mode, so here band and mode numbers are worked out
    // from them, unlike those of a spot.
    EXPECT_EQ(logged[0].second.xBand, common::MyFunctions().qrg2xBand(14023.0));
    EXPECT_EQ(logged[0].second.xMode, common::MyCommonFucs::mode2xMode("CW"));
    EXPECT_EQ(logged[0].second.index, -1);

    spots.clear();
    logged.clear();
    window.selectTab(1);
    c.post(notif::NewDxSpot, QVariant::fromValue(both));
    c.post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    c.post(notif::C_NewDxSpot, QVariant::fromValue(multi));
    // A contest spot that arrives as logged is sent like a new one: two notifications times two
    // radios make the four entries below.
    c.post(notif::C_NewDxSpot_Logged, QVariant::fromValue(multi));
    c.post(notif::C_NewQsoWasLogged, QVariant::fromValue(cqso));
    ASSERT_EQ(spots.size(), 4u);
    EXPECT_EQ(spots[0].second.priority, 2) << "a new multiplier wins over worked before";
    EXPECT_EQ(spots[0].second.source, "C_DX-Spot");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].second.colorHex, "#FFFFFF00");

    window.buttonClearSpotsPushed();
    // Clearing goes to both radios, in the same order as the spots.
    EXPECT_EQ(cleared, QList<int>({1, 2}));
}

} // namespace
