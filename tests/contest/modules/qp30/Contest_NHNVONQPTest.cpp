// New Hampshire, Nevada and Ontario QSO Parties: the New Hampshire cap of
// ten entities counted from the log (whatever the statistics window shows),
// Nevada's per-band credits with all entities credited but twenty counted
// and its whole-log banners, and Ontario's dupe test (any QSO but phone
// repeats a CW QSO only), bonus calls and sent-county bonus inside the
// product. Values worked out by hand from the rules, with small synthetic
// lists and countries.
#include "contest/modules/qp30/Contest_NHQP.h"
#include "contest/modules/qp30/Contest_NVQP.h"
#include "contest/modules/qp30/Contest_Ontario_QP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Twenty-five entities of their own: "ZZA1X" is in "ZZA", and so on.
std::vector<FakeCountryRow> syntheticEntities()
{
    // Each prefix is its own entity, with numbers from 900 up: i = 0 gives ZZA and 900, i = 24
    // gives ZZY and 924. Twenty-five is enough to pass both caps, ten in New Hampshire and twenty
    // in Nevada. The single letter leaves room for 26 at most.
    std::vector<FakeCountryRow> rows;
    for (int i = 0; i < 25; ++i) {
        const QString prefix = QStringLiteral("ZZ") + QChar(u'A' + i);
        rows.push_back({.prefix = prefix, .dxcc = prefix, .adif = 900 + i, .cnt = "Eu", .cq = 14, .itu = 27});
    }
    return rows;
}

// A call inside entity i, such as ZZK1X for 10; i has to stay below the number of rows in
// syntheticEntities. The result is a temporary, so a pointer from constData is good for the rest
// of that full expression and must not be kept.
QByteArray entityCall(int i) { return QByteArray("ZZ") + char('A' + i) + "1X"; }

// Holds the synthetic countries for the length of a test. GoogleTest makes a new fixture for each
// test, so the rows are set up before the body runs and released after it.
class NhNvOntarioQsoParty : public QsoPartyTest {
protected:
    ExtraCountryRows m_countries{syntheticEntities()};
};

// Builds the module on small list files given as text. The first line is a heading, then come
// lines of codes, a semicolon and a name. Where a line has several codes the first is the one
// credited: QC,PQ lets a received PQ count as QC.
ModuleFactory newHampshireFactory()
{
    return partyFactory<Contest_NHQP>({
        {QStringLiteral("NH_Counties.txt"), "New Hampshire counties\nBEL;Belknap\nCAR;Carroll\nGRA;Grafton\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nNH;New Hampshire\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

ModuleFactory nevadaFactory()
{
    return partyFactory<Contest_NVQP>({
        {QStringLiteral("NV_Counties.txt"), "Nevada counties\nCLARK;Clark\nWASHO;Washoe\n"},
        {QStringLiteral("ARRL_RAC-Sections.txt"), "Sections\nEMA;Eastern Massachusetts\nSTX;South Texas\nQC,PQ;Quebec\n"}});
}

// The bonus list is a parameter. By default it has its heading and no call, so no station earns
// the bonus. OntarioCasesHoldOnEveryRoad passes a list with ve3bon, whose lower case also shows
// that the match with VE3BON ignores case.
ModuleFactory ontarioFactory(QByteArray bonusCalls = "Ontario QSO Party bonus stations\n")
{
    return partyFactory<Contest_Ontario_QP>({
        {QStringLiteral("Ontario_Provinces.txt"), "Ontario counties\nOTT;Ottawa\nTOR;Toronto\nYRK;York\n"},
        {QStringLiteral("W48_VE14.txt"), "United States\nNY;New York\nCanada\nPE,PEI;Prince Edward Island\n"},
        {QStringLiteral("Ontario_Bonus_Calls.txt"), bonusCalls}});
}

// The value 1 puts the operator inside the state or province, here and in the two settings below.
// A case without settings is played from outside, which changes both who scores and what gives a
// multiplier: in New Hampshire's party QC is worth no points to an outsider but is a multiplier
// inside.
const PartySettings kInNewHampshire{{QStringLiteral("NH-Station"), QStringLiteral("1")}};
const PartySettings kInNevada{{QStringLiteral("NV-Station"), QStringLiteral("1")}};
const PartySettings kInOntario{{QStringLiteral("Ontario-Station"), QStringLiteral("1")}};

// Steps saving one QSO with each of the first `n` synthetic entities, a minute apart.
std::vector<Step> entitySteps(int n, const char *band = "20m")
{
    // A step is given plain char pointers, so the texts must outlive this function; static storage
    // does that. The next call clears them, so the steps of one call, and copies made of them,
    // have to be used up before this function is called again.
    static std::vector<QByteArray> calls, times;
    calls.clear();
    times.clear();
    // Both vectors are filled to the end before a pointer into them is taken. Minutes start at 10
    // and so have two digits: i = 0 is 11:10 and i = 24 is 11:34, and n may not go past 50.
    for (int i = 0; i < n; ++i) {
        calls.push_back(entityCall(i));
        times.push_back("11:" + QByteArray::number(10 + i));
    }
    std::vector<Step> steps;
    for (int i = 0; i < n; ++i)
        steps.push_back({.q = {.call = calls[size_t(i)].constData(), .band = band, .time = times[size_t(i)].constData(),
                               .rx = "DX", .tx = "BEL"}});
    return steps;
}

// Cases for an operator outside the state come first, then those inside. The entity cases share
// one list of eleven steps, one more than the cap, and differ in what happens afterwards.
std::vector<ModuleCase> newHampshireCases()
{
    const QString none;
    const QString bel = QStringLiteral("BEL");
    std::vector<Step> eleven = entitySteps(11);
    std::vector<Step> elevenThenDelete = eleven;
    // Row 3 is ZZD. Without it ten entities are left, and ZZK moves up from row 10 to row 9 and
    // takes the free credit.
    elevenThenDelete.push_back({.road = Road::Delete, .row = 3});
    std::vector<Step> elevenThenEdit = eleven;
    // ZZK moves from 11:20 back two hours to 09:20, ahead of ZZA at 11:10. It is now first by time
    // and credited, while ZZJ in row 9 has become the eleventh and loses its credit. The row
    // numbers stay, since an edit doesn't reorder the log.
    elevenThenEdit.push_back({.road = Road::Edit, .row = 10,
                              .change = [](C_QsoClass &q) { q.dateTime = q.dateTime.addSecs(-7200); }});
    // The out-of-state case adds up to 2 + 1 + 2 + 0 = 5 points: CW is worth 2 and SSB 1, BELK
    // scores though it is in no list, and QC scores nothing from outside. BEL counts once although
    // it comes on two bands and in two modes. In the last case the deletion shifts K1DEF to row 1,
    // where it inherits CAR; with QC that leaves two multipliers.
    return {
        {.name = "160 m: no candidate, no points, never a dupe",
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "BEL", .tx = "TX"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .rx = "BEL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}}}},
        {.name = "out of state: a county on CW and SSB once for the log; four characters score without a county",
         .steps = {{.q = {.call = "K1ABC", .rx = "BEL", .tx = "TX"}},
                   {.q = {.call = "K1DEF", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "BEL", .tx = "TX"}},
                   {.q = {.call = "K1GHI", .time = "10:02", .rx = "BELK", .tx = "TX"}},
                   {.q = {.call = "VE2AA", .time = "10:03", .rx = "QC", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = bel}, {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 2, .pm1 = none}, {.row = 3, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 5, .multipliers = 1}},
        {.name = "one station from two counties on 40 m CW: both score, the second county is new",
         .steps = {{.q = {.call = "K1ABC", .band = "40m", .rx = "BEL", .tx = "TX"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "CAR", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false, .m1 = QStringLiteral("CAR")}}, .multipliers = 2}},
        // The recount replays the mode class.
        {.name = "SSB then FM with the same exchanges: a dupe, also after an import",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .band = "40m", .mode = "SSB", .rx = "BEL", .tx = "TX"},
                             {.call = "K1ABC", .band = "40m", .time = "10:01", .mode = "FM", .rx = "BEL", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "in state: the eleventh entity gets no credit; ten count",
         .settings = kInNewHampshire,
         .steps = eleven,
         .expect = {.rows = {{.row = 9, .m3 = QStringLiteral("ZZJ")}, {.row = 10, .p1 = 2, .m3 = none}},
                    .multipliers = 10},
         .decision = "QP-ENTITY-CAP-FROM-LOG"},
        {.name = "in state: deleting one of the ten credits the eleventh",
         .settings = kInNewHampshire,
         .steps = elevenThenDelete,
         .expect = {.rows = {{.row = 9, .m3 = QStringLiteral("ZZK")}}, .multipliers = 10},
         .decision = "QP-ENTITY-CAP-FROM-LOG"},
        {.name = "in state: the eleventh edited to an earlier time takes the place of the tenth",
         .settings = kInNewHampshire,
         .steps = elevenThenEdit,
         .expect = {.rows = {{.row = 9, .m3 = none}, {.row = 10, .m3 = QStringLiteral("ZZK")}}, .multipliers = 10},
         .decision = "QP-ENTITY-CAP-FROM-LOG"},
        {.name = "in state: an alias is credited by its first code; deleting a county holder passes it on",
         .settings = kInNewHampshire,
         .steps = {{.q = {.call = "VE2AA", .rx = "PQ", .tx = "BEL"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .rx = "CAR", .tx = "BEL"}},
                   {.q = {.call = "K1DEF", .band = "40m", .time = "10:02", .rx = "CAR", .tx = "BEL"}},
                   {.road = Road::Delete, .row = 1}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("QC")}, {.row = 1, .m1 = QStringLiteral("CAR")}},
                    .multipliers = 2}},
    };
}

// Counties and sections are credited by band here, where New Hampshire gives a county once for the
// log, and CW is worth 3 instead of 2.
std::vector<ModuleCase> nevadaCases()
{
    const QString none;
    const QString clark = QStringLiteral("CLARK");
    // Out of state the points are 3 + 2 + 3 + 0 + 0 = 8. CLARK is credited on 40 m to K7ABC and on
    // 20 m to K7GHI; K7DEF on 40 m comes too late for it. In the entity case credit and count
    // part: row 24 still carries ZZY while the multiplier total stops at 20. After the deletion
    // K7DEF keeps its own 40 m credit and K7GHI, now row 1, takes over the one for 20 m.
    return {
        {.name = "30 m and 6 m: no candidate, no points, never a dupe",
         .steps = {{.q = {.call = "K7ABC", .band = "30m", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "K7ABC", .band = "6m", .time = "10:01", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "K7ABC", .band = "6m", .time = "10:02", .rx = "CLARK", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 2, .p1 = 0, .dupe = false}}}},
        {.name = "out of state: a county per band, CW 3 and SSB 2; a Canadian and three characters score nothing",
         .steps = {{.q = {.call = "K7ABC", .band = "40m", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "K7DEF", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "K7GHI", .time = "10:02", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "VE7AA", .time = "10:03", .rx = "BC", .tx = "TX"}},
                   {.q = {.call = "K7JKL", .time = "10:04", .rx = "CLA", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = clark}, {.row = 1, .p1 = 2, .m1 = none},
                             {.row = 2, .p1 = 3, .m1 = clark}, {.row = 3, .p1 = 0, .pm1 = none},
                             {.row = 4, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 8, .multipliers = 2}},
        // 25 entities on one band, all credited, 20 counted.
        {.name = "in state: twenty-five entities on one band are all credited; twenty count",
         .settings = kInNevada,
         .steps = entitySteps(25),
         .expect = {.rows = {{.row = 24, .p1 = 3, .m3 = QStringLiteral("ZZY")}}, .multipliers = 20}},
        {.name = "in state: a section once per band, by its first code",
         .settings = kInNevada,
         .steps = {{.q = {.call = "VE2AA", .rx = "PQ", .tx = "WASHO"}},
                   {.q = {.call = "VE2BB", .time = "10:01", .mode = "SSB", .rx = "QC", .tx = "WASHO"}},
                   {.q = {.call = "K5ABC", .band = "40m", .time = "10:02", .rx = "STX", .tx = "WASHO"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("QC")}, {.row = 1, .p1 = 2, .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("STX")}},
                    .multipliers = 2}},
        {.name = "deleting the 20 m holder passes the county to the next 20 m QSO only",
         .steps = {{.q = {.call = "K7ABC", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "K7DEF", .band = "40m", .time = "10:01", .rx = "CLARK", .tx = "TX"}},
                   {.q = {.call = "K7GHI", .time = "10:02", .rx = "CLARK", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = clark}, {.row = 1, .m1 = clark}}, .multipliers = 2}},
        {.name = "SSB then FM with the same exchanges: a dupe, also after an import",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K7ABC", .mode = "SSB", .rx = "CLARK", .tx = "TX"},
                             {.call = "K7ABC", .time = "10:01", .mode = "FM", .rx = "CLARK", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
    };
}

// The dupe test depends on the modes of both QSOs. Phone repeats phone, so FM after SSB is a dupe,
// while RTTY repeats a CW QSO but not an RTTY one. The order therefore matters: RTTY, RTTY, CW,
// RTTY on one band gives a dupe for the fourth alone, caused by the CW QSO before it.
std::vector<ModuleCase> ontarioCases()
{
    const QString none;
    const QString ott = QStringLiteral("OTT");
    // The first case gives 0 + 1 + 2 = 3 points; the US contact scores in SSB but brings an
    // outsider no multiplier. Inside the province a county goes to m1, a state or province to m2
    // and an entity to m3, and DL on 20 m and 40 m gives two multipliers. XX9ZZ resolves to no
    // entity and still scores its 2 points.
    return {
        {.name = "30 m: nothing; an outside station's US contact scores without a multiplier",
         .steps = {{.q = {.call = "VE3ABC", .band = "30m", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .mode = "SSB", .rx = "NYC", .tx = "NY"}},
                   {.q = {.call = "VE3ABC", .time = "10:02", .rx = "OTT", .tx = "NY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 1, .pm1 = none},
                             {.row = 2, .p1 = 2, .m1 = ott}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "in state: a county on two bands counts twice",
         .settings = kInOntario,
         .steps = {{.q = {.call = "VE3ABC", .rx = "OTT", .tx = "TOR"}},
                   {.q = {.call = "VE3DEF", .band = "40m", .time = "10:01", .rx = "OTT", .tx = "TOR"}}},
         .expect = {.rows = {{.row = 0, .m1 = ott}, {.row = 1, .m1 = ott}}, .multipliers = 2}},
        {.name = "SSB then FM: a dupe; CW then SSB: both; RTTY after CW: a dupe",
         .steps = {{.q = {.call = "VE3ABC", .mode = "SSB", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "VE3ABC", .time = "10:01", .mode = "FM", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "VE3ABC", .time = "10:02", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "VE3ABC", .time = "10:03", .mode = "RTTY", .rx = "OTT", .tx = "NY"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}}}},
        // The recount follows the live test.
        {.name = "RTTY after RTTY is no dupe, also after an import; CW after RTTY neither",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "VE3ABC", .mode = "RTTY", .rx = "OTT", .tx = "NY"},
                             {.call = "VE3ABC", .time = "10:01", .mode = "RTTY", .rx = "OTT", .tx = "NY"},
                             {.call = "VE3ABC", .time = "10:02", .rx = "OTT", .tx = "NY"},
                             {.call = "VE3ABC", .time = "10:03", .mode = "RTTY", .rx = "OTT", .tx = "NY"}}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "RTTY after RTTY typed one by one is no dupe either",
         .steps = {{.q = {.call = "VE3ABC", .mode = "RTTY", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "VE3ABC", .time = "10:01", .mode = "RTTY", .rx = "OTT", .tx = "NY"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}}}},
        {.name = "in state: \"PEI\" is a province, not a county; an outside station gets nothing for it",
         .settings = kInOntario,
         .steps = {{.q = {.call = "VE1ABC", .rx = "PEI", .tx = "TOR"}}},
         .expect = {.rows = {{.row = 0, .m1 = none, .m2 = QStringLiteral("PE")}}}},
        {.name = "in state: a DX station gives its entity per band; an unresolved call none",
         .settings = kInOntario,
         .steps = {{.q = {.call = "DL1AA", .rx = "DX", .tx = "TOR"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "DX", .tx = "TOR"}},
                   {.q = {.call = "XX9ZZ", .time = "10:02", .rx = "DX", .tx = "TOR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m3 = QStringLiteral("DL")}, {.row = 1, .p1 = 1, .m3 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 2, .m3 = none, .pm1 = none}},
                    .multipliers = 2}},
        {.name = "deleting the 20 m county holder passes it to the next 20 m QSO only",
         .settings = kInOntario,
         .steps = {{.q = {.call = "VE3ABC", .rx = "OTT", .tx = "TOR"}},
                   {.q = {.call = "VE3DEF", .band = "40m", .time = "10:01", .rx = "OTT", .tx = "TOR"}},
                   {.q = {.call = "VE3GHI", .time = "10:02", .rx = "OTT", .tx = "TOR"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = ott}, {.row = 1, .m1 = ott}}, .multipliers = 2}},
    };
}

// These need a factory whose bonus list holds VE3BON; with the default list the same calls would
// score by mode. The 10 points replace the mode's points and don't add to them, since a CW QSO
// gives 10 and not 12. The FM QSO repeats the SSB one, so it gets its 10 once that is deleted.
std::vector<ModuleCase> ontarioBonusCases()
{
    return {
        {.name = "a bonus station is worth 10 points in any mode",
         .steps = {{.q = {.call = "VE3BON", .mode = "SSB", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "VE3BON", .time = "10:01", .rx = "OTT", .tx = "NY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 10}}, .qsoPoints = 20}},
        {.name = "deleting the bonus station's first QSO lets its dupe count 10",
         .steps = {{.q = {.call = "VE3BON", .mode = "SSB", .rx = "OTT", .tx = "NY"}},
                   {.q = {.call = "VE3BON", .time = "10:01", .mode = "FM", .rx = "OTT", .tx = "NY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false}}}},
        {.name = "editing the bonus station's call takes the 10 points away",
         .steps = {{.q = {.call = "VE3BON", .rx = "OTT", .tx = "NY"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("VE3XYZ"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}}},
    };
}

} // namespace

TEST_F(NhNvOntarioQsoParty, NewHampshireCasesHoldOnEveryRoad)
{
    runOnEveryRoad(newHampshireFactory(), newHampshireCases());
}

TEST_F(NhNvOntarioQsoParty, NevadaCasesHoldOnEveryRoad) { runOnEveryRoad(nevadaFactory(), nevadaCases()); }

TEST_F(NhNvOntarioQsoParty, OntarioCasesHoldOnEveryRoad)
{
    runOnEveryRoad(ontarioFactory(), ontarioCases());
    runOnEveryRoad(ontarioFactory("Ontario QSO Party bonus stations\nve3bon\n"), ontarioBonusCases());
}

TEST_F(NhNvOntarioQsoParty, NewHampshireCapIgnoresTheStatisticsFilter)
{
    // Statistics shown for 40 m alone must not open an eleventh credit.
    ModuleHarness h(newHampshireFactory(), kInNewHampshire);
    for (const Step &s : entitySteps(10))
        h.run(s);
    auto &m = static_cast<RuleDrivenModule &>(h.module());
    // An empty list stands for a view in which none of the 20 m QSOs is shown. A cap taken from
    // the statistics would count zero entities here and let ZZK in as a new one.
    m.updateQsoStatsForAllQsos({}, 0);
    m.waitForStatistics();
    // ZZK at 12:00 is later than the ten others, so it can't push one of them out as the edited
    // QSO does in the cases above.
    C_QsoClass typed = h.record({.call = entityCall(10).constData(), .time = "12:00", .rx = "DX", .tx = "BEL"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner());
    h.save(h.record({.call = entityCall(10).constData(), .time = "12:00", .rx = "DX", .tx = "BEL"}));
    EXPECT_EQ(h.rows().back().m3, QString());
    EXPECT_EQ(m.getMultipliers(), 10);
    const StatTable t = partyStatistics(h);
    EXPECT_EQ(statRowTexts(t, 9), QStringList({"DXCC:", "10", "", "", "", ""}));
    // Below the cap a new entity is announced.
    ModuleHarness fresh(newHampshireFactory(), kInNewHampshire);
    C_QsoClass first = fresh.record({.call = "DL1AA"});
    EXPECT_EQ(fresh.module().checkForDxccWhileTyping(first), Banner({QStringLiteral("*** New DXCC ***"), Colour::Green}));
}

// Banner and credit follow different rules: a county or entity is announced when the whole log
// lacks it, while credit is given once per band. A missing banner therefore doesn't mean that the
// QSO brings no multiplier.
TEST_F(NhNvOntarioQsoParty, NevadaBannersLookAtTheWholeLogAndStatisticsCapEntities)
{
    ModuleHarness out(nevadaFactory());
    out.save(out.record({.call = "K7ABC", .band = "40m", .rx = "CLARK", .tx = "TX"}));
    // Credited on 40 m: no banner on 20 m, yet the county is credited there.
    C_QsoClass other = out.record({.call = "K7DEF", .rx = "CLARK"});
    EXPECT_EQ(out.module().checkAfterNumRx(other), BannerReply(Banner()));
    C_QsoClass fresh = out.record({.call = "K7DEF", .rx = "WASHO"});
    EXPECT_EQ(out.module().checkAfterNumRx(fresh), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));
    C_QsoClass ve = out.record({.call = "VE7AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ve), Banner({QStringLiteral("*** QSOs to W7 only ***"), Colour::Red}));

    ModuleHarness in(nevadaFactory(), kInNevada);
    for (const Step &s : entitySteps(25))
        in.run(s);
    // STX is the one section beside 25 entities and also lies on 20 m, so the 20 m row holds 26
    // QSOs and 20 + 1 = 21 multipliers. The cap binds the entities and leaves the section out.
    in.save(in.record({.call = "K5ABC", .time = "12:00", .rx = "STX", .tx = "WASHO"}));
    C_QsoClass section = in.record({.call = "K1ABC", .band = "40m", .rx = "EMA"});
    EXPECT_EQ(in.module().checkAfterNumRx(section), BannerReply(Banner({QStringLiteral("*** New Section ***"), Colour::Green})));
    // Entity ZZA is in the log on 20 m, so 40 m brings no banner.
    C_QsoClass dl = in.record({.call = entityCall(0).constData(), .band = "40m"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner());
    const StatTable t = partyStatistics(in);
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"20m:", "21", "26", "0", "0", "26"}));
    EXPECT_EQ(in.module().getMultipliers(), 21);
    const QList<TableColumn> cols = in.module().getTableColumnsForMulti3(700);
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols.at(6).title, QStringLiteral("10m"));
}

TEST_F(NhNvOntarioQsoParty, OntarioBonusClaimAndLines)
{
    // Two sent counties with three scoring QSOs each give 600.
    struct Row {
        const char *name;
        bool inState;
        std::vector<int> perCounty;
        qint64 claimed;
        QStringList lines;
    };
    // The QSOs are CW at 2 points and receive OTT on 20 m, so the multiplier is 1. {3, 3} gives 6
    // x 2 = 12 points and 2 x 300 bonus, in total 612. {3, 2} gives 10 + 300, as the second county
    // stays below three QSOs. {5} gets no bonus despite its five QSOs, because one sent county
    // alone doesn't open it. Outside Ontario the score line has no bonus part.
    const Row rows[] = {
        {"in state: two counties with three scoring QSOs each", true, {3, 3}, (12 + 600) * 1,
         {"(12 Q pts + 600 bonus pts) x 1 multipliers", "= 612 total points"}},
        {"in state: one county only", true, {5}, 10, {"(10 Q pts + 0 bonus pts) x 1 multipliers", "= 10 total points"}},
        {"in state: the second county with two QSOs adds nothing", true, {3, 2}, 10 + 300,
         {"(10 Q pts + 300 bonus pts) x 1 multipliers", "= 310 total points"}},
        {"out of state: never a bonus", false, {3, 3}, 12, {"12 QSO points x 1 multipliers", "= 12 total points"}},
    };
    // Indexed by the position in perCounty, so a row there may have two entries at most, TOR first
    // and then YRK.
    const char *const counties[] = {"TOR", "YRK"};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ModuleHarness h(ontarioFactory(), r.inState ? kInOntario : PartySettings{});
        // Runs on through both counties, so calls and times don't repeat: {3, 2} gives VE3AA to
        // VE3AE at 11:10 to 11:14. Starting again for YRK would log the same stations twice.
        int n = 0;
        for (size_t c = 0; c < r.perCounty.size(); ++c)
            for (int i = 0; i < r.perCounty[c]; ++i, ++n) {
                const QByteArray call = "VE3A" + QByteArray(1, char('A' + n));
                const QByteArray time = "11:" + QByteArray::number(10 + n);
                h.save(h.record({.call = call.constData(), .time = time.constData(), .rx = "OTT", .tx = counties[c]}));
            }
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        EXPECT_EQ(h.module().getScroreLines(), r.lines);
    }
}

TEST_F(NhNvOntarioQsoParty, BannersStatisticsAndCabrillo)
{
    // This harness serves until the statistics check. QSOs made by record alone are not logged, so
    // the table below sees DL1AA and the two saved later.
    ModuleHarness in(ontarioFactory(), kInOntario);
    in.save(in.record({.call = "DL1AA", .band = "40m", .rx = "DX", .tx = "TOR"}));
    C_QsoClass dl = in.record({.call = "DL2BB"});
    // DL is in the log on 40 m, yet 20 m announces it: unlike Nevada's, this banner goes by band.
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    C_QsoClass pei = in.record({.call = "VE1ABC", .rx = "PEI"});
    EXPECT_EQ(in.module().checkAfterNumRx(pei), BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "XX9ZZ"})), QStringLiteral("DX"));
    EXPECT_EQ(in.module().cab_Location_Hint(), QStringLiteral("County"));
    ModuleHarness out(ontarioFactory());
    C_QsoClass us = out.record({.call = "K2ABC"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(us), Banner({QStringLiteral("*** QSOs to VE3 only ***"), Colour::Red}));
    // Outside the province PEI gives no multiplier, so the exchange that was announced above
    // brings no banner.
    C_QsoClass peiOut = out.record({.call = "VE1ABC", .rx = "PEI"});
    EXPECT_EQ(out.module().checkAfterNumRx(peiOut), BannerReply(Banner()));

    // A row gives its name, whether the operator is in the province, the QSO and whether the
    // exchange is accepted. The answer depends on the worked station too: in state the free text
    // 59 passes for DL1AA, while from outside the unlisted XYZ is refused for VE3ABC.
    expectExchangeChecks(ontarioFactory(), kInOntario,
                         {{"one character", false, {.call = "VE3ABC", .rx = "O"}, false},
                          {"DX out of state", false, {.call = "DL1AA", .rx = "DX"}, true},
                          {"an unlisted county out of state", false, {.call = "VE3ABC", .rx = "XYZ"}, false},
                          {"in state: a DX station, any text", true, {.call = "DL1AA", .rx = "59"}, true},
                          {"in state: an alias", true, {.call = "VE1ABC", .rx = "PEI"}, true}});

    in.save(in.record({.call = "VE3ABC", .rx = "OTT", .tx = "TOR"}));
    in.save(in.record({.call = "VE3DEF", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "OTT", .tx = "TOR"}));
    const StatTable t = partyStatistics(in);
    // On 40 m stand DL1AA in CW and VE3DEF in SSB. VE3ABC on 20 m adds a CW QSO and its county, so
    // in the Sum row the first and fourth figures rise from 1 to 2 and the others stay.
    EXPECT_EQ(statRowTexts(t, 2), QStringList({"40m:", "1", "0", "1", "1", "1"}));
    EXPECT_EQ(statRowTexts(t, 9).first(), QStringLiteral("Total:"));
    EXPECT_EQ(statRowTexts(t, 10), QStringList({"Sum:", "2", "0", "1", "2", "1"}));

    // The line with both reports at 44 and 69, band texts above 30 MHz and the transmitter "0".
    struct Row {
        const char *band;
        // In kHz. The 40 m line prints whole kilohertz, 7025 for 7025.4; the 2 m line prints the
        // band in MHz, 144 for 144200.
        double qrg;
        const char *mode;
        const char *line;
    };
    const Row rows[] = {
        {"40m", 7025.4, "RTTY", "QSO:  7025 RY 2026-05-02 0905 VE3XX         599 TOR    VE3ABC        599 OTT 0\r\n"},
        {"2m", 144200, "FM", "QSO:   144 PH 2026-05-02 0905 VE3XX         599 TOR    VE3ABC        599 OTT 0\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        // The time carries a full date, so the line shows 2026-05-02 and 0905 rather than the
        // default day. RTTY is written as RY, and FM, being phone, as PH.
        EXPECT_EQ(partyCabrilloLine(out, {.call = "VE3ABC", .band = r.band, .time = "2026-05-02 09:05", .mode = r.mode,
                                          .rx = "OTT", .tx = "TOR"},
                                    r.qrg, QStringLiteral("VE3XX")),
                  QString::fromLatin1(r.line));
    }
}
