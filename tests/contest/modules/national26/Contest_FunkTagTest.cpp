// DARC Funk.Tag: the side from the own entity, CW and SSB on five bands,
// each station once per band and mode, prefixes and DOK letters once per
// band, the refusal of foreign stations on the dx side, the warned
// frequency segments and the Cabrillo line that ends at the received
// exchange. Values are worked out by hand from the contest's rules; each
// case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_FunkTag.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// SetUp runs before the body of each test, so the time zone is in place before a harness is built
// and the Cabrillo time can be compared as fixed text.
class FunkTagModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Entity 230, Germany, puts the module on the DL side, where stations from abroad count as well
// and the configured exchange is the one sent.
const std::vector<std::pair<QString, QString>> kFunkTagDl{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                          {QStringLiteral("ExchangeToSend"), QStringLiteral("B01")}};
// Entity 223 is England, so this is the dx side. The exchange setting is still B01, yet the number
// offered there is 001: the entity decides, not this setting.
const std::vector<std::pair<QString, QString>> kFunkTagDx{{QStringLiteral("MyDxccAdif"), QStringLiteral("223")},
                                                          {QStringLiteral("ExchangeToSend"), QStringLiteral("B01")}};

// m1 is the prefix a row counts, m2 its DOK letter and pm1 the prefix it could have given. One QSO
// can add two multipliers, a prefix and a letter, each held by the first QSO that brings it on a
// band.
std::vector<ModuleCase> funkTagCases()
{
    // An empty string means that the row counts no prefix or no letter.
    const QString none;
    // Multiplier totals are prefixes plus letters. In the B01 and B23 case DL1, DL2 and DL3 make
    // 3, and B on 20 m and on 40 m makes 2. In the case with digits at both ends four prefixes
    // meet the letters Z and b. After the deletion the remaining QSO counts DL2 and takes over C,
    // hence 2.
    return {
        {.name = "DL side: a station abroad counts one point and its prefix",
         .settings = kFunkTagDl,
         .steps = {{.q = {.call = "G4ABC", .band = "20m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G4"), .m2 = none}}, .multipliers = 1}},
        {.name = "dx side: a station abroad scores nothing and has no candidates; Germany counts",
         .settings = kFunkTagDx,
         .steps = {{.q = {.call = "G4ABC", .band = "20m", .rx = "001"}},
                   {.q = {.call = "DL1ABC", .band = "20m", .time = "10:01", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("B")}},
                    .qsoPoints = 1,
                    .multipliers = 2}},
        {.name = "CW and SSB with one station on 80 m both count; a second CW QSO is a dupe",
         .settings = kFunkTagDl,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:02", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2}},
        {.name = "30 m and RTTY on 20 m: 0 points and no candidates",
         .settings = kFunkTagDl,
         .steps = {{.q = {.call = "DL1ABC", .band = "30m", .rx = "B01"}},
                   {.q = {.call = "DL2ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "B01 and B23 make one DOK letter on 20 m; on 40 m B is new again",
         .settings = kFunkTagDl,
         .steps = {{.q = {.call = "DL1ABC", .band = "20m", .rx = "B01"}},
                   {.q = {.call = "DL2ABC", .band = "20m", .time = "10:01", .rx = "B23"}},
                   {.q = {.call = "DL3ABC", .band = "40m", .time = "10:02", .rx = "B23"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("B")},
                             {.row = 1, .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("B")}},
                    .multipliers = 3 + 2}},
        {.name = "the letter once the digits at both ends are gone; digits only, \"NM\" give none",
         .settings = kFunkTagDl,
         .steps = {{.q = {.call = "DL1ABC", .band = "20m", .rx = "12Z23"}},
                   {.q = {.call = "DL2ABC", .band = "20m", .time = "10:01", .rx = "123"}},
                   {.q = {.call = "DL3ABC", .band = "20m", .time = "10:02", .rx = "NM"}},
                   {.q = {.call = "DL4ABC", .band = "20m", .time = "10:03", .rx = "b01"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("Z")},
                             {.row = 1, .p1 = 1, .m2 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DL3"), .m2 = none},
                             {.row = 3, .m2 = QStringLiteral("b")}},
                    .multipliers = 4 + 2}},
        {.name = "deleting the holder of a letter passes it on within the band",
         .settings = kFunkTagDx,
         .steps = {{.q = {.call = "DL1ABC", .band = "15m", .rx = "C01"}},
                   {.q = {.call = "DL2ABC", .band = "15m", .time = "10:01", .rx = "C05"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("C")}}, .multipliers = 2}},
    };
}

} // namespace

// This module reads no list, so the factory is given no file, and the side changes through the
// settings of each case.
TEST_F(FunkTagModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(factoryWith<Contest_FunkTag>(), funkTagCases());
}

// Tests the rule on its own, without a log: digits are stripped from both ends, and the first
// character of what is left is the letter.
TEST_F(FunkTagModule, TheDokLetter)
{
    // "1B2C3" becomes B2C and yields B, so the inner digit and the C play no part. "123" has
    // nothing left and yields an empty string. Small letters are kept: "b 01" gives b, not B.
    const std::pair<const char *, const char *> cases[] = {
        {"B01", "B"}, {"Z23", "Z"}, {"12Z23", "Z"}, {"1B2C3", "B"}, {"123", ""}, {"", ""}, {"B", "B"}, {"b 01", "b"}};
    for (const auto &[received, letter] : cases)
        EXPECT_EQ(Contest_FunkTag::dokLetter(QString::fromLatin1(received)), QString::fromLatin1(letter)) << received;
}

// The side shows in two places: the exchange offered for sending and the hint for the Cabrillo
// location.
TEST_F(FunkTagModule, TheOwnEntityDecidesTheSide)
{
    ModuleHarness dl(factoryWith<Contest_FunkTag>(), kFunkTagDl);
    EXPECT_EQ(dl.module().nextNumberToSendFor(dl.record({})), QStringLiteral("B01"));
    EXPECT_EQ(dl.module().cab_Location_Hint(), QStringLiteral("DOK or NM"));
    // The second entry has no settings at all. A station whose own entity isn't set is therefore
    // treated as dx, not as German.
    for (const auto &settings : {kFunkTagDx, std::vector<std::pair<QString, QString>>{}}) {
        ModuleHarness dx(factoryWith<Contest_FunkTag>(), settings);
        EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
        EXPECT_EQ(dx.module().cab_Location_Hint(), QStringLiteral("DX"));
    }
}

// One QSO is saved halfway through. The checks before it see an empty log, those after it see DL1,
// B and a CW QSO on 20 m.
TEST_F(FunkTagModule, BannersOnBothSides)
{
    const Banner dlOnly{QStringLiteral("*** QSOs to DL only ***"), Colour::Red};
    const Banner badBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    ModuleHarness dx(factoryWith<Contest_FunkTag>(), kFunkTagDx);
    Contests &m = dx.module();
    C_QsoClass abroad = dx.record({.call = "G4ABC", .band = "20m", .rx = "001"});
    EXPECT_EQ(m.checkForDxccWhileTyping(abroad), dlOnly);
    // A refused station is left without a prefix candidate, in line with the 0 points it would
    // score.
    EXPECT_EQ(abroad.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(abroad), BannerReply(dlOnly));
    // The band comes first, and a one-character call gets nothing while typed.
    C_QsoClass abroad30 = dx.record({.call = "G4ABC", .band = "30m"});
    // Both refusals would apply to G4ABC on 30 m, but only one banner can be shown, and the band
    // wins.
    EXPECT_EQ(m.checkForDxccWhileTyping(abroad30), badBand);
    EXPECT_EQ(m.checkForCallsign(abroad30), BannerReply(badBand));
    C_QsoClass shortCall = dx.record({.call = "G", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(shortCall), Banner{});

    C_QsoClass german = dx.record({.call = "DL1ABC", .band = "20m", .rx = "B01"});
    // The prefix is announced while the call is typed, the letter only once the exchange is in.
    // Both are new, as nothing is saved yet.
    EXPECT_EQ(m.checkForDxccWhileTyping(german), Banner({QStringLiteral("*** New Prefix ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(german), BannerReply(Banner{QStringLiteral("*** New DOK ***"), Colour::Green}));
    dx.save(german);
    C_QsoClass ssb = dx.record({.call = "DL1ABC", .band = "20m", .time = "10:01", .mode = "SSB"});
    // The saved QSO is in CW, so the same call is still needed in SSB; the two modes are counted
    // apart.
    EXPECT_EQ(m.checkForCallsign(ssb), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass cw = dx.record({.call = "DL1ABC", .band = "20m", .time = "10:01"});
    EXPECT_EQ(m.checkForCallsign(cw), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // B23 on 20 m: B is held; the exchange's first character is read as sent.
    C_QsoClass b23 = dx.record({.call = "DL2ABC", .band = "20m", .time = "10:02", .rx = "B23"});
    EXPECT_EQ(m.checkAfterNumRx(b23), BannerReply(Banner{}));
    C_QsoClass digitFirst = dx.record({.call = "DL2ABC", .band = "20m", .time = "10:02", .rx = "1B"});
    // The banner compares the leading 1, which isn't held, whereas dokLetter strips the digit and
    // gives B for the same text. The banner and the counted letter can therefore differ.
    EXPECT_EQ(m.checkAfterNumRx(digitFirst), BannerReply(Banner{QStringLiteral("*** New DOK ***"), Colour::Green}));

    ModuleHarness dl(factoryWith<Contest_FunkTag>(), kFunkTagDl);
    C_QsoClass dlAbroad = dl.record({.call = "G4ABC", .band = "20m", .rx = "001"});
    // The same call that is refused on the dx side is welcome here, since the DL side may work
    // stations abroad.
    EXPECT_EQ(dl.module().checkForDxccWhileTyping(dlAbroad), Banner({QStringLiteral("*** New Prefix ***"), Colour::Green}));
}

// True means that the frequency lies inside a segment to be warned about. A frequency in none of
// them, or in a mode without segments, gives false.
TEST_F(FunkTagModule, WarnedFrequencySegments)
{
    ModuleHarness h(factoryWith<Contest_FunkTag>(), kFunkTagDl);
    struct Case {
        double kHz;
        const char *mode;
        bool warned;
    };
    // The edges are part of a segment: CW is warned from 3560 to 3800, not at 3559.9 or 3800.1.
    // SSB on 20 m has two segments with a gap, so 14125 and 14280 are warned but 14200 is not.
    // 3600 and 14080 lie inside CW segments, yet RTTY isn't warned there.
    const Case cases[] = {
        {3559.9, "CW", false},  {3560, "CW", true},     {3800, "CW", true},     {3800.1, "CW", false},
        {7040, "CW", true},     {7200, "CW", true},     {14060, "CW", true},    {14350, "CW", true},
        {21050, "CW", false},   {28300, "CW", false},   {3649.9, "SSB", false}, {3650, "SSB", true},
        {3700, "SSB", true},    {7080, "SSB", true},    {7140, "SSB", true},    {14100, "SSB", true},
        {14125, "SSB", true},   {14200, "SSB", false},  {14280, "SSB", true},   {21350, "SSB", true},
        {21450, "SSB", true},   {21450.1, "SSB", false}, {28225, "SSB", true},  {28400, "SSB", true},
        {28400.1, "SSB", false}, {3600, "RTTY", false}, {14080, "RTTY", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(h.module().frequencyOutOfContest(c.kHz, QString::fromLatin1(c.mode)), c.warned) << c.kHz << " " << c.mode;
}

TEST_F(FunkTagModule, NamesTablesStatisticsAndCabrillo)
{
    // Comes before the harness so that it outlives it, as the harness posts its figures here.
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_FunkTag>(), kFunkTagDl, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("DARC FT Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_DARC_XMAS_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("DARC-FunkTag"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DARC-FUNKTAG")});
    EXPECT_EQ(m.cab_Category_Mode(), QStringList({"MIXED", "CW", "PHONE"}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList{QStringLiteral("LOW")});
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), std::nullopt);
    const QList<TableColumn> cols = m.getTableColumnsForMulti1(600);
    // One prefix column and five band columns; the available 600 is shared equally, which gives
    // the 100 checked below. The ASSERT guards the indexing.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("Prefix"));
    EXPECT_EQ(cols[5].title, QStringLiteral("10m"));
    EXPECT_DOUBLE_EQ(cols[3].width, 100);

    // DL1ABC counts in CW and in SSB but gives its prefix and letter only once on 15 m. DL2ABC
    // adds DL2 and C on 10 m.
    h.save(h.record({.call = "DL1ABC", .band = "15m", .rx = "B01"}));
    h.save(h.record({.call = "DL1ABC", .band = "15m", .time = "10:01", .mode = "SSB", .rx = "B01"}));
    h.save(h.record({.call = "DL2ABC", .band = "10m", .time = "10:02", .rx = "C01"}));
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 8);
    // 15 m shows one prefix, one letter, one QSO in each mode and two QSOs in all.
    EXPECT_EQ(f.statistics->at(3), QVariantList({"15m:", qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(f.statistics->at(6), QVariantList({"Total:", qint64(2), qint64(2), "", "", ""}));
    // Across the bands that makes two prefixes, two letters, two CW QSOs, one in SSB and three
    // together.
    EXPECT_EQ(f.statistics->at(7), QVariantList({"Sum:", qint64(2), qint64(2), qint64(2), qint64(1), qint64(3)}));
    // The second list holds the letters, each as a row label with a colon, in the order B, C.
    EXPECT_EQ(f.entries[1], QStringList({"B:", "C:"}));

    // Sent is A01 while the settings say B01: the line must take the exchange stored with the QSO,
    // not the configured one.
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "80m", .rx = "B01", .tx = "A01"});
    q.qrg = 3525.0;
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("599");
    // Both calls fill fields of the same width: DL0FT is followed by nine blanks, DL1ABC by eight.
    // Nothing but the line end follows the received B01.
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL0FT")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL0FT         599 A01    DL1ABC        599 B01\r\n");
}

TEST_F(FunkTagModule, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // The registry knows the contest as "DARC Funk.Tag", while contestName returns "DARC FT
    // Contest". The two texts are separate, and a lookup needs the first.
    const ModuleRow *row = registry.rowForName(QStringLiteral("DARC Funk.Tag"));
    ASSERT_NE(row, nullptr);
    ModuleHarness h(factoryWith<Contest_FunkTag>(), kFunkTagDl);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
