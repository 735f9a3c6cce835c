// Venezuelan Independence: points by continent and entity on every band,
// entities per band with each Venezuelan call area apart, dupes per band and
// mode, the banners and the Cabrillo line that keeps the sent exchange
// whole. Every value is worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_YV_Independence.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks Contest_YV_Independence with logs whose points, multipliers and dupes were computed by
// hand. The case table drives the module through saving, typing, deleting and bulk import, and the
// direct tests ask a ModuleHarness for the call check, the answers on an empty log and the
// Cabrillo text. Extra country rows give Venezuela two call areas, which the multiplier cases
// depend on, and add a station that resolves to no entity. The settings decide which entity and
// continent count as the operator's own.
class YvIndependenceModule : public ::testing::Test {
protected:
    // Applied afresh for each test, because the setting belongs to the whole process and not to
    // the fixture.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Venezuela in two call areas.
    ExtraCountryRows yvCountries{{{.prefix = "YV5", .dxcc = "YV", .adif = 148, .cnt = "SA", .cq = 9, .itu = 12, .callArea = 5},
                                  {.prefix = "YV6", .dxcc = "YV", .adif = 148, .cnt = "SA", .cq = 9, .itu = 12, .callArea = 6},
                                  {.prefix = "ZZ", .dxcc = "", .adif = 0, .cnt = "SA"}}};
};

// The lambda keeps no state of its own, so modules made from it share nothing but the context each
// caller passes in.
ModuleFactory yvFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_YV_Independence>(ctx); };
}

using YvSettings = std::vector<std::pair<QString, QString>>;
// Holds the entity both as a number and as a prefix. The own-entity rule goes by the number, as
// the Sicily case shows.
const YvSettings kYvInGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                              {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                              {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
// Gives no prefix: number and continent are enough for the points checked with it.
const YvSettings kYvInBrazil{{QStringLiteral("MyDxccAdif"), QStringLiteral("108")},
                             {QStringLiteral("MyContinentX"), QStringLiteral("3")}};

// One row per rule of the contest, each with its own short log. A step without a road saves its
// QSO, so later steps see it; a typing step only asks for a banner.
std::vector<ModuleCase> yvCases()
{
    // Marks a multiplier field or a banner that must be empty, as opposed to one that a case
    // leaves unchecked.
    const QString none;
    // Points in the first case are 1 + 3 + 5 = 9. With 248 and IT9 as own entity, I2AB still
    // scores 1, since the numbers agree though the prefixes differ. Off the contest bands YV5AA
    // scores 5 without taking YV5, so YV5BB on 20 m gets it. Two areas on 20 m and one on 40 m
    // make 3 multipliers; the repeated YV5 keeps its candidate in pm1 and inherits the credit when
    // the holder is deleted. Bulk import gives 5 + 0 + 5 = 10, the CW QSO being no dupe of the SSB
    // ones.
    return {
        {.name = "points: own entity 1, own continent 3, another continent 5",
         .settings = kYvInGermany,
         .steps = {{.q = {.call = "DL1XY"}}, {.q = {.call = "I2AB", .time = "10:01"}},
                   {.q = {.call = "YV5AA", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 5}}, .qsoPoints = 9}},
        {.name = "own entity compares entity numbers",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                      {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")},
                      {QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "I2AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "own-entity-by-number"},
        {.name = "Brazil works Venezuela (same continent) for 3",
         .settings = kYvInBrazil,
         .steps = {{.q = {.call = "YV5AA", .band = "40m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}}}},
        {.name = "off-band QSOs score but carry no multiplier",
         .settings = kYvInGermany,
         .steps = {{.q = {.call = "YV5AA", .band = "6m"}}, {.q = {.call = "I2AB", .band = "30m", .time = "10:01"}},
                   {.q = {.call = "YV5BB", .band = "20m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 3, .m1 = none},
                             {.row = 2, .p1 = 5, .m1 = QStringLiteral("YV5")}},
                    .multipliers = 1}},
        {.name = "two Venezuelan call areas are two multipliers; the same area once per band",
         .settings = kYvInGermany,
         .steps = {{.q = {.call = "YV5AA"}}, {.q = {.call = "YV6BB", .time = "10:01"}},
                   {.q = {.call = "YV5CC", .time = "10:02"}}, {.q = {.call = "YV5CC", .band = "40m", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("YV5")},
                             {.row = 1, .m1 = QStringLiteral("YV6")},
                             {.row = 2, .m1 = none, .pm1 = QStringLiteral("YV5")},
                             {.row = 3, .m1 = QStringLiteral("YV5")}},
                    .multipliers = 3}},
        {.name = "deleting the credited QSO hands the area to the next one on the band",
         .settings = kYvInGermany,
         .steps = {{.q = {.call = "YV5AA"}}, {.q = {.call = "YV5CC", .time = "10:02"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("YV5")}}, .multipliers = 1}},
        {.name = "the same call in CW and SSB counts twice; twice in SSB is a dupe",
         .settings = kYvInGermany,
         .steps = {{.q = {.call = "I2AB", .mode = "CW"}}, {.q = {.call = "I2AB", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "I2AB", .time = "10:02", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false},
                             {.row = 1, .p1 = 3, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "an unresolved station has no multiplier and scores by its continent alone",
         .settings = kYvInBrazil,
         .steps = {{.q = {.call = "ZZ1AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none}}, .multipliers = 0}},
        {.name = "typing: a new area, then none for the same area on the band; an off band refusal",
         .settings = kYvInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "YV6BB"}}, {.q = {.call = "YV6BB"}},
                   {.road = Road::Type, .q = {.call = "YV6XX", .time = "10:05"}},
                   {.road = Road::Type, .q = {.call = "YV6XX", .band = "30m", .time = "10:05"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New Multi YV6 ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "bulk import rates like single saves",
         .settings = kYvInGermany,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "YV5AA", .mode = "SSB"}, {.call = "YV5AA", .time = "10:01", .mode = "SSB"},
                             {.call = "YV5AA", .time = "10:02", .mode = "CW"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("YV5")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 5, .dupe = false}},
                    .qsoPoints = 10,
                    .multipliers = 1}},
    };
}

} // namespace

// Only one case carries a decision label, own-entity-by-number, and the rules have to declare
// exactly what the table covers. A new divergence therefore needs a case here before the test
// passes again.
TEST_F(YvIndependenceModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(yvFactory(), yvCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_YV_Independence::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(yvCases()));
}

TEST_F(YvIndependenceModule, CallCheckRefusesDupesPerBandAndMode)
{
    ModuleHarness h(yvFactory(), kYvInGermany);
    // Logged in SSB on 20 m. The rows below vary band and mode around it, which turns the answer
    // from dupe to needed when only the mode changes.
    h.save(h.record({.call = "I2AB", .mode = "SSB"}));
    struct Row {
        HQ q;
        // Empty means that no banner at all is expected; the colour of such a row is then never
        // looked at.
        std::optional<QString> text;
        Colour colour;
    } rows[] = {
        {{.call = "", .time = "10:05"}, std::nullopt, Colour::Green},
        {{.call = "I2AB", .band = "6m", .time = "10:05", .mode = "SSB"}, QStringLiteral("*** Band is not allowed ***"), Colour::Red},
        {{.call = "I2AB", .time = "10:05", .mode = "SSB"}, QStringLiteral("*** DUPE station ***"), Colour::Red},
        {{.call = "I2AB", .time = "10:05", .mode = "CW"}, QStringLiteral("*** Needed station ***"), Colour::Green},
    };
    for (const Row &r : rows) {
        C_QsoClass q = h.record(r.q);
        const BannerReply got = h.module().checkForCallsign(q);
        // Compares presence first and stops on a mismatch. Past this line a banner in got
        // guarantees a text in the row, so both can be read inside the branch.
        ASSERT_EQ(got.has_value(), r.text.has_value()) << r.q.call << r.q.band;
        if (got) {
            EXPECT_EQ(got->text, *r.text) << r.q.call << r.q.band << r.q.mode;
            EXPECT_EQ(got->colour, r.colour);
        }
        // Once the exchange is in, the module has nothing to add, not even for the dupe or the
        // refused band.
        EXPECT_EQ(h.module().checkAfterNumRx(q), std::nullopt);
    }
}

TEST_F(YvIndependenceModule, EmptyLogAnswersAndNames)
{
    ModuleHarness h(yvFactory(), kYvInGermany);
    Contests &m = h.module();
    // A QSO with nothing but the harness defaults, enough for questions that look at the log and
    // not at a station.
    const C_QsoClass next = h.record({});
    // Serial numbers start at 1 and are padded to three digits.
    EXPECT_EQ(m.nextNumberToSendFor(next), QStringLiteral("001"));
    EXPECT_EQ(m.getSuggestedRxNumber(next), QString(QLatin1String("")));
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    EXPECT_EQ(m.contestName(), QStringLiteral("Venezuelan Independence Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_VenInde_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("VENEZ-IND-DAY"));
    // Index 1 is the second multiplier, counted from 0. This contest has only the first.
    EXPECT_FALSE(m.capabilities().supportsMulti[1]);
    // The score board name is reported as not implemented, so a caller can ask first instead of
    // getting an invented name.
    EXPECT_FALSE(m.implements(Op::SbName));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("Venezuelan-Independence")});
    // Compared as an ordered list, so moving an entry fails as well as dropping one.
    EXPECT_EQ(m.cab_Category_Mode(), QStringList({"MIXED", "CW", "PSK", "SSB"}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
}

TEST_F(YvIndependenceModule, CabrilloKeepsTheSentExchangeWholeWithOneBlankAfterIt)
{
    ModuleHarness h(yvFactory(), kYvInGermany);
    C_QsoClass a = h.record({.call = "YV5AA", .rx = "599 012", .tx = "001"});
    // The line prints whole kilohertz: 14025.4 becomes 14025, and 7100 below is set right-aligned
    // in five places.
    a.qrg = 14025.4;
    a.numAllTx = QStringLiteral("001");
    // The exchange without the report. The line shows 599 and 012 as separate columns, so the
    // number must not bring the report along a second time.
    a.numAllRx = QStringLiteral("012");
    C_QsoClass b = h.record({.call = "I2AB", .band = "40m", .time = "10:07", .mode = "SSB"});
    b.qrg = 7100;
    // Seven characters starting at column 48 end exactly at stop 55, where the call would begin.
    // One blank moves the call to 56, and its own padding shrinks by one so that the report still
    // starts at 69.
    b.numAllTx = QStringLiteral("1234567");
    b.numAllRx = QStringLiteral("7");
    // Stops 44/48/55/69/73/80; a seven-character sent exchange is kept whole
    // and the call follows one blank after it, the report still at its stop.
    const QString expected = QStringLiteral(
        "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001    YV5AA         599 012    0\r\n"
        "QSO:  7100 PH 2024-03-05 1007 DL1ABC        599 1234567 I2AB         599 7      0\r\n");
    // The list is passed with the later QSO first, while the text expects 10:00 before 10:07, so
    // the writer must order by time itself.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({b, a}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
}
