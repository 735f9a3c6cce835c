// RSGB IOTA Contest: serial plus IOTA reference, references once per band
// for CW and for the other modes, 15/5/2 points, serial numbers shared with
// other stations through the window's coordinator, the multiplier station,
// and the Cabrillo layout with transmitter numbers. Every value is worked
// out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <map>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx9/Contest_RSGB_IOTA.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Fixture for the tests of this module; it sets the process time zone before each body, ahead of
// the times that go into the log and into the Cabrillo lines.
class IotaModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Returns a function rather than a module, since the case runners take the factory and need a
// fresh module for the log they replay. Tests that need a second module on the same log call
// make_shared themselves.
ModuleFactory iotaFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_RSGB_IOTA>(ctx); };
}

using SettingList = std::vector<std::pair<QString, QString>>;
const SettingList kIotaMainland{{QStringLiteral("MyCallsign"), QStringLiteral("G3ABC")},
                                {QStringLiteral("ExchangeToSend"), QStringLiteral("")}};
// The own reference EU-005 changes the points: a station with the same reference gives 5 instead
// of 15, and one that sends only a serial gives 5 instead of 2.
const SettingList kIotaIsland{{QStringLiteral("MyCallsign"), QStringLiteral("GM3ABC")},
                              {QStringLiteral("ExchangeToSend"), QStringLiteral("EU-005")}};

// In the expected rows pm1 and pm2 are the candidates read from the exchange, m1 and m2 the credit
// given. CW uses the first of each pair, the other modes the second. With GM5XYZ as the second CW
// station from EU-005 on 20 m, m1 stays empty because GM4XYZ holds the credit; deleting or moving
// a holder passes it on. The bulk case adds up to 15 + 0 + 2 = 17, since the repeated GM4XYZ on CW
// is a dupe.
std::vector<ModuleCase> iotaCases()
{
    const QString none = QStringLiteral("");
    // The steps send short forms such as EU1 and EU5; the rows expect them back with the dash and
    // three digits.
    const QString eu1 = QStringLiteral("EU-001");
    const QString eu5 = QStringLiteral("EU-005");
    return {
        // Points.
        {.name = "mainland: a reference scores 15, a serial alone 2",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "DL1XY", .rx = "5 EU1"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .m1 = eu1, .pm1 = eu1}, {.row = 1, .p1 = 2, .m1 = none, .m2 = none}},
                    .qsoPoints = 17,
                    .multipliers = 1}},
        {.name = "island: its own reference 5, another reference 15, a mainland station 5",
         .settings = kIotaIsland,
         .steps = {{.q = {.call = "GM4XYZ", .rx = "5 EU5", .tx = "001 EU005"}},
                   {.q = {.call = "OH0AA", .time = "10:01", .rx = "6 EU002", .tx = "002 EU-005"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .rx = "7", .tx = "003 EU-005"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = eu5}, {.row = 1, .p1 = 15}, {.row = 2, .p1 = 5, .m1 = none}},
                    .qsoPoints = 25}},
        {.name = "off the contest bands: stored without points or reference",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "DL1XY", .band = "160m", .rx = "5 EU1"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        // References and their credit.
        {.name = "one reference on 20 m CW and 20 m SSB is two multipliers, twice on CW one",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "GM4XYZ", .rx = "1 EU005"}},
                   {.q = {.call = "GM4XYZ", .time = "10:01", .mode = "SSB", .rx = "2 EU005"}},
                   {.q = {.call = "GM5XYZ", .time = "10:02", .rx = "3 EU-005"}}},
         .expect = {.rows = {{.row = 0, .m1 = eu5, .m2 = none}, {.row = 1, .m1 = none, .m2 = eu5}, {.row = 2, .m1 = none}},
                    .multipliers = 2}},
        {.name = "dupes count per mode: the same call on CW twice is a dupe, on SSB it is not",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "DL1XY", .rx = "1"}}, {.q = {.call = "DL1XY", .time = "10:01", .rx = "2"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .mode = "SSB", .rx = "3"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false}}, .qsoPoints = 4}},
        {.name = "a reference in a form that is none gives no multiplier",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "DL1XY", .rx = "5 EU-1"}}, {.q = {.call = "DL2XY", .time = "10:01", .rx = "5 EU-1A"}},
                   {.q = {.call = "DL3XY", .time = "10:02", .rx = "5 E1"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .m1 = eu1}, {.row = 1, .p1 = 15, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 2, .m1 = none, .pm1 = none}}},
         .decision = "references only in their full form"},
        {.name = "deleting the credited QSO hands the reference on",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "GM4XYZ", .rx = "1 EU5"}}, {.q = {.call = "GM5XYZ", .time = "10:05", .rx = "2 EU5"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = eu5}}, .multipliers = 1}},
        {.name = "an edit to another band credits on both bands",
         .settings = kIotaMainland,
         .steps = {{.q = {.call = "GM4XYZ", .rx = "1 EU5"}}, {.q = {.call = "GM5XYZ", .time = "10:05", .rx = "2 EU5"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .m1 = eu5}, {.row = 1, .m1 = eu5}}, .multipliers = 2}},
        {.name = "an imported QSO rates like a saved one",
         .settings = kIotaMainland,
         .steps = {{.road = Road::Import, .q = {.call = "GM4XYZ", .mode = "SSB", .rx = "1 EU5"}},
                   {.road = Road::Import, .q = {.call = "DL1XY", .time = "10:01", .rx = "2"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .m1 = none, .m2 = eu5}, {.row = 1, .p1 = 2, .m1 = none}},
                    .multipliers = 1}},
        {.name = "bulk import rates like single saves",
         .settings = kIotaMainland,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "GM4XYZ", .rx = "1 EU5"}, {.call = "GM4XYZ", .time = "10:01", .rx = "2 EU5"},
                             {.call = "DL1XY", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "3"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .m1 = eu5}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 2}},
                    .qsoPoints = 17,
                    .multipliers = 1}},
        // Banners.
        {.name = "typing: refused off the contest bands",
         .settings = kIotaMainland,
         .steps = {{.road = Road::Type, .q = {.call = "DL1XY", .band = "30m"}}, {.road = Road::Type, .q = {.call = "DL1XY"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = none}}}},
    };
}

// The window's coordinator: a set of numbers reserved by any station.
class IotaCoordinator : public MultiStationDelegeate {
public:
    // Entering a number twice leaves one entry. The map doesn't say which station reserved it, so
    // a module has to remember its own number to tell it from one held elsewhere.
    void blockSerialNumber(qint64 n) override { blocked[n] = true; }
    // Erasing a number that isn't there does nothing, so a second release has no effect.
    void freeSerialNumber(qint64 n) override { blocked.erase(n); }
    // Only the presence of the key counts, not the bool stored with it: an entry set to false
    // would still read as blocked. count() is used because operator[] would insert the number it
    // asks about.
    bool serialNumberIsBlocked(qint64 n) override { return blocked.count(n) > 0; }
    // Public so that a test can play the other station, by writing reservations directly or
    // clearing them.
    std::map<qint64, bool> blocked;
};

// Puts a QSO with a chosen serial into the log without asking the module for the next number,
// which lets a test start from a high serial at once. The whole sent exchange and its first part
// are both set, as they have to agree.
void iotaSaveWithSerial(ModuleHarness &h, const char *call, int serial, const char *time)
{
    C_QsoClass q = h.record({.call = call, .time = time});
    q.numAllTx = QString::number(serial);
    q.num1Tx = q.numAllTx;
    // A failed ASSERT only leaves this helper, not the test that called it; the caller goes on to
    // its next check.
    ASSERT_TRUE(h.store()->saveNewQSOtoLog(q));
}

} // namespace

TEST_F(IotaModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : iotaCases()) {
        // Three kinds of checks for each case: the expected values themselves, then two
        // comparisons that report their differences as a list, which has to be empty. The recount
        // is compared in both of its variants.
        runModuleCase(iotaFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(iotaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(iotaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(iotaFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_RSGB_IOTA::rules({}).divergences)
        declared << d.label;
    // Checks one direction only: the label of the case table must be among the declared ones,
    // while further declared labels are accepted. value(0) returns a default string instead of
    // reading past the end if the list is empty.
    EXPECT_TRUE(declared.contains(caseLabels(iotaCases()).value(0)));
}

TEST_F(IotaModule, ExchangeIsNormalisedWhateverTheBlanks)
{
    ModuleHarness h(iotaFactory(), kIotaMainland);
    // One row holds the received text and mode, then what is expected in the serial, the
    // reference, the whole exchange and the two multiplier candidates.
    struct Case {
        const char *rx;
        const char *mode;
        const char *num1, *num2, *whole, *pm1, *pm2;
    };
    // One, two or three digits, with or without the dash and with extra blanks, all end as "5
    // EU-001". The mode decides only where the candidate goes: FM is treated like SSB and fills
    // pm2. "EU-1A" stays in the exchange as received but gives no candidate.
    const Case cases[] = {
        {"5 EU1", "CW", "5", "EU-001", "5 EU-001", "EU-001", ""},
        {"5 EU01", "CW", "5", "EU-001", "5 EU-001", "EU-001", ""},
        {"5 EU001", "SSB", "5", "EU-001", "5 EU-001", "", "EU-001"},
        {"5 EU-001", "CW", "5", "EU-001", "5 EU-001", "EU-001", ""},
        {"  5   EU1  ", "CW", "5", "EU-001", "5 EU-001", "EU-001", ""},
        {"5  EU01", "FM", "5", "EU-001", "5 EU-001", "", "EU-001"},
        {"5", "CW", "5", "", "5", "", ""},
        {"5 EU-1A", "CW", "5", "EU-1A", "5 EU-1A", "", ""},
        {"", "CW", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        // Names the received text in every failure message of this round; the comparisons below
        // don't print it themselves.
        SCOPED_TRACE(c.rx);
        C_QsoClass q = h.record({.call = "DL1XY", .mode = c.mode, .rx = c.rx});
        // Rewrites the QSO in place: the exchange fields hold the tidied text afterwards, not what
        // was typed.
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(c.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(c.num2));
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(c.whole));
        EXPECT_EQ(q.pm1, QString::fromLatin1(c.pm1));
        EXPECT_EQ(q.pm2, QString::fromLatin1(c.pm2));
    }
    // The own reference is dashed in the sent exchange.
    C_QsoClass q = h.record({.call = "DL1XY", .tx = "001  EU005"});
    // The counterpart for the sent side: two blanks and a missing dash in "001  EU005" become "001
    // EU-005", with the parts stored separately as well.
    h.module().makeNumTxInfos(q);
    EXPECT_EQ(q.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(q.num2Tx, QStringLiteral("EU-005"));
    EXPECT_EQ(q.numAllTx, QStringLiteral("001 EU-005"));
    // A QSO that carries only the reference field (an import) still gets its candidate.
    C_QsoClass imported = h.record({.call = "GM4XYZ", .mode = "SSB", .rx = "7"});
    // Set after the record is built, since the received text holds only the serial 7. The
    // candidate must then come from this field, and it lands in pm2 because the QSO is SSB.
    imported.iota = QStringLiteral("EU-005");
    h.module().makePossMultiInfos(imported);
    EXPECT_EQ(imported.pm2, QStringLiteral("EU-005"));
}

TEST_F(IotaModule, SerialNumbersAreSharedBetweenStations)
{
    // Held by the test and handed to several modules in turn, so a reservation made by one is
    // visible to the checks here and to the next module.
    auto coordinator = std::make_shared<IotaCoordinator>();
    ModuleHarness h(iotaFactory(), kIotaMainland);
    Contests &m = h.module();
    m.setMultiStnDelegate({});
    // Without a coordinator nothing is blocked: the log alone counts.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // The next number follows the highest serial in the log, not the number of QSOs: one QSO with
    // serial 11 leads to 012. Nothing else is saved in this log, so 11 stays the base for all the
    // modules below.
    iotaSaveWithSerial(h, "DL1XY", 11, "10:00");
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("012"));

    C_QsoClass typing = h.record({.call = "K"});
    // Another station holds 12, the log's highest is 11 (a fresh module holds nothing yet).
    coordinator->blocked = {{12, true}};
    // A second module on the same log. The one from the harness has already been asked for
    // numbers, while this one starts without a number of its own and must treat 12 as held by
    // another station.
    auto fresh = std::make_shared<Contest_RSGB_IOTA>(h.context());
    fresh->setMultiStnDelegate(coordinator);
    EXPECT_EQ(fresh->nextNumberToSendFor(typing), QStringLiteral("013"));
    // Asking for the next number also reserves it with the coordinator; the call is more than a
    // query.
    EXPECT_TRUE(coordinator->serialNumberIsBlocked(13));
    // Asked again for the same QSO: the number it holds itself.
    EXPECT_EQ(fresh->nextNumberToSendFor(typing), QStringLiteral("013"));

    // This station's own earlier 12 is taken again.
    coordinator->blocked.clear();
    auto own = std::make_shared<Contest_RSGB_IOTA>(h.context());
    own->setMultiStnDelegate(coordinator);
    // The log still ends at 11 and the coordinator was emptied, so 12 is free for this module; the
    // repeated call must find its own reservation and not skip over it.
    EXPECT_EQ(own->nextNumberToSendFor(typing), QStringLiteral("012"));
    EXPECT_EQ(own->nextNumberToSendFor(typing), QStringLiteral("012"));

    // The multiplier station holds a number only while a call is typed.
    own->setIsMultiStation(true);
    // Asked without a call, the multiplier station gets no number, and the same request gives back
    // the 12 it held. Typing a call takes it again, as the following checks show.
    EXPECT_EQ(own->nextNumberToSendFor(h.record({.call = ""})), QStringLiteral(""));
    EXPECT_FALSE(coordinator->serialNumberIsBlocked(12));
    EXPECT_EQ(own->nextNumberToSendFor(typing), QStringLiteral("012"));
    EXPECT_TRUE(coordinator->serialNumberIsBlocked(12));

    // A number given up for a lower free one is released, so none is skipped.
    coordinator->blocked = {{12, true}};
    auto mover = std::make_shared<Contest_RSGB_IOTA>(h.context());
    mover->setMultiStnDelegate(coordinator);
    // Same start as before: 12 is taken, so 13 is reserved. It sets up the move back to the lower
    // number.
    EXPECT_EQ(mover->nextNumberToSendFor(typing), QStringLiteral("013"));
    coordinator->freeSerialNumber(12);
    // A free lower number wins over the one already held. Taking 12 must release 13 in the same
    // step, or the coordinator would keep a number that nobody sends.
    EXPECT_EQ(mover->nextNumberToSendFor(typing), QStringLiteral("012"));
    EXPECT_FALSE(coordinator->serialNumberIsBlocked(13));

    // With the own reference set, it follows the serial.
    ModuleHarness island(iotaFactory(), kIotaIsland);
    island.module().setMultiStnDelegate({});
    // The serial restarts at 001 because this harness has a log of its own.
    EXPECT_EQ(island.module().nextNumberToSendFor(island.record({})), QStringLiteral("001 EU-005"));
}

TEST_F(IotaModule, MultiplierStationScoresNewReferencesAtSave)
{
    ModuleHarness h(iotaFactory(), kIotaMainland);
    // Has to be set before the first save, since the points checked first are those given while
    // saving.
    h.module().setIsMultiStation(true);
    h.save(h.record({.call = "GM4XYZ", .rx = "1 EU5"}));
    h.save(h.record({.call = "GM5XYZ", .time = "10:01", .rx = "2 EU5"}));
    h.save(h.record({.call = "DL1XY", .time = "10:02", .rx = "3"}));
    // The same reference scores again on SSB, because references count separately for CW and the
    // other modes.
    h.save(h.record({.call = "GM4XYZ", .time = "10:03", .mode = "SSB", .rx = "4 EU5"}));
    // Reads the rows at each call, so the second use sees the points after the recount and not a
    // copy from before.
    const auto points = [&] {
        QList<qint64> out;
        for (const C_QsoClass &q : h.rows())
            out << q.points1;
        return out;
    };
    // Its first QSO of a reference scores when saved, not only after a re-rating.
    EXPECT_EQ(points(), QList<qint64>({15, 0, 0, 15}));
    h.recount();
    EXPECT_EQ(points(), QList<qint64>({15, 0, 0, 15}));
}

TEST_F(IotaModule, BannersAndSuggestion)
{
    ModuleHarness h(iotaFactory(), kIotaMainland);
    Contests &m = h.module();
    C_QsoClass typed = h.record({.call = "GM4XYZ", .rx = "1 EU5"});
    // Has to come before the saves below: once EU-005 is logged on 20 m CW, the same text no
    // longer counts as new.
    EXPECT_EQ(m.checkAfterNumRx(typed), BannerReply(Banner{QStringLiteral("*** New IOTA ***"), Colour::Green}));
    h.save(h.record({.call = "GM4XYZ", .rx = "1 EU5"}));
    // Logged later and on another band, this QSO makes EU-006 the latest reference of GM4XYZ,
    // which the suggestion at the end relies on.
    h.save(h.record({.call = "GM4XYZ", .band = "40m", .time = "10:01", .rx = "2 EU6"}));
    struct Case {
        HQ q;
        std::optional<Banner> afterRx, call;
    };
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    // Banner{} is a reply without content and differs from std::nullopt, which means no reply. The
    // first two rows send the same reference: known on CW, new on SSB. On 17 m even a reference
    // missing from the log isn't announced, and the call check gives the band refusal.
    const Case cases[] = {
        {{.call = "GM5XYZ", .rx = "3 EU005"}, Banner{}, needed},
        {{.call = "GM5XYZ", .mode = "SSB", .rx = "3 EU005"}, Banner{QStringLiteral("*** New IOTA ***"), Colour::Green}, needed},
        {{.call = "GM4XYZ", .rx = "3"}, Banner{}, Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}},
        {{.call = "GM4XYZ", .band = "17m", .rx = "3 EU9"}, Banner{},
         Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.q.rx);
        C_QsoClass q = h.record(c.q);
        // Both checks use the same QSO, the one for the received exchange first.
        EXPECT_EQ(m.checkAfterNumRx(q), c.afterRx);
        EXPECT_EQ(m.checkForCallsign(q), c.call);
    }
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    // The reference of the station's latest QSO.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "GM4XYZ"})), QStringLiteral("EU-006"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})), std::nullopt);
}

TEST_F(IotaModule, CabrilloLayoutAndTransmitterNumbers)
{
    ModuleHarness h(iotaFactory(), kIotaMainland);
    // Builds a QSO ready for export. Note the order of the arguments: time and mode come before
    // the band here, unlike in the record.
    const auto qso = [&](const char *call, const char *time, const char *mode, const char *band, double qrg,
                         const char *rstTx, const char *tx, const char *rstRx, const char *rx, const char *station) {
        C_QsoClass q = h.record({.call = call, .band = band, .time = time, .mode = mode, .rx = rx, .tx = tx});
        // These two calls split and tidy the sent and received exchange, so that "001 EU005" can
        // be written as two columns with the dash. Without them the lines would be built from the
        // raw text.
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        q.qrg = qrg;
        q.rstTx = QString::fromLatin1(rstTx);
        q.rstRx = QString::fromLatin1(rstRx);
        q.station = QString::fromLatin1(station);
        return q;
    };
    // One station: transmitter 0. A 4-character report stays whole, a 5-character one is cut to 3.
    const C_QsoList single{
        qso("DL1XY", "10:00", "CW", "20m", 14025, "599", "001 EU005", "5991", "012 EU1", "RUN"),
        qso("K1ABC", "10:01", "SSB", "20m", 14250, "59", "002", "59911", "013", "RUN"),
        qso("OH0AA", "10:02", "CW", "2m", 144300, "599", "003", "599", "014 EU2", "RUN"),
    };
    //                    1    6    11  15         26   31            45  49   54     61            75  79   84      92
    const QStringList expected{
        "QSO: 14025 CW 2024-03-05 1000 G3ABC         599 001  EU-005 DL1XY         5991 012 EU-001  0",
        "QSO: 14250 PH 2024-03-05 1001 G3ABC         59  002  ------ K1ABC         599 013  ------  0",
        "QSO:   144 CW 2024-03-05 1002 G3ABC         599 003  ------ OH0AA         599 014  EU-002  0",
    };
    // Every line ends with CR LF, the last one too. A missing reference is filled with dashes to
    // keep the columns in place, SSB is written as PH, and the 2 m QSO appears as 144 instead of
    // its frequency in kHz.
    EXPECT_EQ(h.module().makeCabrilloFromQsos(single, QStringLiteral("G3ABC")).toStdString(),
              (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());

    // Three stations: the busiest is 0, the others follow by name; a QSO
    // without a listed station gets no number.
    C_QsoList three;
    // RUN has three QSOs and becomes 0. ALPHA has one and MULT two, yet ALPHA gets 1 and MULT 2,
    // because after the busiest station the name decides and not the count.
    const char *stations[] = {"MULT", "RUN", "RUN", "ALPHA", "RUN", "MULT", ""};
    for (int i = 0; i < 7; ++i)
        three << qso("DL1XY", "10:00", "CW", "20m", 14025, "599", "001", "599", "1", stations[i]);
    // Spreads the QSOs from 10:00 to 10:06, so that their order in time is the order of the
    // station list and the numbers can be compared by position.
    for (int i = 0; i < three.size(); ++i)
        three[i].dateTime = three[i].dateTime.addSecs(60 * i);
    // Skipping empty parts drops the piece after the final line end; otherwise there would be
    // eight entries instead of seven.
    const QStringList lines =
        h.module().makeCabrilloFromQsos(three, QStringLiteral("G3ABC")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    QStringList transmitters;
    // mid() counts from 0, so 91 is column 92 of the ruler above. For a line that ends earlier it
    // returns an empty string, which is the expected result for the QSO without a station.
    for (const QString &line : lines)
        transmitters << line.mid(91);
    EXPECT_EQ(transmitters, QStringList({"2", "0", "0", "1", "0", "2", ""}));
}

TEST_F(IotaModule, StartAlertListsAndTheProgramsRegistry)
{
    ModuleHarness h(iotaFactory(), kIotaMainland);
    Contests &m = h.module();
    EXPECT_EQ(m.showAlertAfterStart(),
              std::optional<Alert>(Alert{QStringLiteral("Please note:"),
                                         QStringLiteral("Enter IOTA reference without the dash (EU1, EU01, EU001) or in "
                                                        "the full format (EU-001)")}));
    EXPECT_TRUE(m.allowMultiStation());
    EXPECT_TRUE(m.allowSpacesInNumRx());
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("state"));
    EXPECT_EQ(m.cab_Category_Location(), QStringList({"NON-DXPEDITION", "DXPEDITION", "WORLD"}));
    // The limits depend on the mode as well as the frequency: 3500 is checked for SSB, 3511 and
    // 14125 for CW, and of these only 3511 lies inside.
    EXPECT_TRUE(m.frequencyOutOfContest(3500, QStringLiteral("SSB")));
    EXPECT_FALSE(m.frequencyOutOfContest(3511, QStringLiteral("CW")));
    EXPECT_TRUE(m.frequencyOutOfContest(14125, QStringLiteral("CW")));

    ModuleRegistry registry;
    registerAllModules(registry);
    // Looked up by display name, so renaming the module in the registry breaks this test. The
    // pointer is null for an unknown name and is dereferenced next, hence the ASSERT.
    const ModuleRow *row = registry.rowForName(QStringLiteral("RSGB IOTA Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // The module was created through the registry and not through the factory of this file, so the
    // cast proves that the name leads to the right class.
    EXPECT_NE(dynamic_cast<Contest_RSGB_IOTA *>(made.module.get()), nullptr);
    // It is the one class that takes part in multi-station operation.
    QStringList multiStation;
    // Goes through all registered modules, and either of the two operations is enough to be
    // listed. A further module that declares one of them makes this check fail.
    for (const ModuleRow &r : registry.rows())
        if (r.ops.contains(Op::AllowMultiStation) || r.ops.contains(Op::IsMultiStation))
            multiStation << r.displayName;
    EXPECT_EQ(multiStation, QStringList({QStringLiteral("RSGB IOTA Contest")}));
}
