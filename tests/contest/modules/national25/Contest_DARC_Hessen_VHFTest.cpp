// Hessen Contest VHF: DOK and locator, distance points from the own
// locator, the Hessen DOKs on 2 m and 70 cm, the locator check before a
// save, the start alerts and the Cabrillo line. Values are worked out by
// hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/engine/Predicates.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/national25/Contest_DARC_Hessen_VHF.h"
#include "contest/modules/national25/DokFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The time zone is set before each test builds its harness, because the QSOs carry clock times and
// the Cabrillo line further down prints one as 1000.
class HessenVhfModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// MyLocator is one end of each distance, so it needs all six characters here; one case below
// shortens it to JO40 and then gets 0 points for a complete received locator.
const std::vector<std::pair<QString, QString>> kHessenVhfOwn{{QStringLiteral("MyLocator"), QStringLiteral("JO40AB")},
                                                             {QStringLiteral("ExchangeToSend"), QStringLiteral("F12 JO40AB")}};

// Each case plays its steps in order and then compares the rows and totals it states. A case that
// carries a decision label is tied to the module's declared divergences by the test below, so a
// label added or removed here has to match the module's rules.
std::vector<ModuleCase> hessenVhfCases()
{
    // A null string as the expected value demands that nothing is credited or offered in that
    // place, as for the special DOK of G3AA, which sends 123.
    const QString none;
    // The distance comes from the engine's own function, so the first case checks that the module
    // hands over the right two locators and adds up correctly, not the formula itself. JO40AB to
    // JO40AB gives 1 point, which makes the total 1 + far.
    const qint64 far = engine::distancePoints(QStringLiteral("JO40AB"), QStringLiteral("JO50XX"));
    // Step and row numbers differ. In the 6 m case step 0 only types the call, so row 0 is the QSO
    // of step 1. Row numbers also refer to the log after the last step: deleting row 0 of the
    // three DL1AA contacts leaves the FM one as row 0 and the later CW one as row 1, which is no
    // longer a dupe, so the points are 1 + 1 = 2. F12 on 2 m and on 70 cm makes 2 multipliers
    // because a DOK counts once per band.
    return {
        {.name = "F12 with a locator on 2 m: the DOK credited, the distance scored",
         .settings = kHessenVhfOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "F12 JO40AB"}},
                   {.q = {.call = "DL2AA", .band = "70cm", .time = "10:01", .rx = "F12  JO50XX  "}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("F12")}, {.row = 1, .p1 = far, .m1 = QStringLiteral("F12")}},
                    .qsoPoints = 1 + far,
                    .multipliers = 2}},
        {.name = "without a locator, or with four characters of one, 0 points",
         .settings = kHessenVhfOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "F12"}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "F13 JO40"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = QStringLiteral("F12")}, {.row = 1, .p1 = 0}}}},
        {.name = "an own locator that is not six characters scores every QSO 0",
         .settings = {{QStringLiteral("MyLocator"), QStringLiteral("JO40")}},
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "F12 JO40AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = QStringLiteral("F12")}}},
         .decision = "valid-locators"},
        {.name = "6 m and 80 m are refused: 0 points and no candidates",
         .settings = kHessenVhfOwn,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "6m"}},
                   {.q = {.call = "DL1AA", .band = "6m", .rx = "F12 JO40AB"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "F12 JO40AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a QSO from a peer scores its distance though nothing was typed",
         .settings = kHessenVhfOwn,
         .steps = {{.road = Road::Net, .q = {.call = "DL1AA", .band = "2m", .rx = "F12 JO40AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "live-key-recount"},
        {.name = "a station outside Germany sending a serial gives no special DOK",
         .settings = kHessenVhfOwn,
         .steps = {{.q = {.call = "G3AA", .band = "2m", .rx = "123 JO40AB"}}, {.q = {.call = "DL1AA", .band = "2m", .time = "10:01", .rx = "XY JO40AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = none}, {.row = 1, .m2 = QStringLiteral("XY")}}},
         .decision = "S-DOK"},
        {.name = "the same station in the other mode counts; deleting the first of a pair makes the second count",
         .settings = kHessenVhfOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "F12 JO40AB"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:01", .mode = "FM", .rx = "F12 JO40AB"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:02", .rx = "F12 JO40AB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false}}, .qsoPoints = 2}},
    };
}

} // namespace

TEST_F(HessenVhfModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(dokFactory<Contest_DARC_Hessen_VHF>(), hessenVhfCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_DARC_Hessen_VHF::rules({}).divergences)
        declared << d.label;
    // The list comparison depends on order, so the declared labels are sorted first; the module
    // may then declare them in any order.
    declared.sort();
    EXPECT_EQ(declared, caseLabels(hessenVhfCases()));
}

TEST_F(HessenVhfModule, SplitValidityAndSuggestion)
{
    ModuleHarness h(dokFactory<Contest_DARC_Hessen_VHF>(), kHessenVhfOwn);
    struct Split {
        const char *rx;
        QString num1, num2, locator;
        // The expected answer of the check before a save, which is stricter than the split: a row
        // can fill all three texts and still be refused.
        bool valid;
    };
    // The split goes by blanks, and a doubled or trailing blank changes nothing. JO40 stays in
    // num2 but is too short to become the locator. ZZ99ZZ has six characters and does become the
    // locator, yet it fails the check, since the first pair of a Maidenhead locator ends at R and
    // the last pair at X.
    const Split rows[] = {{"F12 JO40AB", "F12", "JO40AB", "JO40AB", true},
                          {"F12  JO40AB  ", "F12", "JO40AB", "JO40AB", true},
                          {"F12", "F12", "", "", false},
                          {"F12 JO40", "F12", "JO40", "", false},
                          {"F12 ZZ99ZZ", "F12", "ZZ99ZZ", "ZZ99ZZ", false},
                          {"", "", "", "", false}};
    for (const Split &s : rows) {
        C_QsoClass q = h.record({.call = "DL1AA", .band = "2m", .rx = s.rx});
        // The check gets the QSO before its fields are read, so the three comparisons below see
        // the QSO as the check leaves it.
        EXPECT_EQ(h.module().m2IsValidForQso(q), s.valid) << s.rx;
        EXPECT_EQ(q.num1Rx, s.num1) << s.rx;
        EXPECT_EQ(q.num2Rx, s.num2) << s.rx;
        EXPECT_EQ(q.locator, s.locator) << s.rx;
    }
    // The sent exchange loses its trailing blanks in place.
    C_QsoClass sent = h.record({.call = "DL1AA", .band = "2m", .tx = "F12 JO40AB  "});
    h.module().makeNumTxInfos(sent);
    EXPECT_EQ(sent.numAllTx, QStringLiteral("F12 JO40AB"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("JO40AB"));

    // This save gives the suggestions below their only logged exchange. DL1AA gets it back whole,
    // with the locator. G3AA was not logged and gets an empty text. The F05 for DL1ABC cannot come
    // from this log, which holds only F12, and it arrives without a locator.
    h.save(h.record({.call = "DL1AA", .band = "2m", .rx = "F12 JO40AB"}));
    h.module().setUseCheatDb(true);
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("F12 JO40AB"));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G3AA"})), QString(""));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1ABC"})), QStringLiteral("F05"));
    // 80 m scores nothing in this contest, but that refusal is made by band; the frequency
    // question still answers no for 3600.
    EXPECT_FALSE(h.module().frequencyOutOfContest(3600, QStringLiteral("CW")));
}

TEST_F(HessenVhfModule, StartAlertsAndCabrillo)
{
    const Alert classes{QStringLiteral("Achtung"), QStringLiteral("Es kann pro Logbuch-Datei nur in einer Klasse geloggt werden!")};
    ModuleHarness own(dokFactory<Contest_DARC_Hessen_VHF>(), kHessenVhfOwn);
    // Comparing with a plain Alert also requires that an alert is present, so a complete own
    // locator must still leave the notice about classes.
    EXPECT_EQ(own.module().showAlertAfterStart(), classes);
    // Without settings there is no own locator, so the same notice has to come back with the
    // locator hint added to its text.
    ModuleHarness missing(dokFactory<Contest_DARC_Hessen_VHF>());
    const std::optional<Alert> both = missing.module().showAlertAfterStart();
    // The optional is dereferenced from here on, so the test must stop if it is empty.
    ASSERT_TRUE(both);
    EXPECT_EQ(both->message, QStringLiteral("Achtung"));
    EXPECT_TRUE(both->informative.startsWith(classes.informative));
    EXPECT_TRUE(both->informative.contains(QStringLiteral("6-character locator")));

    C_QsoClass q = own.record({.call = "DL2AA", .band = "2m", .rx = "F05 JO50XX", .tx = "F12 JO40AB"});
    // The frequency is set in kHz, and the line shows 144 for it, whereas the 80 m line in the
    // Oster test shows 3525 for 3525.0.
    q.qrg = 144300;
    // The sent exchange is split before the line is built, because DOK and locator stand in
    // separate columns: F12 is padded to five places, so the locators line up behind shorter and
    // longer DOKs.
    own.module().makeNumTxInfos(q);
    own.module().makePossMultiInfos(q);
    //        5    10   15   20   25   30   35   40   45   50   55   60   65   70   75   80   85
    EXPECT_EQ(own.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:   144 CW 2024-03-05 1000 DL1ABC        599 F12  JO40AB DL2AA         599 F05  JO50XX\r\n");
    EXPECT_EQ(own.module().contestName(), QStringLiteral("Hessen Contest"));
    EXPECT_EQ(own.module().cab_Category_Band(), QStringList({"2M", "70CM"}));
    EXPECT_TRUE(own.module().capabilities().useGridMap);
}
