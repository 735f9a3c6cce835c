// SCC RTTY Championship: RTTY-only points by continent, country and call
// area, years of first licence once per band, the year check, the banners,
// the suggestion, the start alert and the QSO line. Values worked out by hand.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_SCC_RTTY.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Both tests with settings-dependent text and tests without it run under one time zone and a US
// English default locale. The default locale belongs to the whole process, so TearDown puts the
// system locale back; otherwise tests that run later in the same program would inherit the English
// one. The time zone is applied before each test and is not put back.
class SccRttyModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

ModuleFactory sccFactory() { return digitalFactory<Contest_SCC_RTTY>(false); }

// Adds the own call and the year 1985 as the sent exchange to the base settings for entity and
// continent. The call matters in countries scored by call area: K6AA with entity 291 makes area 6
// the own one. The year comes back unchanged from nextNumberToSendFor further down.
DigitalSettings sccOwn(const char *adif, const char *continent, const char *call)
{
    DigitalSettings s = digitalOwn(adif, continent);
    s.push_back({QStringLiteral("MyCallsign"), QString::fromLatin1(call)});
    s.push_back({QStringLiteral("ExchangeToSend"), QStringLiteral("1985")});
    return s;
}

const DigitalSettings kSccGermany = sccOwn("230", "1", "DL1ABC");
// An own station in call area 6 of the USA.
const DigitalSettings kSccCalifornia = sccOwn("291", "2", "K6AA");

// Steps run in order on one log. A row number is the place in the log after the last step, while a
// banner's step counts the steps themselves, typing included. A field left out of a row is not
// taken as zero: in the two-band case rows 0 and 1 name no points, yet the total of 9 needs 3 from
// each of them.
std::vector<ModuleCase> sccCases()
{
    // Stands for "nothing credited" in m1 and "no candidate" in pm1. The two differ: a QSO whose
    // year is already held on the band has an empty m1 but still shows the year in pm1.
    const QString none = QStringLiteral("");
    // Traced totals: K6AA gets 1 for K6XX, 2 for K4ZZ in area 4, 2 for VE3AA in another country of
    // the continent and 3 for DL1XY, so 8; the one year 1970 on one band makes 1 multiplier. In
    // the two-band case 1985 is credited on 40 m and on the default band, and K6XX finds it held
    // on 40 m. In the delete case K6XX moves up to row 0 and takes over the year.
    return {
        {.name = "3 for another continent, 2 for another country, 1 for the own one",
         .settings = kSccGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "G4ABC", .time = "10:01", .mode = "RTTY", .rx = "1971"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .mode = "RTTY", .rx = "1972"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 1}}, .qsoPoints = 6, .multipliers = 3}},
        {.name = "in a call-area country the own area scores 1, another area 2",
         .settings = kSccCalifornia,
         .steps = {{.q = {.call = "K6XX", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "K4ZZ", .time = "10:01", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "VE3AA", .time = "10:02", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "DL1XY", .time = "10:03", .mode = "RTTY", .rx = "1970"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 2}, {.row = 3, .p1 = 3}},
                    .qsoPoints = 8,
                    .multipliers = 1}},
        {.name = "a year counts once per band: two bands two multipliers, a third time none",
         .settings = kSccGermany,
         .steps = {{.q = {.call = "K1ABC", .band = "40m", .mode = "RTTY", .rx = "1985"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "1985"}},
                   {.q = {.call = "K6XX", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "1985"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("1985")}, {.row = 1, .m1 = QStringLiteral("1985")},
                             {.row = 2, .p1 = 3, .m1 = none, .pm1 = QStringLiteral("1985")}},
                    .qsoPoints = 9,
                    .multipliers = 2}},
        // The credit has no dupe test: the RTTY dupe is the first QSO with the year on the band.
        {.name = "another mode is logged and dupe-tested but scores nothing and holds no year; the RTTY dupe brings it",
         .settings = kSccGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "PSK", .rx = "1985"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "1985"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("1985")}},
                    .qsoPoints = 0,
                    .multipliers = 1}},
        {.name = "a received text that is no year is still the candidate",
         .settings = kSccGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "85"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("85")}}, .multipliers = 1}},
        {.name = "typing shows only the band refusal",
         .settings = kSccGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K1ABC", .band = "160m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K", .band = "160m", .mode = "RTTY"}}},
         .expect = {.banners = {{.step = 0, .text = none},
                                {.step = 1, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = none}}}},
        {.name = "deleting the holder hands the year on within the band",
         .settings = kSccGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "1985"}},
                   {.q = {.call = "K6XX", .time = "10:05", .mode = "RTTY", .rx = "1985"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("1985")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(SccRttyModule, CasesHoldOnEveryRoad) { runDigitalCases(sccFactory(), sccCases()); }

// The form of the year is a check of its own and does not decide the credit: "85" fails here, yet
// the case table above counts it as a multiplier.
TEST_F(SccRttyModule, LicenceYearsFrom1901To2039)
{
    // The rows fit a reading of the leading number: a blank in front is skipped and text after the
    // digits is ignored, so " 1985" and "1985x" pass. "19a5" stops at 19 and falls below 1901. The
    // row of twenty nines pins that a number too large for an integer is refused instead of
    // wrapping into the range.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {{"1901", true}, {"2039", true}, {"1985", true}, {" 1985", true}, {"1985x", true},
                 {"1900", false}, {"2040", false}, {"85", false}, {"", false}, {"abcd", false},
                 {"19a5", false}, {"-1985", false}, {"99999999999999999999", false}};
    for (const auto &c : cases)
        EXPECT_EQ(Contest_SCC_RTTY::isLicenceYear(QString::fromLatin1(c.text)), c.valid) << c.text;
    ModuleHarness h(sccFactory(), kSccGermany);
    C_QsoClass q = h.record({.call = "K1ABC", .mode = "RTTY", .rx = "1900"});
    EXPECT_FALSE(h.module().m1IsValidForQso(q));
    // Only the received text changes, so the flip from false to true shows that validity is worked
    // out from the QSO at each call and not stored when the record is made.
    q.numAllRx = QStringLiteral("1999");
    EXPECT_TRUE(h.module().m1IsValidForQso(q));
}

TEST_F(SccRttyModule, BannersSuggestionAlertAndScoreLines)
{
    ModuleHarness h(sccFactory(), kSccGermany);
    Contests &m = h.module();
    // This is the only QSO saved in the test: 1970 is held on the default band, 20 m. Later calls
    // to record only build a QSO to ask about, which is why the score below still shows one
    // contact.
    h.save(h.record({.call = "K1ABC", .mode = "RTTY", .rx = "1970"}));
    // The year banner looks at neither the mode nor the year's form.
    C_QsoClass q = h.record({.call = "K6XX", .time = "10:01", .mode = "CW", .rx = "1985"});
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green}));
    q.numAllRx = QStringLiteral("1970");
    // The reply is present but holds an empty banner. That is not the same as std::nullopt, so a
    // change to "no reply" would fail here.
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{}));
    // The band alone changes. 1970 is held on 20 m but free on 40 m, so the same text brings the
    // banner back.
    q.band = QStringLiteral("40m");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green}));
    // "7" is not held on 40 m either, yet it raises no banner, so a year just begun does not flash
    // as new.
    q.numAllRx = QStringLiteral("7");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{}));

    // The suggestion crosses bands: K1ABC was logged on 20 m and its 1970 is offered on 40 m. For
    // a call not in the log the answer is an empty text inside a set optional, not std::nullopt.
    C_QsoClass again = h.record({.call = "K1ABC", .band = "40m", .time = "10:02"});
    EXPECT_EQ(m.getSuggestedRxNumber(again), std::optional<QString>(QStringLiteral("1970")));
    C_QsoClass stranger = h.record({.call = "JA1AA", .time = "10:02"});
    EXPECT_EQ(m.getSuggestedRxNumber(stranger), std::optional<QString>(QString()));
    EXPECT_EQ(m.nextNumberToSendFor(stranger), QStringLiteral("1985"));
    // 3 points for K1ABC times the 1 year held gives 3. The unsaved QSOs above add nothing.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("3 QSO points x 1 multipliers"), QStringLiteral("= 3 total points")}));
    EXPECT_EQ(m.showAlertAfterStart(), std::nullopt);

    // The alert follows the own entity. All three rows use the same continent value, so that value
    // cannot be what separates them, and 291 stays silent although it is scored by call area too.
    const struct {
        const char *adif;
        std::optional<Alert> alert;
    } alerts[] = {
        {"15", Alert{"Points for QSOs to other Oblasts are not correct.", "The organizer will correct this"}},
        {"100", Alert{"Points for QSOs to other Provinces are not correct.", "The organizer will correct this"}},
        {"291", std::nullopt},
    };
    for (const auto &a : alerts) {
        // The settings go in when a harness is built, so each entity needs a harness of its own.
        ModuleHarness other(sccFactory(), digitalOwn(a.adif, "1"));
        EXPECT_EQ(other.module().showAlertAfterStart(), a.alert) << a.adif;
    }
}

TEST_F(SccRttyModule, NamesCabrilloAndTheProgramsRegistry)
{
    ModuleHarness h(sccFactory(), kSccGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("SCC RTTY Championship"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_OKDX_dx_Autosave"));
    // Asked with CW on purpose: the name stays the RTTY one, whatever mode is passed here.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("SCC-RTTY"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("RTTY")), QStringLiteral("SCC-RTTY"));
    // Kept: the years go to the score board under the prefix names.
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("wpxprefix"));
    EXPECT_EQ(m.sbMultiName_1_2(), QStringLiteral("prefix"));
    EXPECT_EQ(m.help_AllMultis_1(), std::optional<QString>(QString()));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("SCC RTTY")});
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"HIGH", "LOW"}));
    EXPECT_EQ(m.getTableColumnsForMulti1(600).at(0).title, QStringLiteral("Multi"));
    EXPECT_EQ(m.getTableColumnsForStats(0).at(1).title, QStringLiteral("Multipliers"));

    C_QsoClass a = h.record({.call = "K1ABC", .mode = "RTTY", .rx = "1970", .tx = "1985"});
    // The frequency column is taken from qrg, so it is set by hand before the line is written.
    // RTTY becomes RY, 10:00 becomes 1000, and the calls and exchanges are padded with blanks to
    // fixed columns. The line ends in CR LF.
    a.qrg = 14085;
    EXPECT_EQ(m.makeCabrilloFromQsos({a}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 1985   K1ABC         599 1970   0\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("SCC RTTY Championship"));
    // A null row must end the test here, because the next call dereferences it.
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // The cast proves that the registered name leads to this class and not merely to some module
    // that could be built.
    EXPECT_NE(dynamic_cast<Contest_SCC_RTTY *>(made.module.get()), nullptr);
}
