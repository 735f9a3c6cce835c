// HA-DX Contest from both sides in one module and from each side alone:
// points by Hungary and continent, countries and counties once per band,
// county validity, the banners, suggestions, statistics and Cabrillo.
// Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_HADX.h"
#include "contest/modules/national26/Contest_HADX_DX.h"
#include "contest/modules/national26/Contest_HADX_HA.h"
#include "contest/modules/national26/HomeSideFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using HadxModules = HomeSideTest;
using Settings2 = std::vector<std::pair<QString, QString>>;

// Two counties are enough for the help text, which HelpTextWithAndWithoutTheCountyFile compares as
// a whole, heading included. The ratings do not depend on this list: CountyValidity accepts ZA,
// and PE earns the new-county banner, though neither code stands here.
const QByteArray kHadxCountyFile = "Counties of Hungary\nBA;Baranya\nBP;Budapest\n";
// A station outside Hungary whose own continent is 1, the one G4AA falls in: that call scores 2 as
// own continent, while JA1AA scores 5. Dropping MyContinentX turns the 2 into a 5, which one of
// the cases below checks.
const Settings2 kHadxAbroad{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
// A Hungarian station. It differs from kHadxAbroad in the entity number and in having a county to
// send, so with these settings the two-sided module sends BP instead of a serial number.
const Settings2 kHadxAtHome{{QStringLiteral("MyDxccAdif"), QStringLiteral("239")},
                            {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                            {QStringLiteral("ExchangeToSend"), QStringLiteral("BP")}};

// Builds a factory for module M with the county file and a small call history. The history holds
// one usable entry, HA1AA with PE, and one that is no county code, HA9ZZ with X; the suggestion
// test relies on both.
template <class M>
ModuleFactory hadxFactory()
{
    return homeSideFactory<M>({{QStringLiteral("HA_Counties.txt"), kHadxCountyFile}},
                              {{QStringLiteral("HA1AA"), QStringLiteral("PE")}, {QStringLiteral("HA9ZZ"), QStringLiteral("X")}});
}

// Cases for the module that serves both sides. Here m1 is the country and m2 the county, so a
// Hungarian contact can earn only m2 and another station only m1. Hungary gives 10 points,
// whichever side the log is from.
std::vector<ModuleCase> hadxBothSidesCases()
{
    // An empty text stands for "no credit" where it is compared with m1, m2 or pm1, and for "a
    // banner without words" where it is compared with a banner text.
    const QString none;
    // The totals follow from the rows. In the second case the points are 2 + 5 + 2 + 2 = 11, and
    // the multipliers are G on 20 m, JA on 20 m and G on 15 m, so 3; G4BB on 20 m adds points but
    // no country, because G4AA brought it first. In the mode case a dupe is worth 0, so 2 + 2 + 0
    // = 4. A dupe needs the same call, band and mode.
    return {
        {.name = "a county once per band: BP on 80 m, again on 80 m no credit, on 40 m a new one",
         .settings = kHadxAbroad,
         .steps = {{.q = {.call = "HA1AA", .band = "80m", .rx = "BP"}},
                   {.q = {.call = "HA2BB", .band = "80m", .time = "10:01", .rx = "BP"}},
                   {.q = {.call = "HA3CC", .band = "40m", .time = "10:02", .rx = "BP"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = none, .m2 = QStringLiteral("BP")},
                             {.row = 1, .p1 = 10, .m2 = none},
                             {.row = 2, .p1 = 10, .m2 = QStringLiteral("BP")}},
                    .qsoPoints = 30,
                    .multipliers = 2}},
        {.name = "own continent 2, another 5, a country once per band",
         .settings = kHadxAbroad,
         .steps = {{.q = {.call = "G4AA", .band = "20m"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "G4BB", .band = "20m", .time = "10:02"}},
                   {.q = {.call = "G4BB", .band = "15m", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 1, .p1 = 5, .m1 = QStringLiteral("JA")},
                             {.row = 2, .p1 = 2, .m1 = none},
                             {.row = 3, .p1 = 2, .m1 = QStringLiteral("G")}},
                    .qsoPoints = 11,
                    .multipliers = 3}},
        {.name = "CW and SSB on one band both count; a second CW QSO is a dupe",
         .settings = kHadxAbroad,
         .steps = {{.q = {.call = "G4AA", .band = "20m"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 4}},
        {.name = "30 m: refused while typing, stored with 0 points and no country, a repeat still a dupe",
         .settings = kHadxAbroad,
         .steps = {{.road = Road::Type, .q = {.call = "G4AA", .band = "30m"}},
                   {.q = {.call = "G4AA", .band = "30m"}},
                   {.q = {.call = "G4AA", .band = "30m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "a call of a WAE country counts that country, not its entity",
         .settings = kHadxAbroad,
         .steps = {{.q = {.call = "IT9AA", .band = "20m"}}, {.q = {.call = "I1AA", .band = "20m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IT9")}, {.row = 1, .m1 = QStringLiteral("I")}}}},
        {.name = "a maritime-mobile call gets its country at save; the typing banner names none",
         .settings = kHadxAbroad,
         .steps = {{.road = Road::Type, .q = {.call = "G4AA/MM", .band = "20m"}}, {.q = {.call = "G4AA/MM", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("G")}}, .banners = {{.step = 0, .text = none}}},
         .decision = "per-site-differences"},
        {.name = "the typing banner names a country new on the band, none for Hungary",
         .settings = kHadxAbroad,
         .steps = {{.q = {.call = "G4AA", .band = "20m"}},
                   {.road = Road::Type, .q = {.call = "G4BB", .band = "20m", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "G4BB", .band = "15m", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "HA1AA", .band = "20m", .time = "10:01"}}},
         .expect = {.banners = {{.step = 1, .text = none},
                                {.step = 2, .text = QStringLiteral("*** New DXCC G ***")},
                                {.step = 3, .text = none}}}},
        {.name = "a county off the list is still the candidate once saved",
         .settings = kHadxAbroad,
         .steps = {{.q = {.call = "HA1AA", .band = "80m", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m2 = QStringLiteral("XX")}}}},
        {.name = "without the own continent every continent is another one",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "G4AA", .band = "20m"}}, {.q = {.call = "KC4AA", .band = "20m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 5}}}},
        {.name = "from Hungary the same points and multipliers",
         .settings = kHadxAtHome,
         .steps = {{.q = {.call = "HA1AA", .band = "20m", .rx = "BA", .tx = "BP"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:01", .rx = "001", .tx = "BP"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = none, .m2 = QStringLiteral("BA")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("G"), .m2 = none}},
                    .multipliers = 2}},
    };
}

// Cases for the module that only serves stations outside Hungary. Its single multiplier is the
// county and it sits in m1, not in m2 as in the two-sided module; a country earns nothing, so G4AA
// and JA1AA expect an empty m1.
std::vector<ModuleCase> hadxDxSideCases()
{
    const QString none;
    // First case: 6 + 6 + 6 + 1 + 3 = 22 points, with PE credited on 40 m and again on 80 m, so 2
    // multipliers. The multiplier count has a floor of 1 here: one G4AA contact without any county
    // gives 1, whereas the two-sided module reports 0 for its log without credits.
    return {
        {.name = "Hungary 6, another continent 3, the own 1; the county once per band",
         .settings = {{QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "HA1AA", .band = "40m", .rx = "PE"}},
                   {.q = {.call = "HA2BB", .band = "40m", .time = "10:01", .rx = "PE"}},
                   {.q = {.call = "HA2BB", .band = "80m", .time = "10:02", .rx = "PE"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:04", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = QStringLiteral("PE")},
                             {.row = 1, .p1 = 6, .m1 = none},
                             {.row = 2, .p1 = 6, .m1 = QStringLiteral("PE")},
                             {.row = 3, .p1 = 1, .m1 = none},
                             {.row = 4, .p1 = 3, .m1 = none}},
                    .qsoPoints = 22,
                    .multipliers = 2}},
        {.name = "a number from a Hungarian station is its candidate too",
         .settings = {{QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "HA1AA", .band = "40m", .rx = "123"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("123")}}}},
        {.name = "no county credit: the score still multiplies by 1",
         .settings = {{QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "G4AA", .band = "20m", .rx = "001"}}},
         .expect = {.qsoPoints = 1, .multipliers = 1}},
        {.name = "off the contest bands 0 points, no county",
         .settings = {{QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "HA1AA", .band = "17m", .rx = "PE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}}},
    };
}

// Cases for the module that only serves Hungarian stations. Its multiplier is the country in m1,
// and Hungary counts as one; the county received from HA1AA earns nothing, so m2 stays empty.
std::vector<ModuleCase> hadxHomeSideCases()
{
    const QString none;
    // First case: 1 + 1 + 3 + 5 + 5 = 15 points, with HA, G and JA as the 3 multipliers. ZZ9ZZ
    // belongs to no known country, so it still gets the 5 points but no credit. The settings name
    // no own continent, yet G4AA gets 3, unlike in the two-sided module, where a missing continent
    // makes it count as a foreign one. The empty log gives 0 multipliers, not the 1 of the DX
    // module.
    return {
        {.name = "Hungary 1 and its country credit, Europe 3, elsewhere 5, an empty continent 5",
         .settings = {{QStringLiteral("ExchangeToSend"), QStringLiteral("BP")}},
         .steps = {{.q = {.call = "HA1AA", .band = "20m", .rx = "BA"}},
                   {.q = {.call = "HA2BB", .band = "20m", .time = "10:01", .rx = "PE"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:02", .rx = "001"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "ZZ9ZZ", .band = "20m", .time = "10:04", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("HA"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("G")},
                             {.row = 3, .p1 = 5, .m1 = QStringLiteral("JA")},
                             {.row = 4, .p1 = 5, .m1 = none}},
                    .qsoPoints = 15,
                    .multipliers = 3}},
        {.name = "the country again on another band, a WAE country on its own",
         .settings = {{QStringLiteral("ExchangeToSend"), QStringLiteral("BP")}},
         .steps = {{.q = {.call = "G4AA", .band = "20m", .rx = "001"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "IT9AA", .band = "40m", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 1, .m1 = QStringLiteral("G")}, {.row = 2, .m1 = QStringLiteral("IT9")}},
                    .multipliers = 3}},
        {.name = "an empty log scores nothing",
         .settings = {},
         .steps = {},
         .expect = {.qsoPoints = 0, .multipliers = 0}},
    };
}

} // namespace

// Runs the three case tables, each against its own module. The third argument hands the runner the
// divergences that the module's own rules declare.
TEST_F(HadxModules, CasesHoldOnEveryRoad)
{
    // The module class is named twice per line and the table once, and all three have to belong
    // together. The point scales differ, for example 10, 6 and 1 for a Hungarian station, so a
    // table run on another module fails.
    runHomeSideCases(hadxFactory<Contest_HADX>(), hadxBothSidesCases(), Contest_HADX::rules({}).divergences);
    runHomeSideCases(hadxFactory<Contest_HADX_DX>(), hadxDxSideCases(), Contest_HADX_DX::rules({}).divergences);
    runHomeSideCases(hadxFactory<Contest_HADX_HA>(), hadxHomeSideCases(), Contest_HADX_HA::rules({}).divergences);
}

// Checks what is sent next. The two-sided module chooses between serial number and county by its
// settings; the one-sided modules have their kind of exchange built in.
TEST_F(HadxModules, SentExchangeBySide)
{
    ModuleHarness abroad(hadxFactory<Contest_HADX>(), kHadxAbroad);
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("001"));
    // One saved contact with 001 sent has to move the next number on to 002, so the check before
    // the save and the one after it cannot change places.
    abroad.save(abroad.record({.call = "G4AA", .rx = "001", .tx = "001"}));
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("002"));
    ModuleHarness home(hadxFactory<Contest_HADX>(), kHadxAtHome);
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("BP"));
    // The DX module gets the home settings, with BP as exchange to send, and still answers with a
    // serial number. The setting alone does not turn it into a county sender.
    ModuleHarness dx(hadxFactory<Contest_HADX_DX>(), kHadxAtHome);
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
    ModuleHarness ha(hadxFactory<Contest_HADX_HA>(), kHadxAtHome);
    EXPECT_EQ(ha.module().nextNumberToSendFor(ha.record({})), QStringLiteral("BP"));
}

// Checks which received exchanges are accepted. Only Hungarian calls are held to a county; from
// G4AA even XX or an empty exchange is valid.
TEST_F(HadxModules, CountyValidity)
{
    // The one-sided modules take any leading number above 0, whoever sends it.
    struct Case {
        const char *call;
        const char *rx;
        // Expected answer of the two-sided module, then the one shared by both one-sided modules.
        // They differ only for a number from a Hungarian station, such as 12 or 05.
        bool both, oneSided;
    };
    // The edges are the point of this table. Codes are compared with their case, so bp fails where
    // BP passes. For the one-sided modules 05 reads as 5 and passes, while 0 and -3 are not above
    // 0 and fail, as does an empty exchange.
    const Case cases[] = {
        {"HA1AA", "BP", true, true},  {"HA1AA", "ZA", true, true},  {"HA1AA", "XX", false, false},
        {"HA1AA", "bp", false, false}, {"HA1AA", "12", false, true}, {"HA1AA", "05", false, true},
        {"HA1AA", "0", false, false},  {"HA1AA", "-3", false, false}, {"HA1AA", "", false, false},
        {"G4AA", "XX", true, true},   {"G4AA", "", true, true},
    };
    ModuleHarness both(hadxFactory<Contest_HADX>(), kHadxAbroad);
    ModuleHarness dx(hadxFactory<Contest_HADX_DX>(), kHadxAbroad);
    ModuleHarness ha(hadxFactory<Contest_HADX_HA>(), kHadxAtHome);
    // Nothing is saved in this loop, so the logs stay empty and the rows do not influence one
    // another. The contact is built by one harness and shown to all three modules.
    for (const Case &c : cases) {
        C_QsoClass q = both.record({.call = c.call, .rx = c.rx});
        EXPECT_EQ(both.module().m1IsValidForQso(q), c.both) << c.call << " " << c.rx;
        EXPECT_EQ(dx.module().m1IsValidForQso(q), c.oneSided) << c.call << " " << c.rx;
        EXPECT_EQ(ha.module().m1IsValidForQso(q), c.oneSided) << c.call << " " << c.rx;
        // The county is judged through the m1 check even in the two-sided module, which credits it
        // as m2. The m2 check accepts every row of the table, including XX from HA1AA.
        EXPECT_TRUE(both.module().m2IsValidForQso(q));
    }
}

// Checks the two banners an operator gets: one after the received exchange, one for the call
// itself. The modules differ in wording and in whether they answer at all.
TEST_F(HadxModules, BannersAfterTheExchangeAndTheCall)
{
    ModuleHarness both(hadxFactory<Contest_HADX>(), kHadxAbroad);
    ModuleHarness dx(hadxFactory<Contest_HADX_DX>(), kHadxAbroad);
    ModuleHarness ha(hadxFactory<Contest_HADX_HA>(), kHadxAtHome);
    // All expectations below rest on this one saved contact in each log. It makes HA1AA a dupe on
    // 40 m and PE an old county there, while PE on 80 m is still new.
    for (ModuleHarness *h : {&both, &dx, &ha})
        h->save(h->record({.call = "HA1AA", .band = "40m", .rx = "PE"}));
    struct Case {
        ModuleHarness *h;
        HQ q;
        // For afterRx there are three outcomes: no value means the module gives no reply at all,
        // an empty text means a reply without words, and anything else is the banner itself. The
        // home-side module is the one with no reply, as it has no county credit.
        std::optional<QString> afterRx, call;
        Colour callColour;
    };
    const QString needed = QStringLiteral("*** Needed station ***");
    // G4AA with PE on 80 m shows that the sender matters: the county would be new on that band,
    // but it does not come from a Hungarian station, so no county banner appears. The dupe wording
    // also differs, "DUPE" in the two-sided module and "DUPE station" in the other two.
    const Case cases[] = {
        {&both, {.call = "HA2BB", .band = "40m", .time = "10:01", .rx = "PE"}, QString(), needed, Colour::Green},
        {&both, {.call = "HA2BB", .band = "80m", .time = "10:01", .rx = "PE"}, QStringLiteral("*** New County ***"), needed,
         Colour::Green},
        {&both, {.call = "HA1AA", .band = "40m", .time = "10:01", .rx = "PE"}, QString(), QStringLiteral("*** DUPE ***"),
         Colour::Red},
        {&both, {.call = "G4AA", .band = "80m", .time = "10:01", .rx = "PE"}, QString(), needed, Colour::Green},
        {&both, {.call = "G4AA", .band = "60m", .time = "10:01"}, QString(), QStringLiteral("*** Band is not allowed ***"),
         Colour::Red},
        {&dx, {.call = "HA2BB", .band = "80m", .time = "10:01", .rx = "PE"}, QStringLiteral("*** New multiplier ***"), needed,
         Colour::Green},
        {&dx, {.call = "HA2BB", .band = "40m", .time = "10:01", .rx = "PE"}, QString(), needed, Colour::Green},
        {&dx, {.call = "HA1AA", .band = "40m", .time = "10:01", .rx = "PE"}, QString(),
         QStringLiteral("*** DUPE station ***"), Colour::Red},
        {&ha, {.call = "HA2BB", .band = "80m", .time = "10:01", .rx = "PE"}, std::nullopt, needed, Colour::Green},
        {&ha, {.call = "HA1AA", .band = "40m", .time = "10:01", .rx = "PE"}, std::nullopt,
         QStringLiteral("*** DUPE station ***"), Colour::Red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.q.call) + " " + c.q.band);
        C_QsoClass q = c.h->record(c.q);
        const BannerReply afterRx = c.h->module().checkAfterNumRx(q);
        EXPECT_EQ(afterRx.has_value(), c.afterRx.has_value());
        // The comparison above does not end the test when it fails, so both values are checked
        // again before they are read. Reading an optional without a value is undefined.
        if (afterRx && c.afterRx) {
            EXPECT_EQ(afterRx->text, *c.afterRx);
        }
        const BannerReply call = c.h->module().checkForCallsign(q);
        // This one has to be an ASSERT: the next lines read the reply and must not run without it.
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->text, c.call);
        EXPECT_EQ(call->colour, c.callColour);
    }
    // The one-sided DX module looks up no country while the call is typed;
    // the home side names Hungary as a country.
    C_QsoClass typed = dx.record({.call = "G4AA", .band = "80m"});
    EXPECT_EQ(dx.module().checkForDxccWhileTyping(typed).text, QString());
    C_QsoClass hungary = ha.record({.call = "HA2BB", .band = "80m"});
    // HA was credited on 40 m by the contact saved at the start, so on 80 m it is a new country
    // again.
    EXPECT_EQ(ha.module().checkForDxccWhileTyping(hungary).text, QStringLiteral("*** New country HA ***"));
    for (ModuleHarness *h : {&both, &dx, &ha}) {
        // Without a call there is no reply at all, which is not the same as a reply with an empty
        // text.
        C_QsoClass empty = h->record({.call = ""});
        EXPECT_FALSE(h->module().checkForCallsign(empty).has_value());
    }
}

// Checks where a suggested exchange comes from. "Nothing to suggest" has two forms that must not
// be mixed up: the DX module returns no value, the other two return an empty text, and the
// comparisons tell these apart.
TEST_F(HadxModules, SuggestionsFromTheLogAndTheCallHistory)
{
    ModuleHarness both(hadxFactory<Contest_HADX>(), kHadxAbroad);
    ModuleHarness dx(hadxFactory<Contest_HADX_DX>(), kHadxAbroad);
    ModuleHarness ha(hadxFactory<Contest_HADX_HA>(), kHadxAtHome);
    for (ModuleHarness *h : {&both, &dx, &ha})
        h->save(h->record({.call = "HA2BB", .band = "40m", .rx = "SO"}));
    // Logged calls answer from the log on every side; the history only where allowed.
    for (ModuleHarness *h : {&both, &dx, &ha})
        EXPECT_EQ(h->module().getSuggestedRxNumber(h->record({.call = "HA2BB"})), QStringLiteral("SO"));
    // HA1AA is in the call history with PE but not in any of the logs. The history is not switched
    // on yet, so none of the modules may reveal PE.
    EXPECT_EQ(both.module().getSuggestedRxNumber(both.record({.call = "HA1AA"})), QString());
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "HA1AA"})), std::nullopt);
    EXPECT_EQ(ha.module().getSuggestedRxNumber(ha.record({.call = "HA1AA"})), QString());
    // From here on the two one-sided modules may use the history, and the same question about
    // HA1AA now yields PE. The checks above have to come before this switch.
    dx.module().setUseCheatDb(true);
    ha.module().setUseCheatDb(true);
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "HA1AA"})), QStringLiteral("PE"));
    EXPECT_EQ(ha.module().getSuggestedRxNumber(ha.record({.call = "HA1AA"})), QStringLiteral("PE"));
    // The history entry for HA9ZZ is X, which is not a county, so it is not offered even with the
    // history switched on.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "HA9ZZ"})), std::nullopt);
    // Stations outside Hungary get no suggestion.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "G4AA"})), std::nullopt);
    EXPECT_EQ(ha.module().getSuggestedRxNumber(ha.record({.call = "G4AA"})), QString());
    EXPECT_EQ(both.module().getSuggestedRxNumber(both.record({.call = "G4AA"})), QString());
}

// Checks the list of multipliers shown as help. The two-sided module passes on the county file as
// it is and has no text without it; the DX module has its own list of codes and needs no file.
TEST_F(HadxModules, HelpTextWithAndWithoutTheCountyFile)
{
    ModuleHarness both(hadxFactory<Contest_HADX>(), kHadxAbroad);
    EXPECT_EQ(both.module().help_AllMultis_1(), QString::fromUtf8(kHadxCountyFile));
    // The factory is called without arguments here, so this module finds no county file.
    ModuleHarness missing(homeSideFactory<Contest_HADX>(), kHadxAbroad);
    EXPECT_EQ(missing.module().help_AllMultis_1(), std::nullopt);
    // A missing file changes nothing in the rating.
    missing.save(missing.record({.call = "HA1AA", .band = "80m", .rx = "BP"}));
    EXPECT_EQ(missing.rows().first().m2, QStringLiteral("BP"));
    ModuleHarness dx(homeSideFactory<Contest_HADX_DX>());
    const std::optional<QString> codes = dx.module().help_AllMultis_1();
    ASSERT_TRUE(codes);
    EXPECT_TRUE(codes->startsWith(QStringLiteral("BA\nBE\nBN\n")));
    EXPECT_TRUE(codes->endsWith(QStringLiteral("VE\nZA\n")));
    // The last code also ends with a line break, so 20 breaks mean 20 codes.
    EXPECT_EQ(codes->count(u'\n'), 20);
}

// Follows one small log through the statistics table, the multiplier count, the score board values
// and the Cabrillo line, then compares a few of these answers with the one-sided modules.
TEST_F(HadxModules, StatisticsTablesScoreBoardAndCabrillo)
{
    ModuleHarness h(hadxFactory<Contest_HADX>(), kHadxAbroad);
    auto *m = dynamic_cast<Contest_HADX *>(&h.module());
    ASSERT_NE(m, nullptr);
    // BP on three bands: once in "Total:", three times in "Sum:" and in M.
    h.save(h.record({.call = "HA1AA", .band = "80m", .rx = "BP"}));
    h.save(h.record({.call = "HA1AA", .band = "40m", .time = "10:01", .rx = "BP"}));
    h.save(h.record({.call = "HA1AA", .band = "20m", .time = "10:02", .mode = "SSB", .rx = "BP"}));
    // Same call, band and mode as the contact before, so a dupe. It must not show up in the table:
    // the 20 m row counts 1 SSB contact, not 2.
    h.save(h.record({.call = "HA1AA", .band = "20m", .time = "10:03", .mode = "SSB", .rx = "BP"}));
    h.save(h.record({.call = "G4AA", .band = "20m", .time = "10:04", .mode = "RTTY"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table may only be read once the counting has finished; without this wait the snapshot
    // could still be the one from before the update.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // Rows up to index 8 are read below, so a shorter table has to stop the test here.
    ASSERT_EQ(table->size(), 9);
    const auto n = [](qint64 v) { return QVariant(v); };
    // The cells after the name are countries, counties, CW contacts, SSB contacts, and countries
    // plus counties. On 80 m that is 0 + 1 = 1; on 20 m the last cell is 2 for G and BP, not for
    // two contacts.
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("80m:"), n(0), n(1), n(1), n(0), n(1)}));
    // A RTTY QSO is counted in no cell but its country.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), n(1), n(1), n(0), n(1), n(2)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), n(1), n(1), "", "", ""}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), n(1), n(3), n(2), n(1), n(4)}));
    // One country, G on 20 m, plus BP on three bands: 1 + 3 = 4, the same as the last cell of the
    // "Sum:" row.
    EXPECT_EQ(m->getMultipliers(), 4);
    EXPECT_EQ(m->getTableColumnsForMulti1(700).first().title, QStringLiteral("DXCC"));
    EXPECT_EQ(m->getTableColumnsForMulti2(700).first().title, QStringLiteral("County"));
    EXPECT_EQ(m->getTableColumnsForMulti2(700).size(), 7);
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("HA-DX"));
    EXPECT_EQ(m->sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("HA DX"));
    EXPECT_EQ(m->sbMulti_2(h.rows()), 3);
    EXPECT_EQ(m->contestName(), QStringLiteral("SPDX"));
    EXPECT_EQ(m->cab_Category_Band().at(1), QStringLiteral("SO3BAND"));
    C_QsoClass q = h.record({.call = "HA1AA", .band = "80m", .rx = "BP"});
    q.qrg = 3525.0;
    // Seven characters on purpose against the width of the column: the expected line carries only
    // the first six, 001234.
    q.numAllTx = QStringLiteral("0012345");
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL1ABC        599 001234 HA1AA         599 BP     0\r\n");
    ModuleHarness dx(hadxFactory<Contest_HADX_DX>(), kHadxAbroad);
    // The DX module knows a single kind of multiplier, so there are no columns for a second one
    // and its score board value is 0.
    EXPECT_TRUE(dx.module().getTableColumnsForMulti2(700).isEmpty());
    EXPECT_EQ(dx.module().sbMultiName_1(), QStringLiteral("state"));
    EXPECT_EQ(dx.module().sbMulti_2(dx.rows()), 0);
    ModuleHarness ha(hadxFactory<Contest_HADX_HA>(), kHadxAtHome);
    EXPECT_EQ(ha.module().sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(ha.module().logTableAutoSaveName(), QStringLiteral("LogTable_SPDX_Autosave"));
}

// Checks that the three contest names are registered exactly as spelled here and that a module can
// be built from each row.
TEST_F(HadxModules, TheProgramsRegistryMakesEachName)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"HA-DX Contest", "HA-DX Contest dx-side", "HA-DX Contest HA-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        // The row is dereferenced below, so a missing name ends the test at once and is printed.
        ASSERT_NE(row, nullptr) << name;
        // This harness only lends its context to the registry; the module under test is the one
        // that create() makes from the row.
        ModuleHarness h(homeSideFactory<Contest_HADX>());
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
