// NCCC Sprint: the band gate, the dupe test before the North America rule,
// the three-part exchange, the other North American entities and the W/VE
// states once per band, the banners, the serial over the whole log, the
// start alert, the location hint and the Cabrillo line without reports.
// Values worked out by hand from the rules.
#include <gtest/gtest.h>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_NCCC_Sprint.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

class NcccModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory ncccFactory() { return clubFactory<Contest_NCCC_Sprint>(); }

using NcccRows = std::vector<std::pair<QString, QString>>;
// Own entity and continent are parameters because points depend on which side the station is on.
// ExchangeToSend holds name and location; the module puts the serial before them.
NcccRows ncccSide(const char *adif, const char *continent)
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("ExchangeToSend"), QStringLiteral("JOE CA")}};
}

std::vector<ModuleCase> ncccCases()
{
    // Written as an expectation, it demands that no multiplier is credited; a field left out of a
    // row is not compared.
    const QString none = QStringLiteral("");
    const NcccRows w = ncccSide("291", "2");
    const NcccRows eu = ncccSide("230", "1");
    // G3AA's repeat from Europe is a dupe though the first QSO earned 0, as the dupe test comes
    // first. KP4 on 15 m goes to KP4AA; KP4BB has it there only as the candidate pm1 and is
    // credited on 20 m, making 2. After the delete in the last case the rows move up: K2AA (10:20)
    // is row 0 and K3AA (10:10) row 1, and CT goes to row 1 as the earlier by time, not by
    // storage.
    return {
        {.name = "a North American station scores a European one on 20 m",
         .settings = w,
         .steps = {{.q = {.call = "DL1AA", .rx = "001 HANS DX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = none}}, .qsoPoints = 1, .multipliers = 0}},
        {.name = "a European station scores nothing with a European one (a repeat is still a dupe), one point with W",
         .settings = eu,
         .steps = {{.q = {.call = "G3AA", .rx = "001 TOM DX"}}, {.q = {.call = "G3AA", .time = "10:05", .rx = "002 TOM DX"}},
                   {.q = {.call = "K1ABC", .time = "10:06", .rx = "003 BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m2 = "CT"}},
                    .qsoPoints = 1, .multipliers = 1}},
        {.name = "CW then SSB on 40 m: a dupe; 80 m is new and brings the state again",
         .settings = w,
         .steps = {{.q = {.band = "40m", .rx = "001 BOB CT"}}, {.q = {.band = "40m", .time = "10:05", .mode = "SSB", .rx = "002 BOB CT"}},
                   {.q = {.band = "80m", .time = "10:06", .rx = "003 BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = "CT"}, {.row = 1, .p1 = 0, .dupe = true, .m2 = none},
                             {.row = 2, .p1 = 1, .m2 = "CT"}},
                    .qsoPoints = 2, .multipliers = 2},
         .decision = "mode-or-band-blind-kept"},
        {.name = "a location written as an alias is credited as the entry's first form; blanks around are trimmed",
         .settings = w,
         .steps = {{.q = {.call = "VE3AA", .rx = "  001 ANN PQ "}}, {.q = {.call = "VE3BB", .time = "10:01", .rx = "002 SUE QC"}}},
         .expect = {.rows = {{.row = 0, .m2 = "QC"}, {.row = 1, .m2 = none}}, .multipliers = 1}},
        {.name = "another North American entity is the first multiplier, once per band",
         .settings = w,
         .steps = {{.q = {.call = "KP4AA", .band = "15m", .rx = "001 JOSE PR"}},
                   {.q = {.call = "KP4BB", .band = "15m", .time = "10:01", .rx = "002 LUIS PR"}},
                   {.q = {.call = "KP4BB", .time = "10:02", .rx = "003 LUIS PR"}}},
         .expect = {.rows = {{.row = 0, .m1 = "KP4", .m2 = none}, {.row = 1, .m1 = none, .pm1 = "KP4"}, {.row = 2, .m1 = "KP4"}},
                    .multipliers = 2}},
        {.name = "Hawaii is North American and sends its state, also to a European station",
         .settings = eu,
         .steps = {{.q = {.call = "KH6AA", .rx = "001 KAI HI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = "HI"}}, .multipliers = 1}},
        {.name = "an exchange that is not three words gives no candidate",
         .settings = w,
         .steps = {{.q = {.rx = "BOB CT"}}, {.q = {.call = "K2AA", .rx = "001  BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = none}, {.row = 1, .m2 = none}}, .multipliers = 0}},
        {.name = "off the five bands: no points, no dupe, no candidate",
         .settings = w,
         .steps = {{.q = {.band = "10m", .rx = "001 BOB CT"}}, {.q = {.band = "10m", .time = "10:05", .rx = "002 BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false, .m2 = none}},
                    .multipliers = 0}},
        {.name = "deleting the state's holder passes it to the next QSO by time on the band",
         .settings = w,
         .steps = {{.q = {.call = "K1ABC", .rx = "001 BOB CT"}}, {.q = {.call = "K2AA", .time = "10:20", .rx = "002 ANN CT"}},
                   {.q = {.call = "K3AA", .time = "10:10", .rx = "003 SAM CT"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = "CT"}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(NcccModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = ncccCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(ncccFactory(), c);
    EXPECT_EQ(caseLabels(cases), QStringList({"mode-or-band-blind-kept"}));
}

TEST_F(NcccModule, TwentyQsosSixStatesTwoCountries)
{
    ModuleHarness h(ncccFactory(), ncccSide("291", "2"));
    C_QsoList bulk;
    // The first six QSOs bring these on 20 m. AK and HI come from K2AA and K3AA, so the credit
    // follows the exchange text and not the district in the call.
    const char *states[] = {"CT", "MA", "AK", "HI", "ON", "QC"};
    // All 20 QSOs score, as no call repeats. Six states and KP4 on 20 m make 7 multipliers, KP4
    // again on 40 m makes 8, and 20 x 8 = 160. KP4BB also sends CT, which must not count as a
    // state on 40 m, or there would be 9.
    for (int i = 0; i < 20; ++i) {
        C_QsoClass q = h.record({.call = i == 6 ? "KP4AA" : (i == 7 ? "KP4BB" : "K1ABC"),
                                 .band = i == 7 ? "40m" : "20m",
                                 .rx = i < 6 ? "001 BOB XX" : "001 BOB CT"});
        if (i < 6)
            q.numAllRx = QStringLiteral("001 BOB %1").arg(QLatin1String(states[i]));
        // K8ZZ to K19ZZ repeat CT on 20 m: new calls, so they bring points but no further
        // multiplier. Indexes 6 and 7 match neither branch and keep their KP4 calls.
        if (i >= 8)
            q.callsign = QStringLiteral("K%1ZZ").arg(i);
        else if (i < 6)
            q.callsign = QStringLiteral("K%1AA").arg(i);
        bulk << q;
    }
    h.bulkImport(bulk);
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("20 QSO points x 8 multipliers"), QStringLiteral("= 160 total points")}));
    // The count over the stored rows has to agree with the score lines above.
    EXPECT_EQ(h.module().sbMulti_1(h.rows()), 8);
}

TEST_F(NcccModule, BannersAndValidity)
{
    ModuleHarness h(ncccFactory(), ncccSide("291", "2"));
    ModuleHarness europe(ncccFactory(), ncccSide("230", "1"));
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner outside{QStringLiteral("*** QSOs to North America only ***"), Colour::Red};
    const Banner country{QStringLiteral("*** New Country ***"), Colour::Green};
    // On 20 m KP4AA now holds the entity KP4 and VE3AA the province QC. Nobody has sent CT, which
    // makes it new further down.
    h.save(h.record({.call = "KP4AA", .rx = "001 JOSE PR"}));
    h.save(h.record({.call = "VE3AA", .time = "10:01", .rx = "002 ANN QC"}));

    struct Typed {
        ModuleHarness *side;
        const char *call, *band;
        Banner banner;
    };
    // KP4BB gets no banner on 20 m because KP4AA holds the entity there, but the country banner on
    // 40 m. From Europe G3AA is refused for its continent, while K1ABC passes without a banner.
    const Typed typed[] = {
        {&h, "K1ABC", "10m", band}, {&europe, "G3AA", "20m", outside}, {&europe, "K1ABC", "20m", Banner()},
        {&h, "G3AA", "20m", country},  // not W/VE: any other entity is named new
        {&h, "KP4BB", "20m", Banner()}, {&h, "KP4BB", "40m", country}, {&h, "K1ABC", "20m", Banner()},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(std::string(t.call) + " " + t.band);
        C_QsoClass q = t.side->record({.call = t.call, .band = t.band});
        // Leftover candidates from an earlier call; the banner has to follow from the call and
        // band typed now.
        q.pm1 = q.pm2 = QStringLiteral("x");
        EXPECT_EQ(t.side->module().checkForDxccWhileTyping(q), t.banner);
    }

    struct AfterRx {
        const char *call, *band, *rx;
        const char *text;
    };
    // PQ is turned into QC before the look-up, so it is held on 20 m through VE3AA but new on 40
    // m. Two words yield no candidate, and the DX from G3AA is no state, so both leave the text
    // empty.
    const AfterRx afterRx[] = {
        {"VE3BB", "20m", "003 SUE PQ", ""},  // an alias of a state held on the band
        {"VE3BB", "40m", "003 SUE PQ", "*** New State/Province ***"},
        {"K1ABC", "20m", "003 BOB CT", "*** New State/Province ***"},
        {"K1ABC", "20m", "BOB CT", ""},
        {"G3AA", "20m", "003 TOM DX", ""},
    };
    for (const AfterRx &r : afterRx) {
        SCOPED_TRACE(r.rx);
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .rx = r.rx});
        h.module().makePossMultiInfos(q);
        const BannerReply b = h.module().checkAfterNumRx(q);
        // A reply is required even when its text is empty, and it must exist before b-> reads it.
        // The colour is not compared.
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text, QString::fromLatin1(r.text));
    }

    // No call means no reply at all, unlike the empty banners above.
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_FALSE(h.module().checkForCallsign(empty).has_value());
    C_QsoClass far = europe.record({.call = "JA1AA"});
    EXPECT_EQ(europe.module().checkForCallsign(far), outside);
    // KP4AA was logged in CW on the same band; a change to SSB does not make the QSO new.
    C_QsoClass again = h.record({.call = "KP4AA", .mode = "SSB"});
    EXPECT_EQ(h.module().checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));

    struct Valid {
        const char *call, *rx;
        bool valid;
    };
    // The location is checked against the list for W and VE calls: XX fails for K1ABC but passes
    // for DL1AA. PQ passes as an alias of QC.
    const Valid valid[] = {
        {"K1ABC", "001 BOB CT", true}, {"K1ABC", "001 BOB XX", false}, {"VE3AA", "001 ANN PQ", true},
        {"K1ABC", "CT", true},  // the last word is checked while a candidate needs three (kept)
        {"DL1AA", "001 HANS XX", true},
    };
    for (const Valid &v : valid) {
        SCOPED_TRACE(v.rx);
        C_QsoClass q = h.record({.call = v.call, .rx = v.rx});
        EXPECT_EQ(h.module().m2IsValidForQso(q), v.valid);
    }
}

TEST_F(NcccModule, SentExchangeSuggestionsAndNames)
{
    ModuleHarness h(ncccFactory(), ncccSide("291", "2"));
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001 JOE CA"));
    // One serial sequence runs over both bands: each gets three QSOs, and the next number is 007,
    // not 004.
    for (int i = 1; i <= 6; ++i) {
        C_QsoClass q = h.record({.band = i % 2 ? "20m" : "40m", .rx = "001 BOB CT"});
        q.callsign = QStringLiteral("K%1AA").arg(i);
        q.numAllTx = QStringLiteral("%1 JOE CA").arg(i, 3, 10, QChar(u'0'));
        h.save(q);
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("007 JOE CA"));
    // Two words instead of three are not split, so the text stays whole in num1Tx, and the other
    // two parts must lose their old values.
    C_QsoClass sent = h.record({.tx = "007 JOE"});
    sent.num2Tx = sent.num3Tx = QStringLiteral("stale");
    m.makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("007 JOE"));
    EXPECT_EQ(sent.num2Tx, QString());
    EXPECT_EQ(sent.num3Tx, QString());

    // From the log the suggestion is the received text in full, serial included. The cheat
    // database answers with name and location alone, as in "TOM CT".
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1AA"})), QStringLiteral("001 BOB CT"));
    // K5W is asked before and after the switch. It is not in the log, so the second answer can
    // only come from the cheat database.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K5W"})).has_value());
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K5W"})), QStringLiteral("TOM CT"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VE5V"})), QStringLiteral("ANN ON"));
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DL5HSC"})).has_value());

    ASSERT_TRUE(m.implements(Op::ShowAlertAfterStart));
    EXPECT_EQ(m.showAlertAfterStart(),
              Alert({QStringLiteral("Control number logging note:"),
                     QStringLiteral("Enter in this sequence separated by a space: Serial number - Name - State/Prov./DX")}));
    struct Hint {
        const char *adif, *hint;
    };
    // The continent stays "2" for each of these, so the hint has to follow from the entity code:
    // with 230 it is DX all the same.
    for (const Hint &hint : {Hint{"291", "State or Province"}, Hint{"1", "State or Province"},
                             Hint{"110", "State or Province"}, Hint{"6", "State or Province"}, Hint{"230", "DX"}}) {
        ModuleHarness side(ncccFactory(), ncccSide(hint.adif, "2"));
        EXPECT_EQ(side.module().cab_Location_Hint(), QString::fromLatin1(hint.hint)) << hint.adif;
    }
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("NCCC-SPRINT-CW"));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("NCCC-SPRINT"));
    // Aliases share one line, as in "QC,PQ", and the first form is the one credited as the
    // multiplier.
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("\nUnited States\nAK  -- Alaska\nCT  -- Connecticut\nHI  -- Hawaii\n"
                                                   "MA  -- Massachusetts\n\nCanada\nON  -- Ontario\nQC,PQ -- Quebec\n"));
    EXPECT_EQ(m.getTableColumnsForMulti2(600).size(), 6);
    EXPECT_EQ(m.getTableColumnsForMulti2(600).at(0).title, QStringLiteral("State"));
}

TEST_F(NcccModule, CabrilloLineWithoutReports)
{
    ModuleHarness h(ncccFactory(), ncccSide("291", "2"));
    // Stops: own call from 30, serial 41, name 46 (a blank after it),
    // location 57, call 61, serial 72, name 78 (a blank after it), location 88.
    struct Row {
        const char *name, *band, *mode;
        double qrg;
        const char *tx, *rx, *line;
    };
    // The second row has a sent text that did not split: the seven characters of "007 JOE" start
    // at 41 and run past the name stop, the empty name and location add only blanks, and K1ABC
    // still starts at 61. RTTY is written RY, and 3580 is padded to five places.
    const Row rows[] = {
        {"20 m CW", "20m", "CW", 14025.3, "007 JOE CA", "012 ANN CT",
         "QSO: 14025 CW 2024-03-05 1000 W1AW       007  JOE        CA  K1ABC      012   ANN       CT"},
        {"RTTY and a sent exchange of two words", "80m", "RTTY", 3580.0, "007 JOE", "012 ANN CT",
         "QSO:  3580 RY 2024-03-05 1000 W1AW       007 JOE             K1ABC      012   ANN       CT"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.band = r.band, .mode = r.mode, .rx = r.rx, .tx = r.tx});
        q.qrg = r.qrg;
        // Both splits come before the line is made, because its columns are filled from the
        // separate parts.
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("W1AW")),
                  QString::fromLatin1(r.line) + QStringLiteral("\r\n"));
    }
}
