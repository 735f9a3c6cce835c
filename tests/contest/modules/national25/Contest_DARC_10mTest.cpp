// DARC 10m Contest: 10 m in CW and SSB, each station once per mode on any
// band, countries (WAE first) and German DOKs once per mode, the serial-and-
// DOK split of German stations, the frequency windows, the call-history
// suggestion and the Cabrillo line with the sent and received DOK columns.
// Values are worked out by hand from the contest's rules; each case names
// what it checks.
#include <gtest/gtest.h>

#include <QHash>

#include "contest/framework/CallHistory.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_DARC_10m.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Cabrillo lines and QSO times carry a clock time, such as "2024-03-05 1000", and the time zone is
// a process-wide setting. Setting it before each test keeps one test from depending on what
// another left behind.
class Darc10Module : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Settings of a station in Germany (entity 230) that sends the DOK P12. Both entries matter: with
// them the next number to send is "001 P12" and the sent text is split into serial and DOK.
const std::vector<std::pair<QString, QString>> kDarc10FromGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                                  {QStringLiteral("ExchangeToSend"), QStringLiteral("P12")}};
// Entity 223 with no ExchangeToSend, the counterpart to the German settings: the next number is a
// bare "001" and a sent text with a blank in it stays whole.
const std::vector<std::pair<QString, QString>> kDarc10FromEngland{{QStringLiteral("MyDxccAdif"), QStringLiteral("223")}};

class Darc10CheatTable : public CallHistory {
public:
    std::optional<QString> suggestion(CheatTable table, const QString &call, const QStringList &) const override
    {
        // Both conditions have to hold, so a module that asks a different table gets nothing even
        // for DL9ZZ. The string list is ignored.
        if (table != CheatTable::Dl || call != QLatin1String("DL9ZZ"))
            return std::nullopt;
        return QStringLiteral("Z99");
    }
};

// Builds the module as the harness asks for it, with the call history swapped for the table above.
// The tests use this one factory, so the suggestion test needs no special setup.
ModuleFactory darc10Factory()
{
    return [](const ModuleContext &ctx) {
        // The context arrives as const, so the swap is made in a copy. The other fields of the
        // context reach the module unchanged, and each module built gets a table of its own.
        ModuleContext c = ctx;
        c.cheat = std::make_shared<Darc10CheatTable>();
        return std::make_shared<Contest_DARC_10m>(c);
    };
}

// Each case is plain data: the settings, the steps to play and the figures expected afterwards. A
// step without a mode or time is a CW QSO at 10:00, which is why the later steps of a case give
// their own times. Row numbers in the expectations count the log as it stands after the last step.
std::vector<ModuleCase> darc10Cases()
{
    // Stands for "no multiplier" in the expected rows. A default QString compares equal to an
    // empty one.
    const QString none;
    // Worked sums: in the first case the CW and the SSB QSO give 1 + 1 points and G counts once in
    // each mode, so 2 and 2. In the German serial case five QSOs give 5 points; the countries are
    // DL in CW, DL in SSB and G in CW, the DOKs B36 in CW and in SSB, hence 3 + 2. In the delete
    // case DL2ABC moves up to row 0 and takes over both DL and B36, while DL3ABC still gets no
    // DOK.
    return {
        {.name = "one station in CW and SSB: two QSOs; a second CW QSO is a dupe, on another band too",
         .settings = kDarc10FromGermany,
         .steps = {{.q = {.call = "G4ABC", .band = "10m", .rx = "001"}},
                   {.q = {.call = "G4ABC", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.q = {.call = "G4ABC", .band = "15m", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G")},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G")},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "a CW QSO off the band first makes the later 10 m CW QSO a dupe",
         .settings = kDarc10FromGermany,
         .steps = {{.q = {.call = "G4ABC", .band = "15m", .rx = "001"}},
                   {.q = {.call = "G4ABC", .band = "10m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .qsoPoints = 0}},
        {.name = "German serial and DOK: the DOK once per mode; \"NM\" none; abroad the text stays whole",
         .settings = kDarc10FromEngland,
         .steps = {{.q = {.call = "DL1ABC", .band = "10m", .rx = "005 B36"}},
                   {.q = {.call = "DL2ABC", .band = "10m", .time = "10:01", .rx = "006 B36"}},
                   {.q = {.call = "DL2ABC", .band = "10m", .time = "10:02", .mode = "SSB", .rx = "007 B36"}},
                   {.q = {.call = "DL3ABC", .band = "10m", .time = "10:03", .rx = "005 NM"}},
                   {.q = {.call = "G4ABC", .band = "10m", .time = "10:04", .rx = "005 B36"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL"), .m2 = QStringLiteral("B36")},
                             {.row = 1, .m1 = none, .m2 = none},
                             {.row = 2, .m1 = QStringLiteral("DL"), .m2 = QStringLiteral("B36")},
                             {.row = 3, .p1 = 1, .m2 = none},
                             {.row = 4, .p1 = 1, .m1 = QStringLiteral("G"), .m2 = none}},
                    .qsoPoints = 5,
                    .multipliers = 3 + 2}},
        {.name = "the WAE country comes before the entity",
         .settings = kDarc10FromGermany,
         .steps = {{.q = {.call = "IT9ABC", .band = "10m", .rx = "001"}},
                   {.q = {.call = "I1ABC", .band = "10m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IT9")}, {.row = 1, .m1 = QStringLiteral("I")}},
                    .multipliers = 2}},
        {.name = "RTTY and FM on 10 m: 0 points, never dupes, no candidates",
         .settings = kDarc10FromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "10m", .mode = "RTTY", .rx = "001 B01"}},
                   {.q = {.call = "DL1ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "002 B01"}},
                   {.q = {.call = "DL1ABC", .band = "10m", .time = "10:02", .mode = "FM", .rx = "003 B01"}},
                   {.q = {.call = "DL1ABC", .band = "10m", .time = "10:03", .mode = "SSB", .rx = "004 B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 3, .p1 = 1, .dupe = false, .m2 = QStringLiteral("B01")}},
                    .qsoPoints = 1}},
        {.name = "a DOK is credited to its earliest QSO per mode after a delete",
         .settings = kDarc10FromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "10m", .rx = "001 B36"}},
                   {.q = {.call = "DL2ABC", .band = "10m", .time = "10:01", .rx = "002 B36"}},
                   {.q = {.call = "DL3ABC", .band = "10m", .time = "10:02", .rx = "003 B36"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL"), .m2 = QStringLiteral("B36")}, {.row = 1, .m2 = none}},
                    .multipliers = 2},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST_F(Darc10Module, CasesHoldOnEveryRoad)
{
    // The runner gets the factory and not a finished module, because each case brings its own
    // settings and the module has to be built with them.
    runOnEveryRoad(darc10Factory(), darc10Cases());
}

// Compares a German and an English station on the same kinds of text. Whether a received text is
// split depends on the other station's call, whether a sent text is split depends on the own
// country.
TEST_F(Darc10Module, TheExchangesAreSplitAndSent)
{
    ModuleHarness de(darc10Factory(), kDarc10FromGermany);
    Contests &m = de.module();
    // The log is empty here, so the serial is 001; the text from ExchangeToSend follows after one
    // blank.
    EXPECT_EQ(m.nextNumberToSendFor(de.record({})), QStringLiteral("001 P12"));
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("DOK"));
    // Serial and DOK are typed with a blank between them, so the entry fields must accept blanks
    // in both directions for a German station.
    EXPECT_TRUE(m.capabilities().allowSpacesRx);
    EXPECT_TRUE(m.capabilities().allowSpacesTx);
    // The logbook's import reads a German station's DOK from the second field.
    EXPECT_EQ(de.store()->readPrefsForEntry(QStringLiteral("DokIsInField")), QStringLiteral("2"));
    // One received text with the three values expected from it: the trimmed whole, the first field
    // and the second field.
    struct Case {
        HQ q;
        const char *all, *num1, *num2;
    };
    // Outer blanks are trimmed, inner ones are kept. The split happens for a German call when one
    // single blank separates exactly two parts: "005 B36" gives 005 and B36, but two blanks or a
    // third part leave the whole text in the first field and the second empty. NM is split off
    // like a DOK; it is kept out of the multipliers elsewhere. The two G4ABC rows show that a
    // foreign station's text is never taken apart.
    const Case received[] = {
        {{.call = "DL1ABC", .rx = "005 NM"}, "005 NM", "005", "NM"},
        {{.call = "DL1ABC", .rx = "  005 B36 "}, "005 B36", "005", "B36"},
        {{.call = "DL1ABC", .rx = "005  B36"}, "005  B36", "005  B36", ""},
        {{.call = "DL1ABC", .rx = "005 B36 X"}, "005 B36 X", "005 B36 X", ""},
        {{.call = "G4ABC", .rx = "005 B36"}, "005 B36", "005 B36", ""},
        {{.call = "G4ABC", .rx = " 012 "}, "012", "012", ""},
    };
    for (const Case &c : received) {
        C_QsoClass q = de.record(c.q);
        // Writes the split fields into the record itself, so it has to run before they are
        // compared.
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(c.all)) << c.q.rx;
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(c.num1)) << c.q.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(c.num2)) << c.q.rx;
    }
    // The other station is English, yet the sent text is split, since the DOK in it belongs to the
    // own German station.
    C_QsoClass sent = de.record({.call = "G4ABC", .tx = "001 P12"});
    m.makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("P12"));

    ModuleHarness en(darc10Factory(), kDarc10FromEngland);
    EXPECT_EQ(en.module().nextNumberToSendFor(en.record({})), QStringLiteral("001"));
    EXPECT_EQ(en.module().cab_Location_Hint(), QStringLiteral("Not applicable"));
    EXPECT_FALSE(en.module().capabilities().allowSpacesTx);
    // The same call and text as for the German station above, but now nothing is split: 001 P12
    // stays in the first field.
    C_QsoClass enSent = en.record({.call = "G4ABC", .tx = "001 P12"});
    en.module().makeNumTxInfos(enSent);
    EXPECT_EQ(enSent.num1Tx, QStringLiteral("001 P12"));
    EXPECT_EQ(enSent.num2Tx, QString());
}

// The steps build on one another: QSOs are saved between the queries, and each banner depends on
// what is in the log at that moment.
TEST_F(Darc10Module, BannersSuggestionsAndFrequencyWindows)
{
    ModuleHarness h(darc10Factory(), kDarc10FromGermany);
    Contests &m = h.module();
    // Off the contest band the refusal comes before any talk of countries, and no multiplier
    // candidate may be left in the record.
    C_QsoClass off = h.record({.call = "G4ABC", .band = "15m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(off.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(off), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // Queried while the log is still empty, so both the country and the station are new. Saving it
    // before these queries would change both answers.
    C_QsoClass g = h.record({.call = "G4ABC", .band = "10m", .rx = "001"});
    EXPECT_EQ(m.checkForDxccWhileTyping(g), Banner({QStringLiteral("*** New country G CW ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(g), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    h.save(g);
    // Another English call, so the country alone decides. G has been worked in CW but not in SSB,
    // so it is announced again; the CW record that follows gets an empty banner.
    C_QsoClass gSsb = h.record({.call = "G4XYZ", .band = "10m", .mode = "SSB"});
    EXPECT_EQ(m.checkForDxccWhileTyping(gSsb), Banner({QStringLiteral("*** New country G SSB ***"), Colour::Green}));
    C_QsoClass gCw = h.record({.call = "G4XYZ", .band = "10m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(gCw), Banner{});
    // A maritime mobile station counts for no country. The empty banner alone would not show that,
    // because G is already worked in CW, so the empty candidate is tested as well.
    C_QsoClass maritime = h.record({.call = "G4ABC/MM", .band = "10m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(maritime), Banner{});
    EXPECT_EQ(maritime.pm1, QString());
    // Built on 15 m and then moved to 10 m: the answer has to follow the band the record holds at
    // the time of the query. Had the module kept the old band, the reply would be the refusal and
    // not the dupe banner.
    C_QsoClass again = h.record({.call = "G4ABC", .band = "15m", .time = "10:05"});
    again.band = QStringLiteral("10m");
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));

    // No QSO with B36 has been saved yet, so the DOK is new in CW. The received text is split
    // first, as the banner is about the DOK and not the serial.
    C_QsoClass dok = h.record({.call = "DL1ABC", .band = "10m", .rx = "005 B36"});
    m.makePossMultiInfos(dok);
    EXPECT_EQ(m.checkAfterNumRx(dok), BannerReply(Banner{QStringLiteral("*** New DOK CW ***"), Colour::Green}));
    // NM is no DOK, and the answer is no reply at all, which differs from a reply that holds an
    // empty banner.
    C_QsoClass nm = h.record({.call = "DL1ABC", .band = "10m", .rx = "005 NM"});
    m.makePossMultiInfos(nm);
    EXPECT_EQ(m.checkAfterNumRx(nm), std::nullopt);

    // Only the call-history file, only for German stations, only while allowed.
    h.save(h.record({.call = "DL1ABC", .band = "10m", .time = "10:06", .rx = "005 B36"}));
    // DL9ZZ is not in the log, so Z99 comes from the table. DL1ABC is in the log with B36 but
    // unknown to the table, and the empty answer shows that the log is not used as a source. With
    // the switch off, DL9ZZ gets nothing either.
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9ZZ", .band = "10m"})), QStringLiteral("Z99"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1ABC", .band = "10m"})), QString());
    m.setUseCheatDb(false);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9ZZ", .band = "10m"})), QString());

    // The flag is true when the frequency lies outside. The lower limit is itself outside and the
    // upper one inside: CW runs from above 28000 up to 28190 kHz, SSB from above 28300 up to
    // 28700. So 28100 is out of range for SSB though fine for CW. FM has no window, and even 14000
    // is not reported.
    const std::tuple<double, const char *, bool> windows[] = {
        {28000.0, "CW", true},   {28000.1, "CW", false},  {28190.0, "CW", false}, {28190.1, "CW", true},
        {28300.0, "SSB", true},  {28300.1, "SSB", false}, {28700.0, "SSB", false}, {28700.1, "SSB", true},
        {28100, "SSB", true},    {29600, "FM", false},    {14000, "FM", false}};
    for (const auto &[kHz, mode, outside] : windows)
        EXPECT_EQ(m.frequencyOutOfContest(kHz, QString::fromLatin1(mode)), outside) << kHz << " " << mode;
}

TEST_F(Darc10Module, StatisticsTablesScoreBoardAndCabrillo)
{
    // Declared before the harness and so destroyed after it, which keeps the recorder alive as
    // long as the module can post to it.
    PostRecorder recorder;
    ModuleHarness h(darc10Factory(), kDarc10FromGermany, {}, recorder.poster());
    Contests &m = h.module();
    // The names differ by purpose: ADIF and the score board use DARC-10M, the Cabrillo header
    // DARC-10.
    EXPECT_EQ(m.contestName(), QStringLiteral("DARC 10m Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("DARC-10M"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DARC-10")});
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("DARC-10M"));
    // Four QSOs, the last a dupe of the third. They give three countries (DL in CW, DL in SSB, G
    // in CW) and two DOKs (B36 in each mode).
    h.save(h.record({.call = "DL1ABC", .band = "10m", .rx = "001 B36"}));
    h.save(h.record({.call = "DL1ABC", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "002 B36"}));
    h.save(h.record({.call = "G4ABC", .band = "10m", .time = "10:02", .rx = "003"}));
    h.save(h.record({.call = "G4ABC", .band = "10m", .time = "10:03", .rx = "004"}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 3);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 2);
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 1);
    // Compares the first six cells. The 3 and 2 agree with the two multiplier counts above, and
    // the closing 4 is the number of saved QSOs with the dupe among them.
    EXPECT_EQ(f.statistics->at(0).mid(0, 6), QVariantList({"10m:", qint64(3), qint64(2), qint64(2), qint64(1), qint64(4)}));
    EXPECT_EQ(f.entries[0], QStringList({"DL:", "G:"}));
    ASSERT_TRUE(f.rows[0]);
    // The keys carry band names, but both DL QSOs are on 10 m, one in CW and one in SSB: here the
    // two keys hold one count for each mode.
    EXPECT_EQ(f.rows[0]->at(0).value(QStringLiteral("m160")), 1);
    EXPECT_EQ(f.rows[0]->at(0).value(QStringLiteral("m80")), 1);
    const QList<TableColumn> cols = m.getTableColumnsForMulti1(300);
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].title, QStringLiteral("DXCC/WAE"));
    EXPECT_EQ(cols[2].title, QStringLiteral("SSB"));

    // This record is not saved but handed straight to the Cabrillo writer. Serial and DOK have
    // columns of their own on both sides, so both splits run first.
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "10m", .rx = "005 B36", .tx = "001 P12"});
    m.makeNumTxInfos(q);
    m.makePossMultiInfos(q);
    q.qrg = 28050.0;
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("599");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL0TEN")).toStdString(),
              "QSO: 28050 CW 2024-03-05 1000 DL0TEN        599 001  P12    DL1ABC        599 005  B36\r\n");
}

TEST_F(Darc10Module, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("DARC 10m Contest"));
    // Stops the test when the name is not registered, since the row is dereferenced below.
    ASSERT_NE(row, nullptr);
    // The harness serves to provide a complete context here; the module under test is the one the
    // registry creates from it.
    ModuleHarness h(darc10Factory(), kDarc10FromGermany);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
