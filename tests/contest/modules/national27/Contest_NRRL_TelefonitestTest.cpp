// NRRL Telefoni Contest: Norwegian stations on 80 m and 40 m, 2 points each;
// the dupe and the district credit in the open two-hour window of the QSO's
// own time on the save, import, bulk-import, edit, delete and recount roads,
// with the clock a day away; the exchange split both ways, the district
// list, banners, the serial sent, statistics and the Cabrillo line. Values
// worked out by hand.
#include <gtest/gtest.h>

#include <QLocale>

#include <deque>
#include <string>

#include "National27Fixture.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_NRRL_Telefonitest.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// The table holds the three entities that count as Norwegian here, LA, JW and JX, and SM as the
// foreign one. The expected points hang on which entity a call resolves to, so a change to a row
// moves the scores below.
class NrrlModule : public ModuleTest {
protected:
    NrrlModule()
        : ModuleTest({
            {.prefix = "LA", .dxcc = "LA", .adif = 266, .cnt = "Eu", .cq = 14, .itu = 18},
            {.prefix = "JW", .dxcc = "JW", .adif = 259, .cnt = "Eu", .cq = 40, .itu = 18},
            {.prefix = "JX", .dxcc = "JX", .adif = 118, .cnt = "Eu", .cq = 40, .itu = 18},
            {.prefix = "SM", .dxcc = "SM", .adif = 284, .cnt = "Eu", .cq = 14, .itu = 18},
          })
    {
    }
};

// The first line is a heading; each later one holds the codes, a semicolon and the name.
// "OS,OA;Oslo" puts two codes on one line: OS and OA are valid one by one, but the text "OS,OA" is
// not. SV and JM are absent, which matters to the Svalbard case.
const ListFiles kNrrlLists{{QStringLiteral("LA_Districts.txt"), "Districts\nOS,OA;Oslo\nAK;Akershus\n"}};

// The two factories differ only in the district file, so a test can tell what depends on the list
// (validity and help) from what does not (points and credits).
ModuleFactory nrrlFactory() { return factoryWith<Contest_NRRL_Telefonitest>(kNrrlLists); }
ModuleFactory nrrlFactoryWithoutList() { return factoryWith<Contest_NRRL_Telefonitest>(); }

// This is the district half of the sent exchange. The serial goes before it, so the first number
// offered is "001 OS".
const std::vector<std::pair<QString, QString>> kNrrlOwn{{QStringLiteral("ExchangeToSend"), QStringLiteral("OS")}};

// A day after the QSOs: nothing may be measured from it.
QDateTime nrrlFarClock() { return QDateTime(QDate(2024, 3, 6), QTime(18, 45), Qt::UTC); }

// The defaults describe one plain scoring QSO, LA1AA on 80 m with district OS, so a case spells
// out just what differs. The time may carry seconds, which the cases at the window's edge need.
HQ nrrlQso(const char *time, const char *call = "LA1AA", const char *band = "80m", const char *rx = "5 OS")
{
    return {.call = call, .band = band, .time = time, .mode = "SSB", .rx = rx, .tx = "001 OS"};
}

// Wraps nrrlQso in a step for the given road. Expected rows are numbered in the order the QSOs
// enter the log, not by their time.
Step nrrlOn(Road road, const char *time, const char *call = "LA1AA", const char *band = "80m",
            const char *rx = "5 OS")
{
    return {.road = road, .q = nrrlQso(time, call, band, rx)};
}

// The window is open at two hours: a gap of 1:59:59 is inside, 2:00:00 is outside. It applies
// twice, to the station on a band for the dupe and to the district on a band for the credit, and
// the two are anchored differently. A dupe renews the station's window, whereas a QSO that got no
// district credit leaves the district's window as it was.
std::vector<ModuleCase> nrrlWindowCases()
{
    // The QSOs lie on 2024-03-05, so this clock is more than a day past them. A window measured
    // from it would reach no earlier QSO, and the dupes expected below would come out as new.
    const QDateTime far = nrrlFarClock();
    const QString none = QStringLiteral("");
    const QString os = QStringLiteral("OS");
    std::vector<ModuleCase> out;
    // Save and import must give the same figures for the same QSOs, so both sets are built from
    // one text and only the prefix of the name tells them apart in a failure.
    for (Road road : {Road::Save, Road::Import}) {
        const char *r = road == Road::Save ? "save: " : "import: ";
        // Case names are views: keep their texts for the program's life.
        static std::deque<std::string> names;
        // The deque is static, so the lambda uses it without a capture, and one deque serves both
        // passes and later calls. A push_back keeps references to a deque's older elements valid;
        // a growing vector could move its strings and leave the earlier views dangling.
        auto named = [r](const char *what) {
            names.push_back(std::string(r) + what);
            return std::string_view(names.back());
        };
        // LA1AA at 11:59 is 119 minutes after 10:00, so it scores 0 and keeps OS only as the
        // candidate pm1, with m1 empty. LA2BB at 12:00 is exactly 120 minutes after its first QSO,
        // so both the station and AK count afresh. 40 m has windows of its own. Four scoring QSOs
        // make 8 points; OS, AK, AK again and OS on 40 m make 4 multipliers.
        out.push_back({.name = named("80 m at 10:00 and 11:59 is a dupe; 12:00 is new; 40 m at 10:30 is new"),
                       .settings = kNrrlOwn,
                       .steps = {nrrlOn(road, "10:00"), nrrlOn(road, "11:59"), nrrlOn(road, "10:00", "LA2BB", "80m", "6 AK"),
                                 nrrlOn(road, "12:00", "LA2BB", "80m", "7 AK"), nrrlOn(road, "10:30", "LA1AA", "40m")},
                       .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = os},
                                           {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .pm1 = os},
                                           {.row = 2, .p1 = 2, .m1 = QStringLiteral("AK")},
                                           {.row = 3, .p1 = 2, .dupe = false, .m1 = QStringLiteral("AK")},
                                           {.row = 4, .p1 = 2, .dupe = false, .m1 = os}},
                                  .qsoPoints = 8,
                                  .multipliers = 4},
                       .decision = "window-from-qso-time",
                       .now = far});
        // Here the two windows part. LA2BB is a new station at 11:59:59 and scores 2, but OS was
        // credited on 80 m at 10:00:00 and is still held. That gives 2 + 0 + 2 = 4 points and one
        // district.
        out.push_back({.name = named("one second inside the window is a dupe and takes no district"),
                       .settings = kNrrlOwn,
                       .steps = {nrrlOn(road, "10:00:00"), nrrlOn(road, "11:59:59", "LA1AA"),
                                 nrrlOn(road, "11:59:59", "LA2BB")},
                       .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                                           {.row = 2, .p1 = 2, .dupe = false, .m1 = none, .pm1 = os}},
                                  .qsoPoints = 4,
                                  .multipliers = 1},
                       .now = far});
    }
    // The rows keep the order of the bulk list while the credits follow time. Rows 2 and 3 share
    // 10:00, and the one listed first, LA1AA, takes OS; LA2BB scores without it. Row 1 at 11:59 is
    // a dupe of row 2. Row 0 at 12:00 is two hours after both the 10:00 QSO of LA2BB and the
    // credit of OS, so it gets points and district. With OS on 40 m that makes 3 multipliers.
    out.push_back({.name = "bulk import: the boundary and the district chain replayed in time order",
                   .settings = kNrrlOwn,
                   .steps = {{.road = Road::BulkImport,
                              .bulk = {nrrlQso("12:00", "LA2BB"), nrrlQso("11:59", "LA1AA"), nrrlQso("10:00", "LA1AA"),
                                       nrrlQso("10:00", "LA2BB"), nrrlQso("10:30", "LA1AA", "40m")}}},
                   .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = os},
                                       {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                                       {.row = 2, .p1 = 2, .dupe = false, .m1 = os},
                                       {.row = 3, .p1 = 2, .dupe = false, .m1 = none},
                                       {.row = 4, .p1 = 2, .m1 = os}},
                              .qsoPoints = 8,
                              .multipliers = 3},
                   .now = far});
    // 13:00 is three hours after the scoring QSO but only 90 minutes after the dupe at 11:30, so
    // the dupe itself has carried the window on. 15:01 is 2:01 after the last repeat and scores
    // again, which gives 2 + 2 = 4 points.
    out.push_back({.name = "a repeat inside the window keeps it going: 10:00, 11:30, 13:00 are one QSO",
                   .settings = kNrrlOwn,
                   .steps = {nrrlOn(Road::Save, "10:00"), nrrlOn(Road::Save, "11:30"), nrrlOn(Road::Save, "13:00"),
                             nrrlOn(Road::Save, "15:01")},
                   .expect = {.rows = {{.row = 1, .dupe = true}, {.row = 2, .p1 = 0, .dupe = true},
                                       {.row = 3, .p1 = 2, .dupe = false}},
                              .qsoPoints = 4},
                   .now = far});
    // Before the delete the 11:00 QSO is a dupe without a district. It then moves up to row 0 and
    // must be rated again, or the log would be left with no points at all.
    out.push_back({.name = "delete: without 10:00 the station worked again at 11:00 scores and takes the district",
                   .settings = kNrrlOwn,
                   .steps = {nrrlOn(Road::Save, "10:00"), nrrlOn(Road::Save, "11:00"), {.road = Road::Delete, .row = 0}},
                   .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = os}}, .qsoPoints = 2, .multipliers = 1},
                   .now = far});
    // OS is credited at 10:00 and refused at 11:30. At 13:00 the gap is taken from the credit at
    // 10:00, three hours back, and not from the uncredited 11:30 QSO, so OS counts again. The edit
    // touches only a report, which must not make the middle QSO a new anchor.
    out.push_back({.name = "edit: changing the 11:30 QSO leaves the 13:00 credit where the whole chain puts it",
                   .settings = kNrrlOwn,
                   .steps = {nrrlOn(Road::Save, "10:00", "LA1AA"), nrrlOn(Road::Save, "11:30", "LA2BB"),
                             nrrlOn(Road::Save, "13:00", "LA3CC"),
                             {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.rstRx = QStringLiteral("57"); }}},
                   .expect = {.rows = {{.row = 0, .m1 = os}, {.row = 1, .m1 = none, .pm1 = os}, {.row = 2, .m1 = os}},
                              .qsoPoints = 6,
                              .multipliers = 2},
                   .decision = "rerate-replays-whole-log",
                   .now = far});
    // Before the edit both QSOs score and both take OS. At 11:59:59 the second falls inside the
    // window, so the totals drop from 4 points and 2 districts to 2 and 1.
    out.push_back({.name = "edit: moving 12:00 one second earlier brings it into the window of 10:00",
                   .settings = kNrrlOwn,
                   .steps = {nrrlOn(Road::Save, "10:00:00"), nrrlOn(Road::Save, "12:00:00"),
                             {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.dateTime = q.dateTime.addSecs(-1); }}},
                   .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}}, .qsoPoints = 2, .multipliers = 1},
                   .now = far});
    // The dupe at 11:59 carries OS as well but got no credit, so at 12:00 LA2BB finds the last
    // credit exactly two hours back and takes OS a second time.
    out.push_back({.name = "recount: the windows hold after both recounts",
                   .settings = kNrrlOwn,
                   .steps = {nrrlOn(Road::Save, "10:00"), nrrlOn(Road::Save, "11:59"), nrrlOn(Road::Save, "12:00", "LA2BB"),
                             {.road = Road::Recount}},
                   .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = os}, {.row = 1, .dupe = true, .m1 = none},
                                       {.row = 2, .p1 = 2, .m1 = os}},
                              .qsoPoints = 4,
                              .multipliers = 2},
                   .decision = "rerate-replays-whole-log",
                   .now = far});
    return out;
}

// These cases cover which stations, bands and exchange texts count. They must hold with and
// without the district file, so no expectation here may lean on a code being listed.
std::vector<ModuleCase> nrrlStationCases()
{
    const QDateTime far = nrrlFarClock();
    const QString none = QStringLiteral("");
    // A foreign station is left out of the dupe check: SM5AA repeated after one minute is still no
    // dupe. A Norwegian station on the wrong band stays in it, so its repeat after 30 minutes is
    // flagged although neither QSO scores. In the exchange case the five QSOs make 10 points,
    // since even an empty exchange earns its 2. The districts are OS and AK on 80 m and AK and "
    // 3" on 40 m; the last keeps its blank, because the code is the final two characters.
    return {
        {.name = "Svalbard and Jan Mayen count as Norway; a Swedish station never scores nor is a dupe",
         .settings = kNrrlOwn,
         .steps = {{.q = nrrlQso("10:00", "JW5AA", "80m", "1 SV")}, {.q = nrrlQso("10:01", "JX7BB", "40m", "2 JM")},
                   {.q = nrrlQso("10:02", "SM5AA")}, {.q = nrrlQso("10:03", "SM5AA")}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("SV")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("JM")},
                             {.row = 2, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 2},
         .now = far},
        {.name = "a Norwegian station on 20 m scores nothing and brings no district, yet repeats there are dupes",
         .settings = kNrrlOwn,
         .steps = {{.q = nrrlQso("10:00", "LA1AA", "20m")}, {.q = nrrlQso("10:30", "LA1AA", "20m")}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 0,
                    .multipliers = 0},
         .now = far},
        {.name = "exchange forms: blanks around, glued, a bare code, three groups, none",
         .settings = kNrrlOwn,
         .steps = {{.q = nrrlQso("10:00", "LA1AA", "80m", "  12 OS  ")}, {.q = nrrlQso("10:01", "LA2BB", "80m", "13AK")},
                   {.q = nrrlQso("10:02", "LA3CC", "40m", "AK")}, {.q = nrrlQso("10:03", "LA4DD", "40m", "1 2 3")},
                   {.q = nrrlQso("10:04", "LA5EE", "40m", "")}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("OS")},
                             {.row = 1, .m1 = QStringLiteral("AK")},
                             {.row = 2, .m1 = QStringLiteral("AK")},
                             {.row = 3, .m1 = QStringLiteral(" 3")},
                             {.row = 4, .p1 = 2, .m1 = none, .pm1 = none}},
                    .qsoPoints = 10,
                    .multipliers = 4},
         .now = far},
    };
}

} // namespace

// Both sets of cases run with the list; the station cases then run again without it.
TEST_F(NrrlModule, WindowsHoldOnEveryRoad)
{
    runOnEveryRoad(nrrlFactory(), nrrlWindowCases());
    runOnEveryRoad(nrrlFactory(), nrrlStationCases());
    // Without the list every district still counts.
    runOnEveryRoad(nrrlFactoryWithoutList(), nrrlStationCases());
    const QStringList declared = declaredLabels(Contest_NRRL_Telefonitest::rules({}));
    // The declared labels are spelled out here so that adding or dropping one in the module makes
    // this test fail.
    EXPECT_EQ(declared, QStringList({"rerate-replays-whole-log", "window-from-qso-time"}));
    // Equality works in both directions: each declared label needs a case and no case may use an
    // undeclared one. Several cases share a label and the first one carries the later name, so the
    // comparison relies on each label coming back once and in sorted order.
    EXPECT_EQ(caseLabels(nrrlWindowCases()), declared);
}

// The received and the sent exchange follow different rules, and a bare "12" shows it: received it
// becomes the district half, sent it becomes the serial half.
TEST_F(NrrlModule, ExchangeSplitsBothWays)
{
    ModuleHarness h(nrrlFactory(), kNrrlOwn);
    Contests &m = h.module();
    // In these rows num2 is the last two characters of the trimmed text, and num1 is what stands
    // before them without its trailing blank: "1 2 3" gives "1 2" and " 3". The last two rows show
    // that band and entity decide only the candidate pm1; the split itself is made in any case.
    const struct {
        const char *rx;
        const char *call;
        const char *band;
        const char *stored, *num1, *num2, *pm1;
    } received[] = {
        {"  12 OS  ", "LA1AA", "80m", "12 OS", "12", "OS", "OS"},
        {"12OS", "LA1AA", "80m", "12OS", "12", "OS", "OS"},
        {"OS", "LA1AA", "40m", "OS", "", "OS", "OS"},
        {"1 2 3", "LA1AA", "80m", "1 2 3", "1 2", " 3", " 3"},
        {"12", "LA1AA", "80m", "12", "", "12", "12"},
        {"", "LA1AA", "80m", "", "", "", ""},
        {"12 OS", "LA1AA", "20m", "12 OS", "12", "OS", ""},
        {"12 OS", "SM5AA", "80m", "12 OS", "12", "OS", ""},
    };
    for (const auto &c : received) {
        C_QsoClass q = h.record({.call = c.call, .band = c.band, .rx = c.rx});
        // Nothing is saved in this loop, so the log stays empty and no row can influence the next.
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(c.stored)) << c.rx;
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(c.num1)) << c.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(c.num2)) << c.rx;
        EXPECT_EQ(q.pm1, QString::fromLatin1(c.pm1)) << c.rx << " " << c.call << " " << c.band;
    }
    const struct {
        const char *tx, *num1, *num2;
    } sent[] = {{"001 OS", "001", "OS"}, {"123OS", "123", "OS"}, {"12", "12", ""}, {"", "", ""}};
    for (const auto &c : sent) {
        C_QsoClass q = h.record({.call = "LA1AA", .band = "80m", .tx = c.tx});
        // This call fills the two sent halves from the sent text. An exchange with digits alone
        // leaves the district half empty.
        m.makeNumTxInfos(q);
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(c.num1)) << c.tx;
        EXPECT_EQ(q.num2Tx, QString::fromLatin1(c.num2)) << c.tx;
    }
}

// A code is valid only if the file has it in exactly that spelling, so "1 os" fails beside "1 OS".
// An empty exchange is not valid either.
TEST_F(NrrlModule, DistrictListDecidesValidityAndHelp)
{
    const struct {
        const char *rx;
        bool valid;
    } codes[] = {{"1 OS", true}, {"1 OA", true}, {"AK", true}, {"1 OS,OA", false}, {"1 os", false}, {"1 XX", false},
                 {"", false}};
    ModuleHarness h(nrrlFactory(), kNrrlOwn);
    // Without the file even OS and AK are invalid, although the station cases show that districts
    // go on counting then.
    ModuleHarness bare(nrrlFactoryWithoutList(), kNrrlOwn);
    for (const auto &c : codes) {
        // Entity and band play no part in the check.
        C_QsoClass q = h.record({.call = "SM5AA", .band = "20m", .rx = c.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(q), c.valid) << c.rx;
        C_QsoClass missing = bare.record({.call = "LA1AA", .band = "80m", .rx = c.rx});
        EXPECT_FALSE(bare.module().m1IsValidForQso(missing)) << c.rx;
    }
    // The help text keeps the order of the file, starts with a line break and turns the semicolon
    // into " - ". The joined codes stay together here, unlike in the validity check.
    EXPECT_EQ(h.module().help_AllMultis_1(),
              std::optional<QString>(QStringLiteral("\nDistricts\nOS,OA - Oslo\nAK - Akershus\n")));
    // With no list the reply is present but empty; std::nullopt would be a different answer and
    // would fail.
    EXPECT_EQ(bare.module().help_AllMultis_1(), std::optional<QString>(QString()));
}

// The checks run in the order of typing: the call as it grows, the finished call, then the
// received exchange. Two kinds of silence must be kept apart, an empty Banner and no reply at all.
TEST_F(NrrlModule, BannersJudgeTheQsoTime)
{
    ModuleHarness h(nrrlFactory(), kNrrlOwn);
    // With the clock on the next day, the dupe expected at 11:00 can come only from the QSO's own
    // time.
    h.now = nrrlFarClock();
    Contests &m = h.module();
    const Banner outside{QStringLiteral("*** LA/JX/JW QSOs only ***"), Colour::Red};
    const Banner badBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner newDistrict{QStringLiteral("*** New District ***"), Colour::Green};

    // One letter is too little to judge, so not even the wrong band is reported yet.
    C_QsoClass shortCall = h.record({.call = "L", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(shortCall), Banner{});
    C_QsoClass offBand = h.record({.call = "LA1AA", .band = "20m"});
    // The candidate is planted beforehand to prove that a refusal clears it. Otherwise a district
    // from an earlier state of the entry could stay on a QSO that must not count.
    offBand.pm1 = QStringLiteral("OS");
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), badBand);
    EXPECT_EQ(offBand.pm1, QString());
    C_QsoClass swede = h.record({.call = "SM5AA", .band = "80m"});
    swede.pm1 = QStringLiteral("OS");
    EXPECT_EQ(m.checkForDxccWhileTyping(swede), outside);
    EXPECT_EQ(swede.pm1, QString());
    C_QsoClass norwegian = h.record({.call = "LA1AA", .band = "80m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(norwegian), Banner{});

    // An empty call gives no reply, not an empty banner.
    C_QsoClass empty = h.record({.call = "", .band = "80m"});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(badBand));
    EXPECT_EQ(m.checkForCallsign(swede), BannerReply(outside));

    // This is the only saved QSO, and every row below is judged against it: LA1AA on 80 m at 10:00
    // with OS.
    h.save(h.record(nrrlQso("10:00")));
    // At 11:00 both the station and OS are held; at 12:00 both are free. 08:01 is 1:59 before the
    // saved QSO and OS is still not new, so this check looks forward in time as well as back. A
    // change of band or district opens the credit again. SM5AA on 20 m gets the band banner, so
    // the band is judged before the entity. The unfinished "7 O" announces no district.
    const struct {
        const char *time, *call, *band, *rx;
        BannerReply afterRx, call_;
    } typed[] = {
        {"11:00", "LA1AA", "80m", "7 OS", Banner{}, Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}},
        {"12:00", "LA1AA", "80m", "7 OS", newDistrict, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"08:01", "LA2BB", "80m", "7 OS", Banner{}, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"11:00", "LA2BB", "40m", "7 OS", newDistrict, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"11:00", "LA2BB", "80m", "7 AK", newDistrict, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        // The district test is made whatever the band and the station.
        {"11:00", "SM5AA", "20m", "7 AK", newDistrict, badBand},
        {"11:00", "LA2BB", "80m", "7 O", Banner{}, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
    };
    for (const auto &t : typed) {
        // The typed QSO is only made, not saved, so the rows stay independent of each other.
        C_QsoClass q = h.record({.call = t.call, .band = t.band, .time = t.time, .rx = t.rx});
        EXPECT_EQ(m.checkAfterNumRx(q), t.afterRx) << t.time << " " << t.call << " " << t.band << " " << t.rx;
        EXPECT_EQ(m.checkForCallsign(q), t.call_) << t.time << " " << t.call << " " << t.band;
    }
}

TEST_F(NrrlModule, SerialSuggestionStatisticsAndCabrillo)
{
    // The recorder is declared before the harness that gets its poster, so it is destroyed after
    // it.
    PostRecorder recorder;
    ModuleHarness h(nrrlFactory(), kNrrlOwn, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001 OS"));
    ModuleHarness noOwn(nrrlFactory());
    // Without an own district the blank after the serial remains.
    EXPECT_EQ(noOwn.module().nextNumberToSendFor(noOwn.record({})), QStringLiteral("001 "));

    C_QsoClass first = h.record({.call = "LA1AA", .band = "80m", .time = "10:00", .rx = "5 OS", .tx = "001 OS"});
    // The frequency and the two four-digit reports are set for the Cabrillo line further down,
    // where the sent report shows as 599 and the received one in full.
    first.qrg = 3550;
    first.rstTx = QStringLiteral("5999");
    first.rstRx = QStringLiteral("5999");
    h.save(first);
    // This repeat after 30 minutes is a dupe. It still uses up a serial, so four QSOs lead to 005.
    h.save(h.record({.call = "LA1AA", .band = "80m", .time = "10:30", .rx = "6 OS", .tx = "002 OS"}));
    h.save(h.record({.call = "LA2BB", .band = "40m", .time = "10:31", .rx = "7 OS", .tx = "003 OS"}));
    h.save(h.record({.call = "LA3CC", .band = "40m", .time = "10:32", .rx = "8 AK", .tx = "004 OS"}));
    // Serials run over the whole log, not per band.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "40m"})), QStringLiteral("005 OS"));
    // The suggestion comes from the station's QSO on 80 m although 40 m is asked for, and it
    // leaves out the serial, which would be another one next time. A station not in the log brings
    // no suggestion.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "LA1AA", .band = "40m"})), std::optional<QString>("OS"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "LA9ZZ"})), std::nullopt);

    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 5);
    // The figures after the band are districts, scoring QSOs, dupes and the two QSO figures
    // together: 1, 1, 1 and 2 on 80 m.
    EXPECT_EQ(f.statistics->at(0).mid(0, 5), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(f.statistics->at(1).mid(0, 5), QVariantList({QStringLiteral("40m:"), qint64(2), qint64(2), qint64(0), qint64(2)}));
    // The total counts different districts over both bands, OS and AK, hence 2. The sum row adds
    // up the bands, 1 + 2 = 3, and that is also the multiplier count checked below.
    EXPECT_EQ(f.statistics->at(3).mid(0, 5), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", ""}));
    EXPECT_EQ(f.statistics->at(4).mid(0, 5), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(3), qint64(1), qint64(4)}));
    // The entries come sorted by code, not in the order worked: OS was logged first.
    EXPECT_EQ(f.entries[0], QStringList({QStringLiteral("AK:"), QStringLiteral("OS:")}));
    EXPECT_EQ(m.getMultipliers(), 3);
    // Three scoring QSOs at 2 points make 6; the dupe adds nothing.
    EXPECT_EQ(m.getQsoPoints(), 6);

    const QString cabrillo = m.makeCabrilloFromQsos(h.rows(), QStringLiteral("LA9XX"));
    const QString line = cabrillo.section(QStringLiteral("\r\n"), 0, 0);
    // The whole received "5999" fills its four columns; a blank still keeps
    // it apart from the serial, which the next stop brings back in line.
    EXPECT_EQ(line, QStringLiteral("QSO:  3550 CW 2024-03-05 1000 LA9XX         599 001  OS     LA1AA         5999 5   OS     0")) << qPrintable(line);
}

TEST_F(NrrlModule, NamesListsAndRegistry)
{
    ModuleHarness h(nrrlFactory(), kNrrlOwn);
    Contests &m = h.module();
    // The window frames are stored under this name, shared with another contest.
    EXPECT_EQ(m.contestName(), QStringLiteral("USKA XMAS Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_USKA_XMAS_Autosave"));
    for (const char *mode : {"CW", "SSB", "FT8"})
        EXPECT_EQ(m.adifNameForMode(QString::fromLatin1(mode)), QStringLiteral("NRRL")) << mode;
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("NRRL")});
    // The unused Cabrillo choices hold this one entry and are not empty lists, so the comparison
    // covers both the length and the text.
    const QStringList unused{QStringLiteral("Not applicable")};
    for (const QStringList &list : {m.cab_Category(), m.cab_Category_Operator(), m.cab_Category_Assisted(),
                                    m.cab_Category_Mode(), m.cab_Category_Band(), m.cab_Category_Power(),
                                    m.cab_Category_Transmitter(), m.cab_Category_Overlay(), m.cab_Certificate(),
                                    m.cab_Category_Time(), m.cab_Station()})
        EXPECT_EQ(list, unused);
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
    const Capabilities &caps = m.capabilities();
    // Blanks must be allowed both ways because the exchange is a serial, a blank and a district.
    EXPECT_TRUE(caps.allowSpacesRx && caps.allowSpacesTx && caps.canExportCabrillo && caps.supportsShowAllMulti1);
    EXPECT_TRUE(caps.supportsMulti[0]);
    EXPECT_FALSE(caps.supportsMulti[1] || caps.supportsMulti[2] || caps.canExportEdi || caps.useGridMap ||
                 caps.contestSupportsRtcs);
    EXPECT_FALSE(m.implements(Op::SbName));
    // A 20 m frequency is not reported as outside the contest, even though a QSO there scores
    // nothing and gets the band banner.
    EXPECT_FALSE(m.frequencyOutOfContest(14025, QStringLiteral("CW")));
    const QList<TableColumn> columns = m.getTableColumnsForMulti1(600);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(0).title, QStringLiteral("District"));
    EXPECT_EQ(columns.at(2).title, QStringLiteral("40m"));
    const QList<TableColumn> stats = m.getTableColumnsForStats(0);
    ASSERT_GE(stats.size(), 5);
    // The statistics spell this title "Distrikt" while the multiplier table has "District"; the
    // two are separate texts and are compared as such.
    EXPECT_EQ(stats.at(1).title, QStringLiteral("Distrikt"));

    ModuleRegistry registry;
    registerAllModules(registry);
    // The look-up uses the contest's registry name, which is not what contestName returns. The
    // null check has to be an ASSERT because the row is dereferenced next.
    const ModuleRow *row = registry.rowForName(QStringLiteral("NRRL Telefoni Contest"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
