// Pennsylvania QSO Party: serial and location, points only with a listed
// location or "DX", QRP doubling and the bonus stations, the dupe key on
// the exact mode and both locations, the serial sent, the banners, the
// "Multies:" row, the score boards and the Cabrillo line. Values worked out
// by hand from the rules.
#include "contest/modules/qp30/Contest_PAQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class PaqpModule : public QsoPartyTest {};

// With withCounties false the county file is left out of the map altogether, so the module has to
// start without it. The section list is there in both cases.
ModuleFactory paFactory(bool withCounties = true)
{
    QHash<QString, QByteArray> lists{
        {QStringLiteral("ARRL_VE_14_Sections.txt"),
         QByteArrayLiteral("Call area 1\nCT;Connecticut\nEMA;Eastern Massachusetts\nCanada\nON;Ontario\n")}};
    if (withCounties)
        lists.insert(QStringLiteral("PA_Counties.txt"), QByteArrayLiteral("Pennsylvania counties\nADA;Adams\nALL;Allegheny\n"));
    return partyFactory<Contest_PAQP>(lists);
}

// The inside station sends ADA and has PA-Station set. The outside station sends CT and lacks that
// key instead of having it set to "0". Further settings, such as QRP or bonus stations, are put
// after these.
PartySettings paSide(bool in, std::vector<std::pair<QString, QString>> extra = {})
{
    PartySettings s{{QStringLiteral("ExchangeToSend"), in ? QStringLiteral("ADA") : QStringLiteral("CT")}};
    if (in)
        s.push_back({QStringLiteral("PA-Station"), QStringLiteral("1")});
    s.insert(s.end(), extra.begin(), extra.end());
    return s;
}

std::vector<ModuleCase> paCases()
{
    const QString none = QStringLiteral("");
    const std::pair<QString, QString> qrp{QStringLiteral("QRP-Station"), QStringLiteral("1")};
    // The entry mixes upper and lower case and has a blank after the comma. Both K3BON and W3BON
    // are expected to earn 200, so the comparison must ignore both differences.
    const std::pair<QString, QString> bonus{QStringLiteral("BonusStation"), QStringLiteral("k3bon, W3BON")};
    // In the QRP case the CW QSO gives 2 x 2 = 4 and the SSB QSO 1 x 2 = 2, which makes 6; the 200
    // stands in points2, is not doubled and is not part of qsoPoints. In the delete case the rows
    // move up, so K2AA becomes row 0 and K3AA row 1. K3AA was logged last but has the earlier
    // time, 10:10 against 10:20, and therefore takes over ADA.
    return {
        {.name = "outside: a listed county scores by mode and counts once; an unlisted one scores nothing",
         .settings = paSide(false),
         .steps = {{.q = {.rx = "001 ADA"}}, {.q = {.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "002 ADA"}},
                   {.q = {.call = "K3AA", .time = "10:02", .rx = "003 XYZ"}},
                   {.q = {.call = "K4AA", .time = "10:03", .rx = "004 CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ADA"}, {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}, {.row = 3, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "inside: sections and DX count; a DX station's location is DX",
         .settings = paSide(true),
         .steps = {{.q = {.rx = "001 EMA"}}, {.q = {.call = "VE3AA", .time = "10:01", .rx = "002 ON"}},
                   {.q = {.call = "G3AA", .time = "10:02", .mode = "AM", .rx = "003 DX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "EMA"}, {.row = 1, .p1 = 2, .m1 = "ON"},
                             {.row = 2, .p1 = 1, .m1 = "DX"}},
                    .qsoPoints = 5, .multipliers = 3}},
        {.name = "a QRP station doubles; a bonus station adds 200 only with a listed location",
         .settings = paSide(true, {qrp, bonus}),
         .steps = {{.q = {.call = "K3BON", .rx = "001 ALL"}},
                   {.q = {.call = "W3BON", .time = "10:01", .mode = "SSB", .rx = "002 ALL"}},
                   {.q = {.call = "W3BON", .band = "40m", .time = "10:02", .rx = "003 XYZ"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .p2 = 200}, {.row = 1, .p1 = 2, .p2 = 200}, {.row = 2, .p1 = 0, .p2 = 0}},
                    .qsoPoints = 6, .multipliers = 1}},
        {.name = "the same county twice is a dupe; from another county the station is new",
         .settings = paSide(false),
         .steps = {{.q = {.band = "40m", .rx = "001 ADA"}}, {.q = {.band = "40m", .time = "10:01", .rx = "002 ADA"}},
                   {.q = {.band = "40m", .time = "10:02", .rx = "003 ALL"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false, .m1 = "ALL"}},
                    .qsoPoints = 4, .multipliers = 2}},
        {.name = "blanks around the exchange are trimmed; two blanks inside leave no location",
         .settings = paSide(false),
         .steps = {{.q = {.rx = " 001 ADA  "}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "001  ALL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ADA"}, {.row = 1, .p1 = 0, .m1 = none}}, .multipliers = 1}},
        {.name = "60 m is no contest band",
         .settings = paSide(true),
         .steps = {{.q = {.band = "60m", .rx = "001 EMA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}}, .multipliers = 0}},
        {.name = "deleting the holder moves the credit to the oldest QSO with that location",
         .settings = paSide(false),
         .steps = {{.q = {.call = "K1AA", .rx = "001 ADA"}}, {.q = {.call = "K2AA", .time = "10:20", .rx = "002 ADA"}},
                   {.q = {.call = "K3AA", .band = "40m", .time = "10:10", .mode = "SSB", .rx = "003 ADA"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = "ADA"}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(PaqpModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(paFactory(), paCases());
}

// With no county list even "ADA" is unknown and scores nothing. "DX" needs no list: it gives 2
// points in CW and the one multiplier, although K2AA is a US call, so the received text decides
// here and not the call.
TEST_F(PaqpModule, WithoutCountiesOnlyDxScores)
{
    ModuleHarness h(paFactory(false), paSide(false));
    h.save(h.record({.rx = "001 ADA"}));
    h.save(h.record({.call = "K2AA", .time = "10:01", .rx = "002 DX"}));
    EXPECT_EQ(h.rows().at(0).points1, 0);
    EXPECT_EQ(h.rows().at(1).points1, 2);
    EXPECT_EQ(h.module().getMultipliers(), 1);
}

TEST_F(PaqpModule, BannersSerialsAndChecks)
{
    // Both sides are kept side by side, each with its own log, because the refusals differ: the
    // outside station is told off for a VE call, the inside one only for the band.
    ModuleHarness out(paFactory(), paSide(false));
    ModuleHarness in(paFactory(), paSide(true));
    const Banner w{QStringLiteral("*** QSOs to W only ***"), Colour::Red};
    C_QsoClass ve = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ve), w);
    EXPECT_EQ(out.module().checkForCallsign(ve), BannerReply(w));
    C_QsoClass sixty = in.record({.band = "60m"});
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    EXPECT_EQ(in.module().checkForDxccWhileTyping(sixty), band);
    EXPECT_EQ(in.module().checkForCallsign(sixty), BannerReply(band));

    // This record is checked before anything is saved, so DX is still a new multiplier. After the
    // save below, DL1AA gets no banner, although it is another entity: all DX stations share the
    // single multiplier "DX".
    C_QsoClass dx = in.record({.call = "G3AA"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dx), Banner({QStringLiteral("*** New Multi: DX ***"), Colour::Green}));
    in.save(in.record({.call = "G3AA", .rx = "001 DX", .tx = "001 ADA"}));
    C_QsoClass dx2 = in.record({.call = "DL1AA"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dx2), Banner());
    // The call check compares the sent location only.
    C_QsoClass again = in.record({.call = "G3AA", .tx = "002 ADA"});
    EXPECT_EQ(in.module().checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // G3AA was logged with "001 ADA" sent. With "002 ADA" it is a dupe in spite of the new serial,
    // while a changed sent county makes the same station needed again.
    C_QsoClass moved = in.record({.call = "G3AA", .tx = "002 ALL"});
    EXPECT_EQ(in.module().checkForCallsign(moved), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));

    EXPECT_EQ(afterRxText(in, {.call = "K1AA", .rx = "002 EMA"}), QStringLiteral("*** New Multiplier ***"));
    EXPECT_EQ(afterRxText(in, {.call = "K1AA", .rx = "002 DX"}), QString());  // held
    EXPECT_EQ(afterRxText(in, {.call = "K1AA", .rx = "002 XYZ"}), QString());  // no candidate
    // G4AA is not in the log, so "DX" is derived from its call alone. A US call such as K1AA could
    // be in any section, so there the result holds no value at all, which is not the same as an
    // empty text.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "G4AA"})), QStringLiteral("DX"));
    EXPECT_FALSE(in.module().getSuggestedRxNumber(in.record({.call = "K1AA"})).has_value());

    // The flag after the name chooses the side, and the last one is the expected verdict. "001 A
    // EMA" fails although EMA is a section, because with three words the location is not picked
    // out.
    expectExchangeChecks(paFactory(), paSide(true),
                         {{"outside: a county", false, {.rx = "001 ADA"}, true},
                          {"outside: a section", false, {.rx = "001 EMA"}, false},
                          {"outside: one character", false, {.rx = "A"}, false},
                          {"inside: a section", true, {.rx = "001 EMA"}, true},
                          {"inside: DX from a DX station", true, {.call = "G3AA", .rx = "001 DX"}, true},
                          {"inside: a county from a DX station", true, {.call = "G3AA", .rx = "001 ADA"}, false},
                          {"three words: the whole text is checked", true, {.rx = "001 A EMA"}, false}});

    // sent is the number of QSOs already in the log, and next is the exchange expected for the one
    // after them.
    struct Next {
        const char *exchange;
        int sent;
        const char *next;
    };
    // An empty log starts at 001, and nine QSOs lead to 010, which also shows that the padding to
    // three digits holds past 9. The one-character exchange "A" is not used as a location, so only
    // the serial is left.
    for (const Next &n : {Next{"ADA", 0, "001 ADA"}, Next{"ADA", 9, "010 ADA"}, Next{"A", 0, "001"}}) {
        ModuleHarness h(paFactory(), {{QStringLiteral("ExchangeToSend"), QString::fromLatin1(n.exchange)}});
        for (int i = 1; i <= n.sent; ++i) {
            C_QsoClass q = h.record({.rx = "001 ADA"});
            // A different call for each QSO (K1AA, K2AA and so on) keeps them from being dupes of
            // one another.
            q.callsign = QStringLiteral("K%1AA").arg(i);
            // The arguments of arg() pad the serial with zeros to three digits, so 7 gives "007
            // CT". The logged location is CT while the setting says ADA, so the expected "010 ADA"
            // proves that the location comes from the setting and not from the last QSO.
            q.numAllTx = QStringLiteral("%1 CT").arg(i, 3, 10, QChar(u'0'));
            h.save(q);
        }
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(n.next)) << n.exchange;
    }
}

TEST_F(PaqpModule, StatisticsScoreBoardsAndCabrillo)
{
    // K2AA is the bonus station and is logged twice with the same band, mode and county, so that
    // the second QSO is a dupe. The points are 2 for CW, 1 for SSB, 0 for the dupe and 2 for RTTY,
    // together 5.
    ModuleHarness h(paFactory(), paSide(false, {{QStringLiteral("BonusStation"), QStringLiteral("K2AA")}}));
    h.save(h.record({.rx = "001 ADA"}));
    h.save(h.record({.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "002 ALL"}));
    h.save(h.record({.call = "K2AA", .time = "10:02", .mode = "SSB", .rx = "003 ALL"}));
    h.save(h.record({.call = "K3AA", .time = "10:03", .mode = "RTTY", .rx = "004 ALL"}));
    const StatTable t = partyStatistics(h);
    ASSERT_EQ(t.size(), 11);
    // Four QSOs were saved but the row adds up to 3, because the dupe is not counted: one CW, one
    // SSB and one RTTY QSO remain.
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"20m:", "1", "1", "1", "3"}));
    EXPECT_EQ(statRowTexts(t, 9), QStringList({"Sum:", "1", "1", "1", "3"}));
    // Only the first two cells are compared; mid(0, 2) leaves out whatever follows the count.
    EXPECT_EQ(statRowTexts(t, 10).mid(0, 2), QStringList({"Multies:", "2"}));
    EXPECT_EQ(h.module().getScroreLines(), QStringList({QStringLiteral("5 QSO points x 2 multipliers"),
                                                        QStringLiteral("+ 200 Bonus points = 210 total points")}));
    // 5 points x 2 counties (ADA and ALL) + 200 = 210. The bonus is added after the
    // multiplication, and the dupe of K2AA does not earn it again.
    EXPECT_EQ(h.module().getClaimedScore(), 210);
    EXPECT_EQ(h.module().sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("PA-QSO-PARTY"));
    EXPECT_EQ(h.module().sbContestNameForMode_2(QStringLiteral("SSB")), QStringLiteral("PA-QSO-PARTY"));
    EXPECT_EQ(h.module().sbMultiName_1(), QStringLiteral("state"));
    EXPECT_EQ(h.module().sbMulti_1(h.rows()), 2);
    EXPECT_EQ(h.module().showAlertAfterStart(),
              Alert({QStringLiteral("Please note:"),
                     QStringLiteral("County line stations are not supported. You have to log the QSO twice!")}));

    // Columns from 1: serial sent 42, location 58, call 62, serial 73, location 89, transmitter 93.
    EXPECT_EQ(partyCabrilloLine(h, {.rx = "012 ADA", .tx = "007 CT"}, 14025.3, QStringLiteral("W3AA")),
              QStringLiteral("QSO: 14025 CW 2024-03-05 1000 W3AA       007             CT  K1ABC      012             ADA 0\r\n"));
    // An exchange without a location is written as "DX" on both the sent and the received side. On
    // 2 m the frequency field holds the band, 144, and not the kilohertz that the 14025 line
    // shows.
    EXPECT_EQ(partyCabrilloLine(h, {.band = "2m", .rx = "012", .tx = "007"}, 144200.0, QStringLiteral("W3AA")),
              QStringLiteral("QSO:   144 CW 2024-03-05 1000 W3AA       007             DX  K1ABC      012             DX  0\r\n"));
}
