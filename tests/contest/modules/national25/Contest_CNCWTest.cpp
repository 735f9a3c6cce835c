// National CW Contest: Spanish stations in CW on five bands, provinces and
// call districts per band without the own ones, the operator's dupe period
// on every road, the banners, the province codes, statistics and Cabrillo.
// Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_CNCW.h"
#include "contest/modules/national26/HomeSideFixture.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using CncwModule = HomeSideTest;

// Holds two provinces only, and still TF, M and HQ are accepted in the tests below. The valid
// codes are built into the module; this text serves the help window.
const QByteArray kCncwProvinceFile = "Provinces of Spain\nV;Valencia\nB;Barcelona\n";
// Sets the home side that the cases count against: the call EA5XX makes EA5 the own district, and
// the exchange V makes V the own province. Neither gives a multiplier.
const std::vector<std::pair<QString, QString>> kCncwInValencia{{QStringLiteral("MyDxccAdif"), QStringLiteral("281")},
                                                               {QStringLiteral("MyCallsign"), QStringLiteral("EA5XX")},
                                                               {QStringLiteral("ExchangeToSend"), QStringLiteral("V")}};

// The dupe period as the operator set it in the contest preferences.
struct CncwPeriod {
    // 0 checks the whole log, 1 the QSOs since the reset date and 2 switches the check off. A
    // number outside these, such as the 7 used below, also means no dupes.
    qint64 mode = 0;
    // Left empty, the preference isn't written at all. That is a case of its own: with mode 1 and
    // no date the whole log is checked.
    std::optional<double> resetAt;
};

// Gives seconds since the epoch as a double, the form in which the preference is stored. The text
// carries no zone and is read as local time, so it depends on the process time zone.
double cncwAt(const char *dateTime)
{
    return double(QDateTime::fromString(QString::fromLatin1(dateTime), QStringLiteral("yyyy-MM-dd HH:mm")).toSecsSinceEpoch());
}

// Wraps the common home-side factory to add the dupe period. With withList false the module finds
// no province file, which the help test uses.
ModuleFactory cncwFactory(CncwPeriod period = {}, bool withList = true)
{
    const ModuleFactory made = homeSideFactory<Contest_CNCW>(
        withList ? QHash<QString, QByteArray>{{QStringLiteral("EA-Provinces_2.txt"), kCncwProvinceFile}}
                 : QHash<QString, QByteArray>{});
    // Captures by value, so the returned factory stays usable after this function has ended.
    return [made, period](const ModuleContext &ctx) {
        // Written before made(ctx) runs, so the period is already in the preferences when the
        // module is built. The mode is written even when it is 0, so no case depends on what was
        // stored before.
        ctx.defaults->setInteger(QStringLiteral("C_DupeCheckMode"), period.mode);
        if (period.resetAt)
            ctx.defaults->setDouble(QStringLiteral("C_DupeResetDate"), *period.resetAt);
        return made(ctx);
    };
}

// Every case starts from the Valencia settings, since own province and own district decide what
// counts as a multiplier.
std::vector<ModuleCase> cncwCases()
{
    const QString none;
    // EC8AA counts for the district EA8, so the district isn't simply the start of the call. With
    // the own ones left out, EA3AA sending V brings EA3 alone and EA5AA sending M brings M alone:
    // 2 multipliers. B and EA3 count once on 40 m and once on 20 m: 4 multipliers from 3 QSOs. In
    // the last case the SSB QSO scores 0 without being a dupe, and the third QSO stays a dupe of
    // the first after its province is edited to BI and the log is recounted.
    return {
        {.name = "a Canary station in CW on 40 m: 1 point, province and district",
         .settings = kCncwInValencia,
         .steps = {{.q = {.call = "EC8AA", .band = "40m", .rx = "TF"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("TF"), .m2 = QStringLiteral("EA8")}},
                    .qsoPoints = 1,
                    .multipliers = 2}},
        {.name = "SSB, 160 m or another entity: 0 points and no candidates",
         .settings = kCncwInValencia,
         .steps = {{.q = {.call = "EC8AA", .band = "40m", .mode = "SSB", .rx = "TF"}},
                   {.q = {.call = "EC8AA", .band = "160m", .time = "10:01", .rx = "TF"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:02", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .m1 = none, .m2 = none},
                             {.row = 2, .p1 = 0, .m1 = none, .m2 = none}},
                    .multipliers = 0}},
        {.name = "the own province and the own district give no multiplier",
         .settings = kCncwInValencia,
         .steps = {{.q = {.call = "EA3AA", .band = "40m", .rx = "V"}}, {.q = {.call = "EA5AA", .band = "40m", .time = "10:01", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = QStringLiteral("EA3"), .pm1 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("M"), .m2 = none}},
                    .multipliers = 2}},
        {.name = "a province once per band, on the earlier QSO",
         .settings = kCncwInValencia,
         .steps = {{.q = {.call = "EA3AA", .band = "40m", .rx = "B"}},
                   {.q = {.call = "EA3BB", .band = "40m", .time = "10:01", .rx = "B"}},
                   {.q = {.call = "EA3BB", .band = "20m", .time = "10:02", .rx = "B"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("B"), .m2 = QStringLiteral("EA3")},
                             {.row = 1, .m1 = none, .m2 = none},
                             {.row = 2, .m1 = QStringLiteral("B"), .m2 = QStringLiteral("EA3")}},
                    .qsoPoints = 3,
                    .multipliers = 4}},
        {.name = "a province off the list is still the candidate once saved",
         .settings = kCncwInValencia,
         .steps = {{.q = {.call = "EA3AA", .band = "40m", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("XX")}}}},
        // The same call in another mode stays no dupe after an edit, a delete and a rebuild.
        {.name = "the same call twice in CW on a band is a dupe, in SSB it is none on any road",
         .settings = kCncwInValencia,
         .steps = {{.q = {.call = "EA3AA", .band = "40m", .rx = "B"}},
                   {.q = {.call = "EA3AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "B"}},
                   {.q = {.call = "EA3AA", .band = "40m", .time = "10:02", .rx = "B"}},
                   {.road = Road::Edit, .row = 2, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("BI"); }},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST_F(CncwModule, CasesHoldOnEveryRoad)
{
    // The module's declared divergences go along with the cases, so that the labels the cases
    // carry can be checked against them.
    runHomeSideCases(cncwFactory(), cncwCases(), Contest_CNCW::rules({}).divergences);
}

TEST_F(CncwModule, TheDupePeriodHoldsOnEveryRoad)
{
    struct Period {
        const char *name;
        CncwPeriod period;
        // One flag for each QSO in order of time. The loop below builds the expected rows from
        // them, so the vector needs exactly three entries.
        std::vector<bool> dupes;  // of the QSOs at 10:00, 10:45 and 10:50
    };
    // With the reset at 10:30 the QSO at 10:00 no longer counts as worked. The one at 10:45 is
    // then the first of the period and 10:50 repeats it: false, false, true. Mode 2 gets the same
    // date and ignores it.
    const Period periods[] = {
        {"the whole log", {0, std::nullopt}, {false, true, true}},
        {"after the reset date only", {1, cncwAt("2024-03-05 10:30")}, {false, false, true}},
        {"a reset date in the future: nothing is a dupe", {1, cncwAt("2030-01-01 00:00")}, {false, false, false}},
        {"no reset date: the whole log", {1, std::nullopt}, {false, true, true}},
        {"never", {2, cncwAt("2024-03-05 10:30")}, {false, false, false}},
        {"an unknown choice: never", {7, std::nullopt}, {false, false, false}},
    };
    for (const Period &p : periods) {
        SCOPED_TRACE(p.name);
        // The three QSOs are identical but for the time, so nothing except the period can change
        // the result from one run to the next.
        ModuleCase c{.name = p.name,
                     .settings = kCncwInValencia,
                     .steps = {{.q = {.call = "EA3AA", .band = "40m", .time = "10:00", .rx = "B"}},
                               {.q = {.call = "EA3AA", .band = "40m", .time = "10:45", .rx = "B"}},
                               {.q = {.call = "EA3AA", .band = "40m", .time = "10:50", .rx = "B"}}},
                     .decision = "live-key-recount"};
        // A dupe is worth 0 points and any other of these QSOs 1, so both expectations follow from
        // the same flag.
        for (int i = 0; i < 3; ++i)
            c.expect.rows.push_back({.row = i, .p1 = p.dupes[size_t(i)] ? 0 : 1, .dupe = p.dupes[size_t(i)]});
        // The period is fixed inside the factory, so each one needs a new factory.
        runHomeSideCases(cncwFactory(p.period), {c}, Contest_CNCW::rules({}).divergences);
    }
}

TEST_F(CncwModule, BannersAlertAndSuggestions)
{
    ModuleHarness h(cncwFactory(), kCncwInValencia);
    Contests &m = h.module();
    // Province B and district EA3 are now held on 40 m and on no other band, which all the rows
    // below build on.
    h.save(h.record({.call = "EA3AA", .band = "40m", .rx = "B"}));
    const ExpectedReply needed{QStringLiteral("*** Needed station ***")};
    // Each row gives the reply while the call is typed, the reply to the finished call and the
    // reply after the received number. EA3BB with B is silent on 40 m, where both multipliers are
    // held, and announces both on 20 m. EA5BB with V stays silent on 20 m because district and
    // province are the own ones. On 160 m the band message takes the place of "Needed station",
    // while G4AA still gets it beside the EA-only warning.
    expectBannerRows({
        {&h, {.call = "EA3BB", .band = "40m", .time = "10:01", .rx = "B"}, QString(), needed, {}},
        {&h, {.call = "EA3BB", .band = "20m", .time = "10:01", .rx = "B"}, QStringLiteral("*** New District EA3 ***"), needed,
         {QStringLiteral("*** Needed Province ***")}},
        {&h, {.call = "EA5BB", .band = "20m", .time = "10:01", .rx = "V"}, QString(), needed, {}},
        {&h, {.call = "EA3AA", .band = "40m", .time = "10:01", .rx = "B"}, QString(), {QStringLiteral("*** DUPE station ***"), Colour::Red}, {}},
        {&h, {.call = "G4AA", .band = "40m", .time = "10:01", .rx = "001"}, QStringLiteral("*** QSOs to EA only ***"), needed, {}},
        {&h, {.call = "G", .band = "40m", .time = "10:01"}, QString(), needed, {}},
        {&h, {.call = "EA3BB", .band = "160m", .time = "10:01", .rx = "B"}, QStringLiteral("*** Band is not allowed ***"),
         {QStringLiteral("*** Band is not allowed ***"), Colour::Red}, {}},
    });
    // The reminder appears here with the period set to the whole log, so it doesn't wait for a
    // reset date to be chosen.
    EXPECT_EQ(m.showAlertAfterStart(), (Alert{QStringLiteral("Please note:"),
                                              QStringLiteral("Reset the dupe check in the Contest Preferences --> General!")}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("V"));
    // The province comes from the QSO saved above and is tied to the full call: EA3ZZ shares the
    // district but gets no suggestion.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "EA3AA"})), QStringLiteral("B"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "EA3ZZ"})), std::nullopt);
}

TEST_F(CncwModule, ProvinceCodesAndTheHelpFile)
{
    EXPECT_EQ(Contest_CNCW::provinces().size(), 53);
    ModuleHarness h(cncwFactory(), kCncwInValencia);
    // The same module without its province file. Each validity case is put to both, which proves
    // that the answer doesn't depend on the file.
    ModuleHarness missing(cncwFactory({}, false), kCncwInValencia);
    struct Case {
        const char *call, *rx;
        bool valid;
    };
    // A code must be in upper case and in the built-in list, so "b" and "OR" fail. G4AA passes
    // with "001" because a station outside Spain isn't measured against the provinces, although
    // its QSO scores nothing.
    const Case cases[] = {{"EA3AA", "B", true},  {"EA3AA", "HQ", true}, {"EC8AA", "TF", true}, {"EA3AA", "b", false},
                          {"EA3AA", "OR", false}, {"EA3AA", "", false},  {"G4AA", "001", true}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = c.call, .rx = c.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(q), c.valid) << c.call << " " << c.rx;
        EXPECT_EQ(missing.module().m1IsValidForQso(q), c.valid) << c.call << " " << c.rx;
        // The district follows from the call and not from typed text, and it is accepted even
        // where the province is refused.
        EXPECT_TRUE(h.module().m2IsValidForQso(q));
    }
    // The help returns the text unchanged, heading included; without the file it returns the word
    // "Error" and not an empty text.
    EXPECT_EQ(h.module().help_AllMultis_1(), QString::fromUtf8(kCncwProvinceFile));
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));
}

TEST_F(CncwModule, StatisticsTablesAndCabrillo)
{
    ModuleHarness h(cncwFactory(), kCncwInValencia);
    // The statistics calls below go through the concrete class, so the cast is asserted before its
    // first use.
    auto *m = dynamic_cast<Contest_CNCW *>(&h.module());
    ASSERT_NE(m, nullptr);
    // B on three bands: once in "Total:", three times in "Sum:".
    h.save(h.record({.call = "EA3AA", .band = "80m", .rx = "B", .tx = "V"}));
    h.save(h.record({.call = "EA3AA", .band = "40m", .time = "10:01", .rx = "B", .tx = "V"}));
    // The same call, band and mode as the QSO before it: this is the one dupe in the tables.
    h.save(h.record({.call = "EA3AA", .band = "40m", .time = "10:02", .rx = "B", .tx = "V"}));
    h.save(h.record({.call = "EA3AA", .band = "20m", .time = "10:03", .rx = "B", .tx = "V"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // Counting is started by the line above and has to be finished before the snapshot is taken.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    // Wraps the numbers as qint64, so the expected rows hold the same type as the cells of the
    // table.
    const auto n = [](qint64 v) { return QVariant(v); };
    // One province, one district, one QSO that counts, one dupe and two logged in all.
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), n(1), n(1), n(1), n(1), n(2)}));
    // Counts each multiplier once over the whole log: B and EA3, however many bands they were
    // worked on.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), n(1), n(1), "", "", ""}));
    // Adds up the bands 80, 40 and 20 m: three provinces, three districts, three QSOs, one dupe,
    // four logged.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), n(3), n(3), n(3), n(1), n(4)}));
    // 3 provinces plus 3 districts, taken from "Sum:" and not from "Total:", because multipliers
    // count per band.
    EXPECT_EQ(m->getMultipliers(), 6);
    // The argument is the width to share out: 600 over six columns, the name and five bands,
    // leaves 100 for the first.
    const QList<TableColumn> provinces = m->getTableColumnsForMulti1(600);
    ASSERT_EQ(provinces.size(), 6);
    EXPECT_EQ(provinces[0].title, QStringLiteral("Provinces"));
    EXPECT_EQ(provinces[0].width, 100);
    EXPECT_EQ(m->getTableColumnsForMulti2(600).first().title, QStringLiteral("Prov."));
    EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), std::nullopt);
    // A copy of the first QSO, the one on 80 m, so the frequency set next has to lie in that band.
    // The log itself stays as it was.
    C_QsoClass q = h.rows().first();
    q.qrg = 3525.0;
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("EA5XX")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 EA5XX         599 V      EA3AA         599 B      0\r\n");
}

TEST_F(CncwModule, BothNamesMakeTheModule)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // Two names lead to the same module, and each must find its row and build, so a row dropped
    // from the registry fails under its own name.
    for (const char *name : {"National CW Contest", "URE CNCW"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // Built without the Valencia settings: the module has to come up even when the own call
        // and exchange aren't given.
        ModuleHarness h(cncwFactory());
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
