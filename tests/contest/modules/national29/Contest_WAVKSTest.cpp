// Worked All VK Shires on both sides: the keys with the own shire (and the
// received shire only from Australia), credits per band, mode and own shire,
// the shire check against the file's text, the banners with the typed key,
// the suggestion, the help grid, the tables with "CW"/"SSB"/"C+S" and the
// side's own header lists. Values worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/modules/national29/Contest_WAVKS_VK.h"
#include "contest/modules/national29/Contest_WAVKS_dx.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// The time zone is shared by the whole process, so it is set before each test and not once for the
// suite.
class WavksModules : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The empty field in the second line and the closing line feed are both deliberate input: the grid
// test expects a blank cell for the one and a blank row for the other. The separators matter too,
// since the shire check searches this raw text.
const QByteArray kWavksShires = "ABC;DEF;GHI\nJKL;;MNO\n";

// M selects the side under test. Both modules read the same file name, so one factory serves the
// Australian and the foreign side.
template <class M>
ModuleFactory wavksFactory(bool withList = true)
{
    return factoryWith<M>(withList ? Lists{{QStringLiteral("VK_Shires.txt"), kWavksShires}} : Lists{});
}

// The last argument, ABC, is the own shire that this station sends until it is changed.
const Rows kWavksVk = ownStation("150", "VK", "6", "ABC");
// The foreign side sends its CQ zone, here 14, and needs no own shire.
const Rows kWavksDx = {{QStringLiteral("MyDxccAdif"), QStringLiteral("223")}, {QStringLiteral("MyCqZone"), QStringLiteral("14")}};

// On this side m1 is the shire of an Australian station and m2 the zone of another one. The sent
// text takes part in both keys: with DEF received twice, sent ABC and then GHI, both QSOs score
// and both hold DEF. A repeat on 160 m is not marked as a dupe.
std::vector<ModuleCase> wavksVkCases()
{
    const QString none;
    // In the zone case zone 5 is credited on 20 m CW, on 20 m SSB and on 40 m CW, and 0 and XX add
    // one each, which makes 5 credits from 6 points. The QSO with K1BB in CW on 20 m scores but
    // brings no credit. In the last case the delete step removes row 0, so the second QSO moves up
    // to row 0 and is judged anew.
    return {
        {.name = "160 m is refused: 0 points and no candidates",
         .settings = kWavksVk,
         .steps = {{.road = Road::Type, .q = {.call = "VK2AA", .band = "160m"}},
                   {.q = {.call = "VK2AA", .band = "160m", .rx = "DEF", .tx = "ABC"}},
                   {.q = {.call = "VK2AA", .band = "160m", .time = "10:01", .rx = "DEF", .tx = "ABC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a rover: the same shire twice from one own shire is a dupe; from another own shire it counts again",
         .settings = kWavksVk,
         .steps = {{.q = {.call = "VK2AA", .band = "40m", .rx = "DEF", .tx = "ABC"}},
                   {.q = {.call = "VK2AA", .band = "40m", .time = "10:01", .rx = "DEF", .tx = "ABC"}},
                   {.q = {.call = "VK2AA", .band = "40m", .time = "10:02", .rx = "DEF", .tx = "GHI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DEF")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DEF")}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "zones of other stations count per band, mode and own shire; 0 and texts are credited too",
         .settings = kWavksVk,
         .steps = {{.q = {.call = "K1AA", .rx = "5", .tx = "ABC"}},
                   {.q = {.call = "K1BB", .time = "10:01", .rx = "5", .tx = "ABC"}},
                   {.q = {.call = "K1BB", .time = "10:02", .mode = "SSB", .rx = "5", .tx = "ABC"}},
                   {.q = {.call = "G4AA", .time = "10:03", .rx = "0", .tx = "ABC"}},
                   {.q = {.call = "JA1AA", .time = "10:04", .rx = "XX", .tx = "ABC"}},
                   {.q = {.call = "K1BB", .band = "40m", .time = "10:05", .rx = "5", .tx = "ABC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = QStringLiteral("5")},
                             {.row = 1, .p1 = 1, .m2 = none},
                             {.row = 2, .p1 = 1, .m2 = QStringLiteral("5")},
                             {.row = 3, .m2 = QStringLiteral("0")},
                             {.row = 4, .m2 = QStringLiteral("XX")},
                             {.row = 5, .p1 = 1, .m2 = QStringLiteral("5")}},
                    .qsoPoints = 6,
                    .multipliers = 5}},
        {.name = "a two-character shire saved anyway is credited; a non-Australian repeat with another zone is a dupe "
                 "that still brings its new zone",
         .settings = kWavksVk,
         .steps = {{.q = {.call = "VK3AA", .rx = "DE", .tx = "ABC"}},
                   {.q = {.call = "K1AA", .time = "10:01", .rx = "5", .tx = "ABC"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "6", .tx = "ABC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DE")},
                             {.row = 2, .p1 = 0, .dupe = true, .m2 = QStringLiteral("6")}},
                    .multipliers = 3},
         .decision = "one rule on every road"},
        {.name = "an RTTY QSO scores and keeps its new shire on every road",
         .settings = kWavksVk,
         .steps = {{.q = {.call = "VK2AA", .mode = "RTTY", .rx = "DEF", .tx = "ABC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DEF")}}, .multipliers = 1},
         .decision = "one rule on every road"},
        {.name = "deleting the first of two dupes makes the second count and hold the shire",
         .settings = kWavksVk,
         .steps = {{.q = {.call = "VK2AA", .rx = "DEF", .tx = "ABC"}},
                   {.q = {.call = "VK2AA", .time = "10:01", .rx = "DEF", .tx = "ABC"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DEF")}}, .multipliers = 1}},
    };
}

// The foreign side has shires only. Its second case gives 1 + 1 + 0 + 1 + 1 = 4 points: the repeat
// of DEF in SSB is a dupe, while GHI from the same station, band and mode is not, because the
// received shire belongs to the dupe key. The 4 credits are DEF in CW, DEF in SSB and GHI in SSB
// on 20 m, and DEF on 40 m.
std::vector<ModuleCase> wavksDxCases()
{
    const QString none;
    return {
        {.name = "a station outside Australia is refused in red and scores 0 without a shire",
         .settings = kWavksDx,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA"}}, {.q = {.call = "K1AA", .rx = "DEF", .tx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to VK only ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "one Australian station in CW and SSB on 20 m: two points, two credits",
         .settings = kWavksDx,
         .steps = {{.q = {.call = "VK2AA", .rx = "DEF", .tx = "14"}},
                   {.q = {.call = "VK2AA", .time = "10:01", .mode = "SSB", .rx = "DEF", .tx = "14"}},
                   {.q = {.call = "VK2AA", .time = "10:02", .mode = "SSB", .rx = "DEF", .tx = "14"}},
                   {.q = {.call = "VK2AA", .time = "10:03", .mode = "SSB", .rx = "GHI", .tx = "14"}},
                   {.q = {.call = "VK3BB", .band = "40m", .time = "10:04", .rx = "DEF", .tx = "14"}}},
         // On 40 m the shire is credited again.
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DEF")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DEF")},
                             {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 1, .dupe = false, .m1 = QStringLiteral("GHI")},
                             {.row = 4, .p1 = 1, .m1 = QStringLiteral("DEF")}},
                    .qsoPoints = 4,
                    .multipliers = 4}},
        {.name = "an RTTY QSO keeps its credit on every road",
         .settings = kWavksDx,
         .steps = {{.q = {.call = "VK2AA", .mode = "RTTY", .rx = "DEF", .tx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DEF")}}, .multipliers = 1},
         .decision = "one rule on every road"},
    };
}

} // namespace

TEST_F(WavksModules, CasesHoldOnEveryRoadWithAndWithoutTheShireFile)
{
    // Neither table has an expectation that depends on the file, so points, dupes and credits must
    // come out the same when it can't be read.
    for (bool withList : {true, false}) {
        // The trace tells in a failure message which of the two passes broke, as both use the same
        // case names.
        SCOPED_TRACE(withList ? "with the shire file" : "without it");
        runOnEveryRoad(wavksFactory<Contest_WAVKS_VK>(withList), wavksVkCases());
        runOnEveryRoad(wavksFactory<Contest_WAVKS_dx>(withList), wavksDxCases());
    }
}

TEST_F(WavksModules, ShireCheckGridAndSuggestion)
{
    struct Valid {
        const char *name;
        bool vkSide;
        bool withList;
        HQ q;
        bool valid;
    };
    // The check wants exactly three characters and then looks for them in the raw file text. That
    // is why C;D passes: it spans the end of ABC and the start of DEF. DE is part of the text as
    // well but fails on its length, and the search respects case. With no file the length alone
    // decides.
    const Valid rows[] = {
        {"listed shire", true, true, {.call = "VK2AA", .rx = "DEF"}, true},
        {"a separator is part of the text", true, true, {.call = "VK2AA", .rx = "C;D"}, true},
        {"two characters", true, true, {.call = "VK2AA", .rx = "DE"}, false},
        {"four characters", true, true, {.call = "VK2AA", .rx = "DEFG"}, false},
        {"lower case", true, true, {.call = "VK2AA", .rx = "def"}, false},
        {"unlisted", true, true, {.call = "VK2AA", .rx = "XYZ"}, false},
        {"a zone of another station", true, true, {.call = "K1AA", .rx = "5"}, true},
        {"no file: any three characters", true, false, {.call = "VK2AA", .rx = "XYZ"}, true},
        {"dx side: listed shire", false, true, {.call = "VK2AA", .rx = "DEF"}, true},
        {"dx side: another station", false, true, {.call = "K1AA", .rx = "DEF"}, false},
    };
    for (const Valid &v : rows) {
        // Factory and settings are both chosen by vkSide and must stay paired, or a module would
        // run with the other side's own station.
        ModuleHarness h(v.vkSide ? wavksFactory<Contest_WAVKS_VK>(v.withList) : wavksFactory<Contest_WAVKS_dx>(v.withList),
                        v.vkSide ? kWavksVk : kWavksDx);
        C_QsoClass q = h.record(v.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), v.valid) << v.name;
    }

    // The grid: a file ending in a line feed gives a last row of four blanks.
    EXPECT_EQ(wavks::shireGrid(QString::fromLatin1(kWavksShires)),
              QStringLiteral("VK1 VK2 VK3 VK4 VK5 VK6 VK7 VK8\n\nABC DEF GHI \nJKL     MNO \n    \n"));
    // DE is not three characters long and becomes four blanks, and the carriage return leaves no
    // trace in the grid. Without a closing line feed no blank row follows FGH.
    EXPECT_EQ(wavks::shireGrid(QStringLiteral("ABC;DE\r\nFGH")),
              QStringLiteral("VK1 VK2 VK3 VK4 VK5 VK6 VK7 VK8\n\nABC     \nFGH \n"));
    // An empty file is not the same as no file: the grid still has its heading and one blank cell,
    // and no shire can be found in it, so DEF is refused.
    ModuleHarness empty(factoryWith<Contest_WAVKS_VK>({{QStringLiteral("VK_Shires.txt"), QByteArray()}}), kWavksVk);
    EXPECT_EQ(empty.module().help_AllMultis_1(), QStringLiteral("VK1 VK2 VK3 VK4 VK5 VK6 VK7 VK8\n\n    \n"));
    C_QsoClass red = empty.record({.call = "VK2AA", .rx = "DEF"});
    EXPECT_FALSE(empty.module().m1IsValidForQso(red));
    ModuleHarness missing(wavksFactory<Contest_WAVKS_VK>(false), kWavksVk);
    // With no file there is no grid at all, not even the heading.
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());

    // Suggestion: the last QSO with the call, else the zone of another station.
    ModuleHarness vk(wavksFactory<Contest_WAVKS_VK>(), kWavksVk);
    vk.save(vk.record({.call = "VK2AA", .rx = "DEF", .tx = "ABC"}));
    // This QSO is saved second but carries the earlier time, 09:00 against the default 10:00, and
    // another mode. GHI as the suggestion shows that the order of saving decides, not the time or
    // the mode.
    vk.save(vk.record({.call = "VK2AA", .time = "09:00", .mode = "SSB", .rx = "GHI", .tx = "ABC"}));
    EXPECT_EQ(vk.module().getSuggestedRxNumber(vk.record({.call = "VK2AA"})), QStringLiteral("GHI"));
    // A shire can't be derived from an Australian call, so without an earlier QSO there is no
    // suggestion, whereas K1AA below gets the zone of its call.
    EXPECT_EQ(vk.module().getSuggestedRxNumber(vk.record({.call = "VK3BB"})), std::nullopt);
    EXPECT_EQ(vk.module().getSuggestedRxNumber(vk.record({.call = "K1AA"})), QStringLiteral("5"));
    ModuleHarness dx(wavksFactory<Contest_WAVKS_dx>(), kWavksDx);
    // The foreign side has no zone to fall back on, as it expects a shire from the other station.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "K1AA"})), std::nullopt);
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("14"));

    // The own shire can be changed while the log is open.
    EXPECT_EQ(vk.module().nextNumberToSendFor(vk.record({})), QStringLiteral("ABC"));
    // The new shire must reach both the getter and the next exchange to send. No QSO is saved in
    // between, so the change works at once.
    vk.module().setNumberToSend(QStringLiteral("GHI"));
    EXPECT_EQ(vk.module().numberToSend(), QStringLiteral("GHI"));
    EXPECT_EQ(vk.module().nextNumberToSendFor(vk.record({})), QStringLiteral("GHI"));
    // No value here means that this side offers no exchange to change, which fits its lack of a
    // start alert for rovers.
    EXPECT_EQ(dx.module().numberToSend(), std::nullopt);
    EXPECT_TRUE(vk.module().showAlertAfterStart().has_value());
    EXPECT_EQ(vk.module().showAlertAfterStart()->message, QStringLiteral("If you are a Rover station:"));
    EXPECT_FALSE(dx.module().showAlertAfterStart().has_value());
}

TEST_F(WavksModules, Banners)
{
    // The rows are given by side, QSO, check and expected banner, and each is judged against the
    // same small log.
    struct Row {
        const char *name;
        bool vkSide;
        HQ q;
        int check;  // 0 typing, 1 call, 2 after the exchange
        // No value and an empty banner are different answers: an empty call gives no value, while
        // a check that has nothing to announce gives an empty banner.
        std::optional<Banner> banner;
    };
    // Compared with the case table, zone 0 is the odd one out: typing it announces nothing,
    // although a saved QSO with 0 is credited.
    const Banner empty;
    const Banner dupe{"*** DUPE station ***", Colour::Red};
    const Banner needed{"*** Needed station ***", Colour::Green};
    // The foreign side gives this banner after the exchange even for K1BB, a station that the
    // typing check turns away in red. The check after the exchange looks at the shire alone.
    const Banner newShire{"*** New Shire ***", Colour::Green};
    const Banner vkOnly{"*** QSOs to VK only ***", Colour::Red};
    // Each log holds VK2AA with DEF on 20 m CW (sent ABC or 14) and K1AA with zone 5.
    const Row rows[] = {
        {"typing on 160 m", true, {.call = "VK2AA", .band = "160m"}, 0, Banner{"*** Band is not allowed ***", Colour::Red}},
        {"typing, the call's zone when nothing is received", true, {.call = "G4AA", .tx = "ABC"}, 0,
         Banner{"*** New zone 14 ***", Colour::Green}},
        {"typing, zone held from this own shire", true, {.call = "K1BB", .rx = "5", .tx = "ABC"}, 0, empty},
        {"typing, zone held only from another own shire", true, {.call = "K1BB", .rx = "5", .tx = "GHI"}, 0,
         Banner{"*** New zone 5 ***", Colour::Green}},
        {"typing, zone 0", true, {.call = "K1BB", .rx = "0", .tx = "ABC"}, 0, empty},
        {"typing, Australian station", true, {.call = "VK3BB", .tx = "ABC"}, 0, empty},
        {"dx typing, other station", false, {.call = "K1BB"}, 0, vkOnly},
        {"call, shire not typed: own shire alone decides", true, {.call = "VK2AA", .tx = "ABC"}, 1, dupe},
        {"call, another shire typed", true, {.call = "VK2AA", .rx = "GHI", .tx = "ABC"}, 1, needed},
        {"call, same shire typed", true, {.call = "VK2AA", .rx = "DEF", .tx = "ABC"}, 1, dupe},
        {"call, another own shire", true, {.call = "VK2AA", .rx = "DEF", .tx = "GHI"}, 1, needed},
        {"call, zone of another station not in the key", true, {.call = "K1AA", .rx = "6", .tx = "ABC"}, 1, dupe},
        {"call, empty", true, {.call = ""}, 1, std::nullopt},
        {"dx call, other station", false, {.call = "K1AA"}, 1, vkOnly},
        {"dx call, two characters: any shire", false, {.call = "VK2AA", .rx = "GH"}, 1, dupe},
        {"dx call, another shire", false, {.call = "VK2AA", .rx = "GHI"}, 1, needed},
        {"after exchange, new shire", true, {.call = "VK3BB", .rx = "GHI", .tx = "ABC"}, 2, newShire},
        {"after exchange, held shire gives the typing banner", true, {.call = "VK3BB", .rx = "DEF", .tx = "ABC"}, 2, empty},
        {"after exchange, held from another own shire", true, {.call = "VK3BB", .rx = "DEF", .tx = "GHI"}, 2, newShire},
        {"after exchange, other station", true, {.call = "G4AA", .rx = "DEF", .tx = "ABC"}, 2, empty},
        {"dx after exchange, other station still told", false, {.call = "K1BB", .rx = "GHI"}, 2, newShire},
        {"dx after exchange, held", false, {.call = "VK3BB", .rx = "DEF"}, 2, empty},
    };
    // A shire that is not complete counts as not typed: on the foreign side GH for VK2AA gives the
    // dupe banner, because any earlier QSO with the call matches, while GHI is a full shire that
    // differs from DEF and makes the station needed.
    for (const Row &r : rows) {
        ModuleHarness h(r.vkSide ? wavksFactory<Contest_WAVKS_VK>() : wavksFactory<Contest_WAVKS_dx>(),
                        r.vkSide ? kWavksVk : kWavksDx);
        // The sent text is part of the keys on the Australian side, so the log must be sent from
        // ABC for the rows with tx GHI to find nothing held.
        const char *sent = r.vkSide ? "ABC" : "14";
        h.save(h.record({.call = "VK2AA", .time = "09:00", .rx = "DEF", .tx = sent}));
        h.save(h.record({.call = "K1AA", .time = "09:01", .rx = "5", .tx = sent}));
        // The QSO under test is built but never saved, so it can't turn up as its own dupe.
        C_QsoClass q = h.record(r.q);
        std::optional<Banner> got;
        // Any check value other than 0 and 1 runs the check after the exchange.
        if (r.check == 0)
            got = h.module().checkForDxccWhileTyping(q);
        else if (r.check == 1)
            got = h.module().checkForCallsign(q);
        else
            got = h.module().checkAfterNumRx(q);
        EXPECT_EQ(got, r.banner) << r.name;
    }
}

TEST_F(WavksModules, StatisticsWindowsHeadersAndCabrillo)
{
    // The list and the mutex are declared before the harness, so they are destroyed after it and
    // the callback never refers to dead objects.
    QList<std::pair<QString, QVariant>> posted;
    std::mutex lock;
    ModuleHarness h(wavksFactory<Contest_WAVKS_VK>(), kWavksVk, {}, [&](const QString &name, const QVariant &o) {
        // The lock guards the list in case results are posted from another thread. The reads
        // further down take no lock and rely on waitForStatistics having returned.
        std::lock_guard g(lock);
        posted << std::make_pair(name, o);
    });
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    // The test has to stop here on a failed cast, since m is dereferenced from now on.
    ASSERT_NE(m, nullptr);
    // The log is built so that each figure below has one source: on 20 m DEF in CW, DEF in SSB, a
    // dupe of that and GHI in RTTY; on 40 m the zones 14, 3 and 30; on 160 m a shire that must not
    // show up anywhere.
    h.save(h.record({.call = "VK2AA", .rx = "DEF", .tx = "ABC"}));
    h.save(h.record({.call = "VK2AA", .time = "10:01", .mode = "SSB", .rx = "DEF", .tx = "ABC"}));
    h.save(h.record({.call = "VK2AA", .time = "10:02", .mode = "SSB", .rx = "DEF", .tx = "ABC"}));
    h.save(h.record({.call = "VK3AA", .time = "10:03", .mode = "RTTY", .rx = "GHI", .tx = "ABC"}));
    h.save(h.record({.call = "G4AA", .band = "40m", .time = "10:04", .rx = "14", .tx = "ABC"}));
    h.save(h.record({.call = "K1AA", .band = "40m", .time = "10:05", .rx = "3", .tx = "ABC"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:06", .rx = "30", .tx = "ABC"}));
    h.save(h.record({.call = "VK4AA", .band = "160m", .time = "10:07", .rx = "MNO", .tx = "ABC"}));
    // The order of these three calls fixes the order of the posts: the shire rows are read from
    // position 1 and the zone rows from position 2.
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    m->updateMulti2Stats(h.rows());
    // The tables are read only after this wait, otherwise they could still lack results.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    const auto n = [](qint64 v) { return QVariant(v); };
    // After the band come shire credits, zone credits, CW, SSB and total. On 20 m that is 3 shires
    // (DEF in CW, DEF in SSB, GHI in RTTY), no zone, 1 CW, 1 SSB and 4 in total. The dupe is in
    // the total but not in the SSB figure.
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), n(0), n(3), n(3), n(0), n(3)}));
    // 20 m: the RTTY QSO holds a credit and is in the total only.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), n(3), n(0), n(1), n(1), n(4)}));
    // This row counts different entries, not credits: DEF is held in two modes but counts once, so
    // DEF and GHI make 2. The zones 3, 14 and 30 make 3.
    EXPECT_EQ(table->at(6).at(1), n(2));
    EXPECT_EQ(table->at(6).at(2), n(3));
    ASSERT_EQ(posted.size(), 3);
    const auto shires = posted.at(1).second.value<MultiRowsSnapshot>();
    const auto zones = posted.at(2).second.value<MultiRowsSnapshot>();
    // Both snapshots are dereferenced below, so an unexpected type in a post must end the test
    // here.
    ASSERT_TRUE(shires && zones);
    // Each text joins the entry, which ends in a colon itself, and the 20 m mark. A row without
    // that value would show -1, so GHI:0 proves that the value is present and zero. MNO from 160 m
    // has no row.
    QStringList shown;
    for (const auto &row : *shires)
        shown << row.entry + QString::number(row.value(QStringLiteral("m20")).value_or(-1));
    // 3 = "C+S"; the RTTY QSO's shire has a row but no band mark.
    EXPECT_EQ(shown, QStringList({"DEF:3", "GHI:0"}));
    QStringList zoneRows;
    for (const auto &row : *zones)
        zoneRows << row.entry;
    // The order is numeric. The log has 14, 3, 30, and sorting as text would put 3 last.
    EXPECT_EQ(zoneRows, QStringList({"3:", "14:", "30:"}));
    // The table column sorts by the integer value too, so a click on it keeps 3 before 14.
    EXPECT_EQ(m->getTableColumnsForMulti2(600).at(0).sortKey, QStringLiteral("entry.integerValue"));

    ModuleHarness dx(wavksFactory<Contest_WAVKS_dx>(), kWavksDx);
    Contests &d = dx.module();
    // Index 1 is the second multiplier, the zones, which the foreign side doesn't have; its count
    // must therefore be 0 and not fail.
    EXPECT_FALSE(d.capabilities().supportsMulti[1]);
    EXPECT_EQ(d.sbMulti_2(dx.rows()), 0);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 3);
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("VK-SHIRES"));
    // Each side offers its own categories and location hint.
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("Shire"));
    // The dashes in the category names differ, an en dash here and an em dash on the foreign side,
    // and the comparison is exact.
    EXPECT_EQ(m->cab_Category().first(), QStringLiteral("VK Single – OP All Band Rover"));
    EXPECT_EQ(d.cab_Location_Hint(), QStringLiteral("DX"));
    EXPECT_EQ(d.cab_Category(), QStringList({"Not applicable", "DX Single Op—All Band"}));
    EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(d.cabrilloVersion(), QStringLiteral("3.0"));

    // Layout B: sent report at 45, sent exchange at 49, call at 56, report at 70, received at 74, "0" at 81.
    C_QsoClass q = h.record({.call = "VK2AA", .rx = "DEF", .tx = "ABC"});
    // The frequency is set by hand, as in a logged QSO, before the line is built from the record.
    q.qrg = 14025;
    h.module().makeNumTxInfos(q);
    const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("VK1ABC"));
    // Adding 1 turns the index into a column counted from 1, and a text that isn't found gives 0
    // and fails. The report is part of the search text because ABC alone would first match inside
    // VK1ABC.
    EXPECT_EQ(line.indexOf(QLatin1String("599 ABC")) + 1, 45);
    EXPECT_EQ(line.indexOf(QLatin1String("VK2AA")) + 1, 56);
    EXPECT_EQ(line.indexOf(QLatin1String("DEF")) + 1, 74);
    // The match starts at the blank before the zero, so 2 is added: index 79 for the blank means
    // column 81 for the zero.
    EXPECT_EQ(line.indexOf(QLatin1String(" 0\r\n")) + 2, 81);
}
