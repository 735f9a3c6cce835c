// The three portable field days (RSGB CW, RSGB SSB, IARU Region 1): the
// point tables by side and continent, the 160 m doubling, the country per
// band, the banners, the serial, the frequency segments and the Cabrillo
// lines. Every value is worked out by hand from the contests' rules.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/fd37/Contest_IARU_R1_Fieldday.h"
#include "contest/modules/fd37/Contest_RSGB_CW_FD.h"
#include "contest/modules/fd37/Contest_RSGB_SSB_FD.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The time zone is set before each test because the cases depend on clock times: the order of QSOs
// decides who holds a credit, and the Cabrillo line prints 0915 as text.
class PortableFieldDays : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The default countries plus Shetland (a WAE country of its own).
template <class M>
ModuleFactory portableFactory()
{
    // The context arrives const, so the resolver goes into a copy. Each call builds a new resolver
    // and a new module, so two harnesses made from one factory share neither countries nor log.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        std::vector<FakeCountryRow> rows = FakeCountryResolver::defaultRows();
        rows.push_back({.prefix = "GM", .dxcc = "GM", .adif = 279, .cnt = "Eu", .cq = 14, .itu = 27});
        // Both added rows carry dxcc GM and number 279; the prefix and the wae field alone tell
        // them apart. A module that counted by dxcc would therefore show GM for MM0ZAB, where the
        // IARU case expects GM/S.
        rows.push_back({.prefix = "MM0Z", .dxcc = "GM", .adif = 279, .cnt = "Eu", .cq = 14, .itu = 27, .wae = "GM/S"});
        c.countries = std::make_shared<FakeCountryResolver>(rows);
        return std::make_shared<M>(c);
    };
}

using PortableSettings = std::vector<std::pair<QString, QString>>;
// The own call is the one setting these tests pass, and its suffix picks the side: G3ABC/P is
// scored by the portable table, G3ABC by the fixed one.
PortableSettings portableOwn(const char *call) { return {{QStringLiteral("MyCallsign"), QString::fromLatin1(call)}}; }
const PortableSettings kPortable = portableOwn("G3ABC/P");
const PortableSettings kFixed = portableOwn("G3ABC");

// Steps run in order, and .row indexes the log as it stands after the last step. In the delete
// case DL1AA goes, so row 0 is DL3CC at 10:20 and row 1 is DL2BB at 10:10; DL moves to row 1
// because the clock time counts, not the order of saving. Countries count per band: DL1AA on 40 m,
// again on 40 m and then on 80 m gives 2 + 0 + 2 = 4 points and two multipliers.
std::vector<ModuleCase> rsgbCwCases()
{
    // Expecting this null string in m1 states that the QSO holds no credit. pm1 is the candidate
    // and can be set without a credit: DL2BB/MM has pm1 DL but an empty m1, since DL1AA/AM took DL
    // on 20 m a minute earlier.
    const QString none;
    const QString dl = QStringLiteral("DL");
    return {
        {.name = "portable works a fixed European on 40 m: 2; on 160 m: 4",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .band = "40m"}}, {.q = {.call = "DL1AA", .band = "160m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 4}}}},
        {.name = "portable works a portable outside Europe on 160 m: 12",
         .settings = kPortable,
         .steps = {{.q = {.call = "K1ABC/P", .band = "160m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 12}}}},
        {.name = "fixed works /M in Europe: 4; a fixed pair: 0, no dupe, still the first credit",
         .settings = kFixed,
         .steps = {{.q = {.call = "DL1AA/M", .band = "40m"}}, {.q = {.call = "DL2BB", .band = "20m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 0, .dupe = false, .m1 = dl}}}},
        {.name = "/AM and /MM are portable, the lower-case /p is not",
         .settings = kFixed,
         .steps = {{.q = {.call = "DL1AA/AM"}}, {.q = {.call = "DL2BB/MM", .time = "10:01"}},
                   {.q = {.call = "DL3CC/p", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 4, .m1 = none, .pm1 = dl}, {.row = 2, .p1 = 0}}}},
        {.name = "the same call again on the band in CW is a dupe; on another band a new QSO and country",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .band = "40m"}}, {.q = {.call = "DL1AA", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}, {.row = 2, .p1 = 2, .dupe = false, .m1 = dl}},
                    .qsoPoints = 4, .multipliers = 2}},
        {.name = "SSB on 20 m: 0 points, no candidate, no dupe of the CW QSO",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA"}}, {.q = {.call = "DL1AA", .time = "10:01", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}}}},
        {.name = "deleting the first QSO of a country moves the credit to the earliest remaining one",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA"}}, {.q = {.call = "DL3CC", .time = "10:20"}}, {.q = {.call = "DL2BB", .time = "10:10"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = dl}}, .multipliers = 1}},
        {.name = "an earlier SSB QSO no longer makes the CW QSO a dupe after an edit",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .mode = "SSB"}}, {.q = {.call = "DL1AA", .time = "10:05"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("599 013"); }}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false, .m1 = dl}}},
         .decision = "live-key-recount"},
        {.name = "off the six bands: 0 points, no candidate",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .band = "30m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}}}},
    };
}

// The points match the CW contest without the doubling, as 160 m is closed here: a portable
// station outside Europe brings 6 on 10 m, where the CW contest gives 12 on 160 m. A QSO in the
// wrong mode is kept in the log with 0 points and no candidate, so it cannot take a country from a
// later one.
std::vector<ModuleCase> rsgbSsbCases()
{
    const QString none;
    return {
        {.name = "portable works a fixed European on 80 m SSB: 2; a portable outside Europe on 10 m: 6",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .mode = "SSB"}},
                   {.q = {.call = "K1ABC/P", .band = "10m", .time = "10:01", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 6}}}},
        {.name = "160 m SSB: 0 points, no candidate",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .band = "160m", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "CW on 20 m: 0 points, no candidate",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .mode = "CW"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
    };
}

std::vector<ModuleCase> iaruCases()
{
    const QString none;
    return {
        {.name = "fixed works /P in Europe on 40 m: 2; outside Europe: 3",
         .settings = kFixed,
         .steps = {{.q = {.call = "DL1AA/P", .band = "40m"}}, {.q = {.call = "K1ABC/P", .band = "40m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}}}},
        {.name = "portable works a portable outside Europe on 160 m CW: 6, not doubled",
         .settings = kPortable,
         .steps = {{.q = {.call = "K1ABC/P", .band = "160m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6}}}},
        {.name = "a fixed pair: 0 points, no dupe, no candidate",
         .settings = kFixed,
         .steps = {{.q = {.call = "DL1AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}}}},
        {.name = "Shetland and Sicily are countries of their own",
         .settings = kPortable,
         .steps = {{.q = {.call = "MM0ZAB"}}, {.q = {.call = "I2ABC", .time = "10:01"}}, {.q = {.call = "IT9ABC", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("GM/S")}, {.row = 1, .m1 = QStringLiteral("I")},
                             {.row = 2, .m1 = QStringLiteral("IT9")}},
                    .multipliers = 3}},
        {.name = "160 m SSB saved by a portable station scores and carries a country",
         .settings = kPortable,
         .steps = {{.q = {.call = "DL1AA", .band = "160m", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("DL")}}}},
    };
}

// Plays each case by itself and then compares its result across the other ways of reaching it,
// with the recount compared twice, the second time with the extra flag set. The checks are
// EXPECTs, so one failing case does not hide those after it, and c.name tells which one failed.
template <class M>
void runPortableCases(const std::vector<ModuleCase> &cases)
{
    for (const ModuleCase &c : cases) {
        runModuleCase(portableFactory<M>(), c);
        EXPECT_TRUE(twinRoadDifferences(portableFactory<M>(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(portableFactory<M>(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(portableFactory<M>(), c, true).isEmpty()) << c.name;
    }
}

// The rows below are filled by position, so a new field belongs at the end or each row has to
// change with it.
struct PortableBannerRow {
    const char *name;
    PortableSettings own;
    HQ logged;  // saved first (call "" for none)
    HQ typed;
    // Banner() means that nothing is shown while typing.
    Banner typing;
    // nullopt means that no call banner is returned at all, which is not the same as an empty
    // Banner(). The empty call is the row that needs this.
    std::optional<Banner> call;
};

template <class M>
void checkPortableBanners(const std::vector<PortableBannerRow> &rows)
{
    for (const PortableBannerRow &r : rows) {
        SCOPED_TRACE(r.name);
        ModuleHarness h(portableFactory<M>(), r.own);
        // Looks at the first character, so "" skips the save and leaves the log empty. The call
        // must not be a null pointer.
        if (*r.logged.call)
            h.save(h.record(r.logged));
        // Both checks get the same record, in this order, so the call check sees whatever the
        // typing check has written into it.
        C_QsoClass q = h.record(r.typed);
        const Banner typing = h.module().checkForDxccWhileTyping(q);
        EXPECT_EQ(typing, r.typing) << qPrintable(typing.text);
        EXPECT_EQ(h.module().checkForCallsign(q), r.call);
    }
}

const Banner kNotAllowed{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
const Banner kDupeStation{QStringLiteral("*** DUPE station ***"), Colour::Red};
const Banner kNeeded{QStringLiteral("*** Needed station ***"), Colour::Green};
Banner newCountry(const char *c) { return {QStringLiteral("*** New country %1 ***").arg(QLatin1String(c)), Colour::Green}; }

} // namespace

// The labels are compared in both directions: a case with a label that the rules do not declare
// fails, and so does a declared divergence that no case shows. Whoever adds one has to add the
// other.
TEST_F(PortableFieldDays, RsgbCwCases)
{
    runPortableCases<Contest_RSGB_CW_FD>(rsgbCwCases());
    EXPECT_EQ(caseLabels(rsgbCwCases()), QStringList{QStringLiteral("live-key-recount")});
    QStringList declared;
    for (const KnownDivergence &d : Contest_RSGB_CW_FD::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(rsgbCwCases()));
}

TEST_F(PortableFieldDays, RsgbSsbCases) { runPortableCases<Contest_RSGB_SSB_FD>(rsgbSsbCases()); }

TEST_F(PortableFieldDays, IaruCases) { runPortableCases<Contest_IARU_R1_Fieldday>(iaruCases()); }

TEST_F(PortableFieldDays, Banners)
{
    const HQ nothing{.call = ""};
    // The call banner is stricter than the scoring. DL1AA worked in CW and then typed in SSB shows
    // the dupe banner, though rsgbCwCases expects the saved SSB QSO not to be a dupe. The two
    // answers come from different checks and must not be merged.
    checkPortableBanners<Contest_RSGB_CW_FD>({
        {"a new country on the band", kPortable, nothing, {.call = "DL1AA"}, newCountry("DL"), kNeeded},
        {"a fixed pair is for the multiplier only", kFixed, nothing, {.call = "DL1AA"}, newCountry("DL"),
         Banner{QStringLiteral("*** QSOs for multiplier only ***"), Colour::Red}},
        {"/MM never shows a new country", kPortable, nothing, {.call = "DL1AA/MM"}, Banner(), kNeeded},
        {"off the six bands", kPortable, nothing, {.call = "DL1AA", .band = "30m"}, kNotAllowed, kNotAllowed},
        {"worked on the band: dupe, and the country is no longer new", kPortable, {.call = "DL1AA"},
         {.call = "DL1AA", .time = "10:05"}, Banner(), kDupeStation},
        {"an SSB QSO is a dupe to the call banner when CW was worked", kPortable, {.call = "DL1AA"},
         {.call = "DL1AA", .time = "10:05", .mode = "SSB"}, Banner(), kDupeStation},
        {"an empty call gets no call banner", kPortable, nothing, {.call = ""}, Banner(), std::nullopt},
        {"a call without a country is never a new one", kPortable, nothing, {.call = "XX9XX"}, Banner(), kNeeded},
    });
    checkPortableBanners<Contest_RSGB_SSB_FD>({
        {"160 m is not allowed", kPortable, nothing, {.call = "DL1AA", .band = "160m", .mode = "SSB"}, kNotAllowed,
         kNotAllowed},
        {"a CW call still shows a new country while typing", kPortable, nothing, {.call = "DL1AA"}, newCountry("DL"),
         kNeeded},
        // The CW QSO brought no country here, so the country is still new.
        {"kept: a CW-worked call shows the dupe banner for SSB", kPortable, {.call = "DL1AA", .mode = "CW"},
         {.call = "DL1AA", .time = "10:05", .mode = "SSB"}, newCountry("DL"), kDupeStation},
    });
    // The banners and the scoring differ here too. 160 m SSB is flagged while typing, yet the call
    // still shows as needed and iaruCases gives the saved QSO 2 points and DL. A fixed pair shows
    // a new country while typing although its saved QSO has no candidate.
    checkPortableBanners<Contest_IARU_R1_Fieldday>({
        {"160 m SSB is flagged while typing", kPortable, nothing, {.call = "DL1AA", .band = "160m", .mode = "SSB"},
         kNotAllowed, kNeeded},
        {"a fixed pair is for portable stations only", kFixed, nothing, {.call = "DL1AA"}, newCountry("DL"),
         Banner{QStringLiteral("*** QSOs to portable stations only ***"), Colour::Red}},
        {"Shetland is new as GM/S", kPortable, nothing, {.call = "MM0ZAB"}, newCountry("GM/S"), kNeeded},
    });
}

TEST_F(PortableFieldDays, SerialNamesAndScore)
{
    ModuleHarness h(portableFactory<Contest_RSGB_CW_FD>(), kPortable);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // The sent serial is set by hand to reach the step from two digits to three: "099" has to be
    // read as decimal 99, so that the next one is 100.
    h.save(h.record({.call = "DL1AA", .band = "40m", .tx = "099"}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("100"));
    h.save(h.record({.call = "K1ABC/P", .band = "40m", .time = "10:01", .tx = "100"}));
    // A portable station in Europe is worth 4 to another portable one, doubled to 8 on 160 m. DL
    // counts again because 160 m is a new band for it.
    h.save(h.record({.call = "DL2BB/P", .band = "160m", .time = "10:02", .tx = "101"}));
    // 2 + 6 + 8 points, DL on 40 m, K on 40 m, DL on 160 m.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("16 QSO points x 3 multipliers"), QStringLiteral("= 48 total points")}));
    EXPECT_EQ(m.contestName(), QStringLiteral("RSGB_CW_FD"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("RSGB-NFD"));
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({})).has_value());
    EXPECT_FALSE(m.capabilities().allowSpacesRx);
    EXPECT_TRUE(m.capabilities().numTxRequired);
    EXPECT_TRUE(m.numRxRequired(h.record({})));

    ModuleHarness ssb(portableFactory<Contest_RSGB_SSB_FD>(), kPortable);
    EXPECT_EQ(ssb.module().contestName(), QStringLiteral("RSGB_CW_FD"));  // shares the CW frame
    EXPECT_EQ(ssb.module().logTableAutoSaveName(), QStringLiteral("LogTable_RSGB_FD_Autosave"));
    EXPECT_EQ(ssb.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("RSGB-SSB-FD"));

    ModuleHarness iaru(portableFactory<Contest_IARU_R1_Fieldday>(), kPortable);
    Contests &i = iaru.module();
    EXPECT_EQ(i.contestName(), QStringLiteral("WAG DL-side"));
    EXPECT_EQ(i.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("FIELDDAY-REGION-1"));
    EXPECT_EQ(i.sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("REGION 1 FIELDDAY"));
    EXPECT_EQ(i.sbMultiName_1(), QStringLiteral("country"));
    iaru.save(iaru.record({.call = "DL1AA"}));
    // The country is the sole kind of multiplier, so DL appears in the first count and the second
    // stays 0.
    EXPECT_EQ(i.sbMulti_1(iaru.rows()), 1);
    EXPECT_EQ(i.sbMulti_2(iaru.rows()), 0);
}

TEST_F(PortableFieldDays, IaruFrequencySegments)
{
    struct Row {
        double kHz;
        const char *mode;
        bool outside;
    };
    // The values sit on and beside the segment edges. In CW, 3560 is still inside and 3560.5
    // outside, while 7040 is already outside and 7039 inside. The same band has other limits in
    // SSB, where 7060 is outside and 7080 inside. RTTY on 3505 is not flagged, though CW there is.
    const Row rows[] = {
        {3505, "CW", true},   {3510, "CW", false},   {3560, "CW", false},   {3560.5, "CW", true},
        {3800, "CW", true},   {7040, "CW", true},    {7039, "CW", false},   {14350, "CW", true},
        {14300, "SSB", true}, {14200, "SSB", false}, {3650, "SSB", true},   {7060, "SSB", true},
        {7080, "SSB", false}, {7130, "SSB", true},   {3505, "RTTY", false}, {1830, "CW", false},
    };
    ModuleHarness h(portableFactory<Contest_IARU_R1_Fieldday>(), kPortable);
    for (const Row &r : rows)
        EXPECT_EQ(h.module().frequencyOutOfContest(r.kHz, QString::fromLatin1(r.mode)), r.outside)
            << r.kHz << " " << r.mode;
}

TEST_F(PortableFieldDays, CabrilloLines)
{
    // Builds one line from a record that is never saved, so the log plays no part; only the module
    // and the received exchange vary.
    auto line = [](const ModuleFactory &factory, const char *rx) {
        ModuleHarness h(factory, kPortable);
        C_QsoClass q = h.record({.call = "DL1AA", .band = "80m", .time = "09:15", .rx = rx, .tx = "001"});
        // The line prints this frequency, not the band, so it is set to a value within 80 m.
        q.qrg = 3525.0;
        return h.module().makeCabrilloFromQsos({q}, QStringLiteral("G3ABC/P"));
    };
    // Sent report from 45, sent serial from 49, call from 56, received
    // report from 70, received serial from 74.
    const QString national = QStringLiteral("QSO:  3525 CW 2024-03-05 0915 G3ABC/P       599 001    DL1AA         "
                                            "599 012");
    // The shared text is 76 characters long, so four blanks put the "0" in column 81. For the long
    // exchange left(73) cuts off the serial "012" but keeps the blank before it: "0123 XYZ" then
    // fills columns 74 to 81 and the "0" moves to 83.
    EXPECT_EQ(line(portableFactory<Contest_RSGB_CW_FD>(), "012"), national + QStringLiteral("\r\n"));
    // The IARU line ends with the transmitter "0" in column 81.
    EXPECT_EQ(line(portableFactory<Contest_IARU_R1_Fieldday>(), "012"), national + QStringLiteral("    0\r\n"));
    // A longer received exchange pushes it on, one blank apart.
    EXPECT_EQ(line(portableFactory<Contest_IARU_R1_Fieldday>(), "0123 XYZ"),
              national.left(73) + QStringLiteral("0123 XYZ 0\r\n"));
}

TEST_F(PortableFieldDays, SsbStatisticsHaveFiveBandRows)
{
    ModuleHarness h(portableFactory<Contest_RSGB_SSB_FD>(), kPortable);
    h.save(h.record({.call = "DL1AA", .band = "80m", .mode = "SSB"}));
    h.save(h.record({.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "SSB"}));  // dupe
    h.save(h.record({.call = "K1ABC/P", .band = "10m", .time = "10:02", .mode = "SSB"}));
    // The statistics calls are made on RuleDrivenModule. The cast is to a reference, so a module
    // of another type throws and fails the test instead of giving a null pointer.
    auto &m = dynamic_cast<RuleDrivenModule &>(h.module());
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    // Has to come before the table is read, or the expectations could meet a table that is not
    // finished.
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    QStringList labels;
    for (const QVariantList &row : t)
        labels << row.value(0).toString();
    // The empty label is a spacer row at index 5, which is why the totals are read from rows 6 and
    // 7.
    EXPECT_EQ(labels, QStringList({"80m:", "40m:", "20m:", "15m:", "10m:", "", "Total:", "Sum:"}));
    auto texts = [&t](int row) {
        QStringList out;
        for (const QVariant &v : t.at(row))
            out << v.toString();
        return out;
    };
    // Countries, points, QSOs, dupes, QSOs and dupes.
    EXPECT_EQ(texts(0), QStringList({"80m:", "1", "2", "1", "1", "2"}));
    // The second DL1AA on 80 m adds no points but appears as a dupe, so that band shows 1 QSO, 1
    // dupe and 2 together. The Sum row adds up the bands: 2 + 6 = 8 points, 2 QSOs, 1 dupe, 3
    // together. The Total row fills the country cell alone.
    EXPECT_EQ(texts(4), QStringList({"10m:", "1", "6", "1", "0", "1"}));
    EXPECT_EQ(texts(6), QStringList({"Total:", "2", "", "", "", ""}));
    EXPECT_EQ(texts(7), QStringList({"Sum:", "2", "8", "2", "1", "3"}));
}
