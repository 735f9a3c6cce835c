// South Dakota QSO Party: the Texas shape on CW and phone only — other
// modes refused with their own banner — counties of four characters or
// "DAY" in the banner, points 1 phone and 2 CW, and 100 for each bonus
// station entry worked with points. Values worked out by hand.
#include "contest/modules/qp30/Contest_SDQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class SouthDakotaQsoParty : public QsoPartyTest {};

// DAY is the one listed county with three characters, which the banner test needs. In
// "QC,PQ;Quebec" either code may be received, but the first one is credited.
ModuleFactory southDakotaFactory()
{
    return partyFactory<Contest_SDQP>({
        {QStringLiteral("SD_Counties.txt"), "South Dakota counties\nDAY;Day\nMINN;Minnehaha\nPENN;Pennington\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nSD;South Dakota\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

using SouthDakotaSettings = PartySettings;
// Without this setting the station is out of state, which is the side used by most of the cases
// below.
const SouthDakotaSettings kInSouthDakota{{QStringLiteral("SD-Station"), QStringLiteral("1")}};

// A step without a mode is a CW QSO and expects 2 points. Rows left out of an expectation are
// still covered where the case also gives a sum.
std::vector<ModuleCase> southDakotaCases()
{
    const QString none;
    // Out of state the length decides and not the list: ABC is in no list and yet scores and
    // counts, so the first case gives 2 + 1 + 2 = 5 points and three counties. In state, county,
    // state and DX entity go to three separate fields (m1, m2, m3), so PENN, QC and DL make three
    // multipliers with 2 + 2 + 1 = 5 points.
    return {
        {.name = "out-of-state: CW 2, SSB 1; three or four characters score, two or five nothing; DAY and ABC are counties",
         .steps = {{.q = {.call = "K0ABC", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0DEF", .time = "10:01", .mode = "SSB", .rx = "DAY", .tx = "TX"}},
                   {.q = {.call = "K0GHI", .time = "10:02", .rx = "ABC", .tx = "TX"}},
                   {.q = {.call = "K0JKL", .time = "10:03", .rx = "AB", .tx = "TX"}},
                   {.q = {.call = "K0MNO", .time = "10:04", .rx = "ABCDE", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("MINN")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DAY")},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("ABC")},
                             {.row = 3, .p1 = 0, .pm1 = none},
                             {.row = 4, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 5, .multipliers = 3}},
        {.name = "RTTY: no points, no candidate, never a dupe, and it takes no county from a later CW QSO",
         .steps = {{.q = {.call = "K0ABC", .mode = "RTTY", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .mode = "RTTY", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .rx = "MINN", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = QStringLiteral("MINN")}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "FM after SSB with the same exchanges is a dupe; CW after them is not",
         .steps = {{.q = {.call = "K0ABC", .mode = "SSB", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .mode = "FM", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .rx = "MINN", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false}}}},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K0ABC", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "MINN", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .mode = "SSB", .rx = "MINN", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "in-state: a state by its first code, a DX entity once, a county gives no state",
         .settings = kInSouthDakota,
         .steps = {{.q = {.call = "K0ABC", .rx = "PENN", .tx = "MINN"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "PQ", .tx = "MINN"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .mode = "SSB", .rx = "DL", .tx = "MINN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("PENN"), .m2 = none},
                             {.row = 1, .p1 = 2, .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 1, .m3 = QStringLiteral("DL")}},
                    .qsoPoints = 5, .multipliers = 3}},
    };
}

} // namespace

TEST_F(SouthDakotaQsoParty, CasesHoldOnEveryRoad) { runOnEveryRoad(southDakotaFactory(), southDakotaCases()); }

TEST_F(SouthDakotaQsoParty, BonusStations)
{
    // The field row is the text of the BonusStation setting; nullptr means that the setting is not
    // there at all. With secondScoresNothing the second station is logged but earns no points.
    struct Row {
        const char *name;
        const char *row;
        bool secondScoresNothing;
        qint64 bonus;
    };
    // In the first row both QSOs score, which gives 4 points x 2 counties + 200 = 208. In the
    // second, K0BBB sends "AB" and earns nothing, so the result is 2 x 1 + 100 = 102. In the
    // third, K0AAA is worked once but stands in the list twice, and each entry brings its 100.
    const Row rows[] = {
        {"lower case with a blank after the comma, both worked", "k0aaa, k0bbb", false, 200},
        {"one of them worked only without points", "K0AAA,K0BBB", true, 100},
        {"an entry listed twice counts twice", "K0AAA,K0AAA", false, 200},
        {"one character: none but XXX", "K", false, 0},
        {"no row", nullptr, false, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SouthDakotaSettings settings;
        if (r.row)
            settings.push_back({QStringLiteral("BonusStation"), QString::fromLatin1(r.row)});
        ModuleHarness h(southDakotaFactory(), settings);
        h.save(h.record({.call = "K0AAA", .rx = "MINN", .tx = "TX"}));
        // Two characters from out of state score nothing.
        h.save(h.record({.call = "K0BBB", .time = "10:01", .rx = r.secondScoresNothing ? "AB" : "PENN", .tx = "TX"}));
        // Points and multipliers are read back from the module, so this test pins the bonus alone;
        // their own values are pinned by the cases above.
        const qint64 points = h.module().getQsoPoints();
        const qint64 multipliers = h.module().getMultipliers();
        EXPECT_EQ(h.module().getClaimedScore(), points * multipliers + r.bonus);
        // value(1) gives an empty string if there is no second line, so a missing line fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(h.module().getScroreLines().value(1),
                  QStringLiteral("+ %1 Bonus points = %2 total points").arg(r.bonus).arg(points * multipliers + r.bonus));
    }
}

TEST_F(SouthDakotaQsoParty, Banners)
{
    const Banner refusedBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner refusedMode{QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    const Banner w0{QStringLiteral("*** QSOs to W0 only ***"), Colour::Red};
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    ModuleHarness out(southDakotaFactory());
    Contests &m = out.module();
    struct Row {
        const char *name;
        HQ q;
        BannerReply call;
    };
    // The rows fix the order of the checks: band, then mode, then side, and the station itself
    // last. A QSO that breaks two rules shows only the first refusal, so RTTY on 30 m reports the
    // band, and a Canadian on PSK reports the mode.
    const Row rows[] = {
        {"RTTY on a contest band", {.call = "K0ABC", .mode = "RTTY"}, refusedMode},
        {"the band comes before the mode", {.call = "K0ABC", .band = "30m", .mode = "RTTY"}, refusedBand},
        {"the mode comes before the side", {.call = "VE4AA", .mode = "PSK"}, refusedMode},
        {"a Canadian on CW", {.call = "VE4AA"}, w0},
        {"a US station on FM", {.call = "K0ABC", .mode = "FM", .tx = "TX"},
         Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = out.record(r.q);
        EXPECT_EQ(m.checkForCallsign(q), r.call);
    }
    C_QsoClass canada = out.record({.call = "VE4AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), w0);
    C_QsoClass day = out.record({.call = "K0ABC", .rx = "DAY"});
    EXPECT_EQ(m.checkAfterNumRx(day), BannerReply(newCounty));
    // Banner and scoring use different rules here. ABC gets no banner, as it is neither four
    // characters long nor DAY, but it is still taken as a multiplier candidate, as pm1 shows after
    // the next call.
    C_QsoClass abc = out.record({.call = "K0ABC", .rx = "ABC"});
    EXPECT_EQ(m.checkAfterNumRx(abc), BannerReply(Banner()));
    // makePossMultiInfos writes its result into the record it is given, so pm1 has to be read
    // after this call.
    m.makePossMultiInfos(abc);
    EXPECT_EQ(abc.pm1, QStringLiteral("ABC"));
    // Once DAY is in the log, the record built earlier no longer gets the banner: the check goes
    // by the log as it stands at the time of the call.
    out.save(out.record({.call = "K0DEF", .rx = "DAY", .tx = "TX"}));
    EXPECT_EQ(m.checkAfterNumRx(day), BannerReply(Banner()));
    // MINN has not been worked in this log, so the candidate stays empty because of the mode
    // alone.
    C_QsoClass rtty = out.record({.call = "K0XYZ", .mode = "RTTY", .rx = "MINN"});
    m.makePossMultiInfos(rtty);
    EXPECT_EQ(rtty.pm1, QString());

    ModuleHarness in(southDakotaFactory(), kInSouthDakota);
    // The log is empty and DL is still unworked, yet the exchange check shows no banner for it;
    // the state TX below does get one.
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DL"});
    EXPECT_EQ(in.module().checkAfterNumRx(dl), BannerReply(Banner()));
    C_QsoClass texas = in.record({.call = "K5ABC", .rx = "TX"});
    EXPECT_EQ(in.module().checkAfterNumRx(texas),
              BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
}

TEST_F(SouthDakotaQsoParty, StatisticsAndCabrilloHeader)
{
    ModuleHarness out(southDakotaFactory());
    auto &module = static_cast<RuleDrivenModule &>(out.module());
    const char *calls[] = {"K0AA", "K0AB", "K0AC"};
    const char *times[] = {"10:00", "10:01", "10:02"};
    // Different calls keep the three CW QSOs from being dupes. Below them, K0BB on SSB repeats its
    // FM QSO and is a dupe, since both modes count as phone.
    for (int i = 0; i < 3; ++i)
        out.save(out.record({.call = calls[i], .band = "40m", .time = times[i], .rx = "MINN", .tx = "TX"}));
    out.save(out.record({.call = "K0BA", .band = "40m", .time = "10:03", .mode = "SSB", .rx = "MINN", .tx = "TX"}));
    out.save(out.record({.call = "K0BB", .band = "40m", .time = "10:04", .mode = "FM", .rx = "MINN", .tx = "TX"}));
    out.save(out.record({.call = "K0BB", .band = "40m", .time = "10:05", .mode = "SSB", .rx = "MINN", .tx = "TX"}));
    out.save(out.record({.call = "K0CA", .band = "40m", .time = "10:06", .mode = "RTTY", .rx = "MINN", .tx = "TX"}));
    const StatTable t = partyStatistics(out);
    QStringList cells;
    for (const QVariant &v : t.at(2))
        cells << v.toString();
    // Seven QSOs are saved: 3 on CW and 2 on phone make the Sum of 5, and the one dupe brings the
    // last cell to 6. The RTTY QSO appears in none of the cells.
    EXPECT_EQ(cells, QStringList({"40m:", "3", "2", "5", "1", "6"}));
    ASSERT_EQ(t.size(), 11);
    const auto &columns = module.rules().statistics.layout.columns;
    ASSERT_EQ(columns.size(), 6u);
    // Index 0 is the band label, so column 3 is the one that holds the 5 in the row above, before
    // the dupe is added.
    EXPECT_EQ(columns.at(3).title, QStringLiteral("Sum"));
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"SD-QSO-Party"}));
    EXPECT_EQ(out.module().cab_Station(), QStringList({"FIXED", "MOBILE", "PORTABLE", "ROVER"}));
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("SD-QSO-PARTY"));
    EXPECT_EQ(out.module().contestName(), QStringLiteral("HIQPHI"));
}
