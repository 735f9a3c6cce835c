// REF Contest, both sides: the French entities, the points, the countries
// and departments per band, metropolitan departments "5", "05" and "005" as
// one on every road (entry, banner, edit, delete and recount), the banners,
// the serial and the statistics. Values are worked out by hand from the
// contest's rules; each case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/core/PresetNational27.h"
#include "contest/modules/national27/Contest_REF_F.h"
#include "contest/modules/national27/Contest_REF_dx.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Base of the REF tests. GoogleTest builds a new object for each test, so the extra "TX5" row
// exists only while one of these tests runs. The cases with TX5AA need it as a French station
// whose continent is unknown.
class RefModule : public ::testing::Test {
protected:
    // Sets the process to UTC, so case times such as "10:01" mean the same on a machine in another
    // time zone.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }

private:
    // A French entity whose continent the look-up leaves empty.
    ExtraCountryRows m_countries{{{.prefix = "TX5", .dxcc = "FO", .adif = 175, .cnt = ""}}};
};

// With own continent 1, F1AA, TK5CC and DL1XY count as own continent, while FR5BB and K1ABC are
// elsewhere. The exchange "75" is what the French side sends; the other side sends a serial and
// ignores it.
const std::vector<std::pair<QString, QString>> kRefInEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                            {QStringLiteral("ExchangeToSend"), QStringLiteral("75")}};
// No "MyContinentX" row: the own continent is 0, as is an unknown one.
const std::vector<std::pair<QString, QString>> kRefNoContinent{{QStringLiteral("ExchangeToSend"), QStringLiteral("75")}};

// Cases for the French side, where m1 is the country of a non-French station and m2 the department
// of a French one. A QSO without a band is on 20 m. Expected rows are numbered as they stand after
// the last step, so after a delete of row 0 the second QSO is row 0.
std::vector<ModuleCase> refFCases()
{
    // The empty text in an expectation means that the row holds no credit, either because its
    // value is already held on that band or because the station has none to give.
    const QString none;
    const auto s = kRefInEurope;
    // Worked sums: the first case gives 6 + 15 + 1 + 2 + 2 = 26 points and the multipliers "05",
    // "7", "DL" and "K"; XX9XX has points but no country. In the text case "0" is padded to "00"
    // and adds nothing, "2A" and "2a" differ by case, and the overseas "07" and "7" are not
    // padded, which makes 5. Without an own continent the points are 15 + 6 + 2 + 1 = 24, because
    // an unknown continent is 0 too and so equals the own one.
    return {
        {.name = "point rows: French own continent 6, French elsewhere 15, others 1 and 2",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .band = "40m", .rx = "5"}},
                   {.q = {.call = "FR5BB", .band = "40m", .time = "10:01", .rx = "7"}},
                   {.q = {.call = "DL1XY", .band = "40m", .time = "10:02", .rx = "599"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:03", .rx = "599"}},
                   {.q = {.call = "XX9XX", .band = "40m", .time = "10:04", .rx = "599"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = none, .m2 = QStringLiteral("05")},
                             {.row = 1, .p1 = 15, .m1 = none, .m2 = QStringLiteral("7")},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DL"), .m2 = none},
                             {.row = 3, .p1 = 2, .m1 = QStringLiteral("K")},
                             {.row = 4, .p1 = 2, .m1 = none, .m2 = none}},
                    .qsoPoints = 26,
                    .multipliers = 4}},
        {.name = "departments \"5\", \"05\" and \"005\" of France are one per band",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "05"}},
                   {.q = {.call = "F2BB", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "F3CC", .time = "10:02", .rx = "5"}},
                   {.q = {.call = "F4DD", .band = "40m", .time = "10:03", .rx = "005"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("05")}, {.row = 1, .m2 = none}, {.row = 2, .m2 = none},
                             {.row = 3, .m2 = QStringLiteral("05")}},
                    .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "a recount keeps \"05\" and \"005\" one department",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "05"}}, {.q = {.call = "F2BB", .time = "10:01", .rx = "005"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("05")}, {.row = 1, .m2 = none}}, .multipliers = 1},
         .decision = "candidate-normalisation"},
        {.name = "\"00\", \"2A\" and an overseas \"7\" compare as text",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "00"}},
                   {.q = {.call = "F2BB", .time = "10:01", .rx = "0"}},
                   {.q = {.call = "F3CC", .time = "10:02", .rx = "2A"}},
                   {.q = {.call = "F4DD", .time = "10:03", .rx = "2a"}},
                   {.q = {.call = "FR5EE", .time = "10:04", .rx = "07"}},
                   {.q = {.call = "FR5FF", .time = "10:05", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("00")}, {.row = 1, .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("2A")}, {.row = 3, .m2 = QStringLiteral("2a")},
                             {.row = 4, .m2 = QStringLiteral("07")}, {.row = 5, .m2 = QStringLiteral("7")}},
                    .multipliers = 5}},
        {.name = "160 m and 30 m: 0 points, no multipliers",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .band = "160m", .rx = "5"}},
                   {.q = {.call = "DL1XY", .band = "30m", .time = "10:01", .rx = "599"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m2 = none}, {.row = 1, .p1 = 0, .m1 = none, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "call and band make the dupe, whatever the mode; another band is new",
         .settings = s,
         .steps = {{.q = {.call = "DL1XY", .rx = "599"}},
                   {.q = {.call = "DL1XY", .time = "10:01", .mode = "SSB", .rx = "599"}},
                   {.q = {.call = "DL1XY", .band = "15m", .time = "10:02", .rx = "599"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DL")}},
                    .multipliers = 2}},
        {.name = "deleting the holder of \"5\" passes the department to \"005\" on its band",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "5"}},
                   {.q = {.call = "F2BB", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "F3CC", .band = "40m", .time = "10:02", .rx = "5"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("05")}, {.row = 1, .m2 = QStringLiteral("05")}},
                    .multipliers = 2},
         .decision = "live-key-recount"},
        {.name = "deleting the holder of \"00\" passes it to \"00\" only, never to a number",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "00"}},
                   {.q = {.call = "F2BB", .time = "10:01", .rx = "01"}},
                   {.q = {.call = "F3CC", .time = "10:02", .rx = "00"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("01")}, {.row = 1, .m2 = QStringLiteral("00")}},
                    .multipliers = 2},
         .decision = "live-key-recount"},
        {.name = "editing the holder's department moves the credit to the next \"05\"",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "5"}},
                   {.q = {.call = "F2BB", .time = "10:01", .rx = "05"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("6"); }}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("06")}, {.row = 1, .m2 = QStringLiteral("05")}},
                    .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "no own continent: a known continent is another one (15, 2), an unknown one the own (6, 1)",
         .settings = kRefNoContinent,
         .steps = {{.q = {.call = "F1AA", .band = "40m", .rx = "5"}},
                   {.q = {.call = "TX5AA", .band = "40m", .time = "10:01", .rx = "7"}},
                   {.q = {.call = "DL1XY", .band = "40m", .time = "10:02", .rx = "599"}},
                   {.q = {.call = "XX9XX", .band = "40m", .time = "10:03", .rx = "599"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15}, {.row = 1, .p1 = 6}, {.row = 2, .p1 = 2}, {.row = 3, .p1 = 1}},
                    .qsoPoints = 24}},
    };
}

// Cases for the side outside France. Here the department is the first multiplier, so it is
// expected in m1 and not in m2 as on the French side, and countries give no credit.
std::vector<ModuleCase> refDxCases()
{
    const QString none;
    const auto s = kRefInEurope;
    // The first case adds 1 + 3 + 1 + 0 = 5 points with "05", "7" and "2A" as multipliers. DL1XY
    // sends "5" as well but earns neither points nor a possible multiplier, since the entity
    // decides before the exchange is looked at. Yet such a QSO with 0 points still makes its
    // repeat a dupe.
    return {
        {.name = "point rows: French own continent 1, French elsewhere 3, others 0",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "5"}},
                   {.q = {.call = "FR5BB", .time = "10:01", .rx = "7"}},
                   {.q = {.call = "TK5CC", .time = "10:02", .rx = "2A"}},
                   {.q = {.call = "DL1XY", .time = "10:03", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("05")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("7")},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("2A")},
                             {.row = 3, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 5,
                    .multipliers = 3}},
        {.name = "a station outside France is still a dupe the second time",
         .settings = s,
         .steps = {{.q = {.call = "DL1XY", .rx = "5"}}, {.q = {.call = "DL1XY", .time = "10:01", .mode = "SSB", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "\"05\" and \"005\" are one department; on 80 m and 40 m two",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .band = "80m", .rx = "05"}},
                   {.q = {.call = "F2BB", .band = "80m", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "F3CC", .band = "40m", .time = "10:02", .rx = "5"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("05")}, {.row = 1, .m1 = none},
                             {.row = 2, .m1 = QStringLiteral("05")}},
                    .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "30 m with a French station: 0 points, no department",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .band = "30m", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "deleting the holder of \"5\" passes it on to \"005\"",
         .settings = s,
         .steps = {{.q = {.call = "F1AA", .rx = "5"}}, {.q = {.call = "F2BB", .time = "10:01", .rx = "005"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("05")}}, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "no own continent: a French station of a known continent 3, of an unknown one 1",
         .settings = kRefNoContinent,
         .steps = {{.q = {.call = "F1AA", .rx = "5"}}, {.q = {.call = "TX5AA", .time = "10:01", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}}, .qsoPoints = 4}},
    };
}

} // namespace

TEST_F(RefModule, FSideCasesHoldOnEveryRoad)
{
    // The whole table is replayed with a factory and not with one module, so that cases do not
    // share a log.
    runOnEveryRoad(factoryWith<Contest_REF_F>(), refFCases());
    // Ties the table to the rules in both directions: the test fails when the rules declare a
    // label that no case carries in .decision, and when a case carries a label the rules do not
    // declare. Whoever adds a divergence must add a case with its label.
    EXPECT_EQ(declaredLabels(Contest_REF_F::rules({})), caseLabels(refFCases()));
}

TEST_F(RefModule, DxSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(factoryWith<Contest_REF_dx>(), refDxCases());
    // The cases of this side carry "candidate-normalisation" and "live-key-recount", so the rules
    // must declare exactly these two.
    EXPECT_EQ(declaredLabels(Contest_REF_dx::rules({})), caseLabels(refDxCases()));
}

TEST_F(RefModule, DepartmentTexts)
{
    // One row is an entity number, the exchange as received and the department text expected from
    // it.
    struct Case {
        // Number 227 gets the two-character form, while 453 and 214 keep the text as typed: "007"
        // becomes "07" for neither of them.
        qint64 adif;
        const char *received;
        // For 227 surplus leading zeros go and a single character is padded, so "005" and "5" both
        // give "05" and "A" gives "0A". Texts such as "100" and "-3" are long enough already. The
        // empty exchange must stay empty, or a QSO without one would be credited with a department
        // "00".
        const char *department;
    };
    // The metropolitan form, the rest as typed; no exchange is no department.
    const Case cases[] = {{227, "5", "05"},   {227, "05", "05"}, {227, "005", "05"}, {227, "95", "95"},
                          {227, "100", "100"}, {227, "00", "00"}, {227, "0", "00"},   {227, "2A", "2A"},
                          {227, "A", "0A"},   {227, "-3", "-3"}, {227, "", ""},      {453, "7", "7"},
                          {453, "007", "007"}, {214, "2B", "2B"}};
    for (const Case &c : cases)
        EXPECT_EQ(tvk::contest::national27::departmentOf(c.adif, QString::fromLatin1(c.received)), QString::fromLatin1(c.department))
            << c.adif << " " << c.received;
    // Pins the size of the list, so an entity added or dropped by accident shows up here. It does
    // not tell which one changed.
    EXPECT_EQ(tvk::contest::national27::frenchEntities().size(), 23);
    // Zero must stay outside the list; otherwise a QSO without an entity number would be rated as
    // French.
    EXPECT_FALSE(tvk::contest::national27::isFrench(0));
}

// One log grows through this test, so the order of the steps matters: each banner depends on what
// has been saved above it. QSOs from record() are not in the log until save() is called.
TEST_F(RefModule, FSideBanners)
{
    ModuleHarness h(factoryWith<Contest_REF_F>(), kRefInEurope);
    Contests &m = h.module();
    C_QsoClass dl = h.record({.call = "DL1XY", .band = "40m"});
    // Nothing is stored yet, so DL is a new country on 40 m.
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New country DL ***"), Colour::Green}));
    // The check also leaves its finding in the QSO: pm1 is filled although this test has not
    // called makePossMultiInfos for it.
    EXPECT_EQ(dl.pm1, QStringLiteral("DL"));
    C_QsoClass f = h.record({.call = "F1AA", .band = "40m", .rx = "005"});
    // A French call gives no country banner. Its multiplier is the department, which is known only
    // once the exchange has been typed.
    EXPECT_EQ(m.checkForDxccWhileTyping(f), Banner{});
    // The possible multipliers come first and the credit second, the order in which the rest of
    // the test needs them: checkAfterNumRx below reads a QSO that has been prepared this way.
    m.makePossMultiInfos(f);
    m.makeMultiInfos(f);
    EXPECT_EQ(f.pm2, QStringLiteral("05"));
    // Has to run before the save. Once this QSO is in the log its own department is no longer
    // needed on 40 m.
    EXPECT_EQ(m.checkAfterNumRx(f), BannerReply(Banner{QStringLiteral("*** Needed Department ***"), Colour::Green}));
    h.save(f);
    // Stored as "05": typed "5" and "05" find it on 40 m, not on 20 m.
    for (const char *rx : {"5", "05", "005"}) {
        C_QsoClass q = h.record({.call = "F2BB", .band = "40m", .rx = rx});
        m.makePossMultiInfos(q);
        // No value means that the check has nothing to say, which is not the same as the empty
        // Banner{} that checkForDxccWhileTyping returns.
        EXPECT_EQ(m.checkAfterNumRx(q), std::nullopt) << rx;
    }
    // The same department on 20 m, the band used when none is given, is needed again because
    // credits are per band.
    C_QsoClass other = h.record({.call = "F2BB", .rx = "5"});
    m.makePossMultiInfos(other);
    EXPECT_EQ(m.checkAfterNumRx(other), BannerReply(Banner{QStringLiteral("*** Needed Department ***"), Colour::Green}));
    C_QsoClass dlAfter = h.record({.call = "DL1XY", .band = "40m", .rx = "599"});
    m.makePossMultiInfos(dlAfter);
    // DL has not been saved, so the country is still open on 40 m. The check after the exchange
    // stays silent all the same, as it announces departments only.
    EXPECT_EQ(m.checkAfterNumRx(dlAfter), std::nullopt);
    // F1AA is stored on 40 m. Another mode does not make the QSO new, as call and band alone form
    // the dupe key.
    C_QsoClass dupe = h.record({.call = "F1AA", .band = "40m", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(dupe), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Both checks must refuse 160 m, whether the operator is still typing or has finished the
    // call.
    C_QsoClass offBand = h.record({.call = "F1AA", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // A single letter gives the empty banner even on a refused band, so the length of the call is
    // tested before the band.
    C_QsoClass shortCall = h.record({.call = "F", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(shortCall), Banner{});
    // Suggestions for French stations only.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F1AA"})), QStringLiteral("005"));
    // Stored first so that an earlier exchange exists. The missing suggestion below is then due to
    // the station not being French and not to an empty history.
    h.save(h.record({.call = "DL1XY", .time = "10:05", .rx = "599"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1XY"})), std::nullopt);
    // The French side sends its fixed exchange however many QSOs are in the log.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("75"));
}

// The log starts empty and grows here too: the serial and the needed departments are checked
// before and after the first save.
TEST_F(RefModule, DxSideBannersAndSerial)
{
    ModuleHarness h(factoryWith<Contest_REF_dx>(), kRefInEurope);
    Contests &m = h.module();
    // Shared by both checks on a non-French call, which have to show the same text and colour.
    const Banner onlyF{QStringLiteral("*** Only QSOs with F stations! ***"), Colour::Red};
    C_QsoClass dl = h.record({.call = "DL1XY"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), onlyF);
    EXPECT_EQ(m.checkForCallsign(dl), BannerReply(onlyF));
    // A French station, so that the band is the only ground for refusal.
    C_QsoClass offBand = h.record({.call = "F1AA", .band = "30m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass f = h.record({.call = "F1AA", .rx = "5"});
    m.makePossMultiInfos(f);
    EXPECT_EQ(m.checkAfterNumRx(f), BannerReply(Banner{QStringLiteral("*** Needed Department ***"), Colour::Green}));
    // With an empty log the serial starts at "001", three digits wide.
    EXPECT_EQ(m.nextNumberToSendFor(f), QStringLiteral("001"));
    // A sent number far from the count of QSOs shows where the next serial comes from. One stored
    // QSO with "041" gives "042", where counting the log would give "002".
    f.numAllTx = QStringLiteral("041");
    h.save(f);
    EXPECT_EQ(m.nextNumberToSendFor(f), QStringLiteral("042"));
    C_QsoClass again = h.record({.call = "F2BB", .rx = "005"});
    m.makePossMultiInfos(again);
    // The stored "5" and the typed "005" meet as "05", so the department is no longer needed on 20
    // m.
    EXPECT_EQ(m.checkAfterNumRx(again), std::nullopt);
    m.makePossMultiInfos(dl);
    // A non-French station gets no department banner even when its possible multipliers have been
    // worked out.
    EXPECT_EQ(m.checkAfterNumRx(dl), std::nullopt);
    // Again the text as received by the earlier QSO, "5" and not "05", and again from another
    // band.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F1AA", .band = "40m"})), QStringLiteral("5"));
}

TEST_F(RefModule, NamesHeadersAndScoreBoard)
{
    ModuleHarness f(factoryWith<Contest_REF_F>(), kRefInEurope);
    ModuleHarness dx(factoryWith<Contest_REF_dx>(), kRefInEurope);
    // What both sides have in common is checked in one loop; the differences follow after it.
    for (ModuleHarness *h : {&f, &dx}) {
        Contests &m = h->module();
        EXPECT_EQ(m.contestName(), QStringLiteral("REF Contest"));
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("REF-CW"));
        EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("REF-SSB"));
        EXPECT_EQ(m.cab_Contest(), QStringList({"REF-CW", "REF-SSB"}));
        EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
        EXPECT_EQ(m.help_AllMultis_1(), std::nullopt);
        EXPECT_FALSE(m.supportsShowAllMulti_1());
    }
    EXPECT_EQ(f.module().logTableAutoSaveName(), QStringLiteral("LogTable_REF_F_Autosave"));
    EXPECT_EQ(dx.module().logTableAutoSaveName(), QStringLiteral("LogTable_REF_dx_Autosave"));
    EXPECT_EQ(f.module().cab_Category_Assisted(), QStringList({"ASSISTED", "NON-ASSISTED"}));
    EXPECT_EQ(f.module().cab_Category_Transmitter(), QStringList({"ONE", "TWO", "UNLIMITED"}));
    EXPECT_EQ(dx.module().cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(dx.module().cab_Category().size(), 4);
    EXPECT_EQ(f.module().sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(f.module().sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(dx.module().sbMultiName_1(), QStringLiteral("state"));
    // No value instead of an empty name: this side has no second multiplier, which matches
    // supportsMulti2Win() being false below.
    EXPECT_EQ(dx.module().sbMultiName_2(), std::nullopt);
    f.save(f.record({.call = "F1AA", .rx = "5"}));
    f.save(f.record({.call = "DL1XY", .time = "10:01", .rx = "599"}));
    f.save(f.record({.call = "DL2XY", .time = "10:02", .rx = "599"}));
    // DL1XY and DL2XY are one country on one band, so three QSOs give one country and one
    // department.
    EXPECT_EQ(f.module().sbMulti_1(f.rows()), 1);
    EXPECT_EQ(f.module().sbMulti_2(f.rows()), 1);
    EXPECT_FALSE(dx.module().supportsMulti2Win());
    EXPECT_TRUE(f.module().supportsMulti2Win());
}

TEST_F(RefModule, FSideTotalRowFollowsTheWindowsFilter)
{
    // Declared before the harness on purpose of lifetime: the poster keeps a pointer to the
    // recorder, and locals are destroyed in reverse order, so the module is gone before the
    // recorder is.
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_REF_F>(), kRefInEurope, {}, recorder.poster());
    h.save(h.record({.call = "DL1XY", .rx = "599"}));
    h.save(h.record({.call = "DL2XY", .band = "15m", .time = "10:01", .rx = "599"}));
    h.save(h.record({.call = "F1AA", .time = "10:02", .rx = "5"}));
    // The repeat in SSB is a dupe on 20 m. It brings no department and no valid QSO but still
    // appears in the dupe and overall columns.
    h.save(h.record({.call = "F1AA", .time = "10:03", .mode = "SSB", .rx = "5"}));
    h.save(h.record({.call = "F2BB", .band = "15m", .time = "10:04", .rx = "01"}));
    const PostedFigures all = countEverything(h, recorder);
    ASSERT_TRUE(all.statistics);
    ASSERT_EQ(all.statistics->size(), 8);
    // Columns after the band: countries, departments, valid QSOs, dupes, all QSOs. On 20 m that is
    // "DL", "05", 2 + 1 = 3.
    EXPECT_EQ(all.statistics->at(2), QVariantList({"20m:", qint64(1), qint64(1), qint64(2), qint64(1), qint64(3)}));
    // "DL" on two bands counts once in "Total:", twice in "Sum:".
    EXPECT_EQ(all.statistics->at(6), QVariantList({"Total:", qint64(1), qint64(2), "", "", ""}));
    EXPECT_EQ(all.statistics->at(7), QVariantList({"Sum:", qint64(2), qint64(2), qint64(4), qint64(1), qint64(5)}));
    // Departments as text, "01" before "05".
    EXPECT_EQ(all.entries[1], QStringList({"01:", "05:"}));
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    // Stops the test here if the cast fails, since the pointer is used right below.
    ASSERT_NE(m, nullptr);
    C_QsoList on20;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("20m"))
            on20 << q;
    // The job gets only the 20 m QSOs while the log still holds all five. The total row must
    // follow the list handed in and not the log.
    m->updateQsoStatsForAllQsos(on20, 0);
    // The table may be read only after this wait, or it could still be the one from the earlier
    // job.
    m->waitForStatistics();
    // Without 15 m the department "01" drops out, so the second figure falls from 2 to 1. "DL"
    // stays at 1 through DL1XY.
    EXPECT_EQ(m->arrayStatistic()->at(6), QVariantList({"Total:", qint64(1), qint64(1), "", "", ""}));
}

// This side has a points column where the French side shows its second multiplier.
TEST_F(RefModule, DxSideStatisticsSumThePoints)
{
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_REF_dx>(), kRefInEurope, {}, recorder.poster());
    h.save(h.record({.call = "F1AA", .rx = "5"}));
    h.save(h.record({.call = "FR5BB", .time = "10:01", .rx = "7"}));
    h.save(h.record({.call = "FR5BB", .time = "10:02", .rx = "7"}));
    h.save(h.record({.call = "F2CC", .band = "80m", .time = "10:03", .rx = "05"}));
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    // Two departments, 1 + 3 = 4 points, two valid QSOs, one dupe, three in all. The repeated
    // FR5BB adds no points.
    EXPECT_EQ(f.statistics->at(2), QVariantList({"20m:", qint64(2), qint64(4), qint64(2), qint64(1), qint64(3)}));
    // "05" was worked on 20 m and 80 m and counts once here, next to "7". The sum row adds the
    // bands instead and gets 3.
    EXPECT_EQ(f.statistics->at(6), QVariantList({"Total:", qint64(2), "", "", "", ""}));
    EXPECT_EQ(f.statistics->at(7), QVariantList({"Sum:", qint64(3), qint64(5), qint64(3), qint64(1), qint64(4)}));
    EXPECT_EQ(f.entries[0], QStringList({"05:", "7:"}));
    EXPECT_EQ(h.module().getTableColumnsForMulti1(600).at(0).title, QStringLiteral("Departement"));
    // The score takes the multipliers per band, as the sum row does: "05" and "7" on 20 m and "05"
    // on 80 m.
    EXPECT_EQ(h.module().getMultipliers(), 3);
}
