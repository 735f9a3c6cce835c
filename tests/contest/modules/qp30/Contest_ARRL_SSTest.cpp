// ARRL Sweepstakes: the exchange normaliser (fields in any order, any
// blanks), the section from the last piece of the exchange as handed in,
// the whole-log dupe before the band and entity test, the section once in
// the contest (a dupe may bring it), the validity colour, the banners, the
// sent exchange, the one statistics row and the Cabrillo line. Values worked
// out by hand from the contest's rules, with a small section list.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_ARRL_SS.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The fixture holds no data. Its SetUp runs before each test, so clock times such as 10:01 and the
// 1000 in the Cabrillo lines are read under the same zone setting whatever test ran before.
class SweepstakesModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A line with a semicolon is a code and its name; a line without one is a heading, as the help
// text at the end of the statistics test shows. AK is not in the list, yet the first case credits
// it: the credit does not depend on the list, while the validity colour does.
const QByteArray kSsSections = "Call area 1\nCT;Connecticut\nEMA;Eastern Massachusetts\nNH;New Hampshire\n"
                               "Canada\nON;Ontario\nGTA;Greater Toronto Area\n";

// Builds the module on an in-memory store instead of real files. With withList false the store is
// left without the section file, which is how the tests reach the state where no section is known.
ModuleFactory ssFactory(bool withList = true)
{
    // The flag is captured by value because the lambda is called after this function has returned;
    // a reference would dangle.
    return [withList](const ModuleContext &ctx) {
        // The context arrives const, so a copy is changed. Just the resources are swapped;
        // whatever else the harness put in the context reaches the module as it was.
        ModuleContext c = ctx;
        QHash<QString, QByteArray> lists;
        if (withList)
            lists.insert(QStringLiteral("ARRL_RAC-Sections.txt"), kSsSections);
        c.resources = std::make_shared<engine::InMemoryResources>(lists);
        return std::make_shared<Contest_ARRL_SS>(c);
    };
}

// The sent exchange is set without its serial number. nextNumberToSendFor puts the number in
// front, which gives "001 A K1ABC 72 CT" on an empty log.
const std::vector<std::pair<QString, QString>> kSsOwn{{QStringLiteral("ExchangeToSend"), QStringLiteral("A K1ABC 72 CT")}};

// Dupe case, traced: K1AA on 20 m takes 2 points and CT. K1AA on 80 m SSB is a dupe for 0 points
// but still brings NH, so the log ends at 2 points and 2 multipliers. Delete case, traced: once
// row 0 is gone, K1AA on 40 m becomes row 0, is no dupe any more, scores 2 and takes CT. K1BB
// keeps its 2 points without a section, which makes 4 points and 1 multiplier.
std::vector<ModuleCase> ssCases()
{
    // An empty m1 means no section was credited to the QSO; an empty pm1 means it was not even a
    // candidate.
    const QString none;
    // In the edit case row 0 goes from CT to NH. CT passes to row 1, its next holder in time, and
    // NH leaves row 2 because row 0 is earlier, so the sum stays 2. "CT" and "ct" count as two
    // sections, since codes are compared with their case. In the last case the edited text ends in
    // a blank, which would leave pm1 empty if it went straight to makePossMultiInfos; here the
    // section survives.
    return {
        {.name = "Canada and Alaska on 40 m score 2; 30 m, 6 m and other entities score 0 without a section",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "VE3AA", .band = "40m", .rx = "1 A 72 ON"}},
                   {.q = {.call = "KL7AA", .band = "40m", .time = "10:01", .rx = "2 B 80 AK"}},
                   {.road = Road::Type, .q = {.call = "K1BB", .band = "30m"}},
                   {.q = {.call = "K1BB", .band = "30m", .time = "10:02", .rx = "3 A 72 CT"}},
                   {.q = {.call = "K1CC", .band = "6m", .time = "10:03", .rx = "3 A 72 NH"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:04", .rx = "4 A 72 EMA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("ON")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("AK")},
                             {.row = 2, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 4, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 2, .text = QStringLiteral("*** QSO is not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 4,
                    .multipliers = 2}},
        {.name = "a station counts once: another band and mode is a dupe, and that dupe still brings a new section",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "K1AA", .band = "20m", .rx = "1 A 72 CT"}},
                   {.q = {.call = "K1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "2 A 72 NH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("CT")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("NH")}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "an invalid exchange saved anyway: its last field is still the section and is credited",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "K1AA", .rx = "1 A CT"}}, {.q = {.call = "K1BB", .time = "10:01", .rx = "2 A 72 ct"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("CT")}, {.row = 1, .m1 = QStringLiteral("ct")}},
                    .multipliers = 2}},
        {.name = "surplus blanks go: the stored exchange holds its fields joined by one blank",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "K1AA", .rx = "12   A  72 CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("CT")}}}},
        {.name = "deleting the credit holder moves the section on; deleting a call's first QSO makes its next count",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "K1AA", .rx = "1 A 72 CT"}},
                   {.q = {.call = "K1AA", .band = "40m", .time = "10:01", .rx = "2 A 72 CT"}},
                   {.q = {.call = "K1BB", .time = "10:02", .rx = "3 A 72 CT"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = QStringLiteral("CT")}, {.row = 1, .m1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 1}},
        {.name = "an edit to another section passes the old one on and credits the new one to its earliest holder",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "K1AA", .rx = "1 A 72 CT"}},
                   {.q = {.call = "K1BB", .time = "10:01", .rx = "2 A 72 CT"}},
                   {.q = {.call = "K1CC", .time = "10:02", .rx = "3 A 72 NH"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("1 A 72 NH"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("NH")},
                             {.row = 1, .m1 = QStringLiteral("CT")},
                             {.row = 2, .m1 = none}},
                    .multipliers = 2}},
        {.name = "an exchange edited to end in a blank keeps its section",
         .settings = kSsOwn,
         .steps = {{.q = {.call = "K1AA", .rx = "1 A 72 CT"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("1 A 72 NH "); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("NH"), .pm1 = QStringLiteral("NH")}}, .multipliers = 1},
         .decision = "edit sheet tidies the exchange"},
    };
}

} // namespace

TEST_F(SweepstakesModule, CasesHoldOnEveryRoadWithAndWithoutTheSectionList)
{
    // The same expectations are used for both runs, so points, dupes and credited sections must
    // come out alike with and without the list. A change that makes scoring look up the section
    // would break the second run.
    runOnEveryRoad(ssFactory(), ssCases());
    runOnEveryRoad(ssFactory(false), ssCases());
}

// Both entry points rewrite the exchange inside the record they are given, so each gets a record
// of its own. Otherwise the second would see text that the first had already tidied.
TEST_F(SweepstakesModule, TheNormaliserAndTheSectionOfEachFieldOrderAndBlankPattern)
{
    struct Row {
        const char *name;
        const char *handedIn;
        const char *stored;   // numAllRx and num1Rx afterwards
        const char *section;  // pm1: the last piece as handed in
        bool valid;           // the received field is not red
    };
    // The section is what follows the last blank of the raw text, while the stored text is tidied.
    // "123 A 72 CT " is therefore stored as "123 A 72 CT" and is valid, but its pm1 is empty. The
    // valid rows have four or five fields once split at blanks and end in a listed code in
    // capitals. "123 A CT" has too few, and the tab row too, because "123\tA" counts as one field.
    const Row rows[] = {
        {"serial precedence check section", "123 A 72 CT", "123 A 72 CT", "CT", true},
        {"precedence first", "A 123 72 CT", "A 123 72 CT", "CT", true},
        {"the call typed in too", "123 A K1ABC 72 EMA", "123 A K1ABC 72 EMA", "EMA", true},
        {"section not last", "CT 123 A 72", "CT 123 A 72", "72", false},
        {"the example of the entry field", "A 72 OH 123", "A 72 OH 123", "123", false},
        {"runs of blanks inside", "123   A  72 CT", "123 A 72 CT", "CT", true},
        {"leading blanks", "  123 A 72 CT", "123 A 72 CT", "CT", true},
        {"a trailing blank empties the section", "123 A 72 CT ", "123 A 72 CT", "", true},
        {"three fields", "123 A CT", "123 A CT", "CT", false},
        {"lower-case section", "123 A 72 ct", "123 A 72 ct", "ct", false},
        {"a tab is no blank", "123\tA 72 CT", "123\tA 72 CT", "CT", false},
        {"section alone", "CT", "CT", "CT", false},
        {"empty", "", "", "", false},
        {"blanks only", "   ", "", "", false},
    };
    ModuleHarness h(ssFactory(), kSsOwn);
    Contests &m = h.module();
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = "K1AA", .rx = r.handedIn});
        // One call does two jobs: it writes the tidied text to numAllRx and num1Rx, and it sets
        // pm1 from the text as it was before the tidying.
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromUtf8(r.stored)) << r.name;
        EXPECT_EQ(q.num1Rx, QString::fromUtf8(r.stored)) << r.name;
        EXPECT_EQ(q.pm1, QString::fromUtf8(r.section)) << r.name;
        // A fresh record with the raw text shows that the validity check tidies the exchange by
        // itself and does not need makePossMultiInfos to have run first.
        C_QsoClass typed = h.record({.call = "K1AA", .rx = r.handedIn});
        EXPECT_EQ(m.m1IsValidForQso(typed), r.valid) << r.name;
        EXPECT_EQ(typed.numAllRx, QString::fromUtf8(r.stored)) << r.name;
    }
    // A station outside the contest gets no section.
    C_QsoClass dx = h.record({.call = "G4AA", .rx = "1 A 72 CT"});
    // The exchange is a good one with a listed section, so the empty pm1 comes from the station's
    // entity alone.
    m.makePossMultiInfos(dx);
    EXPECT_EQ(dx.pm1, QString());
    // Without the list every exchange is red.
    ModuleHarness bare(ssFactory(false), kSsOwn);
    C_QsoClass q = bare.record({.call = "K1AA", .rx = "123 A 72 CT"});
    // This is the exchange that passed as the first row of the table above, so the missing list is
    // the one thing that can turn it red.
    EXPECT_FALSE(bare.module().m1IsValidForQso(q));
    EXPECT_EQ(bare.module().help_AllMultis_1(), QString(""));
}

TEST_F(SweepstakesModule, SentExchange)
{
    // After tidying, the whole text goes to numAllTx, the part before the first blank to num1Tx
    // and the remainder to num2Tx. A lone "001" leaves the remainder empty, and an empty text
    // leaves all three empty.
    struct Row {
        const char *typed;
        const char *whole, *first, *rest;
    };
    const Row rows[] = {
        {"001 A K1ABC 72 CT", "001 A K1ABC 72 CT", "001", "A K1ABC 72 CT"},
        {"  001   A K1ABC  72 CT ", "001 A K1ABC 72 CT", "001", "A K1ABC 72 CT"},
        {"001", "001", "001", ""},
        {"", "", "", ""},
    };
    ModuleHarness h(ssFactory(), kSsOwn);
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = "K1AA", .tx = r.typed});
        h.module().makeNumTxInfos(q);
        EXPECT_EQ(q.numAllTx, QString::fromUtf8(r.whole)) << r.typed;
        EXPECT_EQ(q.num1Tx, QString::fromUtf8(r.first)) << r.typed;
        EXPECT_EQ(q.num2Tx, QString::fromUtf8(r.rest)) << r.typed;
    }
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001 A K1ABC 72 CT"));
    h.save(h.record({.call = "K1AA", .rx = "1 A 72 CT", .tx = "QRV A K1ABC 72 CT"}));
    // The QSO just saved has "QRV" where the serial belongs. It is no number, so counting still
    // starts at 001 although the log is not empty.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001 A K1ABC 72 CT"));
    h.save(h.record({.call = "K1BB", .time = "10:01", .rx = "1 A 72 CT", .tx = "41 A K1ABC 72 CT"}));
    // The next number follows the serial that was sent, not the count of QSOs: two are in the log,
    // but 41 gives 042. It is padded to three digits.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("042 A K1ABC 72 CT"));
    ModuleHarness unset(ssFactory());
    // With no exchange set, the number keeps its separating blank and nothing follows it, hence
    // "001 " and not "001".
    EXPECT_EQ(unset.module().nextNumberToSendFor(unset.record({})), QStringLiteral("001 "));
    EXPECT_EQ(unset.module().getSuggestedRxNumber(unset.record({.call = "K1AA"})), std::nullopt);
}

TEST_F(SweepstakesModule, Banners)
{
    ModuleHarness h(ssFactory(), kSsOwn);
    // This one QSO sets up the table below: K1AA is a station already worked, and CT is a section
    // already held.
    h.save(h.record({.call = "K1AA", .rx = "1 A 72 CT"}));
    Contests &m = h.module();
    // The check field picks the method to call. A null pm1 means the row does not look at pm1
    // afterwards, whereas "" demands that the method has cleared it.
    struct Row {
        const char *name;
        HQ q;
        int check;  // 0 typing, 1 call, 2 after the exchange
        std::optional<Banner> banner;
        const char *pm1 = nullptr;
    };
    // An empty Banner is an answer without text and differs from std::nullopt, which is no answer
    // at all. The empty call is the row that expects nullopt.
    const Banner empty;
    const Banner refused{"*** QSO is not allowed ***", Colour::Red};
    // Typing and call checks test band and entity; the check after the exchange does not. That is
    // why G4AA on 17 m with the unlisted XX still gets the new section banner. K1BB/MM is welcomed
    // as a needed station but loses its pm1. "2 A 72  NH", with two blanks, still gives NH.
    const Row rows[] = {
        {"typing, allowed", {.call = "K1BB"}, 0, empty, "OLD"},
        {"typing, another entity", {.call = "G4AA"}, 0, refused, ""},
        {"typing, 17 m", {.call = "K1BB", .band = "17m"}, 0, refused, ""},
        {"call, empty", {.call = ""}, 1, std::nullopt},
        {"call, worked on another band and mode", {.call = "K1AA", .band = "80m", .mode = "SSB"}, 1,
         Banner{"*** DUPE station ***", Colour::Red}},
        {"call, new", {.call = "K1BB"}, 1, Banner{"*** Needed station ***", Colour::Green}, "OLD"},
        {"call, maritime mobile", {.call = "K1BB/MM"}, 1, Banner{"*** Needed station ***", Colour::Green}, ""},
        {"call, not allowed", {.call = "G4AA"}, 1, refused},
        {"after the exchange, new section", {.call = "K1BB", .rx = "2 A 72  NH"}, 2,
         Banner{"*** New Section ***", Colour::Green}},
        {"after the exchange, section held", {.call = "K1BB", .rx = "2 A 72 CT"}, 2, empty},
        {"after the exchange, unlisted section of a foreign station", {.call = "G4AA", .band = "17m", .rx = "2 A 72 XX"},
         2, Banner{"*** New Section ***", Colour::Green}},
        {"after the exchange, one character", {.call = "K1BB", .rx = "N"}, 2, empty},
    };
    for (const Row &r : rows) {
        C_QsoClass q = h.record(r.q);
        // A marker value shows whether a method left pm1 alone or cleared it. With an empty start
        // the two could not be told apart.
        q.pm1 = QStringLiteral("OLD");
        std::optional<Banner> got;
        if (r.check == 0)
            got = m.checkForDxccWhileTyping(q);
        else if (r.check == 1)
            got = m.checkForCallsign(q);
        else
            got = m.checkAfterNumRx(q);
        EXPECT_EQ(got, r.banner) << r.name;
        if (r.pm1) {
            EXPECT_EQ(q.pm1, QString::fromUtf8(r.pm1)) << r.name;
        }
    }
    // The check after the exchange changes the caller's record too: both received fields hold the
    // tidied text when it returns.
    C_QsoClass tidied = h.record({.call = "K1BB", .rx = " 2  A 72 NH"});
    m.checkAfterNumRx(tidied);
    EXPECT_EQ(tidied.numAllRx, QStringLiteral("2 A 72 NH"));
    EXPECT_EQ(tidied.num1Rx, QStringLiteral("2 A 72 NH"));
}

TEST_F(SweepstakesModule, StatisticsWindowNamesAndHelp)
{
    QList<QVariant> posted;
    // The callback may be called from the thread that works out the statistics, so additions to
    // the list are made under a lock.
    std::mutex lock;
    ModuleHarness h(ssFactory(), kSsOwn, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    // Worked out by hand: K1AA gives 2 points and CT; K1AA on 40 m is a dupe with 0 points but
    // brings NH; VE3AA gives 2 points and ON; G4AA scores 0 and its EMA is not credited. That
    // makes 4 points and 3 sections.
    h.save(h.record({.call = "K1AA", .rx = "1 A 72 CT"}));
    h.save(h.record({.call = "K1AA", .band = "40m", .time = "10:01", .rx = "2 A 72 NH"}));
    h.save(h.record({.call = "VE3AA", .band = "40m", .time = "10:02", .rx = "3 A 72 ON"}));
    h.save(h.record({.call = "G4AA", .band = "40m", .time = "10:03", .rx = "4 A 72 EMA"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    // The updates need not be finished when they return, so this wait has to come before the table
    // and the posted results are read.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 1);
    const auto n = [](qint64 v) { return QVariant(v); };
    // The cells are sections 3, QSOs 3, dupes 1 and total 4. G4AA counts as a QSO although it
    // scores nothing, so QSOs and dupes add up to the total.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("All:"), n(3), n(3), n(1), n(4)}));
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"", "Sections", "QSOs", "Dupes", "Total"}));
    // A section counts once in the contest, so there are no band columns. The single "All" column
    // carries the identifier m160, and the section column takes half of the 400 given.
    const QList<TableColumn> window = m->getTableColumnsForMulti1(400);
    ASSERT_EQ(window.size(), 2);
    EXPECT_EQ(window.at(0).title, QStringLiteral("Section"));
    EXPECT_EQ(window.at(1).identifier, QStringLiteral("m160"));
    EXPECT_EQ(window.at(1).title, QStringLiteral("All"));
    EXPECT_DOUBLE_EQ(window.at(0).width, 200.0);
    // One post came from each of the two updates. The section table was asked for second and is
    // read from the last post.
    ASSERT_EQ(posted.size(), 2);
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const auto &row : *rows)
        entries << row.entry;
    // EMA is missing although it is in the list and was received, because G4AA brings no section.
    // NH is there although it came with a dupe.
    EXPECT_EQ(entries, QStringList({"CT:", "NH:", "ON:"}));

    EXPECT_EQ(m->getScroreLines().first(), QStringLiteral("4 QSO points x 3 multipliers"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("ARRL-SS-CW"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("ARRL-SS-SSB"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("ARRL-SS-CW"));
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("state"));
    EXPECT_EQ(m->sbMulti_1(h.rows()), 3);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 0);
    EXPECT_EQ(m->contestName(), QStringLiteral("ARRL_SS_Contest"));
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("ARRL or RAC Section"));
    EXPECT_TRUE(m->capabilities().allowSpacesRx);
    EXPECT_FALSE(m->frequencyOutOfContest(14000, QStringLiteral("CW")));
    // A two-character code gets one blank more, so the names line up.
    EXPECT_EQ(m->help_AllMultis_1(),
              QStringLiteral("\nCall area 1\nCT  -- Connecticut\nEMA -- Eastern Massachusetts\nNH  -- New Hampshire\n"
                             "\nCanada\nON  -- Ontario\nGTA -- Greater Toronto Area\n"));
}

TEST_F(SweepstakesModule, CabrilloLines)
{
    struct Row {
        const char *name;
        double qrg;
        const char *band, *mode, *own, *tx;
        const char *line;
    };
    // The fields are padded to fixed positions, counted from 0: own call at 30, sent exchange at
    // 42, received exchange at 69. A sent exchange of 16 characters pushes K1AA from 57 to 59, and
    // the padding after it shrinks so that 69 still holds. In the last row there is no room left,
    // one blank stays between the fields, and the received exchange starts at 70. Halves of a kHz
    // go to the even number: 14000.5 to 14000, 7025.5 to 7026.
    const Row rows[] = {
        {"six-character call: the sent exchange from position 42", 14025.4, "20m", "CW", "K1ABCD", "1 A K1ABCD 72 CT",
         "QSO: 14025 CW 2024-03-05 1000 K1ABCD      1 A K1ABCD 72 CT K1AA      123 B 80 NH"},
        {"14000.5 kHz rounds to even", 14000.5, "20m", "SSB", "K1ABC", "1",
         "QSO: 14000 PH 2024-03-05 1000 K1ABC       1              K1AA        123 B 80 NH"},
        {"7025.5 kHz rounds to even, after one blank", 7025.5, "40m", "CW", "K1ABC", "1",
         "QSO:  7026 CW 2024-03-05 1000 K1ABC       1              K1AA        123 B 80 NH"},
        {"no frequency: the band's", 0, "40m", "RTTY", "K1ABC", "1",
         "QSO:  7000 RY 2024-03-05 1000 K1ABC       1              K1AA        123 B 80 NH"},
        {"a 14-character call and a 15-character exchange keep one blank", 3550, "80m", "CW", "VE3ABC/W1/QRPP",
         "1234 Q VE3ABC 72 ON",
         "QSO:  3550 CW 2024-03-05 1000 VE3ABC/W1/QRPP 1234 Q VE3ABC 72 ON K1AA 123 B 80 NH"},
    };
    ModuleHarness h(ssFactory(), kSsOwn);
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = "K1AA", .band = r.band, .mode = r.mode, .rx = "123 B 80 NH", .tx = r.tx});
        // The frequency is set after the record is built. A value of 0 makes the line fall back to
        // the band, 7000 for 40 m.
        q.qrg = r.qrg;
        // Both exchanges are brought into their stored form before the line is built from the
        // record.
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QString::fromLatin1(r.own)).toStdString(),
                  std::string(r.line) + "\r\n")
            << r.name;
    }
}
