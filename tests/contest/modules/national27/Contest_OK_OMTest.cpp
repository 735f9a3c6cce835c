// OK-OM DX Contest: the module for both sides and the two older side
// modules. Points by side, mode, entity and continent; countries, prefixes
// and districts per band; the banners; the statistics laid out by the
// window's mode pop-up; the district lists. Values worked out by hand.
#include <gtest/gtest.h>

#include "National27Fixture.h"
#include "contest/framework/WindowState.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_OK_OM.h"
#include "contest/modules/national27/Contest_OK_OM_DX.h"
#include "contest/modules/national27/Contest_OK_OM_OK.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

class OkOmModule : public ModuleTest {
protected:
    OkOmModule()
        : ModuleTest({{.prefix = "OM", .dxcc = "OM", .adif = 504, .cnt = "Eu", .cq = 15, .itu = 28},
                      {.prefix = "OL", .dxcc = "OK", .adif = 503, .cnt = "Eu", .cq = 15, .itu = 28}})
    {
    }
};

// The Czech and the Slovak districts come from two files. The codes differ between them, so a test
// can show from which list an answer was taken.
const ListFiles kOkOmLists{{QStringLiteral("OK-District.txt"), "Czech districts\nAPA;Praha\nBAA;Brno\n"},
                           {QStringLiteral("OM-District.txt"), "Slovak districts\nBAB;Bratislava\n"}};

// The module with the lists and a window state the test sets the mode title of.
template <class M>
ModuleFactory okOmFactory(std::shared_ptr<WindowState> window = std::make_shared<WindowState>(), ListFiles lists = kOkOmLists)
{
    // The lists are moved into the inner factory once, and the lambda below copies that factory
    // and the window pointer. The result can therefore outlive this call, and every module it
    // makes shares one window state. The default argument builds a fresh state at each call of
    // okOmFactory, so tests that pass none do not affect each other.
    const ModuleFactory withLists = factoryWith<M>(std::move(lists));
    return [withLists, window](const ModuleContext &ctx) {
        // The context arrives as const, so a copy takes the window state and goes on to the real
        // factory.
        ModuleContext c = ctx;
        c.window = window;
        return withLists(c);
    };
}

using Settings_ = std::vector<std::pair<QString, QString>>;
// The own ADIF number decides the side: 503 and 504 are home, the others dx. MyContinentX is 1 in
// the four European sets and 2 in the American one. The exchange is a district here; the dx sets
// have none and send a serial.
const Settings_ kCzech{{QStringLiteral("MyDxccAdif"), QStringLiteral("503")},
                       {QStringLiteral("ExchangeToSend"), QStringLiteral("APA")},
                       {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
const Settings_ kSlovak{{QStringLiteral("MyDxccAdif"), QStringLiteral("504")},
                        {QStringLiteral("ExchangeToSend"), QStringLiteral("BAB")},
                        {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
const Settings_ kGerman{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                        {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                        {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
const Settings_ kAmerican{{QStringLiteral("MyDxccAdif"), QStringLiteral("291")}, {QStringLiteral("MyContinentX"), QStringLiteral("2")}};
// The entity number is Italy's, while the country text is IT9. The two disagree on purpose, for
// the case where Sicily works Italy.
const Settings_ kSicily{{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                        {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")},
                        {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// In this module m1 is the country and m2 the district, both counted per band. Steps that name no
// band or mode are CW on 20 m.
std::vector<ModuleCase> okOmCases()
{
    // A null QString compares equal to an empty one, so this stands for "no credit" in either
    // form.
    const QString none;
    // The home side scores 2 + 3 + 3 + 5 = 13 with four countries and two districts; the serial
    // from DL1AA is no district. The dx side scores 10 + 1 + 3 + 5 = 19. Sicily gets 1 for Italy
    // because the entity numbers match, whatever the country texts say. CW and SSB share one dupe
    // check on a band, so only the 40 m repeat counts again. In the last case two steps are only
    // typed, so the saved QSOs are rows 0 and 1 although they are steps 2 and 3.
    return {
        {.name = "home side: OK 2, OM 3, another European 3, elsewhere 5; countries and districts per band",
         .settings = kCzech,
         .steps = {{.q = {.call = "OK1AA", .rx = "BAA"}},
                   {.q = {.call = "OM2BB", .time = "10:01", .mode = "SSB", .rx = "BAB"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:03", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("OK"), .m2 = QStringLiteral("BAA")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("OM"), .m2 = QStringLiteral("BAB")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("DL"), .m2 = none},
                             {.row = 3, .p1 = 5, .m1 = QStringLiteral("K")}},
                    .qsoPoints = 13,
                    .multipliers = 6}},
        {.name = "dx side: OK and OM 10, the own country 1, the own continent 3, elsewhere 5",
         .settings = kGerman,
         .steps = {{.q = {.call = "OK1AA", .rx = "BAA"}},
                   {.q = {.call = "DL2BB", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "G4AA", .time = "10:02", .rx = "006"}},
                   {.q = {.call = "K1AA", .time = "10:03", .rx = "007"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 3}, {.row = 3, .p1 = 5}}, .qsoPoints = 19}},
        {.name = "dx side: the own country is the own entity, so Sicily working Italy scores 1",
         .settings = kSicily,
         .steps = {{.q = {.call = "I1AA", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("I")}}},
         .decision = "own-entity-by-number"},
        {.name = "the same station on 20 m in CW and SSB is a dupe; on 40 m it counts again",
         .settings = kCzech,
         .steps = {{.q = {.call = "DL1AA", .rx = "001"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}, {.row = 2, .p1 = 3, .m1 = QStringLiteral("DL")}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
        {.name = "30 m, and RTTY on 20 m, score nothing and count nothing",
         .settings = kCzech,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "30m"}},
                   {.road = Road::Type, .q = {.call = "DL1AA", .mode = "RTTY"}},
                   {.q = {.call = "DL1AA", .band = "30m", .rx = "001"}},
                   {.q = {.call = "OK1AA", .time = "10:01", .mode = "RTTY", .rx = "BAA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** Mode is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
    };
}

// Here m1 is the district and m2 the country, the reverse of the module for both sides. The points
// depend on the mode: in CW only OK and OM count, in SSB everybody does.
std::vector<ModuleCase> okOmDxCases()
{
    const QString none;
    // In the first case BAA is taken in CW, so the SSB QSO on 20 m gets no district but brings the
    // country OK, which CW had not credited. The RTTY QSO on 40 m scores 0 and still takes BAA for
    // that band. That makes 0 + 1 + 10 + 0 = 11 points and 3 multipliers. In the SSB case the
    // second G station scores its 3 without a country, so the sum is 10 + 1 + 3 + 3 + 5 = 22 with
    // one district and four countries.
    return {
        {.name = "CW: only OK and OM count, 1 from Europe; a district once per band in any mode",
         .settings = kGerman,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA"}},
                   {.q = {.call = "DL1AA", .rx = "001"}},
                   {.q = {.call = "OK1AA", .time = "10:01", .rx = "BAA"}},
                   {.q = {.call = "OK2BB", .time = "10:02", .mode = "SSB", .rx = "BAA"}},
                   {.q = {.call = "OK2BB", .band = "40m", .time = "10:03", .mode = "RTTY", .rx = "BAA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("BAA")},
                             {.row = 2, .p1 = 10, .m1 = none, .m2 = QStringLiteral("OK")},
                             {.row = 3, .p1 = 0, .m1 = QStringLiteral("BAA"), .m2 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to OK and OM stations only ***"), .colour = Colour::Red}},
                    .qsoPoints = 11,
                    .multipliers = 3}},
        {.name = "CW from another continent: an OK station is worth 3",
         .settings = kAmerican,
         .steps = {{.q = {.call = "OM2BB", .rx = "BAB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("BAB")}}}},
        {.name = "SSB: OK and OM 10, the own entity 1, the own continent 3, elsewhere 5; countries per band",
         .settings = kGerman,
         .steps = {{.q = {.call = "OM2BB", .mode = "SSB", .rx = "BAB"}},
                   {.q = {.call = "DL2BB", .time = "10:01", .mode = "SSB", .rx = "005"}},
                   {.q = {.call = "G4AA", .time = "10:02", .mode = "SSB", .rx = "006"}},
                   {.q = {.call = "G4BB", .time = "10:03", .mode = "SSB", .rx = "007"}},
                   {.q = {.call = "K1AA", .time = "10:04", .mode = "SSB", .rx = "008"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("BAB"), .m2 = QStringLiteral("OM")},
                             {.row = 1, .p1 = 1, .m2 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 3, .m2 = QStringLiteral("G")},
                             {.row = 3, .p1 = 3, .m2 = none},
                             {.row = 4, .p1 = 5, .m2 = QStringLiteral("K")}},
                    .qsoPoints = 22,
                    .multipliers = 5}},
    };
}

// In this module m1 changes its meaning with the mode: a prefix in CW, a country in SSB. The
// district goes to m2.
std::vector<ModuleCase> okOmHomeCases()
{
    const QString none;
    // A Slovak station is refused a Czech one in CW, although the entities differ; in SSB home
    // stations count, 3 points across the border and 2 within the own country. In the last case
    // DL1 counts on 20 m and again on 15 m. K1 from CW and K from SSB both count on 20 m, as
    // prefix and country are different multipliers. The points are 1 + 1 + 3 + 5 + 0 = 10, with
    // nothing for RTTY.
    return {
        {.name = "CW with a Czech station is refused: no candidate, no points",
         .settings = kSlovak,
         .steps = {{.road = Road::Type, .q = {.call = "OK1AA"}}, {.q = {.call = "OK1AA", .rx = "APA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs with OK/OM are not allowed! ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "SSB with a Slovak station: its country and district, 3 points from OK",
         .settings = kCzech,
         .steps = {{.q = {.call = "OM2BB", .mode = "SSB", .rx = "BAB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("OM"), .m2 = QStringLiteral("BAB")}}, .multipliers = 2}},
        {.name = "SSB with a Slovak station from OM scores 2",
         .settings = kSlovak,
         .steps = {{.q = {.call = "OM2BB", .mode = "SSB", .rx = "BAB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}}},
        {.name = "CW: the prefix per band, 1 in Europe and 3 elsewhere; SSB: countries, 5 elsewhere",
         .settings = kCzech,
         .steps = {{.q = {.call = "DL1AA", .rx = "001"}},
                   {.q = {.call = "DL1AA", .band = "15m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "003"}},
                   {.q = {.call = "K2BB", .time = "10:03", .mode = "SSB", .rx = "004"}},
                   {.q = {.call = "K2BB", .band = "40m", .time = "10:04", .mode = "RTTY", .rx = "005"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL1"), .pm1 = QStringLiteral("DL1")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL1")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("K1")},
                             {.row = 3, .p1 = 5, .m1 = QStringLiteral("K"), .m2 = none},
                             {.row = 4, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 10,
                    .multipliers = 4}},
    };
}

} // namespace

TEST_F(OkOmModule, CasesHoldOnEveryRoad)
{
    // The label check goes one way: a label used in a case must be declared by the module, but a
    // declared label without a case passes. Cases with no label only take part in the run.
    const auto run = [](const ModuleFactory &factory, const std::vector<ModuleCase> &cases, const ContestRules &rules) {
        runOnEveryRoad(factory, cases);
        for (const QString &label : caseLabels(cases))
            EXPECT_TRUE(declaredLabels(rules).contains(label)) << label.toStdString();
    };
    run(okOmFactory<Contest_OK_OM>(), okOmCases(), Contest_OK_OM::rules({}));
    run(okOmFactory<Contest_OK_OM_DX>(), okOmDxCases(), Contest_OK_OM_DX::rules({}));
    run(okOmFactory<Contest_OK_OM_OK>(), okOmHomeCases(), Contest_OK_OM_OK::rules({}));
}

// The three modules answer the same three checks, each with a small log of its own. Besides the
// texts, the test fixes which module gives an empty reply and which gives none.
TEST_F(OkOmModule, BannersOfTheThreeModules)
{
    ModuleHarness both(okOmFactory<Contest_OK_OM>(), kCzech);
    ModuleHarness dx(okOmFactory<Contest_OK_OM_DX>(), kGerman);
    ModuleHarness home(okOmFactory<Contest_OK_OM_OK>(), kCzech);
    // After these saves the first module has DL and OK on 20 m in CW and the district BAA. Nothing
    // is there in SSB, which is what the typing check looks for.
    both.save(both.record({.call = "DL1AA", .rx = "001"}));
    both.save(both.record({.call = "OK1AA", .time = "10:01", .rx = "BAA"}));
    // The dx log has OK1AA in CW with BAA and England in SSB. OK is therefore still a new country
    // when typed in SSB, while G4BB brings no news.
    dx.save(dx.record({.call = "OK1AA", .rx = "BAA"}));
    dx.save(dx.record({.call = "G4AA", .time = "10:01", .mode = "SSB", .rx = "001"}));
    // One CW QSO puts the prefix DL1 on 20 m: DL1XY then raises no prefix banner, DL5XY does.
    home.save(home.record({.call = "DL1AA", .rx = "001"}));
    // An optional without a value means that the module must not reply, whereas an empty text
    // means a reply with nothing in it. The dx module gives the second kind after the received
    // exchange, the other two the first. The colour is compared only when there is a reply, so in
    // the row without one it has no effect. The harness pointer does not own anything.
    const struct Row {
        ModuleHarness *h;
        HQ q;
        QString typing;
        std::optional<QString> call;
        Colour callColour;
        std::optional<QString> afterRx;
    } rows[] = {
        // The typing check looks at band and mode, the credit at the band (kept).
        {&both, {.call = "DL2BB", .time = "10:02", .mode = "SSB"}, "*** New country DL ***", "*** Needed station ***", Colour::Green, std::nullopt},
        {&both, {.call = "DL2BB", .time = "10:02"}, "", "*** Needed station ***", Colour::Green, std::nullopt},
        {&both, {.call = "DL1AA", .time = "10:02", .mode = "SSB"}, "*** New country DL ***", "*** DUPE station ***", Colour::Red, std::nullopt},
        {&both, {.call = "OK2BB", .time = "10:02", .rx = "APA"}, "", "*** Needed station ***", Colour::Green, "*** New District ***"},
        {&both, {.call = "OK2BB", .time = "10:02", .rx = "BAA"}, "", "*** Needed station ***", Colour::Green, std::nullopt},
        {&both, {.call = "D", .band = "30m"}, "", "*** Band is not allowed ***", Colour::Red, std::nullopt},
        // Refused in CW before a call is typed.
        {&dx, {.call = ""}, "", "*** QSOs to OK and OM stations only ***", Colour::Red, ""},
        {&dx, {.call = "OK1AA", .time = "10:02", .mode = "SSB", .rx = "BAA"}, "*** New country OK ***", "*** DUPE station ***", Colour::Red, ""},
        {&dx, {.call = "OK2BB", .time = "10:02", .rx = "APA"}, "", "*** Needed station ***", Colour::Green, "*** New District ***"},
        {&dx, {.call = "G4BB", .time = "10:02", .mode = "SSB", .rx = "002"}, "", "*** Needed station ***", Colour::Green, ""},
        {&dx, {.call = "G4BB", .time = "10:02", .mode = "RTTY", .rx = "002"}, "", "*** Needed station ***", Colour::Green, ""},
        {&home, {.call = "OK1AA", .time = "10:02"}, "*** QSOs with OK/OM are not allowed! ***", "*** QSOs with OK/OM are not allowed! ***",
         Colour::Red, std::nullopt},
        {&home, {.call = "DL1XY", .time = "10:02"}, "", "*** Needed station ***", Colour::Green, std::nullopt},
        {&home, {.call = "DL5XY", .time = "10:02"}, "*** Needed Prefix ***", "*** Needed station ***", Colour::Green, std::nullopt},
        // A scoring CW QSO outside OK and OM gets the dupe warning too.
        {&home, {.call = "DL1AA", .time = "10:02"}, "", "*** DUPE station ***", Colour::Red, std::nullopt},
        {&home, {.call = "DL1AA", .time = "10:02", .mode = "SSB"}, "*** New country DL ***", "*** DUPE station ***", Colour::Red, std::nullopt},
        {&home, {.call = "DL2AA", .time = "10:02", .mode = "RTTY"}, "", std::nullopt, Colour::Green, std::nullopt},
    };
    for (const Row &r : rows) {
        // The trace names the call and mode, because all rows fail at the same source lines.
        SCOPED_TRACE(std::string(r.q.call) + " " + r.q.mode);
        // One QSO object goes through the three checks in the order of typing. The typing check
        // writes to it, as the prefix test below shows, so the later checks see what it left
        // there.
        C_QsoClass q = r.h->record(r.q);
        EXPECT_EQ(r.h->module().checkForDxccWhileTyping(q).text, r.typing);
        const BannerReply call = r.h->module().checkForCallsign(q);
        // Both sides must agree on having a reply before the text is read. The ASSERT leaves the
        // test here, so an empty optional is not dereferenced.
        ASSERT_EQ(call.has_value(), r.call.has_value());
        if (call) {
            EXPECT_EQ(call->text, *r.call);
            EXPECT_EQ(call->colour, r.callColour);
        }
        const BannerReply after = r.h->module().checkAfterNumRx(q);
        ASSERT_EQ(after.has_value(), r.afterRx.has_value());
        if (after) {
            EXPECT_EQ(after->text, *r.afterRx);
        }
    }
    C_QsoClass typed = home.record({.call = "DL5XY", .time = "10:03"});
    home.module().checkForDxccWhileTyping(typed);
    // The typing check fills in the prefix itself: DL5XY becomes DL5.
    EXPECT_EQ(typed.prefix, QStringLiteral("DL5"));
}

// The exchange goes by side: a dx station sends a serial, a home station its district. The
// received district is looked up in the two lists.
TEST_F(OkOmModule, DistrictListsSuggestionsAndSentExchange)
{
    ModuleHarness h(okOmFactory<Contest_OK_OM>(), kGerman);
    struct Row {
        const char *call;
        const char *rx;
        bool valid;
    };
    // A code from either list is good for any home station, so OK1AA may send the Slovak BAB. The
    // case of the letters counts. For DL1AA the text is not a district, so anything passes.
    const Row rows[] = {{"OK1AA", "APA", true}, {"OM2BB", "BAB", true}, {"OK1AA", "BAB", true},
                        {"OK1AA", "apa", false}, {"OK1AA", "XYZ", false}, {"DL1AA", "anything", true}};
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .rx = r.rx});
        // The check named for the first multiplier judges the district, although the credit for it
        // lands in m2 in this module. The second check accepts all these rows.
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid) << r.call << " " << r.rx;
        EXPECT_TRUE(h.module().m2IsValidForQso(q));
    }
    // The Czech list comes before the Slovak one, each after a line break, with " -- " in place of
    // the semicolon.
    EXPECT_EQ(h.module().help_AllMultis_1(),
              QStringLiteral("\nCzech districts\nAPA -- Praha\nBAA -- Brno\n\nSlovak districts\nBAB -- Bratislava\n"));
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    h.save(h.record({.call = "OK1AA", .band = "40m", .rx = "APA", .tx = "001"}));
    // The saved QSO is on 40 m and the next number is asked for the default band, so the serial
    // runs on across bands.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // The district is suggested from the 40 m QSO for another band. An unknown OK call and a DL
    // call both get an empty text.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "OK1AA"})), QStringLiteral("APA"));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "OK9ZZ"})), QString());
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1AA"})), QString());

    ModuleHarness home(okOmFactory<Contest_OK_OM_OK>(), kCzech);
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("APA"));
    // The home module makes no suggestion at all, which differs from the empty text above.
    EXPECT_EQ(home.module().getSuggestedRxNumber(home.record({.call = "OK1AA"})), std::nullopt);
    EXPECT_EQ(home.module().cab_Category().size(), 24);
    EXPECT_EQ(home.module().cabrilloVersion(), QStringLiteral("2.0"));

    // Without the lists every district shows red, yet still counts.
    ModuleHarness bare(okOmFactory<Contest_OK_OM>(std::make_shared<WindowState>(), {}), kGerman);
    C_QsoClass q = bare.record({.call = "OK1AA", .rx = "APA"});
    // The list only colours the entry. APA is invalid here, yet the save below still credits it as
    // the district.
    EXPECT_FALSE(bare.module().m1IsValidForQso(q));
    EXPECT_EQ(bare.module().help_AllMultis_1(), QString());
    bare.save(q);
    EXPECT_EQ(bare.rows().first().m2, QStringLiteral("APA"));
}

// The log stays the same while only the window's mode title changes, so any difference in titles
// or figures comes from the layout.
TEST_F(OkOmModule, StatisticsFollowTheModeTitle)
{
    // Both factories get this one state, so a single setModeTitle reaches the dx and the home
    // module without building them again.
    const auto window = std::make_shared<WindowState>();
    PostRecorder recorder;
    ModuleHarness dx(okOmFactory<Contest_OK_OM_DX>(window), kGerman, {}, recorder.poster());
    // The second QSO repeats OK1AA on 20 m in SSB and is a dupe. The points are 1 in CW, 0 for the
    // dupe and 3 for G4AA.
    dx.save(dx.record({.call = "OK1AA", .rx = "BAA"}));
    dx.save(dx.record({.call = "OK1AA", .time = "10:01", .mode = "SSB", .rx = "BAA"}));
    dx.save(dx.record({.call = "G4AA", .time = "10:02", .mode = "SSB", .rx = "001"}));
    const auto titles = [&](ModuleHarness &h) {
        QStringList out;
        for (const TableColumn &c : h.module().getTableColumnsForStats(0))
            out << c.title;
        return out;
    };
    const auto n = [](qint64 v) { return QVariant(v); };
    const QString empty;
    // Each row pairs a mode title with the column titles, the 20 m line and the first three cells
    // of the total line it must bring.
    struct Row {
        const char *title;
        QStringList columns;
        QVariantList band20, total;
    };
    // The figures cover the whole log, whatever mode the title names. Under CW the 20 m line has 1
    // for BAA, then the 4 points, then 2 QSOs, 1 dupe and 3 together. Otherwise the second figure
    // is 2, for the countries OK and G. The points get no entry in the total line. An empty title
    // gives the SSB layout.
    const Row dxRows[] = {
        {"CW", {"Band", "Prefix", "Points", "QSOs", "Dupes", "Total"}, {"20m:", n(1), n(4), n(2), n(1), n(3)}, {"Total:", n(1), empty}},
        // The SSB dupe of OK1AA still carries its country: a credit does not look at the dupe flag.
        {"SSB", {"Band", "Country", "DXCC", "QSOs", "Dupes", "Total"}, {"20m:", n(1), n(2), n(2), n(1), n(3)}, {"Total:", n(1), n(2)}},
        {"", {"Band", "Country", "DXCC", "QSOs", "Dupes", "Total"}, {"20m:", n(1), n(2), n(2), n(1), n(3)}, {"Total:", n(1), n(2)}},
    };
    for (const Row &r : dxRows) {
        SCOPED_TRACE(r.title);
        // The title has to be set before the count, since the figures are laid out when they are
        // posted.
        window->setModeTitle(QString::fromLatin1(r.title));
        EXPECT_EQ(titles(dx), r.columns);
        const PostedFigures f = countEverything(dx, recorder);
        ASSERT_TRUE(f.statistics);
        EXPECT_EQ(f.statistics->at(3), r.band20);
        EXPECT_EQ(f.statistics->at(7).mid(0, 3), r.total);
    }

    ModuleHarness home(okOmFactory<Contest_OK_OM_OK>(window), kCzech, {}, recorder.poster());
    home.save(home.record({.call = "OM2BB", .mode = "SSB", .rx = "BAB"}));
    home.save(home.record({.call = "DL1AA", .time = "10:01", .rx = "001"}));
    // The first figure is 2, for the country OM from SSB and the prefix DL1 from CW. Under CW the
    // second is the points, 3 + 1 = 4; otherwise it is the one district BAB. RTTY shares the band
    // line with SSB but leaves the second total blank.
    const Row homeRows[] = {
        {"CW", {"Band", "Prefix", "Points", "QSOs", "Dupes", "Total"}, {"20m:", n(2), n(4), n(2), n(0), n(2)}, {"Total:", n(2), empty}},
        {"SSB", {"Band", "DXCC", "Country", "QSOs", "Dupes", "Total"}, {"20m:", n(2), n(1), n(2), n(0), n(2)}, {"Total:", n(2), n(1)}},
        {"RTTY", {"Band", "DXCC", "Country", "QSOs", "Dupes", "Total"}, {"20m:", n(2), n(1), n(2), n(0), n(2)}, {"Total:", n(2), empty}},
    };
    for (const Row &r : homeRows) {
        SCOPED_TRACE(r.title);
        window->setModeTitle(QString::fromLatin1(r.title));
        EXPECT_EQ(titles(home), r.columns);
        const PostedFigures f = countEverything(home, recorder);
        ASSERT_TRUE(f.statistics);
        EXPECT_EQ(f.statistics->at(3), r.band20);
        EXPECT_EQ(f.statistics->at(7).mid(0, 3), r.total);
    }
    EXPECT_EQ(dx.module().sbMulti_1(dx.rows()), 3);  // BAA, OK and G
    // The first figure already holds districts and countries together, so the second has nothing
    // left to count.
    EXPECT_EQ(dx.module().sbMulti_2(dx.rows()), 0);
}

TEST_F(OkOmModule, TheProgramsRegistryMakesTheThreeNames)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // The three names are separate rows in the registry, one for each module class included above.
    for (const char *name : {"OK-OM DX Contest", "OK-OM DX Contest dx-side", "OK-OM DX Contest OK/OM-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // This harness serves only for its context; the module under test is the one the registry
        // builds from it.
        ModuleHarness h(okOmFactory<Contest_OK_OM>(), kCzech);
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
