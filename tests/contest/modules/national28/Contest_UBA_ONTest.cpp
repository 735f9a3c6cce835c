// UBA ON and UBA Spring contests: 3 points for every valid QSO, a call once
// per mode on any band and each multiplier once per log on every road; the
// sides, the section list and its validity, banners, suggestion, statistics,
// score board, band limits and both Cabrillo lines. Values are worked out by
// hand from the contests' rules.
#include <gtest/gtest.h>

#include "contest/modules/national28/Contest_UBA_ON.h"
#include "contest/modules/national28/Contest_UBA_Spring.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The subclass is empty, so setup comes wholly from the shared fixture; the type exists to give
// these tests a suite name of their own.
class UbaModule : public National28Test {};

using UbaSettings = std::vector<std::pair<QString, QString>>;
// The Belgian side: entity number 209 with a section to send. The Spring test compares a case's
// settings with this value, so a Belgian case that spelled out different settings would keep its
// ON multiplier count there and could fail.
const UbaSettings kUbaHome{{QStringLiteral("MyDxccAdif"), QStringLiteral("209")},
                           {QStringLiteral("ExchangeToSend"), QStringLiteral("LGE")}};
// The side abroad has no ExchangeToSend, because such a station sends the serial number alone.
const UbaSettings kUbaAbroad{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};

// The cases both contests share (the section rules of the UBA ON Contest).
std::vector<ModuleCase> ubaSharedCases()
{
    // A null string is the expected value where a row must hold no multiplier. Writing it out
    // differs from leaving the field away: the recount case gives no p1 although both of its QSOs
    // score 3, so an omitted field is not compared with zero.
    const QString none;
    const QString lge = QStringLiteral("LGE");
    // A step without a road logs a new QSO, by default in CW at 10:00. The dupe case leans on
    // that: ON4AA on 80 m and on 2 m are both CW, so the second scores 0, while SSB scores 3
    // again, 6 points in total. Row numbers refer to the log after the last step, so once row 0 is
    // deleted the former row 1 is checked as row 0.
    return {
        {.name = "a Belgian station: Belgians and others 3 points each; a section once per log",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "ON5BB", .band = "2m", .time = "10:02", .mode = "SSB", .rx = "012 LGE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = lge},
                             {.row = 1, .p1 = 3, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 3, .m1 = none}},
                    .qsoPoints = 9}},
        {.name = "a station abroad: only Belgians score; an unknown call and another German score nothing",
         .settings = kUbaAbroad,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "4U1ITU", .band = "80m", .time = "10:02", .rx = "007"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = lge}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0}},
                    .qsoPoints = 3,
                    .multipliers = 1}},
        {.name = "40 m scores nothing and gives no candidate, yet a repeat there is a dupe",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "40m", .rx = "001 LGE"}},
                   {.q = {.call = "ON4AA", .band = "40m", .time = "10:01", .rx = "002 LGE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .multipliers = 0}},
        {.name = "a call once per mode over all bands: CW on 2 m after CW on 80 m is a dupe, SSB on 2 m counts",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "ON4AA", .band = "2m", .time = "10:01", .rx = "002 LGE"}},
                   {.q = {.call = "ON4AA", .band = "2m", .time = "10:02", .mode = "SSB", .rx = "003 LGE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 3, .dupe = false}},
                    .qsoPoints = 6}},
        {.name = "deleting the 80 m QSO makes the 2 m CW QSO the counted one, with its points and section",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "ON4AA", .band = "2m", .time = "10:01", .rx = "002 LGE"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = lge}}, .qsoPoints = 3, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "a recount credits a section on 2 m no second time: the count stays",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "ON5BB", .band = "2m", .time = "10:01", .rx = "002 LGE"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = lge}, {.row = 1, .m1 = none}}, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "blanks around and doubled inside; a one-word exchange gives no section; a lower-case one counts",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "  001  LGE "}},
                   {.q = {.call = "ON5BB", .band = "80m", .time = "10:01", .rx = "ANT"}},
                   {.q = {.call = "ON6CC", .band = "80m", .time = "10:02", .rx = "003 ant"}},
                   {.q = {.call = "ON7DD", .band = "80m", .time = "10:03", .rx = "004 X"}}},
         .expect = {.rows = {{.row = 0, .m1 = lge},
                             {.row = 1, .p1 = 3, .m1 = none, .pm1 = none},
                             {.row = 2, .m1 = QStringLiteral("ant")},
                             {.row = 3, .m1 = none, .pm1 = none}},
                    .multipliers = 2}},
        {.name = "deleting the holder of a section hands it to the next QSO with it, on any band",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "ON5BB", .band = "6m", .time = "10:01", .rx = "002 LGE"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = lge}}, .multipliers = 1}},
        {.name = "an edit of a Belgian call to a German one drops its section and its credit",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) {
                        // The edit must replace the resolved country along with the call, since
                        // nothing in this lambda looks the call up. With the Belgian values left
                        // in place the row would describe a German call in Belgium.
                        q.callsign = QStringLiteral("DL1AA");
                        // 230 is the entity number used for the station abroad above. The QSO
                        // keeps its 3 points after the edit, because a Belgian station scores for
                        // other countries too; what has to go is the section and its candidate.
                        q.adif = 230;
                        q.dxcc = QStringLiteral("DL");
                    }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}}, .multipliers = 0}},
    };
}

// These cases cover what the Spring contest adds, the country as second multiplier in m2. They are
// appended to the shared cases, so the section rules are not repeated here.
std::vector<ModuleCase> ubaSpringCases()
{
    const QString none;
    // The credited text is the country prefix, not the call: DL1AA and DL2BB both stand for DL,
    // which is why the second one brings nothing new.
    const QString dl = QStringLiteral("DL");
    // In the first case three QSOs give 9 points, and LGE in m1 with DL in m2 makes 2 multipliers;
    // DL on 2 m stays uncredited even after the recount. In the last case LGE and ZOV make 2
    // multipliers from abroad. ZOV is credited although the Spring section check rejects it, so
    // credit does not depend on the list.
    return {
        {.name = "a Belgian station credits each country abroad once per log, also after a recount",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "005"}},
                   {.q = {.call = "DL2BB", .band = "2m", .time = "10:02", .rx = "006"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("LGE"), .m2 = none},
                             {.row = 1, .m2 = dl, .pm1 = none},
                             {.row = 2, .m2 = none}},
                    .qsoPoints = 9,
                    .multipliers = 2},
         .decision = "live-key-recount"},
        {.name = "deleting the holder of a country passes it to the next QSO with it",
         .settings = kUbaHome,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "005"}},
                   {.q = {.call = "DL2BB", .band = "6m", .time = "10:01", .rx = "006"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = dl}}, .multipliers = 1}},
        {.name = "a station abroad has no country multiplier",
         .settings = kUbaAbroad,
         .steps = {{.q = {.call = "ON4AA", .band = "80m", .rx = "001 LGE"}},
                   {.q = {.call = "ON5BB", .band = "80m", .time = "10:01", .rx = "002 ZOV"}}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m1 = QStringLiteral("ZOV"), .m2 = none}},
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(UbaModule, OnContestCasesHoldOnEveryRoad)
{
    // The list is built anew for this call and the next, so neither can see changes the other
    // might make to it.
    runOnEveryRoad(national28Factory<Contest_UBA_ON>(), ubaSharedCases());
    // The same cases are passed again for their decision tags, here live-key-recount, together
    // with the divergences the rules declare. Those come from the class with an empty context, so
    // no module has to be built for them.
    expectDeclared(Contest_UBA_ON::rules({}).divergences, ubaSharedCases());
}

TEST_F(UbaModule, SpringContestCasesHoldOnEveryRoad)
{
    // The Spring contest keeps every rule of the ON contest, with countries on top.
    std::vector<ModuleCase> cases = ubaSharedCases();
    // For a Belgian station the Spring count includes countries, so the ON totals no longer fit.
    // The edit from ON4AA to DL1AA shows it: no multiplier in the ON contest, but DL counts here.
    // Dropping the total leaves the row checks in force, and cases from abroad keep theirs because
    // they have no country multiplier.
    for (ModuleCase &c : cases)
        if (c.settings == kUbaHome)
            c.expect.multipliers.reset();
    // The cases are held in a variable because begin and end must belong to the same vector; two
    // calls of the function would yield iterators into two different temporaries.
    const std::vector<ModuleCase> own = ubaSpringCases();
    // Appending has to follow the loop above. These cases also use the Belgian settings, and their
    // totals of 2 and 1 already count countries, so the loop would wipe out the very numbers they
    // check.
    cases.insert(cases.end(), own.begin(), own.end());
    runOnEveryRoad(national28Factory<Contest_UBA_Spring>(), cases);
    expectDeclared(Contest_UBA_Spring::rules({}).divergences, cases);
}

TEST_F(UbaModule, SentExchangeValiditySuggestionAndHelp)
{
    ModuleHarness home(national28Factory<Contest_UBA_ON>(), kUbaHome);
    ModuleHarness abroad(national28Factory<Contest_UBA_ON>(), kUbaAbroad);
    // A Belgian station that has not set its section. The side alone decides the form of the
    // exchange, so the blank after the number remains and the text ends in it, unlike the bare
    // number sent from abroad.
    ModuleHarness noSection(national28Factory<Contest_UBA_ON>(), {{QStringLiteral("MyDxccAdif"), QStringLiteral("209")}});
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("001 LGE"));
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("001"));
    EXPECT_EQ(noSection.module().nextNumberToSendFor(noSection.record({})), QStringLiteral("001 "));

    ModuleHarness spring(national28Factory<Contest_UBA_Spring>(), kUbaHome);
    // One exchange is judged by both contests; the two flags are the expected verdicts, which
    // differ just where the section lists do.
    struct Valid {
        const char *call;
        const char *rx;
        bool on;
        bool spring;
    };
    // The last word is looked up with its case: 001 X LGE passes, 001 lge fails, though scoring
    // does credit a lower-case section. A lone LGE fails for want of a number, while 01 and an
    // empty text are not marked wrong. ZOV is on the ON list alone. For DL1AA even foo passes, as
    // a station outside Belgium has no section to check.
    const Valid valids[] = {{"ON4AA", "001 LGE", true, true},   {"ON4AA", "001 lge", false, false},
                            {"ON4AA", "LGE", false, false},     {"ON4AA", "01", true, true},
                            {"ON4AA", "001 X LGE", true, true}, {"ON4AA", "001 ZOV", true, false},
                            {"ON4AA", "001  XXX", true, true},  {"DL1AA", "foo", true, true},
                            {"ON4AA", "", true, true}};
    for (const Valid &v : valids) {
        C_QsoClass a = home.record({.call = v.call, .band = "80m", .rx = v.rx});
        // The copy is taken before either module has seen the record, so the Spring check starts
        // from the same state as the ON check, whatever the first call may write into it.
        C_QsoClass b = a.copy();
        EXPECT_EQ(home.module().m1IsValidForQso(a), v.on) << v.call << " " << v.rx;
        EXPECT_EQ(spring.module().m1IsValidForQso(b), v.spring) << v.call << " " << v.rx;
        // The ON contest has no second multiplier, so there is nothing to reject, not even for an
        // exchange whose section is wrong.
        EXPECT_TRUE(home.module().m2IsValidForQso(a));
    }
    // The help text is optional. An absent one becomes an empty string, which makes the
    // expectations below fail instead of reading a value that is not there.
    const QString help = home.module().help_AllMultis_1().value_or(QString());
    EXPECT_TRUE(help.startsWith(QStringLiteral("AAA\nACC\n")));
    // ZOV stands between ZLB and ZLZ, so the help keeps the order of the list and is not sorted.
    // Sorting it would break this line.
    EXPECT_TRUE(help.contains(QStringLiteral("\nZLB\nZOV\nZLZ\nZTM\n")));
    EXPECT_EQ(help.count(u'\n'), 91);
    const QString springHelp = spring.module().help_AllMultis_1().value_or(QString());
    // One line fewer than the 91 of the ON contest, which fits the missing ZOV checked next.
    EXPECT_EQ(springHelp.count(u'\n'), 90);
    EXPECT_FALSE(springHelp.contains(QStringLiteral("ZOV")));

    C_QsoClass sent = home.record({.call = "ON4AA", .tx = "001 X LGE"});
    // A leftover second part is planted so that the test can tell a real write from a field that
    // was left alone. The split then takes the first and last words, 001 and LGE, and drops the X
    // between them.
    sent.num2Tx = QStringLiteral("OLD");
    home.module().makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("LGE"));
    C_QsoClass one = home.record({.call = "ON4AA", .tx = "001"});
    // Here the sent text has one word, so the planted value must be cleared and not merely left.
    // Otherwise a section from an earlier text would stay attached to the new number.
    one.num2Tx = QStringLiteral("OLD");
    home.module().makeNumTxInfos(one);
    EXPECT_EQ(one.num2Tx, QString());

    // The suggestion needs a logged QSO with the same call. It is then offered on another band,
    // and without the old serial number, since that changes from QSO to QSO while the section
    // stays.
    home.save(home.record({.call = "ON4AA", .band = "80m", .rx = "001 LGE"}));
    C_QsoClass again = home.record({.call = "ON4AA", .band = "2m"});
    EXPECT_EQ(home.module().getSuggestedRxNumber(again), QStringLiteral("LGE"));
    // A German call that is not in the log gets no value at all, which is distinct from suggesting
    // an empty text.
    C_QsoClass german = home.record({.call = "DL1AA"});
    EXPECT_EQ(home.module().getSuggestedRxNumber(german), std::nullopt);
}

TEST_F(UbaModule, Banners)
{
    ModuleHarness home(national28Factory<Contest_UBA_ON>(), kUbaHome);
    ModuleHarness abroad(national28Factory<Contest_UBA_ON>(), kUbaAbroad);
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner onOnly{QStringLiteral("*** QSOs to ON stations only ***"), Colour::Red};
    C_QsoClass off = home.record({.call = "ON4AA", .band = "40m"});
    // Stale candidates are planted because the check made while typing also has to empty both on a
    // band that does not count. If they survived, a 40 m QSO would still carry a possible
    // multiplier.
    off.pm1 = QStringLiteral("X");
    off.pm2 = QStringLiteral("Y");
    EXPECT_EQ(home.module().checkForDxccWhileTyping(off), band);
    EXPECT_TRUE(off.pm1.isEmpty() && off.pm2.isEmpty());
    EXPECT_EQ(home.module().checkForCallsign(off), band);
    C_QsoClass dl = abroad.record({.call = "DL1AA", .band = "80m"});
    EXPECT_EQ(abroad.module().checkForDxccWhileTyping(dl), onOnly);
    // A call whose country is not resolved is treated like one outside Belgium, so from abroad it
    // gets the same red banner as DL1AA.
    C_QsoClass unknown = abroad.record({.call = "4U1ITU", .band = "80m"});
    EXPECT_EQ(abroad.module().checkForDxccWhileTyping(unknown), onOnly);
    // An empty banner means the check ran and has nothing to report. The call check further down
    // returns no value for an empty call, which is a different answer.
    C_QsoClass dlFromHome = home.record({.call = "DL1AA", .band = "80m"});
    EXPECT_EQ(home.module().checkForDxccWhileTyping(dlFromHome), Banner{});
    C_QsoClass noCall = home.record({.call = ""});
    EXPECT_EQ(home.module().checkForCallsign(noCall), std::nullopt);

    C_QsoClass first = home.record({.call = "ON4AA", .band = "80m", .rx = "001 LGE"});
    // The candidate must be made from the received text before the banner is asked for, and both
    // must come before the save: once LGE is in the log it is no longer new.
    home.module().makePossMultiInfos(first);
    EXPECT_EQ(home.module().checkAfterNumRx(first), Banner({QStringLiteral("*** New UBA Section ***"), Colour::Green}));
    home.save(first);
    // Both records use the call just saved on 80 m in CW. On 2 m CW is a dupe and SSB is needed,
    // so the call banner follows the once-per-mode rule of the scoring, not the band.
    C_QsoClass on2m = home.record({.call = "ON4AA", .band = "2m"});
    EXPECT_EQ(home.module().checkForCallsign(on2m), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass onSsb = home.record({.call = "ON4AA", .band = "2m", .mode = "SSB"});
    EXPECT_EQ(home.module().checkForCallsign(onSsb), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    struct After {
        const char *rx;
        bool news;
    };
    // LGE was logged on 80 m and is therefore no news on 6 m, whereas ANT has not been heard yet.
    // A number alone gives no section, and neither does a single letter after it.
    const After afters[] = {{"002 LGE", false}, {"002 ANT", true}, {"002", false}, {"002 A", false}};
    for (const After &a : afters) {
        // Nothing is saved inside the loop, so the rows do not influence one another and ANT would
        // be new wherever it stood in the table.
        C_QsoClass q = home.record({.call = "ON5BB", .band = "6m", .rx = a.rx});
        home.module().makePossMultiInfos(q);
        const Banner expected = a.news ? Banner{QStringLiteral("*** New UBA Section ***"), Colour::Green} : Banner{};
        EXPECT_EQ(home.module().checkAfterNumRx(q), expected) << a.rx;
    }

    // The Spring contest names a new country per band, for a Belgian station only.
    ModuleHarness spring(national28Factory<Contest_UBA_Spring>(), kUbaHome);
    Contests &s = spring.module();
    C_QsoClass dl80 = spring.record({.call = "DL1AA", .band = "80m"});
    EXPECT_EQ(s.checkForDxccWhileTyping(dl80), Banner({QStringLiteral("*** New country DL ***"), Colour::Green}));
    // The check also leaves the country in pm2, so it acts on the record besides returning a
    // banner, and the save below works with that same record.
    EXPECT_EQ(dl80.pm2, QStringLiteral("DL"));
    spring.save(dl80);
    C_QsoClass dl80b = spring.record({.call = "DL2BB", .band = "80m"});
    EXPECT_EQ(s.checkForDxccWhileTyping(dl80b), Banner{});
    // DL is announced again because 80 m was the only band it was logged on. The credit behaves
    // differently: the Spring cases give a second DL on 2 m no multiplier.
    C_QsoClass dl2m = spring.record({.call = "DL2BB", .band = "2m"});
    EXPECT_EQ(s.checkForDxccWhileTyping(dl2m), Banner({QStringLiteral("*** New country DL ***"), Colour::Green}));
    // A Belgian station counts through its section and an unresolved call has no country to name,
    // so both get an empty banner.
    C_QsoClass belgian = spring.record({.call = "ON4AA", .band = "2m"});
    EXPECT_EQ(s.checkForDxccWhileTyping(belgian), Banner{});
    C_QsoClass unresolved = spring.record({.call = "4U1ITU", .band = "2m"});
    EXPECT_EQ(s.checkForDxccWhileTyping(unresolved), Banner{});
    ModuleHarness springAbroad(national28Factory<Contest_UBA_Spring>(), kUbaAbroad);
    // From abroad the rule about whom to work comes first, so a country not yet in the log yields
    // the red banner and no green one.
    C_QsoClass fr = springAbroad.record({.call = "F1AA", .band = "80m"});
    EXPECT_EQ(springAbroad.module().checkForDxccWhileTyping(fr), onOnly);

    // A spotted station abroad whose country is new is shown as a multiplier.
    C_QsoClass spot = spring.record({.call = "F1AA", .band = "2m"});
    // The spot is not saved. Points, candidates and credit are made on the loose record in this
    // order, with the log serving just for comparison: it holds DL but not F, so F is credited and
    // the contact is worth 3.
    s.makePoints(spot);
    s.makePossMultiInfos(spot);
    s.makeMultiInfos(spot);
    EXPECT_EQ(spot.m2, QStringLiteral("F"));
    EXPECT_EQ(spot.points1, 3);
}

TEST_F(UbaModule, BandLimits)
{
    ModuleHarness h(national28Factory<Contest_UBA_ON>(), kUbaHome);
    // True marks a frequency reported as outside the contest segments. In CW that is 3500 to 3510
    // and 3560 to 3800, in SSB 3650 to 3700 and 3775 to 3800, with both ends included. False means
    // no report, not that the contest allows the spot: 3499 gives none, nor do FM, 6 m and 2 m.
    expectBandEdges(h.module(), {{3499, "CW", false},  {3500, "CW", true},   {3510, "CW", true},   {3511, "CW", false},
                                 {3559, "CW", false},  {3560, "CW", true},   {3800, "CW", true},   {3801, "CW", false},
                                 {3649, "SSB", false}, {3650, "SSB", true},  {3700, "SSB", true},  {3701, "SSB", false},
                                 {3774, "SSB", false}, {3775, "SSB", true},  {3800, "SSB", true},  {3801, "SSB", false},
                                 {3680, "FM", false},  {50100, "CW", false}, {144050, "SSB", false}});
}

TEST_F(UbaModule, NamesStatisticsScoreBoardAndCabrillo)
{
    ModuleHarness h(national28Factory<Contest_UBA_ON>(), kUbaHome);
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    // The test has to stop here when the cast fails, because the lines after it use the pointer.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("UBA Spring Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_UBA_Local_2_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("SSB")), QStringLiteral("UBA-ON"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("UBA-ON"));
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m->sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m->cab_Category(), QStringList({"a", "a2", "c", "d"}));
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("UBA Section"));
    // Index 0 is the section and index 1 the country, which the ON contest does not count.
    EXPECT_TRUE(m->capabilities().supportsMulti[0]);
    EXPECT_TRUE(m->capabilities().supportsShowAllMulti1);
    EXPECT_FALSE(m->capabilities().supportsMulti[1]);
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(400);
    // The size is asserted before indexing. One title column and three bands share the 400 given,
    // so each gets 100.
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].title, QStringLiteral("Section"));
    EXPECT_EQ(cols[3].title, QStringLiteral("2m"));
    EXPECT_EQ(cols[3].width, 100);

    // The second QSO repeats the first and scores 0, so three QSOs at 3 points make 9. LGE and ANT
    // are the 2 multipliers and the total is 18; DL1AA adds points but no section.
    h.save(h.record({.call = "ON4AA", .band = "80m", .rx = "001 LGE", .tx = "001 LGE"}));
    h.save(h.record({.call = "ON4AA", .band = "80m", .time = "10:01", .rx = "002 LGE", .tx = "002 LGE"}));
    h.save(h.record({.call = "ON5BB", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "003 ANT", .tx = "003 LGE"}));
    h.save(h.record({.call = "DL1AA", .band = "2m", .time = "10:03", .mode = "FM", .rx = "004", .tx = "004 LGE"}));
    EXPECT_EQ(m->sbMulti_1(h.rows()), 2);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 0);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("9 QSO points x 2 multipliers"), QStringLiteral("= 18 total points")}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The statistics have to be finished before the table is read, otherwise it might still be
    // absent or hold older numbers.
    m->waitForStatistics();
    auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 3);
    // The last value is the number of QSOs on the band and includes the repeat, hence 3 although
    // two of them score.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), qint64(2), qint64(1), qint64(1), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("2m:"), qint64(0), qint64(0), qint64(1), qint64(0), qint64(1)}));

    // A sent exchange of seven characters or more is cut to six; an overflowing one keeps one blank before the next.
    C_QsoClass on = h.record({.call = "ON4AA", .band = "80m", .rx = "001 LGE", .tx = "1234 LGE"});
    // Without a frequency the line falls back on the band and prints 3500. The other record shows
    // the second form: on 2 m 144300 kHz is printed as 144, in whole MHz.
    on.qrg = 0;
    C_QsoClass twoM = h.record({.call = "ON5BB", .band = "2m", .time = "10:01", .mode = "FM", .rx = "002 ANT",
                                .tx = "002 LGE"});
    twoM.qrg = 144300;
    // The sent text is split before the lines are made, as it would be for a logged QSO. The
    // received 001 LGE is printed in full, so the cut to six characters applies to the sent side
    // alone.
    for (C_QsoClass *q : {&on, &twoM})
        m->makeNumTxInfos(*q);
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m->makeCabrilloFromQsos({on, twoM}, QStringLiteral("ON4XYZ")).toStdString(),
              "QSO:  3500 CW 2024-03-05 1000 ON4XYZ        599 1234 L ON4AA         599 001 LGE 0\r\n"
              "QSO:   144 PH 2024-03-05 1001 ON4XYZ        599 002 LG ON5BB         599 002 ANT 0\r\n");

    // The Spring contest: a second multiplier and its window for a Belgian station, its own line.
    ModuleHarness s(national28Factory<Contest_UBA_Spring>(), kUbaHome);
    auto *sm = dynamic_cast<RuleDrivenModule *>(&s.module());
    EXPECT_EQ(sm->contestName(), QStringLiteral("UBA Spring Contest"));
    EXPECT_EQ(sm->logTableAutoSaveName(), QStringLiteral("LogTable_UBA_Local_Autosave"));
    EXPECT_EQ(sm->adifNameForMode(QStringLiteral("CW")), QStringLiteral("UBA-SPRING"));
    EXPECT_EQ(sm->cab_Contest(), QStringList({"UBA-SPRING"}));
    EXPECT_EQ(sm->cab_Category(), QStringList({"Not applicable"}));
    EXPECT_FALSE(sm->implements(Op::SbName));
    EXPECT_TRUE(sm->capabilities().supportsMulti[1]);
    // Reading with value(0) yields an empty column when the list is empty, so a missing window
    // fails the comparison instead of reaching outside the list.
    EXPECT_EQ(sm->getTableColumnsForMulti2(400).value(0).title, QStringLiteral("DXCC"));
    ModuleHarness sAbroad(national28Factory<Contest_UBA_Spring>(), kUbaAbroad);
    // The second multiplier depends on the settings as well as on the contest: the same class has
    // it for a Belgian station and lacks it for one abroad.
    EXPECT_FALSE(sAbroad.module().capabilities().supportsMulti[1]);
    EXPECT_EQ(sAbroad.module().cab_Location_Hint(), QStringLiteral("Not applicable"));

    s.save(s.record({.call = "ON4AA", .band = "80m", .rx = "001 LGE"}));
    s.save(s.record({.call = "ON4AA", .band = "80m", .time = "10:01", .rx = "002 LGE"}));
    s.save(s.record({.call = "DL1AA", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "003"}));
    // LGE from ON4AA and DL from DL1AA make 2; the repeated ON4AA adds nothing.
    EXPECT_EQ(sm->getMultipliers(), 2);
    sm->updateQsoStatsForAllQsos(s.rows(), 0);
    sm->waitForStatistics();
    table = sm->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 3);
    // A dupe counts in the total alone.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(3)}));

    // The sent exchange is never cut; one blank still parts an overflowing one from the call.
    C_QsoClass six = s.record({.call = "ON5BB", .band = "6m", .rx = "002 ANT", .tx = "123456789"});
    // On 6 m the line shows whole MHz, so 50150 becomes 50. The nine characters sent fill their
    // column, which leaves the single blank before the call.
    six.qrg = 50150;
    C_QsoClass eighty = s.record({.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "PSK", .rx = "5",
                                  .tx = "002 LGE"});
    // The fraction of a kHz is dropped, giving 3580, and the four-digit report set next is printed
    // as 599. The seven characters of 002 LGE are padded to the column, so two blanks follow them.
    eighty.qrg = 3580.5;
    eighty.rstTx = QStringLiteral("5999");
    //        0         1         2         3         4         5         6         7
    //        012345678901234567890123456789012345678901234567890123456789012345678901234
    EXPECT_EQ(sm->makeCabrilloFromQsos({six, eighty}, QStringLiteral("ON4XYZ")).toStdString(),
              "QSO:    50 CW 2024-03-05 1000 ON4XYZ      599 123456789 ON5BB      599 002 ANT\r\n"
              "QSO:  3580 PS 2024-03-05 1001 ON4XYZ      599 002 LGE  DL1AA       599 5\r\n");
}
