// Schwaben Contest: one point a QSO, five for a bonus DOK, ten for a
// bonus-DOK station signing "/T" or on the member list; dupes per band and
// mode; the DOK-or-serial exchange with the locator on 2 m and 70 cm; the
// suggestion for German stations, the states, statistics and the Cabrillo
// line. Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/modules/national25/DokFixture.h"
#include "contest/modules/national28/Contest_Schwaben.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class SchwabenModule : public National28Test {};

// A synthetic member list, written as a hand-filled file may be (CR, trailing blanks).
const QByteArray kSchwabenMembers = "DK0SC\r\nDL1ABC  \n\nDF2XY\n";

// The three states of the argument matter: the default puts the list above in the resources,
// nullopt leaves the file out altogether, and an empty array adds a file with no content.
ModuleFactory schwabenFactory(std::optional<QByteArray> members = kSchwabenMembers)
{
    // The list is captured by value because the returned lambda runs after this function has
    // ended. The context comes in as const, so it is copied, and just the country resolver and the
    // resources are replaced; everything else the harness supplies reaches the module as it was.
    // Both replacements have to be in place before the module is constructed from the copy.
    return [members](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        auto files = std::make_shared<engine::InMemoryResources>();
        if (members)
            files->add(QStringLiteral("Schwaben_Members.txt"), *members);
        c.resources = files;
        return std::make_shared<Contest_Schwaben>(c);
    };
}

using SchwabenSettings = std::vector<std::pair<QString, QString>>;
// With ExchangeToSend filled the module sends this DOK. The locator goes with it on 2 m and 70 cm.
const SchwabenSettings kWithDok{{QStringLiteral("ExchangeToSend"), QStringLiteral("P01")},
                                {QStringLiteral("MyLocator"), QStringLiteral("JN48OS")}};
// Leaving ExchangeToSend out is what makes the module send serial numbers.
const SchwabenSettings kNoDok{{QStringLiteral("MyLocator"), QStringLiteral("JN48OS")}};

// A row number in an expectation is the position in the log after all steps have run, not the step
// that made the entry. In the last case row 0 is therefore the QSO of 10:01, which moves up once
// the first is deleted: it was a dupe with 0 points and now earns 5 for T12.
std::vector<ModuleCase> schwabenCases()
{
    // The sums can be checked by hand. The first case gives 5 + 1 + 5 + 1 + 1 + 5 = 18. The second
    // gives 10 + 10 + 10 + 1 + 5 = 36; its last 5 shows that DK0SC/P is not matched with the
    // listed DK0SC. In the fourth case one blank on 2 m splits "T12 JN48AA", so T12 earns its 5,
    // while the two blanks on 70 cm leave the text whole, which is no bonus DOK and earns 1.
    return {
        {.name = "bonus DOKs: T and two characters 5, T and three 1, Z30 5, another Z-DOK 1, lower-case t 1, T alone 5",
         .settings = kWithDok,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "T12"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .rx = "T123"}},
                   {.q = {.call = "DL3CC", .band = "40m", .time = "10:02", .rx = "Z30"}},
                   {.q = {.call = "DL4DD", .band = "40m", .time = "10:03", .rx = "Z31"}},
                   {.q = {.call = "DL5EE", .band = "40m", .time = "10:04", .rx = "t12"}},
                   {.q = {.call = "DL6FF", .band = "40m", .time = "10:05", .rx = "T"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 5},
                             {.row = 3, .p1 = 1}, {.row = 4, .p1 = 1}, {.row = 5, .p1 = 5}},
                    .qsoPoints = 18,
                    .multipliers = 1}},
        {.name = "a bonus DOK signing /T or on the member list 10; a member without a bonus DOK 1",
         .settings = kWithDok,
         .steps = {{.q = {.call = "DL7GG/T", .band = "80m", .rx = "T05"}},
                   {.q = {.call = "DK0SC", .band = "80m", .time = "10:01", .rx = "Z30"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:02", .rx = "T05"}},
                   {.q = {.call = "DF2XY", .band = "80m", .time = "10:03", .rx = "P01"}},
                   {.q = {.call = "DK0SC/P", .band = "80m", .time = "10:04", .rx = "Z30"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 10},
                             {.row = 3, .p1 = 1}, {.row = 4, .p1 = 5}},
                    .qsoPoints = 36}},
        {.name = "the same call in CW and SSB on 40 m both count; CW again is a dupe; 20 m scores nothing",
         .settings = kWithDok,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "P01"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "P01"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:02", .rx = "P01"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:03", .rx = "T12"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:04", .rx = "T12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}, {.row = 3, .p1 = 0, .dupe = false},
                             {.row = 4, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2}},
        {.name = "on 80 m a DOK with a locator is one field: no bonus; on 2 m the DOK alone counts",
         .settings = kWithDok,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "T12 JN48AA"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:01", .mode = "FM", .rx = "T12 JN48AA"}},
                   {.q = {.call = "DL2BB", .band = "70cm", .time = "10:02", .mode = "SSB", .rx = "T12  JN48AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 5}, {.row = 2, .p1 = 1}}}},
        {.name = "deleting the first CW QSO makes the repeat the counted one with its points",
         .settings = kWithDok,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "P01"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .rx = "T12"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .dupe = false}}, .qsoPoints = 5}},
    };
}

} // namespace

TEST_F(SchwabenModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(schwabenFactory(), schwabenCases());
    // The cases are passed a second time because a case may carry a decision tag to go with a
    // declared divergence. None of the cases above sets one, so a tag added there concerns this
    // check too.
    expectDeclared(Contest_Schwaben::rules({}).divergences, schwabenCases());
}

TEST_F(SchwabenModule, WithoutTheMemberListOnlySlashTEarnsTen)
{
    // The first value holds nothing, so the factory adds no file; the second holds an empty array,
    // so the file is there but lists nobody. Both have to score alike.
    for (const std::optional<QByteArray> &list : {std::optional<QByteArray>(), std::optional<QByteArray>("")}) {
        // DK0SC is on the default list and would earn 10 for Z30 there. Here it drops to 5, while
        // the "/T" call keeps its 10 because the suffix needs no list.
        const ModuleCase c{.name = "no members: Z30 from a listed call 5, from a /T call 10",
                           .settings = kWithDok,
                           .steps = {{.q = {.call = "DK0SC", .band = "40m", .rx = "Z30"}},
                                     {.q = {.call = "DK0SC/T", .band = "40m", .time = "10:01", .rx = "Z30"}}},
                           .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 10}}}};
        runModuleCase(schwabenFactory(list), c);
    }
    // The parser has to strip the CR and the trailing blanks and skip the empty line. A call kept
    // as "DK0SC" plus CR would never equal a logged call.
    EXPECT_EQ(Contest_Schwaben::memberCallsFrom(kSchwabenMembers), QSet<QString>({"DK0SC", "DL1ABC", "DF2XY"}));
}

TEST_F(SchwabenModule, SentAndReceivedExchange)
{
    // Two harnesses with separate logs are needed, as the choice between DOK and serial comes from
    // the settings. Saving a QSO in one does not move the other's serial.
    ModuleHarness dok(schwabenFactory(), kWithDok);
    ModuleHarness serial(schwabenFactory(), kNoDok);
    struct Sent {
        ModuleHarness *h;
        const char *band;
        const char *text;
    };
    // The locator is appended on 2 m and 70 cm after one blank, whichever kind of exchange is
    // sent. Serials are padded to three digits.
    const Sent sents[] = {{&dok, "40m", "P01"},     {&dok, "70cm", "P01 JN48OS"}, {&dok, "2m", "P01 JN48OS"},
                          {&serial, "80m", "001"}, {&serial, "2m", "001 JN48OS"}};
    for (const Sent &s : sents)
        EXPECT_EQ(s.h->module().nextNumberToSendFor(s.h->record({.band = s.band})), QString::fromLatin1(s.text))
            << s.band << " " << s.text;
    // The saved QSO is on 80 m and the next number is asked for on 40 m: the serial runs on across
    // bands, so 001 is followed by 002 and not by a fresh 001.
    serial.save(serial.record({.call = "DL1AA", .band = "80m", .tx = "001"}));
    EXPECT_EQ(serial.module().nextNumberToSendFor(serial.record({.band = "40m"})), QStringLiteral("002"));
    // Without a locator in the settings the separating blank still comes out on 2 m, so the
    // expected text is "P01 " with the blank at its end.
    ModuleHarness noLocator(schwabenFactory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("P01")}});
    EXPECT_EQ(noLocator.module().nextNumberToSendFor(noLocator.record({.band = "2m"})), QStringLiteral("P01 "));

    Contests &m = dok.module();
    struct Split {
        const char *band;
        const char *rx;
        const char *num1;
        const char *num2;
        bool valid;
    };
    // On 2 m and 70 cm the text is split just when it consists of two parts with a single blank
    // between them; a third part or a double blank leaves all of it in the first field. A valid
    // exchange there also needs a six-character locator: JN48 is too short, and ZZ is beyond the
    // letters a locator can start with. On 80 m and 40 m the text stays whole, even with a leading
    // blank, and no locator is asked for.
    const Split splits[] = {
        {"2m", "P01 JN48AA", "P01", "JN48AA", true},     {"70cm", "P01", "P01", "", false},
        {"2m", "P01 JN48", "P01", "JN48", false},         {"2m", "P01 ZZ99ZZ", "P01", "ZZ99ZZ", false},
        {"2m", "P01 JN48AA X", "P01 JN48AA X", "", false}, {"2m", "P01  JN48AA", "P01  JN48AA", "", false},
        {"80m", "P01 JN48AA", "P01 JN48AA", "", true},   {"40m", " P01", " P01", "", true},
    };
    for (const Split &s : splits) {
        C_QsoClass q = dok.record({.call = "DL1AA", .band = s.band, .rx = s.rx});
        // The old value proves that the method writes the second field every time. If it skipped
        // the field for an unsplit text, a locator from an earlier input would survive in the
        // record.
        q.num2Rx = QStringLiteral("OLD");
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(s.num1)) << s.band << " " << s.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(s.num2)) << s.band << " " << s.rx;
        // The received locator belongs in num2Rx; the record's own locator field must stay empty.
        EXPECT_EQ(q.locator, QString()) << s.rx;
        // Validity is asked of a fresh record, so neither the "OLD" value nor the split made on q
        // can influence the answer.
        C_QsoClass v = dok.record({.call = "DL1AA", .band = s.band, .rx = s.rx});
        EXPECT_EQ(m.m1IsValidForQso(v), s.valid) << s.band << " " << s.rx;
        EXPECT_TRUE(m.m2IsValidForQso(v));
    }

    struct Tx {
        const char *text;
        const char *num1;
        const char *num2;
    };
    // The sent text is split by a looser rule than the received one: of the three parts in "001 X
    // JN48OS" the first and the last are kept and the middle one is dropped. A single part leaves
    // the second field empty.
    const Tx txs[] = {{"P01 JN48OS", "P01", "JN48OS"}, {"P01", "P01", ""}, {"001 X JN48OS", "001", "JN48OS"}};
    for (const Tx &t : txs) {
        C_QsoClass q = dok.record({.call = "DL1AA", .tx = t.text});
        q.num2Tx = QStringLiteral("OLD");
        m.makeNumTxInfos(q);
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(t.num1)) << t.text;
        EXPECT_EQ(q.num2Tx, QString::fromLatin1(t.num2)) << t.text;
        // The full sent text is kept beside the two parts, including a middle part that neither of
        // them holds.
        EXPECT_EQ(q.numAllTx, QString::fromLatin1(t.text));
    }
}

TEST_F(SchwabenModule, BannersSuggestionsAndStates)
{
    ModuleHarness h(schwabenFactory(), kWithDok);
    Contests &m = h.module();
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    C_QsoClass dl = h.record({.call = "DL1AA", .band = "40m"});
    // An empty Banner and nullopt are different answers, and the test keeps them apart: on an
    // allowed band this check gives an empty banner, while the callsign check below gives nullopt
    // for an empty call.
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner{});
    EXPECT_EQ(m.checkForCallsign(dl), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass off = h.record({.call = "DL1AA", .band = "20m"});
    // A candidate left in pm1 must not keep the band warning from showing.
    off.pm1 = QStringLiteral("X");
    EXPECT_EQ(m.checkForDxccWhileTyping(off), band);
    EXPECT_EQ(m.checkForCallsign(off), band);
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
    EXPECT_EQ(m.checkAfterNumRx(dl), Banner{});
    C_QsoClass first = h.record({.call = "DL1AA", .band = "40m", .rx = "T12"});
    // The entity is set by hand because the suggestion depends on it. Without 230 on this saved
    // QSO and on the records below, the German branch would not be what is tested.
    first.adif = 230;
    h.save(first);
    // This is the same record that was "needed" above; only the log has changed. It has no
    // received exchange, so call, band and mode are enough to find the dupe.
    EXPECT_EQ(m.checkForCallsign(dl), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass ssb = h.record({.call = "DL1AA", .band = "40m", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(ssb), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));

    C_QsoClass again = h.record({.call = "DL1AA", .band = "80m"});
    again.adif = 230;
    // The DOK comes from the 40 m QSO although the station is now typed on 80 m, since a station's
    // DOK is looked up across bands.
    EXPECT_EQ(m.getSuggestedRxNumber(again), QStringLiteral("T12"));
    C_QsoClass newGerman = h.record({.call = "DL9ZZ"});
    newGerman.adif = 230;
    // A German station with no earlier QSO gets an empty string, not nullopt.
    EXPECT_EQ(m.getSuggestedRxNumber(newGerman), QString());
    // The DOK table of the call-history file: the newest row, cut before " #"; one character is none.
    ModuleContext ctx = h.context();
    // The harness module has no call-history file, so a second module is built from a copy of its
    // context. The file alone is not enough: the lookup also has to be switched on with
    // setUseCheatDb.
    ctx.cheat = std::make_shared<engine::CallHistoryFile>(dokCheatDbPath());
    Contest_Schwaben withCheat(ctx);
    withCheat.setUseCheatDb(true);
    struct Known {
        const char *call;
        qint64 adif;
        // An empty string means that a German station was looked up without a usable DOK; nullopt
        // means that no suggestion is made for the entity. DL1ABC shows both sides: F05 with 230,
        // nullopt with 284.
        std::optional<QString> answer;
    };
    const Known knowns[] = {{"DL1ABC", 230, QStringLiteral("F05")}, {"DL2XYZ", 230, QString()},
                            {"DL3DEF", 230, QStringLiteral("X12")}, {"DL9QQQ", 230, QString()},
                            {"DL1ABC", 284, std::nullopt}};
    for (const Known &k : knowns) {
        C_QsoClass q = h.record({.call = k.call});
        q.adif = k.adif;
        EXPECT_EQ(withCheat.getSuggestedRxNumber(q), k.answer) << k.call << " " << k.adif;
    }
    // With the switch off, the same call that gave F05 gets an empty string, although the file is
    // still in the context.
    withCheat.setUseCheatDb(false);
    C_QsoClass known = h.record({.call = "DL1ABC"});
    known.adif = 230;
    EXPECT_EQ(withCheat.getSuggestedRxNumber(known), QString());

    struct State {
        qint64 adif;
        const char *rx;
        const char *state;
    };
    // Only a German station whose first field is no number above zero gets its exchange as the state.
    const State states[] = {{230, "A01", "A01"}, {230, "005", "old"}, {230, "0", "0"},
                            {230, "", ""},       {284, "A01", "old"}};
    C_QsoList list;
    for (const State &s : states) {
        C_QsoClass q = h.record({.call = "DL1AA", .rx = s.rx});
        q.adif = s.adif;
        // The first field is filled directly, as no split is run on these records before
        // updateStates reads them.
        q.num1Rx = QString::fromLatin1(s.rx);
        q.state = QStringLiteral("old");
        list << q;
    }
    m.updateStates(list);
    // The list is updated in place, and its order has to match the table because both are read
    // with the same index.
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].state, QString::fromLatin1(states[i].state)) << states[i].adif << " " << states[i].rx;
}

TEST_F(SchwabenModule, BandLimits)
{
    ModuleHarness h(schwabenFactory(), kWithDok);
    // The edges are inclusive and differ by mode: in CW the answer is true from 3560 to 3800, in
    // SSB from 3650 to 3700, and it flips 0.1 kHz beyond. FM at 3670 and RTTY at 7100 stay false
    // although SSB gives true in those places.
    expectBandEdges(h.module(), {{3559, "CW", false},  {3560, "CW", true},   {3800, "CW", true},    {3800.1, "CW", false},
                                 {7039.9, "CW", false}, {7040, "CW", true},  {7200, "CW", true},    {3649.9, "SSB", false},
                                 {3650, "SSB", true},   {3700, "SSB", true},  {3700.1, "SSB", false}, {7100, "SSB", true},
                                 {7141, "SSB", false},  {3670, "FM", false}, {144300, "FM", false}, {7100, "RTTY", false}});
}

TEST_F(SchwabenModule, NamesScoreStatisticsAndCabrillo)
{
    ModuleHarness h(schwabenFactory(), kWithDok);
    // The names, statistics and Cabrillo calls below go through RuleDrivenModule. The assertion
    // has to follow at once, since a failed cast gives a null pointer.
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("Schwaben Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_DARC_Schwaben_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("Schwaben Contest"));
    EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("DOK"));
    EXPECT_EQ(m->cab_Category_Operator(), QStringList({"Not applicable"}));
    EXPECT_TRUE(m->implements(Op::UpdateStates));
    EXPECT_TRUE(m->implements(Op::UseCheatDb));
    EXPECT_FALSE(m->implements(Op::ClaimedScore));
    EXPECT_FALSE(m->capabilities().supportsMulti[0]);
    EXPECT_EQ(m->getTableColumnsForMulti1(300), QList<TableColumn>());
    EXPECT_EQ(m->help_AllMultis_1(), std::nullopt);
    // The second line is empty because the score is a plain sum with no multiplication to show.
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("0 Total points"), QString()}));

    // The six QSOs earn 5, 0 as a dupe, 5 for the new mode, 1, 1 and 0 on 20 m, which makes the 12
    // points expected below.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "T12", .tx = "P01"}));
    h.save(h.record({.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "T12", .tx = "P01"}));
    h.save(h.record({.call = "DL1AA", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "T12", .tx = "P01"}));
    h.save(h.record({.call = "DL2BB", .band = "2m", .time = "10:03", .mode = "FM", .rx = "P01 JN48AA",
                     .tx = "P01 JN48OS"}));
    h.save(h.record({.call = "DL3CC", .band = "2m", .time = "10:04", .mode = "RTTY", .rx = "P01 JN48AA",
                     .tx = "P01 JN48OS"}));
    h.save(h.record({.call = "DL4DD", .band = "20m", .time = "10:05", .rx = "P01", .tx = "P01"}));
    EXPECT_EQ(m->getMultipliers(), 1);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("12 Total points"), QString()}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The wait has to stand between the update and the read; otherwise the table might not be
    // finished.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 6);
    // Behind the band come CW and SSB, then FM, the dupes and the total. The dupe has its own
    // column and is left out of the total, hence 2 for three QSOs.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(1), qint64(0), qint64(1), qint64(2)}));
    // The RTTY QSO is in no mode column.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("2m:"), qint64(0), qint64(0), qint64(1), qint64(0), qint64(1)}));
    // The total is 3 with six QSOs in the log: the dupe is counted apart, and the RTTY and 20 m
    // QSOs are not in it.
    EXPECT_EQ(table->at(5), QVariantList({QStringLiteral("Sum:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(3)}));

    C_QsoClass cw = h.record({.call = "DL1AA", .band = "80m", .rx = "T12", .tx = "P01"});
    // The half kilohertz must be cut, not rounded up: the line shows 3532.
    cw.qrg = 3532.5;
    C_QsoClass fm = h.record({.call = "DL2BB", .band = "2m", .time = "10:01", .mode = "FM", .rx = "P01 JN48AA",
                              .tx = "P01 JN48OS"});
    // On 2 m the line carries the band's 144, not the 145 that cutting 145500 down to MHz would
    // give. FM is written as PH.
    fm.qrg = 145500;
    C_QsoClass psk = h.record({.call = "DL3CC", .band = "70cm", .time = "10:02", .mode = "PSK", .rx = "A01 JN49AA",
                               .tx = "P01 JN48OS"});
    // The 70 cm line shows 432, and PSK becomes PS. The ruler below helps to count columns, as the
    // whole text, padding and CR LF included, is compared.
    psk.qrg = 432100;
    //        0         1         2         3         4         5         6         7         8
    //        0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567
    EXPECT_EQ(m->makeCabrilloFromQsos({cw, fm, psk}, QStringLiteral("DL0ABC")).toStdString(),
              "QSO:  3532 CW 2024-03-05 1000 DL0ABC        599 P01          DL1AA         599 T12\r\n"
              "QSO:   144 PH 2024-03-05 1001 DL0ABC        599 P01 JN48OS   DL2BB         599 P01 JN48AA\r\n"
              "QSO:   432 PS 2024-03-05 1002 DL0ABC        599 P01 JN48OS   DL3CC         599 A01 JN49AA\r\n");
}
