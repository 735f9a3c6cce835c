// Oklahoma QSO Party on both sides: counties, states and provinces in the
// first multiplier and DX entities in the second, each once per contest;
// SSB and CW alone and every other mode (FM too) one group; SSB 2, the rest
// 3; the 80/40 m county bonus (shown in state only, always claimed);
// banners, statistics and the Cabrillo line with the transmitter "0".
// Values worked out by hand, with small synthetic lists.
#include "contest/modules/qp30/Contest_OK_QP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// GoogleTest builds a new object of this fixture for each TEST_F, so nothing kept in it passes
// from one test to the next. The logs belong to the ModuleHarness objects that the tests create
// themselves.
class OklahomaQsoParty : public QsoPartyTest {};

// With these lists CIM, OKL and TUL are the only listed counties. In "QC,PQ;Quebec" the two codes
// before the semicolon name one province: the in-state case receives PQ and expects QC, the first
// code, as its multiplier, so the order of the codes matters.
ModuleFactory oklahomaFactory()
{
    return partyFactory<Contest_OK_QP>({
        {QStringLiteral("OK_Counties.txt"), "Oklahoma counties\nCIM;Cimarron\nOKL;Oklahoma\nTUL;Tulsa\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nOK;Oklahoma\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

using OklahomaSettings = PartySettings;
// This setting puts the station in state. A case or harness without settings is out of state, and
// the tests choose that side simply by leaving the argument out.
const OklahomaSettings kInOklahoma{{QStringLiteral("OK-Station"), QStringLiteral("1")}};

// An expected row is tied to its QSO by .row, not by its place in the list, so a case may skip
// rows. The RTTY/FT8 case starts at row 1 and still covers row 0 through the sum: 3 + 0 + 2 + 3 =
// 8. A step that names no mode is a CW QSO, which is why such rows expect 3 points.
std::vector<ModuleCase> oklahomaCases()
{
    // Qt compares a null QString as equal to an empty one, so this value matches a multiplier
    // field that is empty in either way.
    const QString none;
    const QString tul = QStringLiteral("TUL");
    // The in-state case adds up to 3 + 2 + 3 + 3 + 3 = 14 points. Its five multipliers are TUL,
    // TX, QC and CIM in the first field and DL in the second. DL2BB brings the county CIM but
    // nothing in the second field, where DL is already credited to DL1AA.
    return {
        // Out-of-state station.
        {.name = "out-of-state: three characters score, FM as 3; two characters or DX nothing",
         .steps = {{.q = {.call = "K5ABC", .mode = "SSB", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5DEF", .time = "10:01", .mode = "FM", .rx = "OKL", .tx = "TX"}},
                   {.q = {.call = "K5GHI", .time = "10:02", .rx = "OK", .tx = "TX"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DX", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = tul},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("OKL")},
                             {.row = 2, .p1 = 0, .pm1 = none},
                             {.row = 3, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 5, .multipliers = 2}},
        {.name = "RTTY then FT8 with the same exchanges: a dupe; SSB then FM: two QSOs",
         .steps = {{.q = {.call = "K5ABC", .mode = "RTTY", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .mode = "FT8", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5DEF", .time = "10:02", .mode = "SSB", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5DEF", .time = "10:03", .mode = "FM", .rx = "TUL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 3, .dupe = false}},
                    .qsoPoints = 8}},
        {.name = "an FT8 QSO before two RTTY QSOs: both RTTY QSOs are dupes, also after a recount",
         .steps = {{.q = {.call = "K5ABC", .mode = "FT8", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .mode = "RTTY", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "RTTY", .rx = "TUL", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K5ABC", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "SSB", .rx = "TUL", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "160 m: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K5ABC", .band = "160m", .rx = "TUL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .band = "160m", .time = "10:01", .rx = "TUL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0}},
        // In-state station.
        {.name = "in-state: counties and states share the first multiplier; DX entities the second; a DX station's three characters still give a county",
         .settings = kInOklahoma,
         .steps = {{.q = {.call = "K5ABC", .rx = "TUL", .tx = "OKL"}},
                   {.q = {.call = "K5DEF", .time = "10:01", .mode = "SSB", .rx = "TX", .tx = "OKL"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .rx = "PQ", .tx = "OKL"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DX", .tx = "OKL"}},
                   {.q = {.call = "DL2BB", .time = "10:04", .rx = "CIM", .tx = "OKL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = tul, .m2 = none},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("TX")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("QC")},
                             {.row = 3, .p1 = 3, .m1 = none, .m2 = QStringLiteral("DL")},
                             {.row = 4, .p1 = 3, .m1 = QStringLiteral("CIM"), .m2 = none}},
                    .qsoPoints = 14, .multipliers = 5}},
    };
}

// Five scoring QSOs on 80/40 m from each sent county given.
std::vector<HQ> mobileLog(const std::vector<const char *> &sent)
{
    // The arrays set the limits of this helper: five QSOs for each sent county and, with three
    // entries in hours, at most three counties in sent.
    static const char *calls[] = {"K5AA", "K5AB", "K5AC", "K5AD", "K5AE"};
    static const char *minutes[] = {"00", "01", "02", "03", "04"};
    static const char *hours[] = {"10", "11", "12"};
    // HQ takes the time as a plain character pointer, so the texts must outlive this function;
    // that is why the vector is static. The clear() of the next call ends them, so a returned log
    // has to be used up before mobileLog is called again.
    static std::vector<std::string> times;
    times.clear();
    // 15 is three hours times five QSOs. Without the reserve, a push_back could move the strings
    // to new storage, and the c_str() pointers already stored in the log would dangle.
    times.reserve(15);
    std::vector<HQ> log;
    for (size_t s = 0; s < sent.size(); ++s)
        for (int i = 0; i < 5; ++i) {
            // Each sent county gets its own hour and each QSO its own minute, so the log runs in
            // time order: s = 1 and i = 3 give "11:03".
            times.push_back(std::string(hours[s]) + ":" + minutes[i]);
            // Even i is 40 m and odd i is 80 m, so a county has three QSOs on 40 m and two on 80 m
            // and reaches five only if both bands count together. The same calls come back on the
            // same bands from the next county and score again, because the sent county is
            // different.
            log.push_back({.call = calls[i], .band = i % 2 ? "80m" : "40m", .time = times.back().c_str(),
                           .rx = "TX", .tx = sent[s]});
        }
    return log;
}

} // namespace

TEST_F(OklahomaQsoParty, CasesHoldOnEveryRoad) { runOnEveryRoad(oklahomaFactory(), oklahomaCases()); }

// The expected bonuses follow one pattern: nothing for one sent county with five scoring QSOs, 500
// for two and 1000 for three, that is 500 for each such county after the first.
TEST_F(OklahomaQsoParty, CountyBonusShownInStateAndAlwaysClaimed)
{
    struct Row {
        const char *name;
        OklahomaSettings settings;
        std::vector<const char *> sent;
        // The lines hold the displayed text, with a thousands separator as in "1,045", and the
        // claim is the bare number. They are compared separately because the two can differ, as
        // the out-of-state log further down shows.
        QStringList lines;
        qint64 claimed;
    };
    const Row rows[] = {
        // 15 QSOs x 3, the state TX once.
        {"in-state: three counties", kInOklahoma, {"OKL", "TUL", "CIM"},
         {"(45 points x 1 multi) + 1000 bonus", "= 1,045 total points"}, 1045},
        {"in-state: one county", kInOklahoma, {"OKL"}, {"(15 points x 1 multi) + 0 bonus", "= 15 total points"}, 15},
        // Out of state "TX" scores nothing, so no bonus either: the claim equals the lines.
        {"out-of-state: no scoring QSO", {}, {"OKL", "TUL"}, {"0 QSO points x 0 multipliers", "= 0 total points"}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A new harness for each row starts with an empty log. The rows repeat calls, bands and
        // sent counties, so in a shared log the later ones would be dupes.
        ModuleHarness h(oklahomaFactory(), r.settings);
        for (const HQ &q : mobileLog(r.sent))
            h.save(h.record(q));
        EXPECT_EQ(h.module().getScroreLines(), r.lines);
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
    }
    // Out of state the claim adds a bonus its lines do not show.
    ModuleHarness out(oklahomaFactory());
    for (const char *sent : {"TX", "KS"})
        for (int i = 0; i < 5; ++i) {
            static const char *calls[] = {"K5AA", "K5AB", "K5AC", "K5AD", "K5AE"};
            C_QsoClass q = out.record({.call = calls[i], .band = "40m", .rx = "TUL", .tx = sent});
            // The QSOs sent from TX lie 0 to 4 minutes after the default time and those from KS 10
            // to 14 minutes after it. Shifting the finished record needs no time text that would
            // have to be kept alive.
            q.dateTime = q.dateTime.addSecs(60 * (i + (sent[0] == 'K' ? 10 : 0)));
            out.save(q);
        }
    EXPECT_EQ(out.module().getScroreLines(), QStringList({"30 QSO points x 1 multipliers", "= 30 total points"}));
    // Ten QSOs of 3 points times the one county TUL make 30, and two sent locations with five QSOs
    // each add 500. The calls that return from KS are no dupes, or the 30 points would not be
    // reached.
    EXPECT_EQ(out.module().getClaimedScore(), 530);
    // A dupe does not count towards the five.
    ModuleHarness dupes(oklahomaFactory(), kInOklahoma);
    std::vector<HQ> log = mobileLog({"OKL", "TUL"});
    // Index 9 is the last QSO from TUL (s = 1, i = 4). It now repeats log[5], K5AA on 40 m from
    // TUL, and so becomes a dupe that leaves TUL with four scoring QSOs.
    log[9] = {.call = "K5AA", .band = "40m", .time = "11:04", .rx = "TX", .tx = "TUL"};
    for (const HQ &q : log)
        dupes.save(dupes.record(q));
    // Nine scoring QSOs of 3 points make 27. Only OKL still reaches five, and a single county
    // brings no bonus.
    EXPECT_EQ(dupes.module().getScroreLines().value(0), QStringLiteral("(27 points x 1 multi) + 0 bonus"));
}

TEST_F(OklahomaQsoParty, BannersSuggestionsAndExchangeCheck)
{
    ModuleHarness in(oklahomaFactory(), kInOklahoma);
    Contests &m = in.module();
    // record() only builds a QSO. The log stays empty until the save() further down, so the
    // county, the state and the DX entity are all still new here.
    C_QsoClass county = in.record({.call = "K5ABC", .rx = "TUL"});
    EXPECT_EQ(m.checkAfterNumRx(county), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));
    C_QsoClass texas = in.record({.call = "K5DEF", .mode = "SSB", .rx = "TX"});
    EXPECT_EQ(m.checkAfterNumRx(texas), BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DX"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New DXCC ***"), Colour::Green}));
    // For a DX station the news comes from the call and not from the exchange: "DX" fills no first
    // multiplier, so this banner is empty although the entity is not in the log yet.
    EXPECT_EQ(m.checkAfterNumRx(dl), BannerReply(Banner()));
    EXPECT_EQ(m.getSuggestedRxNumber(dl), QStringLiteral("DX"));
    // This one saved QSO changes two answers. TX is no longer new, even for the SSB record built
    // before the save, since a state counts once whatever the mode; and the exchange logged for
    // K5XYZ is now suggested for its next QSO.
    in.save(in.record({.call = "K5XYZ", .rx = "TX", .tx = "OKL"}));
    EXPECT_EQ(m.checkAfterNumRx(texas), BannerReply(Banner()));
    EXPECT_EQ(m.getSuggestedRxNumber(in.record({.call = "K5XYZ"})), QStringLiteral("TX"));

    ModuleHarness out(oklahomaFactory());
    C_QsoClass canada = out.record({.call = "VE5AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(canada),
              Banner({QStringLiteral("*** QSOs to W5 only ***"), Colour::Red}));
    C_QsoClass offBand = out.record({.call = "K5ABC", .band = "160m"});
    EXPECT_EQ(out.module().checkForCallsign(offBand),
              BannerReply(Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red})));
    EXPECT_FALSE(out.module().showAlertAfterStart().has_value());

    // The first flag chooses the side and the last one is the expected verdict. This check is
    // separate from the scoring: out of state "DX" passes although such a QSO gets no points, and
    // in state a county from a DX station fails although DL2BB in the cases above is credited with
    // CIM.
    expectExchangeChecks(oklahomaFactory(), kInOklahoma, {
        {"one character", false, {.call = "K5ABC", .rx = "T"}, false},
        {"DX from out of state", false, {.call = "DL1AA", .rx = "DX"}, true},
        {"a listed county", false, {.call = "K5ABC", .rx = "TUL"}, true},
        {"out-of-state: a state", false, {.call = "K5ABC", .rx = "TX"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
        {"in-state: a DX station sending a county", true, {.call = "DL1AA", .rx = "TUL"}, false},
    });
}

TEST_F(OklahomaQsoParty, StatisticsTablesAndCabrillo)
{
    ModuleHarness in(oklahomaFactory(), kInOklahoma);
    // The column and capability calls below go through RuleDrivenModule. The static_cast is not
    // checked at run time, so it holds only while the Oklahoma module derives from that class.
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    in.save(in.record({.call = "K5ABC", .mode = "FM", .rx = "TUL", .tx = "OKL"}));
    in.save(in.record({.call = "K5DEF", .time = "10:01", .mode = "SSB", .rx = "TX", .tx = "OKL"}));
    in.save(in.record({.call = "DL1AA", .time = "10:02", .rx = "DX", .tx = "OKL"}));
    const StatTable t = partyStatistics(in);
    auto row = [&](int i) { return statRowTexts(t, i); };
    // ASSERT ends the test here if the table has another size, before rows 8 and 9 are read. In
    // state there is one row more than out of state, the one for DXCC.
    ASSERT_EQ(t.size(), 10);
    // The FM, the SSB and the CW QSO each fill a cell of their own, and the last cell is their
    // sum.
    EXPECT_EQ(row(2), QStringList({"20m:", "1", "1", "1", "0", "3"}));
    EXPECT_EQ(row(8), QStringList({"Cnty/Sts:", "2", "", "", "", ""}));
    EXPECT_EQ(row(9), QStringList({"DXCC:", "1", "", "", "", ""}));
    EXPECT_EQ(module.getTableColumnsForMulti1(200).value(0).title, QStringLiteral("Multi"));
    EXPECT_EQ(module.getTableColumnsForMulti2(200).value(0).title, QStringLiteral("DXCC"));
    // The index starts at 0, so this is the third multiplier, which the contest does not use.
    EXPECT_FALSE(module.capabilities().supportsMulti[2]);

    ModuleHarness out(oklahomaFactory());
    const StatTable empty = partyStatistics(out);
    ASSERT_EQ(empty.size(), 9);
    EXPECT_EQ(empty.at(8).value(0).toString(), QStringLiteral("Counties:"));
    struct Row {
        const char *mode;
        const char *rx;
        const char *line;
    };
    // The sent exchange is padded to a column but the received one is not: the transmitter "0"
    // follows one blank after "TUL" and likewise after "TULSA", which is written in full. PSK goes
    // out as RY and FM as PH.
    const Row rows[] = {
        {"CW", "TUL", "QSO:  7025 CW 2026-08-22 1405 W5ABC         599 TX     K5XYZ         599 TUL 0\r\n"},
        {"PSK", "TUL", "QSO:  7025 RY 2026-08-22 1405 W5ABC         599 TX     K5XYZ         599 TUL 0\r\n"},
        {"FM", "TUL", "QSO:  7025 PH 2026-08-22 1405 W5ABC         599 TX     K5XYZ         599 TUL 0\r\n"},
        {"FT8", "TUL", "QSO:  7025 PH 2026-08-22 1405 W5ABC         599 TX     K5XYZ         599 TUL 0\r\n"},
        {"CW", "TULSA", "QSO:  7025 CW 2026-08-22 1405 W5ABC         599 TX     K5XYZ         599 TULSA 0\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        // The time text carries its own date here, because the Cabrillo line prints date and time;
        // the other tests give only the clock time.
        const QString line = partyCabrilloLine(out, {.call = "K5XYZ", .band = "40m", .time = "2026-08-22 14:05", .mode = r.mode,
                                   .rx = r.rx, .tx = "TX"}, 7025, QStringLiteral("W5ABC"));
        EXPECT_EQ(line, QString::fromLatin1(r.line));
    }
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"OK-QSO-Party"}));
    EXPECT_EQ(out.module().cab_Category_Assisted(), QStringList({"ASSISTED", "NON-ASSISTED"}));
    EXPECT_EQ(out.module().cab_Category_Overlay(), QStringList({"FIXED", "MOBILE"}));
    // The ADIF name is in capitals throughout while the Cabrillo name above is in mixed case, so
    // the two cannot share one string.
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("OK-QSO-PARTY"));
    EXPECT_EQ(out.module().contestName(), QStringLiteral("7QP"));
}
