// USKA Helvetia from both sides and the USKA XMAS Contest: the canton split
// of the received exchange in every shape, the canton test over the list
// (file order, comma alternatives, exact case), points and credits of each
// side, the refusals, every edge of the frequency segments, and the
// Cabrillo lines of layouts C and D. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/modules/national29/Contest_USKA_Helvetia_HB9.h"
#include "contest/modules/national29/Contest_USKA_Helvetia_dx.h"
#include "contest/modules/national29/Contest_USKA_XMAS.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

class HelvetiaModule : public ::testing::Test {
protected:
    // gtest calls this before each test body, so the process time zone is set before a harness
    // builds a QSO. The Cabrillo test depends on it, as it expects 1000 in the finished line.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// BE,BERN;Bern gives two codes for one canton, ZH;Zuerich gives one. GE has no semicolon, like the
// heading line Cantons, and is therefore expected to be no code, although it looks like one. The
// split test and the help text rely on this exact text, so a change here moves their expected
// values.
const QByteArray kHelvetiaCantons = "Cantons\nBE,BERN;Bern\nZH;Zuerich\nGE\n";

template <class M>
ModuleFactory helvetiaFactory(bool withList = true)
{
    // Without the list an empty Lists goes in, not an entry with empty text, so the module finds
    // nothing under the file name. That is the missing-list state of the split test and of
    // help_AllMultis_1.
    return factoryWith<M>(withList ? Lists{{QStringLiteral("HB9_Canton.txt"), kHelvetiaCantons}} : Lists{});
}

const Rows kHelvetiaSwiss = ownStation("287", "HB", "1", "ZH");
// BE is what the XMAS module sends as its whole exchange. The outside side of Helvetia gets the
// same settings and still sends the serial alone.
const Rows kHelvetiaGerman = ownStation("230", "DL", "1", "BE");

// Steps and rows are counted apart: a banner names the index of its step, a row its place in the
// log at the end. A Type step adds no row, so in the 30 m case step 1 is row 0. After the delete
// HB9BB has moved up to row 0.
std::vector<ModuleCase> helvetiaSwissCases()
{
    // A null QString stands for no credit. A field left out of a row means something else: the
    // second case names only m2 for HB9AA, although the first case shows the same call earning HB
    // in m1.
    const QString none;
    return {
        {.name = "Swiss side: Europe 1, elsewhere 3; entities and cantons once per band",
         .settings = kHelvetiaSwiss,
         .steps = {{.q = {.call = "HB9AA", .rx = "  012 ZH  ", .tx = "001 ZH"}},
                   {.q = {.call = "I1AA", .time = "10:01", .rx = "034", .tx = "002 ZH"}},
                   {.q = {.call = "JA1AA", .time = "10:02", .rx = "005", .tx = "003 ZH"}},
                   {.q = {.call = "HB9BB", .time = "10:03", .rx = "012ZH", .tx = "004 ZH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("HB"), .m2 = QStringLiteral("ZH")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("I"), .m2 = none},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("JA")},
                             {.row = 3, .p1 = 1, .m1 = none, .m2 = none}},
                    .qsoPoints = 6,
                    .multipliers = 4}},
        {.name = "a short text is the canton; a single character too, listed or not",
         .settings = kHelvetiaSwiss,
         .steps = {{.q = {.call = "HB9AA", .rx = "GE"}}, {.q = {.call = "HB9BB", .time = "10:01", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("GE")}, {.row = 1, .m2 = QStringLiteral("7")}}}},
        {.name = "the same call again on the band is a dupe in any mode; on another band it scores",
         .settings = kHelvetiaSwiss,
         .steps = {{.q = {.call = "HB9AA", .rx = "001 ZH"}},
                   {.q = {.call = "HB9AA", .time = "10:01", .mode = "SSB", .rx = "002 ZH"}},
                   {.q = {.call = "HB9AA", .band = "40m", .time = "10:02", .rx = "003 ZH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0, .dupe = true, .m2 = none}, {.row = 2, .p1 = 1, .m2 = QStringLiteral("ZH")}}}},
        {.name = "30 m: refused, 0 points, no credits",
         .settings = kHelvetiaSwiss,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA", .band = "30m"}}, {.q = {.call = "JA1AA", .band = "30m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "deleting a canton holder passes the canton on",
         .settings = kHelvetiaSwiss,
         .steps = {{.q = {.call = "HB9AA", .rx = "001 BE"}},
                   {.q = {.call = "HB9BB", .time = "10:01", .rx = "002 BE"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("HB"), .m2 = QStringLiteral("BE")}}}},
    };
}

// The outside side has one kind of multiplier, so the canton is expected in m1, where the Swiss
// side has the entity.
std::vector<ModuleCase> helvetiaDxCases()
{
    const QString none;
    // Points are 3 + 0 + 3 = 6, and the credits BE and RN make 2. BERN gives RN because a longer
    // text without a blank is cut before its last two characters, and the credit takes what the
    // split yields.
    return {
        {.name = "outside Switzerland: Swiss stations 3 with their canton, others refused with 0",
         .settings = kHelvetiaGerman,
         .steps = {{.q = {.call = "HB9AA", .rx = "001 BE"}},
                   {.road = Road::Type, .q = {.call = "I1AA", .time = "10:01"}},
                   {.q = {.call = "I1AA", .time = "10:01", .rx = "001"}},
                   {.q = {.call = "HB9BB", .band = "40m", .time = "10:02", .rx = "BERN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("BE"), .m2 = none},
                             {.row = 1, .p1 = 0, .m1 = none},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("RN")}},
                    .banners = {{.step = 1, .text = QStringLiteral("*** QSOs to HB9 only ***"), .colour = Colour::Red}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
    };
}

std::vector<ModuleCase> xmasCases()
{
    const QString none;
    // The first case has 1 + 1 + 1 + 0 = 3 points, and ZH on 80 m and on 40 m makes 2 multipliers.
    // The other two differ in the repeat: a second QSO with I1AA stays a plain QSO with 0 points,
    // while a second one with HB9AA on 20 m is flagged as a dupe although the band earns nothing.
    return {
        {.name = "a Swiss station 1 point on each band, its canton once per band",
         .settings = kHelvetiaGerman,
         .steps = {{.q = {.call = "HB9AA", .band = "80m", .rx = "ZH", .tx = "BE"}},
                   {.q = {.call = "HB9BB", .band = "80m", .time = "10:01", .rx = "ZH", .tx = "BE"}},
                   {.q = {.call = "HB9AA", .band = "40m", .time = "10:02", .rx = "ZH", .tx = "BE"}},
                   {.q = {.call = "HB9AA", .band = "80m", .time = "10:03", .mode = "SSB", .rx = "ZH", .tx = "BE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("ZH")},
                             {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("ZH")},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        // The recount and the re-rating after a delete follow the live rule.
        {.name = "a station outside Switzerland scores 0 and is never a dupe, also after a recount",
         .settings = kHelvetiaGerman,
         .steps = {{.road = Road::Type, .q = {.call = "I1AA", .band = "40m"}},
                   {.q = {.call = "I1AA", .band = "40m", .rx = "ZH"}},
                   {.q = {.call = "I1AA", .band = "40m", .time = "10:01", .rx = "ZH"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** HB9 QSOs only ***"), .colour = Colour::Red}}},
         .decision = "live-key-recount"},
        {.name = "a Swiss station on 20 m: refused, 0 points, no candidate, still a dupe there",
         .settings = kHelvetiaGerman,
         .steps = {{.road = Road::Type, .q = {.call = "HB9AA"}},
                   {.q = {.call = "HB9AA", .rx = "ZH"}},
                   {.q = {.call = "HB9AA", .time = "10:01", .rx = "ZH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
    };
}

} // namespace

TEST_F(HelvetiaModule, CasesHoldOnEveryRoadWithAndWithoutTheCantonList)
{
    // Both passes use the same expected values, so points and credits have to come out alike with
    // the list and with no list at all.
    for (bool withList : {true, false}) {
        runOnEveryRoad(helvetiaFactory<Contest_USKA_Helvetia_HB9>(withList), helvetiaSwissCases());
        runOnEveryRoad(helvetiaFactory<Contest_USKA_Helvetia_dx>(withList), helvetiaDxCases());
        runOnEveryRoad(helvetiaFactory<Contest_USKA_XMAS>(withList), xmasCases());
    }
    // Compared as whole, ordered lists: a declared divergence without its labelled case fails
    // here, and so does a labelled case whose divergence is gone.
    QStringList declared;
    for (const KnownDivergence &d : Contest_USKA_XMAS::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(xmasCases()));
}

// The rows add up to this split: outer blanks go first; a text of one or two characters is the
// canton; a single inner blank divides serial and canton, so 1 BERN gives 1 and BERN; other texts
// are cut before their last two characters, so 599 012 ZH keeps the blank after 012 in the serial
// part.
TEST_F(HelvetiaModule, CantonSplitAndTestInEveryShape)
{
    // valid is the answer of the canton test, the three texts are the fields afterwards. A row can
    // split well and still be invalid: 012 zh gives zh, which fails on its case, and 012 ZH fails
    // when the list is missing.
    struct Case {
        const char *name;
        bool withList;
        HQ q;
        const char *whole, *serial, *canton;
        bool valid;
    };
    const Case cases[] = {
        {"serial and canton with outer blanks", true, {.call = "HB9AA", .rx = "  012 ZH  "}, "012 ZH", "012", "ZH", true},
        {"no blank", true, {.call = "HB9AA", .rx = "012ZH"}, "012ZH", "012", "ZH", true},
        {"canton alone", true, {.call = "HB9AA", .rx = "ZH"}, "ZH", "", "ZH", true},
        {"one character", true, {.call = "HB9AA", .rx = "7"}, "7", "", "7", false},
        {"report, serial and canton", true, {.call = "HB9AA", .rx = "599 012 ZH"}, "599 012 ZH", "599 012 ", "ZH", true},
        {"two blanks inside", true, {.call = "HB9AA", .rx = "012  ZH"}, "012  ZH", "012  ", "ZH", true},
        {"lower case", true, {.call = "HB9AA", .rx = "012 zh"}, "012 zh", "012", "zh", false},
        {"second code of a group", true, {.call = "HB9AA", .rx = "1 BERN"}, "1 BERN", "1", "BERN", true},
        {"a heading line is no code", true, {.call = "HB9AA", .rx = "1 GE"}, "1 GE", "1", "GE", false},
        {"missing list", false, {.call = "HB9AA", .rx = "012 ZH"}, "012 ZH", "012", "ZH", false},
        {"a German station is not tested or split", true, {.call = "I1AA", .rx = " 034 "}, " 034 ", "", "", true},
    };
    for (const Case &c : cases) {
        ModuleHarness h(helvetiaFactory<Contest_USKA_Helvetia_HB9>(c.withList), kHelvetiaSwiss);
        C_QsoClass q = h.record(c.q);
        // The field checks below read q after this call has had it, so they compare the state the
        // validity test leaves behind. For I1AA that is the raw text with its blanks and two empty
        // parts.
        EXPECT_EQ(h.module().m1IsValidForQso(q), c.valid) << c.name;
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(c.whole)) << c.name;
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(c.serial)) << c.name;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(c.canton)) << c.name;
    }
    // The outside side tests every station: without a canton the answer is no.
    ModuleHarness dx(helvetiaFactory<Contest_USKA_Helvetia_dx>(), kHelvetiaGerman);
    C_QsoClass german = dx.record({.call = "I1AA", .rx = "001"});
    EXPECT_FALSE(dx.module().m1IsValidForQso(german));

    // The sent exchange: serial, a blank and the own canton; split with a
    // short text left in the serial field.
    ModuleHarness h(helvetiaFactory<Contest_USKA_Helvetia_HB9>(), kHelvetiaSwiss);
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001 ZH"));
    struct Sent {
        const char *text, *serial, *canton;
    };
    // Two characters are treated the other way round than on reception: 07 stays the serial and
    // the canton is empty, while a received ZH is the canton with no serial.
    const Sent sent[] = {{"007 ZH", "007", "ZH"}, {"007ZH", "007", "ZH"}, {"07", "07", ""}};
    for (const Sent &s : sent) {
        C_QsoClass q = h.record({.call = "HB9AA", .tx = s.text});
        h.module().makeNumTxInfos(q);
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(s.serial)) << s.text;
        EXPECT_EQ(q.num2Tx, QString::fromLatin1(s.canton)) << s.text;
    }
    // The own entity is set here but no canton. The separating blank is sent all the same, and the
    // comparison is exact, so the blank at the end of the expected text counts.
    ModuleHarness noCanton(helvetiaFactory<Contest_USKA_Helvetia_HB9>(), {{QStringLiteral("MyDxccAdif"), QStringLiteral("287")}});
    EXPECT_EQ(noCanton.module().nextNumberToSendFor(noCanton.record({})), QStringLiteral("001 "));
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
    // The Swiss side needs blanks in the sent field for texts such as 001 ZH. The outside side
    // sends a bare serial but receives serial and canton, so there the blank is allowed on
    // reception and not on sending.
    EXPECT_TRUE(h.module().capabilities().allowSpacesTx);
    EXPECT_FALSE(dx.module().capabilities().allowSpacesTx);
    EXPECT_TRUE(dx.module().capabilities().allowSpacesRx);
}

TEST_F(HelvetiaModule, BannersSuggestionAndHelp)
{
    ModuleHarness h(helvetiaFactory<Contest_USKA_Helvetia_HB9>(), kHelvetiaSwiss);
    Contests &m = h.module();
    C_QsoClass fresh = h.record({.call = "HB9AA", .rx = "012 ZH"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** New Canton ***"), Colour::Green}));
    h.save(h.record({.call = "HB9AA", .rx = "012 ZH"}));
    // ZH is now in the log on this band. The expected answer is a present but empty banner, which
    // would not equal std::nullopt.
    C_QsoClass held = h.record({.call = "HB9BB", .rx = "ZH"});
    EXPECT_EQ(m.checkAfterNumRx(held), Banner{});
    // Drawn from the QSO on another band, and from its canton part alone: of 012 ZH the serial is
    // left out.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "HB9AA", .band = "40m"})), QStringLiteral("ZH"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "I1AA"})), std::nullopt);
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromUtf8(kHelvetiaCantons));
    ModuleHarness missing(helvetiaFactory<Contest_USKA_Helvetia_HB9>(false), kHelvetiaSwiss);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
    C_QsoClass dupe = h.record({.call = "HB9AA", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));

    ModuleHarness dx(helvetiaFactory<Contest_USKA_Helvetia_dx>(), kHelvetiaGerman);
    C_QsoClass german = dx.record({.call = "I1AA"});
    EXPECT_EQ(dx.module().checkForCallsign(german), Banner({QStringLiteral("*** QSOs to HB9 only ***"), Colour::Red}));
    EXPECT_EQ(dx.module().sbMultiName_2(), std::nullopt);
    EXPECT_EQ(dx.module().sbMulti_2(dx.rows()), 0);
    EXPECT_TRUE(dx.module().getTableColumnsForMulti2(700).isEmpty());

    // XMAS: the after-rx banner looks at the text alone, whoever sent it.
    ModuleHarness xmas(helvetiaFactory<Contest_USKA_XMAS>(), kHelvetiaGerman);
    C_QsoClass notSwiss = xmas.record({.call = "I1AA", .band = "80m", .rx = "ZH"});
    EXPECT_EQ(xmas.module().checkAfterNumRx(notSwiss), Banner({QStringLiteral("*** New Canton ***"), Colour::Green}));
    // Here the whole text is the canton, so BERN matches the comma alternative of BE. The outside
    // side of Helvetia cuts the same text and credits RN.
    C_QsoClass alternative = xmas.record({.call = "HB9AA", .band = "80m", .rx = "BERN"});
    EXPECT_TRUE(xmas.module().m1IsValidForQso(alternative));
    C_QsoClass lower = xmas.record({.call = "HB9AA", .band = "80m", .rx = "zh"});
    EXPECT_FALSE(xmas.module().m1IsValidForQso(lower));
    EXPECT_EQ(xmas.module().nextNumberToSendFor(xmas.record({})), QStringLiteral("BE"));
    xmas.save(xmas.record({.call = "HB9AA", .band = "40m", .rx = "GE", .tx = "BE"}));
    // GE comes back although the list does not hold it as a code: the suggestion repeats what the
    // log has from 40 m, with no canton test.
    EXPECT_EQ(xmas.module().getSuggestedRxNumber(xmas.record({.call = "HB9AA", .band = "80m"})), QStringLiteral("GE"));
    EXPECT_EQ(xmas.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("USKA-XMAS-CW"));
    EXPECT_EQ(xmas.module().sbContestNameForMode(QStringLiteral("CW")), std::nullopt);
}

TEST_F(HelvetiaModule, EveryFrequencyEdge)
{
    // Frequencies are in kHz. Segments of different modes may overlap: 1838 ends CW and starts
    // RTTY and PSK, so the mode decides which row applies.
    struct Segment {
        const char *mode;
        double low, high;
    };
    // Both edges are inside; one kHz beyond either is outside.
    const Segment helvetia[] = {
        {"CW", 1810, 1838},    {"CW", 3500, 3560},    {"CW", 7000, 7035},    {"CW", 14000, 14060},
        {"CW", 21000, 21125},  {"CW", 28000, 28120},  {"SSB", 1840, 2000},   {"SSB", 3600, 3650},
        {"SSB", 3700, 3800},   {"SSB", 7060, 7100},   {"SSB", 7130, 7200},   {"SSB", 14125, 14300},
        {"SSB", 21200, 21350}, {"SSB", 28300, 29000}, {"RTTY", 1838, 1843},  {"RTTY", 3580, 3620},
        {"RTTY", 7040, 7050},  {"RTTY", 14070, 14112}, {"RTTY", 21080, 21120}, {"RTTY", 28050, 28150},
        {"PSK", 1838, 1843},   {"PSK", 28050, 28150},
    };
    const Segment xmas[] = {{"CW", 3510, 3560},  {"CW", 7000, 7035},   {"SSB", 3600, 3650}, {"SSB", 3700, 3775},
                            {"SSB", 7060, 7100}, {"SSB", 7130, 7200},  {"RTTY", 3580, 3620}, {"RTTY", 7040, 7050},
                            {"PSK", 3580, 3620}, {"PSK", 7040, 7050}};
    ModuleHarness hb9(helvetiaFactory<Contest_USKA_Helvetia_HB9>(), kHelvetiaSwiss);
    ModuleHarness dx(helvetiaFactory<Contest_USKA_Helvetia_dx>(), kHelvetiaGerman);
    ModuleHarness xm(helvetiaFactory<Contest_USKA_XMAS>(), kHelvetiaGerman);
    // For CW 1810 to 1838 the four probes are 1810 and 1838 inside, 1809 and 1839 outside. The
    // outer probes need a gap: a new segment of the same mode starting 1 kHz above another one
    // would fail here.
    const auto check = [](Contests &m, const Segment &s) {
        const QString mode = QString::fromLatin1(s.mode);
        EXPECT_FALSE(m.frequencyOutOfContest(s.low, mode)) << s.mode << " " << s.low;
        EXPECT_FALSE(m.frequencyOutOfContest(s.high, mode)) << s.mode << " " << s.high;
        EXPECT_TRUE(m.frequencyOutOfContest(s.low - 1, mode)) << s.mode << " " << s.low - 1;
        EXPECT_TRUE(m.frequencyOutOfContest(s.high + 1, mode)) << s.mode << " " << s.high + 1;
    };
    for (const Segment &s : helvetia) {
        check(hb9.module(), s);
        check(dx.module(), s);
    }
    for (const Segment &s : xmas)
        check(xm.module(), s);
    // The 15 m SSB segment ends inside the band.
    EXPECT_TRUE(hb9.module().frequencyOutOfContest(21360, QStringLiteral("SSB")));
    // Other modes are always outside.
    EXPECT_TRUE(hb9.module().frequencyOutOfContest(14030, QStringLiteral("FM")));
    // 3530 lies inside the CW segment 3510 to 3560, so this refusal can come from the mode alone.
    EXPECT_TRUE(xm.module().frequencyOutOfContest(3530, QStringLiteral("AM")));
    // The label belongs to the edge probed with 21360 above. The full list has to match, so a
    // further divergence declared for this module fails here until it is added.
    QStringList declared;
    for (const KnownDivergence &d : Contest_USKA_Helvetia_HB9::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, QStringList{QStringLiteral("15 m SSB upper edge")});
}

TEST_F(HelvetiaModule, CabrilloLayoutsCAndD)
{
    ModuleHarness h(helvetiaFactory<Contest_USKA_Helvetia_HB9>(), kHelvetiaSwiss);
    // The sent text says BE while the settings say ZH. The finished line shows BE, so it is built
    // from the QSO and not from the settings.
    C_QsoClass q = h.record({.call = "HB9AA", .rx = "012 ZH", .tx = "001 BE"});
    // Both calls come before the export because the line prints serial and canton in separate
    // columns: 001 and BE sent, 012 and ZH received.
    h.module().makePossMultiInfos(q);
    h.module().makeNumTxInfos(q);
    q.qrg = 14025;
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("HB9XYZ")).toStdString(),
              "QSO: 14025 CW 2024-03-05 1000 HB9XYZ        599 001  BE     HB9AA         599 012  ZH     0\r\n");
    // A frequency of six digits moves the rest one column to the right.
    q.qrg = 144300;
    // The own call starts one column later, but seven blanks follow it instead of eight, so the
    // 599 and what comes after it stay where they were in the first line.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("HB9XYZ")).toStdString(),
              "QSO: 144300 CW 2024-03-05 1000 HB9XYZ       599 001  BE     HB9AA         599 012  ZH     0\r\n");

    ModuleHarness xmas(helvetiaFactory<Contest_USKA_XMAS>(), kHelvetiaGerman);
    C_QsoClass x = xmas.record({.call = "HB9AA", .band = "80m", .rx = "ZH", .tx = "BE"});
    xmas.module().makePossMultiInfos(x);
    xmas.module().makeNumTxInfos(x);
    x.qrg = 3530;
    const std::string line = xmas.module().makeCabrilloFromQsos({x}, QStringLiteral("DL1ABC")).toStdString();
    EXPECT_EQ(line, "QSO:  3530 CW 2024-03-05 1000 DL1ABC        599 BE          HB9AA         599 ZH   \r\n");
    // The received ZH is padded to five characters, so the line ends in three blanks: 78
    // characters up to that text and 5 for it make 83, and CR and LF add 2.
    EXPECT_EQ(line.size(), size_t(83 + 2));
}
