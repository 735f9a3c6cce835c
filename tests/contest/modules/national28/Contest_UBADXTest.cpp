// UBA DX Contest, both sides: the point tables by Belgium, the European
// Union list and the rest; entities (and on the dx side sections and Belgian
// prefixes) once per band; the section list with its alternative codes; the
// extra points of the dx side and its score lines; banners, band limits and
// both Cabrillo lines. Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/engine/ContestResources.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/modules/national28/Contest_UBADX_ON.h"
#include "contest/modules/national28/Contest_UBADX_dx.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Adds nothing to National28Test. It gives the tests below a suite name of their own, while the
// harness types and case runners come from the shared fixture.
class UbaDxModule : public National28Test {};

// One entry per line: codes before the semicolon, alternatives parted by commas, the place name
// after it. "ABC,ABD;Aalst" makes both ABC and ABD valid. The line "heading" has no semicolon and
// is there to prove that such a line yields neither a code nor a help entry.
const QByteArray kUbaDxSections = "ABC,ABD;Aalst\nLGE;Liege\nheading\n";

// M is the module under test, so both sides run on the same fakes. The argument separates three
// states: left out it means the list above, std::nullopt means the file does not exist, and an
// empty QByteArray means a file that exists with nothing in it.
template <class M>
ModuleFactory ubaDxFactory(std::optional<QByteArray> sections = kUbaDxSections)
{
    // The list is captured by value because the lambda is called after this function has returned.
    // The context arrives const, so a copy is changed and the caller's own stays as it was.
    return [sections](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        auto files = std::make_shared<engine::InMemoryResources>();
        // Without a list the name is not registered at all, so the module looks for a file that is
        // not there instead of reading an empty one.
        if (sections)
            files->add(QStringLiteral("UBA_Sections.txt"), *sections);
        c.resources = files;
        return std::make_shared<M>(c);
    };
}

// Settings of a Belgian entrant: 209 is the ADIF entity number of Belgium, and LGE is the section
// sent behind the serial number, as in "001 LGE". The dx harnesses are built without settings.
const std::vector<std::pair<QString, QString>> kUbaDxHome{{QStringLiteral("MyDxccAdif"), QStringLiteral("209")},
                                                           {QStringLiteral("ExchangeToSend"), QStringLiteral("LGE")}};

// Cases for the Belgian side, where slot 1 holds the worked entity. Each case logs its steps in
// order and then compares rows and totals. Row numbers count from 0 in the log as it stands at the
// end, so after a deletion the remaining QSO is row 0.
std::vector<ModuleCase> ubaDxHomeCases()
{
    // A default QString stands for "no multiplier credited" in the rows and, in pm1, for "no
    // candidate either".
    const QString none;
    // First case: 1 + 2 + 2 + 3 + 3 = 11 points, and ON, F, OH0 and JA make 4 multipliers, since
    // 4U1ITU has points but no entity. Second case: DL counts on 40 m and on 15 m, which makes 2.
    // Its last QSO changes to SSB and is still a dupe, so a new mode does not make a station new.
    return {
        {.name = "Belgium 1, the European Union 2 (Aland and Reunion too), anyone else 3, unresolved 3 without entity",
         .settings = kUbaDxHome,
         .steps = {{.q = {.call = "ON4AA", .band = "20m", .rx = "015 ABC"}},
                   {.q = {.call = "F1AA", .band = "20m", .time = "10:01", .rx = "001"}},
                   {.q = {.call = "OH0AA", .band = "20m", .time = "10:02", .rx = "002"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:03", .rx = "003"}},
                   {.q = {.call = "4U1ITU", .band = "20m", .time = "10:04", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("ON")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("F")},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("OH0")},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("JA")},
                             {.row = 4, .p1 = 3, .m1 = none, .pm1 = none}},
                    .qsoPoints = 11,
                    .multipliers = 4}},
        {.name = "an entity once per band: again on 15 m, not again on 40 m; the repeat on 40 m is a dupe",
         .settings = kUbaDxHome,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "001"}},
                   {.q = {.call = "DL1AA", .band = "15m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:02", .rx = "003"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:03", .mode = "SSB", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL")},
                             {.row = 1, .m1 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 2, .m1 = none},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .multipliers = 2}},
        {.name = "deleting the holder moves the entity to the next QSO with it on that band",
         .settings = kUbaDxHome,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "001"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL")}}, .multipliers = 1}},
        {.name = "160 m: no points and no entity; a repeat there is still a dupe",
         .settings = kUbaDxHome,
         .steps = {{.q = {.call = "DL1AA", .band = "160m", .rx = "001"}},
                   {.q = {.call = "DL1AA", .band = "160m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .multipliers = 0}},
    };
}

// Cases for the dx side, which fills three slots: m1 the entity, m2 the Belgian section, m3 the
// Belgian prefix. A Belgian QSO earns a section and a prefix but no entity; a French or German one
// earns just its entity.
std::vector<ModuleCase> ubaDxForeignCases()
{
    const QString none;
    const QString abc = QStringLiteral("ABC");
    // First case: 10 + 10 + 10 + 3 + 1 = 34 points. Three of the 5 QSOs are Belgian, and 3/5 of
    // their 30 points adds 18. The 6 multipliers are ABC, ON4, ON5 and F on 40 m plus ABC and ON4
    // on 80 m. In the second case AB is credited although the list lacks it, so credit does not
    // depend on the list: three prefixes plus AB and LGE make 5.
    return {
        {.name = "Belgians 10 with section and prefix, France 3 with its entity, Japan 1 with nothing; 18 extra points",
         .steps = {{.q = {.call = "ON4AA", .band = "40m", .rx = "012 ABC"}},
                   {.q = {.call = "ON5BB", .band = "40m", .time = "10:01", .rx = "013 ABC"}},
                   {.q = {.call = "ON4AA", .band = "80m", .time = "10:02", .rx = "014 ABC"}},
                   {.q = {.call = "F1AA", .band = "40m", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:04", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = none, .m2 = abc, .m3 = QStringLiteral("ON4")},
                             {.row = 1, .p1 = 10, .m2 = none, .m3 = QStringLiteral("ON5")},
                             {.row = 2, .p1 = 10, .m2 = abc, .m3 = QStringLiteral("ON4")},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("F"), .m2 = none, .m3 = none},
                             {.row = 4, .p1 = 1, .m1 = none, .m2 = none, .m3 = none}},
                    .qsoPoints = 34 + 18,
                    .multipliers = 6}},
        {.name = "\"XXX\" is no section, yet the prefix counts; a two-letter section is credited; a middle word is skipped",
         .steps = {{.q = {.call = "ON6CC", .band = "20m", .rx = "001 XXX"}},
                   {.q = {.call = "ON7DD", .band = "20m", .time = "10:01", .rx = "002 AB"}},
                   {.q = {.call = "ON8EE", .band = "20m", .time = "10:02", .rx = "003 X LGE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m2 = none, .m3 = QStringLiteral("ON6"), .pm1 = none},
                             {.row = 1, .m2 = QStringLiteral("AB")},
                             {.row = 2, .m2 = QStringLiteral("LGE")}},
                    .multipliers = 5}},
        {.name = "an edit from a Belgian station to a German one credits no stale section",
         .steps = {{.q = {.call = "ON4AA", .band = "40m", .rx = "012 ABC"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) {
                        // Call, entity number and entity prefix change together, so that the
                        // record is German throughout (230 is Germany in ADIF). The received "012
                        // ABC" is left as it was. That is the point of the case: the old text must
                        // not keep ABC or ON4 credited, and the entity DL is the one multiplier
                        // left.
                        q.callsign = QStringLiteral("DL1AA");
                        q.adif = 230;
                        q.dxcc = QStringLiteral("DL");
                    }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("DL"), .m2 = none, .m3 = none}},
                    .multipliers = 1},
         .decision = "clear-unproduced-parts"},
        {.name = "deleting the holder of a section passes it on within the band",
         .steps = {{.q = {.call = "ON4AA", .band = "40m", .rx = "012 ABC"}},
                   {.q = {.call = "ON5BB", .band = "40m", .time = "10:01", .rx = "013 ABC"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = abc, .m3 = QStringLiteral("ON5")}}, .multipliers = 2}},
    };
}

} // namespace

TEST_F(UbaDxModule, BelgianSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(ubaDxFactory<Contest_UBADX_ON>(), ubaDxHomeCases());
    // The table is built afresh for this call and handed over with the divergences that the rules
    // declare. No case on the Belgian side carries a decision name.
    expectDeclared(Contest_UBADX_ON::rules({}).divergences, ubaDxHomeCases());
}

TEST_F(UbaDxModule, ForeignSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(ubaDxFactory<Contest_UBADX_dx>(), ubaDxForeignCases());
    // The edit case above carries the decision "clear-unproduced-parts", so that name and the
    // divergences of the dx rules have to be kept in step.
    expectDeclared(Contest_UBADX_dx::rules({}).divergences, ubaDxForeignCases());
}

TEST_F(UbaDxModule, ExchangeSplitAndSectionList)
{
    ModuleHarness home(ubaDxFactory<Contest_UBADX_ON>(), kUbaDxHome);
    ModuleHarness dx(ubaDxFactory<Contest_UBADX_dx>());
    // With an empty log both sides start at 001. The Belgian side adds its section from
    // ExchangeToSend, the dx side sends the number alone.
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("001 LGE"));
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("001"));

    // One row of the split table: call, band and received text go in; the whole exchange, its
    // first part and its section are expected back.
    struct Split {
        const char *call;
        const char *band;
        const char *rx;
        const char *whole;
        const char *num1;
        const char *num2;
    };
    // The Belgian side leaves the parts alone off the contest bands; a one-word
    // Belgian exchange clears the section it held before.
    const Split homeSplits[] = {{"ON4AA", "20m", " 015 ABC ", "015 ABC", "015", "ABC"},
                                {"ON4AA", "20m", "015 X ABC", "015 X ABC", "015", "ABC"},
                                {"ON4AA", "20m", "015", "015", "015", ""},
                                {"DL1AA", "20m", "015 ABC", "015 ABC", "015 ABC", ""},
                                {"ON4AA", "160m", "015 ABC", "015 ABC", "OLD1", "OLD"}};
    // First and last word are taken, so "015 X ABC" gives 015 and ABC, and outer blanks are
    // trimmed. A station outside Belgium has no section, so DL1AA keeps "015 ABC" in one piece in
    // the first part.
    for (const Split &s : homeSplits) {
        C_QsoClass q = home.record({.call = s.call, .band = s.band, .rx = s.rx});
        // Old values are planted to tell "cleared" from "not touched": "015" alone must empty the
        // section, while on 160 m OLD1 and OLD must survive. With empty fields both results would
        // look alike.
        q.num1Rx = QStringLiteral("OLD1");
        q.num2Rx = QStringLiteral("OLD");
        home.module().makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(s.whole)) << s.call << " " << s.band << " " << s.rx;
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(s.num1)) << s.call << " " << s.band << " " << s.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(s.num2)) << s.call << " " << s.band << " " << s.rx;
    }
    // The dx side splits on every band.
    C_QsoClass off = dx.record({.call = "ON4AA", .band = "160m", .rx = "015 ABC"});
    // On 160 m the text is still split, so num2Rx becomes ABC, but the candidate pm2 stays empty
    // because the band earns no multiplier.
    dx.module().makePossMultiInfos(off);
    EXPECT_EQ(off.num2Rx, QStringLiteral("ABC"));
    EXPECT_EQ(off.pm2, QString());
    // The dx side has no section of its own to send, so the text "001 X" goes into the first part
    // whole, blank included, even with a section already standing in num2Tx.
    C_QsoClass sent = dx.record({.call = "ON4AA", .tx = "001 X"});
    sent.num2Tx = QStringLiteral("LGE");
    dx.module().makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("001 X"));

    struct Valid {
        const char *call;
        const char *rx;
        bool valid;
    };
    // Codes are compared with their case, so "abc" fails. "ABC" alone fails too, because a single
    // word is no section. The last row shows that the list binds Belgian stations only: DL1AA
    // passes with ABE, which ON4AA does not.
    const Valid valids[] = {{"ON4AA", "001 ABC", true},  {"ON4AA", "001 ABD", true}, {"ON4AA", "001 ABE", false},
                            {"ON4AA", "001 abc", false}, {"ON4AA", "ABC", false},    {"ON4AA", "001 heading", false},
                            {"DL1AA", "001 ABE", true}};
    // The same section check sits in different slots: the Belgian side answers through
    // m1IsValidForQso, the dx side through m2IsValidForQso, since its first slot is the entity.
    // That first slot must accept every row here.
    for (const Valid &v : valids) {
        C_QsoClass a = home.record({.call = v.call, .band = "20m", .rx = v.rx});
        EXPECT_EQ(home.module().m1IsValidForQso(a), v.valid) << v.call << " " << v.rx;
        C_QsoClass b = dx.record({.call = v.call, .band = "20m", .rx = v.rx});
        EXPECT_EQ(dx.module().m2IsValidForQso(b), v.valid) << v.call << " " << v.rx;
        EXPECT_TRUE(dx.module().m1IsValidForQso(b));
    }
    EXPECT_EQ(home.module().help_AllMultis_1(), QStringLiteral("ABC,ABD -- Aalst\nLGE -- Liege\n"));
    EXPECT_EQ(dx.module().help_AllMultis_1(), QStringLiteral("ABC,ABD -- Aalst\nLGE -- Liege\n"));

    // The section of a station logged earlier is offered again on another band, without its old
    // serial number: ABC, not "015 ABC". DL1AA is not in the log and gets no suggestion. The dx
    // side suggests nothing even for a station it has logged.
    home.save(home.record({.call = "ON4AA", .band = "20m", .rx = "015 ABC"}));
    EXPECT_EQ(home.module().getSuggestedRxNumber(home.record({.call = "ON4AA", .band = "40m"})), QStringLiteral("ABC"));
    EXPECT_EQ(home.module().getSuggestedRxNumber(home.record({.call = "DL1AA"})), std::nullopt);
    dx.save(dx.record({.call = "ON4AA", .band = "20m", .rx = "015 ABC"}));
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "ON4AA", .band = "40m"})), std::nullopt);

    // Without the list every Belgian section is red, nothing is listed, sections still count.
    ModuleHarness missing(ubaDxFactory<Contest_UBADX_dx>(std::nullopt));
    C_QsoClass q = missing.record({.call = "ON4AA", .band = "20m", .rx = "015 ABC"});
    EXPECT_FALSE(missing.module().m2IsValidForQso(q));
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
    missing.save(q);
    // The section ABC and the prefix ON4 are both credited. A missing list changes what is shown
    // as valid, never the score of this QSO.
    EXPECT_EQ(missing.module().getMultipliers(), 2);
    // A list that exists but is empty must reject the section just as a missing one does.
    ModuleHarness empty(ubaDxFactory<Contest_UBADX_ON>(QByteArray()), kUbaDxHome);
    C_QsoClass e = empty.record({.call = "ON4AA", .band = "20m", .rx = "015 ABC"});
    EXPECT_FALSE(empty.module().m1IsValidForQso(e));
}

TEST_F(UbaDxModule, Banners)
{
    ModuleHarness home(ubaDxFactory<Contest_UBADX_ON>(), kUbaDxHome);
    Contests &m = home.module();
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // A single letter gets no banner on the Belgian side, not even on 160 m, so the length of the
    // call is judged before the band. The dx side differs: further down an empty call on 160 m
    // already brings the band banner.
    C_QsoClass shortCall = home.record({.call = "J", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(shortCall), Banner{});
    C_QsoClass off = home.record({.call = "JA1AA", .band = "160m"});
    // A leftover candidate is planted to show that the band banner also clears pm1. Otherwise the
    // entity of an earlier call could stay on the record.
    off.pm1 = QStringLiteral("X");
    EXPECT_EQ(m.checkForDxccWhileTyping(off), band);
    EXPECT_EQ(off.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(off), band);
    C_QsoClass ja = home.record({.call = "JA1AA", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja), Banner({QStringLiteral("*** New DXCC ***"), Colour::Green}));
    // JA is now held on 20 m. JA2BB therefore raises no banner there, and the very same call is
    // reported as a dupe by checkForCallsign. 4U1ITU stays silent for another reason: it resolves
    // to no entity.
    home.save(ja);
    C_QsoClass ja2 = home.record({.call = "JA2BB", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja2), Banner{});
    C_QsoClass unknown = home.record({.call = "4U1ITU", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(unknown), Banner{});
    EXPECT_EQ(m.checkForCallsign(ja), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The Belgian side has nothing to announce after the received number, since its multiplier is
    // the entity and that depends on the call alone.
    C_QsoClass afterRx = home.record({.call = "ON4AA", .band = "20m", .rx = "001 ABC"});
    EXPECT_EQ(m.checkAfterNumRx(afterRx), Banner{});

    ModuleHarness dx(ubaDxFactory<Contest_UBADX_dx>());
    Contests &d = dx.module();
    C_QsoClass emptyOff = dx.record({.call = "", .band = "160m"});
    EXPECT_EQ(d.checkForDxccWhileTyping(emptyOff), band);
    // The dx side names the entity in its banner and leaves it in pm1 as the candidate. For
    // Belgian calls it fills prefix and pm3 instead.
    C_QsoClass f = dx.record({.call = "F1AA", .band = "40m"});
    EXPECT_EQ(d.checkForDxccWhileTyping(f), Banner({QStringLiteral("*** New country F ***"), Colour::Green}));
    EXPECT_EQ(f.pm1, QStringLiteral("F"));
    // A call typed further so that it leaves the list drops the candidate.
    C_QsoClass typed = dx.record({.call = "JA1AA", .band = "40m"});
    typed.pm1 = QStringLiteral("F");
    EXPECT_EQ(d.checkForDxccWhileTyping(typed), Banner{});
    EXPECT_EQ(typed.pm1, QString());
    C_QsoClass on = dx.record({.call = "ON4AA", .band = "40m"});
    EXPECT_EQ(d.checkForDxccWhileTyping(on), Banner({QStringLiteral("*** New ON Prefix ***"), Colour::Green}));
    EXPECT_EQ(on.prefix, QStringLiteral("ON4"));
    EXPECT_EQ(on.pm3, QStringLiteral("ON4"));
    // Saving this QSO takes both ON4 and ABC on 40 m. The check of ON4BB and the table of sections
    // below depend on it.
    C_QsoClass onSaved = dx.record({.call = "ON4AA", .band = "40m", .rx = "012 ABC"});
    dx.save(onSaved);
    C_QsoClass on4 = dx.record({.call = "ON4BB", .band = "40m"});
    EXPECT_EQ(d.checkForDxccWhileTyping(on4), Banner{});
    struct After {
        const char *band;
        const char *rx;
        bool news;
    };
    // ABC is held on 40 m, so it is news on 80 m only, while LGE is new on 40 m. XXX and a bare
    // number hold no section. AB brings no banner either, although the case table above credits
    // it. Nothing is saved inside the loop, so the rows do not influence each other.
    const After afters[] = {{"40m", "013 ABC", false}, {"80m", "013 ABC", true}, {"40m", "013 LGE", true},
                            {"40m", "013 XXX", false}, {"40m", "013 AB", false}, {"40m", "013", false}};
    for (const After &a : afters) {
        C_QsoClass q = dx.record({.call = "ON5BB", .band = a.band, .rx = a.rx});
        // The received text is split before the check, so that the section is in the record when
        // checkAfterNumRx looks for it.
        d.makePossMultiInfos(q);
        const Banner expected = a.news ? Banner{QStringLiteral("*** New Section ***"), Colour::Green} : Banner{};
        EXPECT_EQ(d.checkAfterNumRx(q), expected) << a.band << " " << a.rx;
    }
}

TEST_F(UbaDxModule, ExtraPointsAndScoreLines)
{
    struct Extra {
        qint64 counted;
        qint64 belgian;
        qint64 extra;
    };
    // The Belgian share of the counted QSOs is applied to the Belgian points, 10 each, and the
    // fraction is dropped: 3 of 7 gives 30 x 3 / 7 = 12.86, hence 12. With 20 of 200 it is 200 x
    // 10 % = 20. Zero counted QSOs must give 0 rather than a division by zero, even when the
    // Belgian figure is 5.
    const Extra extras[] = {{200, 20, 20}, {3, 1, 3}, {7, 3, 12}, {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {1, 1, 10}};
    for (const Extra &e : extras)
        EXPECT_EQ(Contest_UBADX_dx::extraPointsFor(e.counted, e.belgian), e.extra) << e.counted << " " << e.belgian;

    // 300 QSO points, 20 extra and 45 multipliers, in two locales.
    const engine::ScoreSpec rule = Contest_UBADX_dx::rules({}).score;
    // The rule is fed with plain figures, without a log: (300 + 20) x (20 + 15 + 10) = 320 x 45 =
    // 14400. The locale may change the thousands separator and nothing else.
    const engine::ScoreFigures f =
        engine::scoreFigures(rule, engine::ScoreInputs{.sumP1 = 300, .credited = {20, 15, 10}, .extraBonus = 20});
    EXPECT_EQ(engine::scoreLines(rule, f, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringList({QStringLiteral("300 (+20) QSO points x 45 multipliers"), QStringLiteral("= 14,400 total points")}));
    EXPECT_EQ(engine::scoreLines(rule, f, QLocale(QLocale::German, QLocale::Germany)).value(1),
              QStringLiteral("= 14.400 total points"));

    ModuleHarness h(ubaDxFactory<Contest_UBADX_dx>());
    // getExtraPoints is called on the concrete class, so the harness's module is cast. The
    // assertion ends the test before a failed cast could be dereferenced.
    auto *m = dynamic_cast<Contest_UBADX_dx *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getExtraPoints(), 0);
    h.save(h.record({.call = "ON4AA", .band = "40m", .rx = "012 ABC"}));
    h.save(h.record({.call = "F1AA", .band = "40m", .time = "10:01", .rx = "001"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:02", .rx = "002"}));
    // The repeat of JA1AA is a dupe. It must not enter the count, or the share would be 1/4 and
    // the extra points 2.
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:03", .rx = "003"}));
    // 3 counted QSOs, one Belgian: 33.3 % of 10 gives 3.
    EXPECT_EQ(m->getExtraPoints(), 3);
    // 10 + 3 + 1 = 14 points plus 3 extra. The score line shows the two apart, yet multiplies
    // their sum: 17 x 3 = 51. The multipliers are ABC, ON4 and F.
    EXPECT_EQ(m->getQsoPoints(), 17);
    EXPECT_EQ(m->getMultipliers(), 3);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("14 (+3) QSO points x 3 multipliers"), QStringLiteral("= 51 total points")}));

    // A log that can no longer be read grants no extra points.
    ASSERT_TRUE(h.store()->exec(QStringLiteral("ALTER TABLE logbook RENAME COLUMN dxccadif TO entity_gone")));
    EXPECT_EQ(m->getExtraPoints(), 0);
}

TEST_F(UbaDxModule, BandLimits)
{
    ModuleHarness h(ubaDxFactory<Contest_UBADX_ON>(), kUbaDxHome);
    // Each entry is a frequency in kHz, a mode and whether it lies outside the limits. Both ends
    // of a segment belong to it: 3510 and 3560 pass in CW, 3509.9 and 3560.1 do not. SSB on 80 m
    // has a gap, with 3600 and 3775 inside and 3660 outside. FM is refused on 3520, a frequency
    // open to CW.
    expectBandEdges(h.module(), {{3509.9, "CW", true},   {3510, "CW", false},    {3560, "CW", false},   {3560.1, "CW", true},
                                 {7025, "CW", false},    {7025.1, "CW", true},   {28070, "CW", false},  {28070.1, "CW", true},
                                 {3599.9, "SSB", true},  {3600, "SSB", false},   {3660, "SSB", true},   {3775, "SSB", false},
                                 {7050, "SSB", true},    {7130, "SSB", false},   {14300, "SSB", false}, {28700.1, "SSB", true},
                                 {14080, "RTTY", true},  {3520, "FM", true}});
}

TEST_F(UbaDxModule, NamesStatisticsWindowsAndCabrillo)
{
    ModuleHarness home(ubaDxFactory<Contest_UBADX_ON>(), kUbaDxHome);
    auto *m = dynamic_cast<RuleDrivenModule *>(&home.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("UBA DX Context"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_UBADX_ON_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("UBA-DX-CW"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("UBA-DX-SSB"));
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m->sbMultiName_2(), std::nullopt);
    EXPECT_EQ(m->cab_Category_Time(), QStringList({"6-HOURS", "12-HOURS", "24-HOURS"}));
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("Not applicable"));
    // The sent exchange "001 LGE" contains a blank, so the Belgian side has to allow one in the
    // input. The dx side sends a bare number and does not.
    EXPECT_TRUE(m->capabilities().allowSpacesTx);
    EXPECT_TRUE(m->capabilities().supportsShowAllMulti1);
    EXPECT_FALSE(m->capabilities().supportsMulti[1]);

    home.save(home.record({.call = "ON4AA", .band = "20m", .rx = "015 ABC", .tx = "001 LGE"}));
    // This repeat on 20 m is a dupe and adds no multiplier: ON and F on 20 m plus F on 40 m make
    // 3. The second slot stays at 0, as this side does not use it.
    home.save(home.record({.call = "ON4AA", .band = "20m", .time = "10:01", .rx = "016 ABC", .tx = "002 LGE"}));
    home.save(home.record({.call = "F1AA", .band = "20m", .time = "10:02", .rx = "003", .tx = "003 LGE"}));
    home.save(home.record({.call = "F1AA", .band = "40m", .time = "10:03", .rx = "004", .tx = "004 LGE"}));
    EXPECT_EQ(m->sbMulti_1(home.rows()), 3);
    EXPECT_EQ(m->sbMulti_2(home.rows()), 0);
    m->updateQsoStatsForAllQsos(home.rows(), 0);
    // The table must not be read before the statistics have finished, so the wait belongs between
    // the update and arrayStatistic.
    m->waitForStatistics();
    auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 8);
    // The row opens with 2 entities and 3 points and closes with 1 dupe and 3 logged QSOs, the
    // dupe included.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(3), qint64(2), qint64(1), qint64(3)}));
    // "Total:" counts an entity once over the whole log, ON and F, hence 2. "Sum:" adds up the
    // band rows, where F appears on two bands, hence 3.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(5), qint64(3), qint64(1), qint64(4)}));

    // The sent section gets one blank after it, then the call from column 56 on.
    C_QsoClass three = home.record({.call = "ON4AA", .band = "20m", .rx = "015 ABC", .tx = "001 LGE"});
    three.qrg = 14025;
    // The partner record sends a section of two letters instead of three. The sent section is not
    // padded, so the call after it starts one column earlier than in the first line.
    C_QsoClass two = home.record({.call = "JA1AA", .band = "20m", .time = "10:01", .rx = "16", .tx = "002 AB"});
    two.qrg = 14026;
    // These records are never saved, so their sent and received parts are filled by hand before
    // the Cabrillo lines are built from them.
    for (C_QsoClass *q : {&three, &two}) {
        m->makeNumTxInfos(*q);
        m->makePossMultiInfos(*q);
    }
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890123
    EXPECT_EQ(m->makeCabrilloFromQsos({three, two}, QStringLiteral("ON4XYZ")).toStdString(),
              "QSO: 14025 CW 2024-03-05 1000 ON4XYZ        599 001  LGE ON4AA        599 015  ABC\r\n"
              "QSO: 14026 CW 2024-03-05 1001 ON4XYZ        599 002  AB JA1AA         599 16   \r\n");

    ModuleHarness dx(ubaDxFactory<Contest_UBADX_dx>());
    auto *d = dynamic_cast<RuleDrivenModule *>(&dx.module());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->contestName(), QStringLiteral("UBA DX Contest dx-side"));
    EXPECT_EQ(d->logTableAutoSaveName(), QStringLiteral("LogTable_UBA_dx_Autosave"));
    EXPECT_EQ(d->sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(d->cab_Category_Time(), QStringList({"Not applicable"}));
    EXPECT_FALSE(d->capabilities().allowSpacesTx);
    // Entity, section and prefix each use a slot, so all three must be switched on, in contrast to
    // the Belgian side.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(d->capabilities().supportsMulti[k]) << k;
    EXPECT_EQ(d->getTableColumnsForMulti2(600).value(0).title, QStringLiteral("Prov."));
    EXPECT_EQ(d->getTableColumnsForMulti3(600).value(0).title, QStringLiteral("Pfx."));
    EXPECT_EQ(d->getTableColumnsForMulti3(600).value(1).width, 100);

    dx.save(dx.record({.call = "ON4AA", .band = "40m", .rx = "012 ABC"}));
    // A dupe again, so ABC and ON4 are counted once, and F1AA adds the entity. That gives 1 in
    // each multiplier column, then 1 dupe and 3 logged QSOs.
    dx.save(dx.record({.call = "ON4AA", .band = "40m", .time = "10:01", .rx = "013 ABC"}));
    dx.save(dx.record({.call = "F1AA", .band = "40m", .time = "10:02", .rx = "001"}));
    EXPECT_EQ(d->sbMulti_2(dx.rows()), 1);
    d->updateQsoStatsForAllQsos(dx.rows(), 0);
    d->waitForStatistics();
    table = d->arrayStatistic();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), qint64(1), "", ""}));

    C_QsoClass on = dx.record({.call = "ON4AA", .band = "40m", .rx = "012 ABC", .tx = "001"});
    on.qrg = 7010;
    // This record covers what the first one does not: SSB is written as PH, a two-digit report is
    // padded to three places, and a received number without a section gets "--". The sent side
    // shows "--" in both lines, since the dx side has no section to send.
    C_QsoClass ja = dx.record({.call = "JA1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "5", .tx = "002"});
    ja.qrg = 7150;
    ja.rstTx = QStringLiteral("59");
    ja.rstRx = QStringLiteral("59");
    for (C_QsoClass *q : {&on, &ja}) {
        d->makeNumTxInfos(*q);
        d->makePossMultiInfos(*q);
    }
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890123
    EXPECT_EQ(d->makeCabrilloFromQsos({on, ja}, QStringLiteral("DL0ABC")).toStdString(),
              "QSO:  7010 CW 2024-03-05 1000 DL0ABC        599 001  -- ON4AA         599 012  ABC\r\n"
              "QSO:  7150 PH 2024-03-05 1001 DL0ABC        59  002  -- JA1AA         59  5    --\r\n");
}
