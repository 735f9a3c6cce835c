// SSA Monthly Contest: only Swedish stations on 80 and 40 m score; their
// locator grids are the multipliers once per band; serial and locator both
// ways, written back trimmed; the banners, the suggestion, the statistics
// and the Cabrillo line. Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "contest/engine/CallHistoryFile.h"
#include "contest/modules/national28/Contest_SSA_Monthly.h"
#include "contest/modules/national28/National28Fixture.h"
#include "logbook/SqliteDb.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Adds nothing to National28Test beyond a separate suite name for the tests below.
class SsaModule : public National28Test {};

// The own locator becomes the second half of the sent exchange, "01 JO99BM". A harness built
// without it sends "01 " with nothing after the blank.
const std::vector<std::pair<QString, QString>> kSsaOwn{{QStringLiteral("MyLocator"), QStringLiteral("JO99BM")}};

// A Swede on 80 or 40 m earns 2 points whatever the exchange looks like, but a grid needs exactly
// a serial and a six-character locator parted by one blank. In the first case the two blanks
// inside SM5AA's exchange break that form: the QSO keeps its 2 points without a candidate, and
// JO89 on 40 m goes to SM6BB. JO89 on 80 m is a second credit, giving 3 x 2 = 6 points and 2
// multipliers.
std::vector<ModuleCase> ssaCases()
{
    // Expected where a QSO may not hold a grid. Dupes are among these: the key is call and band
    // without the mode, so SM5AA in SSB after CW on 40 m is a dupe and its new grid JO99 is not
    // credited. That leaves JO99 free for the same station on 80 m, where it does count.
    const QString none;
    // The multiplier is the first four characters, so JO89AB and JO89XX are the same grid and
    // compete for one credit per band. When the holder is deleted, the remaining QSO moves up to
    // row 0 and takes the grid over.
    const QString jo89 = QStringLiteral("JO89");
    return {
        {.name = "a grid counts once per band: the first Swede on 40 m holds it, another on 40 m not, on 80 m again",
         .settings = kSsaOwn,
         .steps = {{.q = {.call = "SM5AA", .band = "40m", .rx = " 005  JO89AB "}},
                   {.q = {.call = "SM6BB", .band = "40m", .time = "10:01", .rx = "011 JO89XX"}},
                   {.q = {.call = "SM6BB", .band = "80m", .time = "10:02", .rx = "012 JO89XX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 2, .m1 = jo89},
                             {.row = 2, .p1 = 2, .m1 = jo89}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
        {.name = "the same Swede again on the same band: a dupe without points or grid; on the other band it scores",
         .settings = kSsaOwn,
         .steps = {{.q = {.call = "SM5AA", .band = "40m", .rx = "005 JO89AB"}},
                   {.q = {.call = "SM5AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "006 JO99AB"}},
                   {.q = {.call = "SM5AA", .band = "80m", .time = "10:02", .rx = "007 JO99AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = jo89},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = QStringLiteral("JO99")}},
                    .qsoPoints = 4,
                    .multipliers = 2}},
        {.name = "stations outside Sweden, Swedes on 20 m and short or three-part exchanges give no points or grid",
         .settings = kSsaOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "001 JO31AA"}},
                   {.q = {.call = "SM5AA", .band = "20m", .time = "10:01", .rx = "002 JO89AB"}},
                   {.q = {.call = "SM6BB", .band = "40m", .time = "10:02", .rx = "003 JO89"}},
                   {.q = {.call = "SM7CC", .band = "40m", .time = "10:03", .rx = "004 JO89AB X"}},
                   {.q = {.call = "SM0DD", .band = "40m", .time = "10:04", .rx = "005 JO89ABC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 2, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 2, .m1 = none, .pm1 = none},
                             {.row = 4, .p1 = 2, .m1 = none, .pm1 = none}},
                    .qsoPoints = 6,
                    .multipliers = 0}},
        {.name = "deleting the holder of a grid hands it to the next QSO with it on that band",
         .settings = kSsaOwn,
         .steps = {{.q = {.call = "SM5AA", .band = "40m", .rx = "005 JO89AB"}},
                   {.q = {.call = "SM6BB", .band = "40m", .time = "10:01", .rx = "011 JO89XX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = jo89}}, .multipliers = 1}},
        {.name = "an edit of the locator moves the grid: the old one passes on, the new one is credited",
         .settings = kSsaOwn,
         .steps = {{.q = {.call = "SM5AA", .band = "40m", .rx = "005 JO89AB"}},
                   {.q = {.call = "SM6BB", .band = "40m", .time = "10:01", .rx = "011 JO89XX"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) {
                        // The edit changes the whole received text and not the locator field, so
                        // the module has to split it again before it recounts. Row 0 then holds
                        // JO68, and JO89 falls to row 1, which had the same grid all along.
                        q.numAllRx = QStringLiteral("005 JO68AB");
                    }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("JO68")}, {.row = 1, .m1 = jo89}}, .multipliers = 2}},
        {.name = "a dupe never holds a grid, not after a recount either, so the next Swede with it keeps it",
         .settings = kSsaOwn,
         .steps = {{.q = {.call = "SM5AA", .band = "40m", .rx = "005 JO99AB"}},
                   {.q = {.call = "SM5AA", .band = "40m", .time = "10:01", .rx = "006 JO89AB"}},
                   {.q = {.call = "SM6BB", .band = "40m", .time = "10:02", .rx = "011 JO89XX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 1, .dupe = true, .m1 = none}, {.row = 2, .m1 = jo89}}, .multipliers = 2},
         .decision = "live-key-recount"},
        // The window recounts the grids before the dupes: the dupe found then gives its grid up.
        {.name = "after a bulk import a dupe holds no grid though it is the first QSO with it",
         .settings = kSsaOwn,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "SM5AA", .band = "40m", .rx = "005 JO99AB"},
                             {.call = "SM5AA", .band = "40m", .time = "10:01", .rx = "006 JO89AB"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("JO99")}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 2,
                    .multipliers = 1},
         .decision = "live-key-recount"},
    };
}

// Builds a small call-history database and returns its path. The directory belongs to the caller
// and must outlive the use of that path, because QTemporaryDir deletes its contents when it is
// destroyed. The connection is local, so it is gone before a module reads the file.
QString ssaCheatDb(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Cheat.db"));
    tvk::logbook::sql::Connection db;
    if (db.open(path, tvk::logbook::sql::Connection::Mode::ReadWriteCreate)) {
        db.exec(QStringLiteral("CREATE TABLE grids (entry TEXT, value TEXT)"));
        // One usable entry and one that is too short. SM7CC's locator is suggested as it stands,
        // while the single letter stored for SM0DD must lead to no suggestion.
        db.exec(QStringLiteral("INSERT INTO grids VALUES ('SM7CC', 'JO65AB'), ('SM0DD', 'J')"));
    }
    return path;
}

} // namespace

TEST_F(SsaModule, CasesHoldOnEveryRoad)
{
    // Each case starts from its own settings and steps, so the grids held in one case do not carry
    // over into the expectations of another.
    runOnEveryRoad(national28Factory<Contest_SSA_Monthly>(), ssaCases());
    expectDeclared(Contest_SSA_Monthly::rules({}).divergences, ssaCases());
}

// Covers the step from raw exchange text to separate fields, for both directions. The banners, the
// grid credit and the Cabrillo line build on those fields.
TEST_F(SsaModule, ExchangesAreTrimmedSplitAndWrittenBack)
{
    ModuleHarness h(national28Factory<Contest_SSA_Monthly>(), kSsaOwn);
    Contests &m = h.module();
    // With an empty log the serial is 1, written with two digits, followed by one blank and the
    // own locator.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("01 JO99BM"));
    ModuleHarness noLocator(national28Factory<Contest_SSA_Monthly>());
    EXPECT_EQ(noLocator.module().nextNumberToSendFor(noLocator.record({})), QStringLiteral("01 "));

    // The first three members are the input. The others are what the QSO must hold after the
    // split: the text written back, its two parts, the locator and the candidate grid.
    struct Split {
        const char *call;
        const char *band;
        const char *rx;
        const char *whole;
        const char *num1;
        const char *num2;
        const char *locator;
        const char *pm1;
    };
    // Outer blanks are trimmed, then exactly two parts are required. "005  JO89AB" splits at each
    // blank into three parts, the middle one empty, so like "005" alone it falls back to the first
    // part plus a blank. A second part shorter than six is kept in num2Rx but does not become a
    // locator. The candidate grid also needs a Swedish call on a contest band, so DL1AA and 20 m
    // keep the locator but leave pm1 empty. Letter case and range play no part here: "zz99zz"
    // passes.
    const Split splits[] = {
        {"SM5AA", "40m", " 005 JO89AB ", "005 JO89AB", "005", "JO89AB", "JO89AB", "JO89"},
        {"SM5AA", "40m", "005 JO89AB X", "005 ", "005", "", "", ""},
        {"SM5AA", "40m", "005  JO89AB", "005 ", "005", "", "", ""},
        {"SM5AA", "40m", "005", "005 ", "005", "", "", ""},
        {"SM5AA", "40m", "005 JO89", "005 JO89", "005", "JO89", "", ""},
        {"SM5AA", "40m", "005 zz99zz", "005 zz99zz", "005", "zz99zz", "zz99zz", "zz99"},
        {"DL1AA", "40m", "005 JO31AB", "005 JO31AB", "005", "JO31AB", "JO31AB", ""},
        {"SM5AA", "20m", "005 JO89AB", "005 JO89AB", "005", "JO89AB", "JO89AB", ""},
    };
    for (const Split &s : splits) {
        C_QsoClass q = h.record({.call = s.call, .band = s.band, .rx = s.rx});
        // Old values are planted so that rows expecting an empty field prove it was cleared.
        // Without them, a split that leaves the field untouched would pass as well.
        q.num2Rx = QStringLiteral("OLD");
        q.locator = QStringLiteral("OLD");
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(s.whole)) << s.rx;
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(s.num1)) << s.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(s.num2)) << s.rx;
        EXPECT_EQ(q.locator, QString::fromLatin1(s.locator)) << s.rx;
        EXPECT_EQ(q.pm1, QString::fromLatin1(s.pm1)) << s.call << " " << s.band << " " << s.rx;
    }
    C_QsoClass sent = h.record({.call = "SM5AA", .tx = "  07 JO99BM  "});
    m.makeNumTxInfos(sent);
    EXPECT_EQ(sent.numAllTx, QStringLiteral("07 JO99BM"));
    EXPECT_EQ(sent.num1Tx, QStringLiteral("07"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("JO99BM"));
    // The sent side follows the same rule: three parts collapse to the serial and a blank, and the
    // second field must lose its earlier value.
    C_QsoClass three = h.record({.call = "SM5AA", .tx = "07 JO99BM X"});
    three.num2Tx = QStringLiteral("OLD");
    m.makeNumTxInfos(three);
    EXPECT_EQ(three.numAllTx, QStringLiteral("07 "));
    EXPECT_EQ(three.num2Tx, QString());

    struct Valid {
        const char *rx;
        bool valid;
    };
    // Validity is stricter than the split. ZZ99ZZ has the right length, but a locator's first two
    // letters run only from A to R. JO89 alone is a proper grid and still fails, because the full
    // six characters are asked for.
    const Valid valids[] = {{"005 JO89AB", true}, {"005 JO89", false}, {"005 ZZ99ZZ", false},
                            {"005", false},       {"", false},         {"005 JO89AB X", false}};
    for (const Valid &v : valids) {
        C_QsoClass q = h.record({.call = "SM5AA", .band = "40m", .rx = v.rx});
        EXPECT_EQ(m.m1IsValidForQso(q), v.valid) << v.rx;
        // There is no second multiplier in this contest, so this holds even for the exchanges
        // refused above.
        EXPECT_TRUE(m.m2IsValidForQso(q));
    }
}

TEST_F(SsaModule, BannersAndSuggestions)
{
    ModuleHarness h(national28Factory<Contest_SSA_Monthly>(), kSsaOwn);
    Contests &m = h.module();
    const Banner sweden{QStringLiteral("*** QSOs to Sweden only ***"), Colour::Red};
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};

    // Kept for two checks: it is needed now and a dupe further down, after another record with the
    // same call and band has been saved.
    C_QsoClass sm = h.record({.call = "SM5AA", .band = "40m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(sm), Banner{});
    EXPECT_EQ(m.checkForCallsign(sm), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass dl = h.record({.call = "DL1AA", .band = "40m"});
    // A candidate is planted first, so the test can see that the refusal also wipes pm1 and does
    // not just return a banner.
    dl.pm1 = QStringLiteral("JO31");
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), sweden);
    EXPECT_EQ(dl.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(dl), sweden);
    // A single letter is not refused yet; the typing check stays silent until more of the call is
    // there.
    C_QsoClass oneLetter = h.record({.call = "D", .band = "40m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(oneLetter), Banner{});
    C_QsoClass off = h.record({.call = "SM5AA", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), band);
    EXPECT_EQ(m.checkForCallsign(off), band);
    // Without a call there is no verdict, which is an absent value and not an empty banner.
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    C_QsoClass first = h.record({.call = "SM5AA", .band = "40m", .rx = "005 JO89AB"});
    // Splits the exchange first, since checkAfterNumRx is asked about the fields this fills. The
    // save that follows puts JO89 on 40 m into the log, and the table of later exchanges is judged
    // against that.
    m.makePossMultiInfos(first);
    EXPECT_EQ(m.checkAfterNumRx(first), Banner({QStringLiteral("*** New Grid ***"), Colour::Green}));
    h.save(first);
    EXPECT_EQ(m.checkForCallsign(sm), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    struct After {
        const char *band;
        const char *rx;
        bool news;
    };
    // The banner looks at the first four characters alone, whoever sends them.
    const After afters[] = {{"40m", "006 JO89CD", false}, {"80m", "006 JO89CD", true}, {"40m", "006 JO88", true},
                            {"40m", "006 JO8", false},   {"40m", "006", false}};
    for (const After &a : afters) {
        C_QsoClass q = h.record({.call = "DL1AA", .band = a.band, .rx = a.rx});
        m.makePossMultiInfos(q);
        const Banner expected = a.news ? Banner{QStringLiteral("*** New Grid ***"), Colour::Green} : Banner{};
        EXPECT_EQ(m.checkAfterNumRx(q), expected) << a.band << " " << a.rx;
    }

    // The log first, whatever its second field holds; the call-history file only for a new call.
    h.save(h.record({.call = "SM6BB", .band = "40m", .time = "10:01", .rx = "007"}));
    // Declared ahead of the modules that use its files, so it is destroyed after them.
    QTemporaryDir dir;
    ModuleContext ctx = h.context();
    ctx.cheat = std::make_shared<engine::CallHistoryFile>(ssaCheatDb(dir));
    // Hands the harness's log to the new module. Without it, the calls saved above could not be
    // found by the suggestion.
    ctx.store = h.store();
    Contest_SSA_Monthly withCheat(ctx);
    withCheat.setUseCheatDb(true);
    EXPECT_EQ(withCheat.getSuggestedRxNumber(h.record({.call = "SM5AA"})), QStringLiteral("JO89AB"));
    // SM6BB is in the log without a locator, so the answer is a present but empty string. SM0DD is
    // in the file alone with an entry that is too short, and there the answer is absent.
    EXPECT_EQ(withCheat.getSuggestedRxNumber(h.record({.call = "SM6BB"})), QString());
    EXPECT_EQ(withCheat.getSuggestedRxNumber(h.record({.call = "SM7CC"})), QStringLiteral("JO65AB"));
    EXPECT_EQ(withCheat.getSuggestedRxNumber(h.record({.call = "SM0DD"})), std::nullopt);
    // SM7CC was found a moment ago, so the missing answer now comes from the switch alone.
    withCheat.setUseCheatDb(false);
    EXPECT_EQ(withCheat.getSuggestedRxNumber(h.record({.call = "SM7CC"})), std::nullopt);
    // A missing file suggests nothing and creates nothing.
    ctx.cheat = std::make_shared<engine::CallHistoryFile>(dir.filePath(QStringLiteral("absent/Cheat.db")));
    // A second module is built because the first was constructed with the earlier context.
    Contest_SSA_Monthly missing(ctx);
    missing.setUseCheatDb(true);
    EXPECT_EQ(missing.getSuggestedRxNumber(h.record({.call = "SM7CC"})), std::nullopt);
    // The directory is checked and not just the file: looking up a call must not create the path
    // on the way.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("absent"))));
}

TEST_F(SsaModule, BandLimits)
{
    ModuleHarness h(national28Factory<Contest_SSA_Monthly>(), kSsaOwn);
    // True means out of contest. Both ends of a segment are inside, shown by steps of 0.1 kHz: CW
    // runs from 3525 to 3575 and from 7010 to 7040, phone from 3650 to 3750 and from 7060 to 7130,
    // with FM treated as phone. The last two entries show that the mode picks the segment: 3530 is
    // fine in CW but out in SSB, and 3700 is the reverse.
    expectBandEdges(h.module(), {{3524.9, "CW", true},  {3525, "CW", false},   {3575, "CW", false},  {3575.1, "CW", true},
                                 {7009.9, "CW", true},  {7010, "CW", false},   {7040, "CW", false},  {7040.1, "CW", true},
                                 {3649.9, "SSB", true}, {3650, "SSB", false},  {3750, "SSB", false}, {3750.1, "SSB", true},
                                 {7050, "SSB", true},   {7060, "SSB", false},  {7130, "FM", false},  {7130.1, "SSB", true},
                                 {3530, "SSB", true},   {3700, "CW", true}});
}

TEST_F(SsaModule, NamesScoreStatisticsAndCabrillo)
{
    ModuleHarness h(national28Factory<Contest_SSA_Monthly>(), kSsaOwn);
    // The statistics calls need the RuleDrivenModule type; the assertion after the cast keeps a
    // null pointer from being used.
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("ARRL_VHF_Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_SSA_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("SSA-MONTHLY-CW"));
    // FM shares the SSB name; CW has its own.
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("FM")), QStringLiteral("SSA-MONTHLY-SSB"));
    EXPECT_TRUE(m->capabilities().useGridMap);
    EXPECT_TRUE(m->capabilities().supportsMulti[0]);
    EXPECT_FALSE(m->capabilities().supportsMulti[1]);
    EXPECT_TRUE(m->implements(Op::ClaimedScore));
    EXPECT_TRUE(m->implements(Op::UseCheatDb));
    EXPECT_EQ(m->cab_Location_Hint(), QString());
    EXPECT_EQ(m->cab_Category_Overlay(), QStringList({"Do not use", "ROOKIE"}));
    // Read before the saves below, while both factors are still zero.
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(300);
    // One label column and two bands share the width evenly: 300 / 3 = 100.
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].title, QStringLiteral("Grid"));
    EXPECT_EQ(cols[2].title, QStringLiteral("40m"));
    EXPECT_EQ(cols[2].width, 100);

    // Five QSOs with one dupe, SM6BB's second contact on 40 m. The other four give 4 x 2 = 8
    // points. The grids are JO89 on 40 m, then JO89 and JO65 on 80 m, so the claimed score is 8 x
    // 3 = 24.
    h.save(h.record({.call = "SM5AA", .band = "40m", .rx = "005 JO89AB", .tx = "01 JO99BM"}));
    h.save(h.record({.call = "SM6BB", .band = "40m", .time = "10:01", .rx = "011 JO89XX", .tx = "02 JO99BM"}));
    h.save(h.record({.call = "SM6BB", .band = "40m", .time = "10:02", .rx = "011 JO89XX", .tx = "03 JO99BM"}));
    h.save(h.record({.call = "SM6BB", .band = "80m", .time = "10:03", .rx = "012 JO89XX", .tx = "04 JO99BM"}));
    h.save(h.record({.call = "SM7CC", .band = "80m", .time = "10:04", .rx = "013 JO65AB", .tx = "05 JO99BM"}));
    EXPECT_EQ(m->getClaimedScore(), 8 * 3);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("8 QSO points x 3 multipliers"), QStringLiteral("= 24 total points")}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // Waits for the count started above, so that the table read next is complete.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 5);
    // The columns are grids, QSOs without dupes, dupes, and the last two added together. On 40 m
    // that is 1 grid, 2 QSOs and 1 dupe, 3 in all. There is no split by mode, which plays no part
    // in this contest's dupe key.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), qint64(2), qint64(2), qint64(0), qint64(2)}));
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(2), qint64(1), qint64(3)}));
    // Total counts different grids over both bands, JO89 and JO65. Sum adds the band rows, 2 + 1 =
    // 3, because JO89 is credited on each band.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", ""}));
    EXPECT_EQ(table->at(4), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(4), qint64(1), qint64(5)}));

    C_QsoClass cw = h.record({.call = "SM5AA", .band = "80m", .rx = "005 JO89AB", .tx = "01 JO99BM"});
    cw.qrg = 3525;
    C_QsoClass psk = h.record({.call = "SM6BB", .band = "40m", .time = "10:01", .mode = "PSK", .rx = "011 JO89XX",
                               .tx = "102 JO99BM"});
    // The fraction is dropped in the log line, giving 7040, and PSK is written as RY.
    psk.qrg = 7040.2;
    C_QsoClass fm = h.record({.call = "SM7CC", .band = "40m", .time = "10:02", .mode = "FM", .rx = "1234 JO65AB",
                              .tx = "103 JO99BM"});
    // Without a frequency the line falls back to the band's round figure, 7000 for 40 m. The
    // four-character report set next is cut to three, so that its column keeps its width.
    fm.qrg = 0;
    fm.rstTx = QStringLiteral("5999");
    // A four-digit serial overflows its column: one blank still parts it from the locator.
    for (C_QsoClass *q : {&cw, &psk, &fm}) {
        // The record carries the exchanges as whole texts, and the line needs serial and locator
        // apart. Both splits must therefore run before the records are copied into the list below;
        // looping over pointers makes the changes land in the three originals.
        m->makeNumTxInfos(*q);
        m->makePossMultiInfos(*q);
    }
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789
    EXPECT_EQ(m->makeCabrilloFromQsos({cw, psk, fm}, QStringLiteral("SM5XYZ")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 SM5XYZ        599 01  JO99BM  SM5AA         599 005 JO89AB\r\n"
              "QSO:  7040 RY 2024-03-05 1001 SM5XYZ        599 102 JO99BM  SM6BB         599 011 JO89XX\r\n"
              "QSO:  7000 FM 2024-03-05 1002 SM5XYZ        599 103 JO99BM  SM7CC         599 1234 JO65AB\r\n");
}
