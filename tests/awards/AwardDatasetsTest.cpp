// Award datasets, credits and the most-wanted report over one small logbook
// whose answers were counted by hand (the table in AwardFixture below).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include "logbook/LogbookTestSupport.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/PercentCoding.h"
#include "awards/AwardCredits.h"
#include "platform/Queues.h"
#include "awards/AwardDatasets.h"
#include "platform/Queues.h"
#include "awards/LogCreditStore.h"
#include "reference/DXCCModel.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::logbook;
using reference::BandData;

namespace {

// One logbook row in plain C strings, filled by position, so a field added in the middle shifts
// the values of every row in kQsos. Each row must give all 18 values: a left-out trailing string
// would be a null pointer, which fillLogbook dereferences to test for "".
struct FixtureQso {
    const char *call, *datetime, *band, *mode, *qsl, *lotw, *eqsl, *cq, *itu, *cnt, *state, *county, *locator,
        *iota;
    // Bound as a number, not as text. Two rows hold a negated entity (-291 and -32) so that the
    // tests can check that such QSOs still count for their state or province.
    int adif;
    const char *prefix, *user1, *iotacredits;
};

// "" is stored as the logbook's "(null)" marker.
const FixtureQso kQsos[] = {
    {"K1AA", "2024-01-10 12:00:00", "20m", "CW", "X", "", "", "5", "8", "NA", "MA", "MA,Middlesex", "FN42AA", "", 291, "K1", "", ""},
    {"K1AA", "2024-01-11 12:00:00", "40m", "SSB", "", "X", "", "5", "8", "NA", "MA", "MA,Middlesex", "FN42BB", "", 291, "K1", "", ""},
    {"W3BB", "2024-01-12 12:00:00", "20m", "FT8", "", "", "", "5", "8", "NA", "dc", "MD,Howard", "FM19", "", 291, "W3", "", ""},
    {"W5CC", "2024-01-13 12:00:00", "15m", "CW", "", "", "X", "4", "7", "NA", "TX", "TX,Harris", "EM10", "", 291, "W5", "", ""},
    {"KL7DD", "2024-01-14 12:00:00", "20m", "SSB", "R", "", "", "1", "1", "NA", "", "", "BP51", "", 6, "KL7", "", ""},
    {"KH6EE", "2024-01-15 12:00:00", "60m", "CW", "", "X", "", "31", "61", "Oc", "HI", "", "BL11", "", 110, "KH6", "", ""},
    {"N4FF", "2024-01-16 12:00:00", "20m", "CW", "X", "", "", "5", "8", "NA", "FL", "FL,Dade", "EL95", "", -291, "N4", "", ""},
    {"DL1AA", "2024-02-01 10:00:00", "20m", "CW", "X", "", "", "14", "28", "Eu", "b01", "", "JO31AB", "", 230, "DL1", "", ""},
    {"DL2BB", "2024-02-02 10:00:00", "40m", "SSB", "", "X", "", "14", "28", "Eu", "B01", "", "JO31CD", "", 230, "DL2", "", ""},
    {"DL3CC", "2024-02-03 10:00:00", "20m", "FT8", "", "", "", "14", "28", "Eu", "X99", "", "jo31ab", "", 230, "DL3", "", ""},
    {"EA1AA", "2024-02-04 10:00:00", "20m", "CW", "X", "", "", "14", "37", "Eu", "m", "", "IN80", "", 281, "EA1", "", ""},
    {"EA6BB", "2024-02-05 10:00:00", "40m", "SSB", "", "", "R", "14", "37", "Eu", "IB", "", "JM19", "", 21, "EA6", "", ""},
    {"EA8CC", "2024-02-06 10:00:00", "60m", "FT8", "", "X", "", "33", "36", "Af", "GC", "", "IL18", "", 29, "EA8", "", ""},
    {"EA1DD", "2024-02-07 10:00:00", "20m", "CW", "", "", "", "14", "37", "Eu", "ZZ", "", "IN71", "", 281, "EA1", "", ""},
    {"EA9EE", "2024-02-08 10:00:00", "20m", "CW", "", "", "", "33", "37", "Af", "ML", "", "IM85", "", -32, "EA9", "", ""},
    {"I1AA", "2024-02-09 10:00:00", "20m", "CW", "X", "", "", "15", "28", "Eu", "TO", "", "JN35", "", 248, "I1", "", ""},
    {"IS0BB", "2024-02-10 10:00:00", "20m", "SSB", "", "", "X", "15", "28", "Eu", "CA", "", "JM49", "", 225, "IS0", "", ""},
    {"JA1AA", "2024-03-01 01:00:00", "20m", "CW", "X", "", "", "25", "45", "As", "10", "1001", "PM95", "", 339, "JA1", "", ""},
    {"JA1BB", "2024-03-02 01:00:00", "40m", "FT8", "", "", "X", "25", "45", "As", "10", "100105", "PM95", "", 339, "JA1", "", ""},
    {"JD1CC", "2024-03-03 01:00:00", "15m", "SSB", "", "X", "", "27", "45", "As", "10", "", "QL07", "", 192, "JD1", "", ""},
    {"JA2DD", "2024-03-04 01:00:00", "20m", "CW", "", "", "", "25", "45", "As", "", "2001", "PM85", "", 339, "JA2", "", ""},
    {"G4AA", "2024-04-01 09:00:00", "20m", "CW", "X", "", "", "14", "27", "Eu", "", "", "IO91", "EU-005", 223, "G4", "", "IOTA"},
    {"G4AA", "2024-04-02 09:00:00", "40m", "SSB", "", "X", "", "14", "27", "Eu", "", "", "IO91", "EU-005", 223, "G4", "", ""},
    {"GM3BB", "2024-04-03 09:00:00", "20m", "FT8", "", "", "X", "14", "27", "Eu", "", "", "IO77", "EU-008", 279, "GM3", "", ""},
    {"VK9XX", "2024-04-04 09:00:00", "20m", "CW", "", "", "", "29", "54", "Oc", "", "", "OH29", "", 35, "VK9", "", ""},
    {"ZS1AA", "2024-04-05 09:00:00", "20m", "CW", "G", "", "", "38", "57", "Af", "", "", "JF96", "", 462, "ZS1", "", ""},
    {"PY1AA", "2024-04-06 09:00:00", "10m", "SSB", "", "", "", "11", "15", "SA", "", "", "GG87AA", "", 108, "PY1", "GG87,GG88", ""},
    {"W1XYZ", "2024-04-07 09:00:00", "6m", "FT8", "", "", "", "5", "8", "NA", "CT", "", "FN31", "", 291, "W", "FN31,FN32,FN41", ""},
    {"OH1AA", "2024-04-08 09:00:00", "23cm", "CW", "X", "", "", "15", "18", "Eu", "", "", "KP20", "", 224, "OH1", "", ""},
    {"K2ZZ", "2024-04-09 09:00:00", "20m", "SSB", "", "", "", "5", "8", "NA", "NY", "", "FN20", "", 291, "", "", ""},
    {"P5DX", "2024-05-01 06:00:00", "20m", "CW", "X", "", "", "25", "44", "As", "", "", "", "", 344, "P5", "", ""},
};

// Collects what arrives, and where.
struct Receiver : QObject, LogDelegate {
    // Counts the answers of all kinds and never goes back by itself. A test that asks twice sets
    // it to 0 first, otherwise await() would be satisfied by the earlier answer.
    int calls = 0;
    // Sticky: one answer on another thread makes it false for the rest of the test, even if later
    // answers arrive on the main thread.
    bool onMain = true;
    // Shared by the eight band-table callbacks, each of which overwrites it. Only the name in last
    // tells which kind of table it holds at the moment.
    QVector<BandData> bandRows;
    QVector<reference::Wpx_Dataset> wpx;
    QVector<reference::Grid_Dataset> grids;
    QVector<reference::IotaClass> islands;
    QString last;

    // Runs before the rows are copied in each callback. The count is up a moment before the data,
    // but both happen in one call on the main thread, so a wait polling there cannot see one
    // without the other.
    void note(const char *name)
    {
        ++calls;
        last = QString::fromLatin1(name);
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void cqFinished(const QVector<BandData> &r) override { note("cq"), bandRows = r; }
    void ituFinished(const QVector<BandData> &r) override { note("itu"), bandRows = r; }
    void wasFinished(const QVector<BandData> &r) override { note("was"), bandRows = r; }
    void dokFinished(const QVector<BandData> &r) override { note("dok"), bandRows = r; }
    void eaFinished(const QVector<BandData> &r) override { note("ea"), bandRows = r; }
    void iFinished(const QVector<BandData> &r) override { note("i"), bandRows = r; }
    void jccStateFinished(const QVector<BandData> &r) override { note("jccState"), bandRows = r; }
    void jccCountyFinished(const QVector<BandData> &r) override { note("jccCounty"), bandRows = r; }
    void wpxFinished_new(const QVector<reference::Wpx_Dataset> &r) override { note("wpx"), wpx = r; }
    void gridFinished(const QVector<reference::Grid_Dataset> &r) override { note("grid"), grids = r; }
    void iotaFinished(const QVector<reference::IotaClass> &r) override { note("iota"), islands = r; }
};

// Band cells as "m20=1 m40=0 ..." over the keys that hold a value, plus all.
QString cells(const BandData &row)
{
    // An unset cell is left out while a stored 0 prints as "m20=0", so the result tells "no value"
    // from "zero". The key list has no m60: a 60 m value would not show up here.
    QStringList out;
    for (const char *k : {"m160", "m80", "m40", "m30", "m20", "m17", "m15", "m12", "m10", "m6", "m2", "m07", "all"}) {
        const auto v = row.value(QString::fromLatin1(k));
        if (v)
            out << QStringLiteral("%1=%2").arg(QLatin1String(k)).arg(*v);
    }
    return out.join(QLatin1Char(' '));
}

// Only the set cells (value 1).
QString worked(const BandData &row)
{
    // Unset and 0 look alike here, so a test for which the difference matters has to read value()
    // itself. The order is that of the key list, so QSOs on 20 m and 40 m give "m40 m20", whatever
    // order they were logged in.
    QStringList out;
    for (const char *k : {"m160", "m80", "m40", "m30", "m20", "m17", "m15", "m12", "m10", "m6", "m2", "m07", "all"})
        if (row.value(QString::fromLatin1(k)).value_or(0) == 1)
            out << QString::fromLatin1(k);
    return out.join(QLatin1Char(' '));
}

// Exact, case-sensitive search that returns the first match or null. The pointer goes into the
// given vector, so one taken from Receiver::bandRows must not be used after the next answer has
// replaced that vector.
const BandData *row(const QVector<BandData> &rows, const QString &entry)
{
    for (const BandData &r : rows)
        if (r.entry == entry)
            return &r;
    return nullptr;
}

// Gives each test its own logbook file, model, datasets object and receiver, so a test may change
// rows or preferences without touching the counts the others expect. Asks go out through datasets,
// and answers are read through await().
class AwardDatasetsTest : public ::testing::Test {
protected:
    // The rows go in through a separate connection before the model is created on the same path.
    // Receiver is both a QObject and a LogDelegate, which is why it is passed twice. The island,
    // DOK and JCC names must be in place before a test asks for a table that shows them.
    void SetUp() override
    {
        fillLogbook();
        log = std::make_shared<LogModel>(book.path);
        datasets = std::make_unique<AwardDatasets>(log);
        receiver = std::make_unique<Receiver>();
        datasets->setDelegate(receiver.get(), receiver.get());
        fillReferenceData();
    }

    // An ASSERT in here leaves just this function and SetUp carries on, but googletest does not
    // run the test body once SetUp has recorded a fatal failure.
    void fillLogbook()
    {
        sql::Connection db;
        ASSERT_TRUE(db.open(book.path, sql::Connection::Mode::ReadWrite));
        // 19 columns and 18 placeholders: credits is the literal '(null)', so every QSO starts
        // without a DXCC credit and the credit tests can count what they wrote themselves.
        const QString insert = QStringLiteral(
            "insert into logbook (callsign, datetime, band, mode, qsl, lotwqsl, eqsl, cq, itu, cnt, state, county, "
            "locator, iota, dxccadif, prefix, user_1, iotacredits, credits) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'(null)')");
        auto stored = [](const char *v) {
            return *v ? QString::fromUtf8(v) : QStringLiteral("(null)");
        };
        // County and user field 1 go in percent-encoded, unlike the other texts. The tests expect
        // them back in plain form, such as "MA,Middlesex", so they cover the decoding as well.
        auto encoded = [](const char *v) {
            return *v ? percentEncode(QString::fromUtf8(v)) : QStringLiteral("(null)");
        };
        // Insertion order matters: the 20 m CW QSO with K1AA goes in first and gets id 1, which
        // DxccCreditImportFromLotwReport expects. Put new rows at the end, and recount the table
        // sizes in the tests that they change.
        for (const FixtureQso &q : kQsos) {
            ASSERT_TRUE(db.exec(insert, {stored(q.call), stored(q.datetime), stored(q.band), stored(q.mode),
                                         stored(q.qsl), stored(q.lotw), stored(q.eqsl), stored(q.cq), stored(q.itu),
                                         stored(q.cnt), stored(q.state), encoded(q.county), stored(q.locator),
                                         stored(q.iota), q.adif, stored(q.prefix), encoded(q.user1),
                                         stored(q.iotacredits)}))
                << db.errorMessage().toStdString();
        }
    }

    // Names the islands database answers for this logbook.
    static void fillReferenceData()
    {
        reference::DXCCModel dx;
        const QString iota = dx.fullIotaDatabasePath();
        // Deletes before inserting, so these rows are the whole content of the three tables
        // however often SetUp runs. The gaps are deliberate: X99 has no DOK name, EU-001 has no
        // QSO in the logbook, and the cities 100105 and 2001 have no JCC row.
        test::execSql(iota, QStringLiteral("delete from islands; delete from doks; delete from jcc;"
                                           "insert into islands values ('EU-001','Dodecanese',0,0,0,180);"
                                           "insert into islands values ('EU-005','Great Britain',0,1,0,223);"
                                           "insert into islands values ('EU-008','Inner Hebrides',0,1,0,279);"
                                           "insert into doks values ('B01','Ortsverband B01');"
                                           "insert into jcc values ('10','Tokyo','1001','Chiyoda')"));
    }

    // Waits in two steps: first the read queue has to run dry, then the answers have to reach the
    // receiver. calls is a minimum, not an exact number, so a test that must rule out extra
    // answers compares the count itself. The result is the same object every time: after a second
    // ask, a reference kept from the first shows the new data.
    Receiver &await(int calls = 1)
    {
        LogModel::readQueue().waitForDone();
        EXPECT_TRUE(test::waitUntil([&] { return receiver->calls >= calls; }));
        EXPECT_TRUE(receiver->onMain);
        return *receiver;
    }

    // Takes a whole SQL condition, not just a column name, and counts the rows that meet it. It
    // queries the file directly, so it shows what was really stored and not what the model may
    // hold in memory.
    int column(const char *name) const
    {
        return test::querySingle(book.path, QStringLiteral("select count(*) from logbook where %1")
                                               .arg(QLatin1String(name)))
            .toInt();
    }

    // Declared first and therefore destroyed last, so the logbook file outlives the model and the
    // datasets that work on it.
    test::TempLogbook book;
    std::shared_ptr<LogModel> log;
    std::unique_ptr<AwardDatasets> datasets;
    std::unique_ptr<Receiver> receiver;
};

} // namespace

TEST(AwardFilters, Fragments)
{
    // One filter code with the SQL text expected from each of the four fragment functions. The
    // comparison is exact, including the leading " and " that lets a fragment be appended to an
    // existing where clause.
    struct Case {
        int code;
        QString mode, qsl, qslEa, qslI;
    };
    const QString cfd = QStringLiteral(" and (qsl='X' or qsl='R' or qsl='G' or lotwqsl='X')");
    // Code 2 for modes is defined by exclusion: FT8 is never named but passes because it is
    // neither CW nor phone. For confirmations, code 1 takes eQSL just for EA, and code 4 is a
    // filter for EA but empty for the others. Code 0 and the unknown code -1 both mean no filter.
    const Case cases[] = {
        {0, "", "", "", ""},
        {1, " and (mode='CW' or mode='PCW')", cfd,
         " and (qsl='X' or qsl='R' or qsl='G' or lotwqsl='X' or eqsl='X' or eqsl='R')", cfd},
        {2,
         " and mode<>'CW' and mode<>'PCW' and mode<>'SSB' and mode<>'LSB' and mode<>'USB' and mode<>'AM' and "
         "mode<>'FM'",
         " and (qsl='X' or qsl='R' or qsl='G')", " and (qsl='X' or qsl='R' or qsl='G')",
         " and (qsl='X' or qsl='R' or qsl='G')"},
        {3, " and (mode='SSB' or mode='LSB' or mode='USB' or mode='FM' or mode='AM')", " and lotwqsl='X'",
         " and lotwqsl='X'", " and lotwqsl='X'"},
        {4, "", "", " and (eqsl='X' or eqsl='R')", ""},
        {-1, "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(AwardDatasets::modeFragment(c.code), c.mode);
        EXPECT_EQ(AwardDatasets::qslFragment(c.code), c.qsl);
        EXPECT_EQ(AwardDatasets::qslFragmentWithEqsl(c.code), c.qslEa);
        EXPECT_EQ(AwardDatasets::qslFragmentItaly(c.code), c.qslI);
    }
}

TEST(AwardLists, DivisionListParsingAndShippedLists)
{
    // The code is the text before the first semicolon and the name the text after the last one, so
    // "X;1;2;Last" gives X and Last. "short" and the empty line have no semicolon and are skipped,
    // which leaves three entries.
    const auto parsed = AwardDatasets::parseDivisionList(QStringLiteral("A;EA;Alicante\nshort\nB;Barcelona\n\nX;1;2;Last"));
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0].code, "A");
    EXPECT_EQ(parsed[0].name, "Alicante");
    EXPECT_EQ(parsed[1].name, "Barcelona");
    EXPECT_EQ(parsed[2].name, "Last");

    const auto states = AwardDatasets::usStateLines();
    // The lists come back as optional values, so they have to be checked before they are
    // dereferenced.
    ASSERT_TRUE(states);
    EXPECT_EQ(states->size(), 50);
    for (const QString &line : *states) {
        // The window takes the code after the last ", ".
        EXPECT_EQ(line.mid(line.lastIndexOf(QStringLiteral(", ")) + 2), line.right(2)) << line.toStdString();
    }
    // DC has no line of its own; a QSO with the state "dc" is counted for Maryland, as the
    // UsStates test checks.
    EXPECT_FALSE(states->contains(QStringLiteral("District of Columbia, DC")));

    const auto ea = AwardDatasets::divisionList(QStringLiteral("EA_Provinces_all.txt"));
    const auto it = AwardDatasets::divisionList(QStringLiteral("I_Provinces_all.txt"));
    ASSERT_TRUE(ea && it);
    // SpanishAndItalianProvinces relies on these two sizes, because those tables have one row for
    // each line of their list. Change the numbers in both places when a list changes.
    EXPECT_EQ(ea->size(), 52);
    EXPECT_EQ(it->size(), 111);
    // An unknown name gives no value at all rather than an empty list, so a caller can tell a
    // missing list from one without entries.
    EXPECT_FALSE(AwardDatasets::divisionList(QStringLiteral("No_Such_List.txt")));
}

TEST_F(AwardDatasetsTest, CqZonesByFilter)
{
    struct Case {
        int mode, qsl;
        QString zone, expected;
    };
    // Worked out from kQsos. Zone 5 without a filter has K1AA on 20 and 40 m, W3BB, N4FF and K2ZZ
    // on 20 m and W1XYZ on 6 m, hence "m40 m20 m6 all". With LoTW alone (3) just K1AA on 40 m is
    // left. KH6EE on 60 m shows that this band does not even set "all".
    const Case cases[] = {
        {0, 0, "5", "m40 m20 m6 all"},
        {0, 0, "14", "m40 m20 all"},
        {0, 0, "31", ""},  // worked on 60 m only
        {0, 0, "40", ""},
        {0, 3, "5", "m40 all"},
        {0, 3, "14", "m40 all"},
        {2, 0, "5", "m20 m6 all"},
        {1, 1, "5", "m20 all"},
        {0, 1, "4", ""},  // eQSL only is not confirmed
        // Paper confirms by "X", "R" or "G"; LoTW only by its own "X".
        {0, 2, "5", "m20 all"},
        {0, 2, "1", "m20 all"},
        {0, 2, "38", "m20 all"},
        {0, 2, "4", ""},
        {0, 3, "38", ""},
        {0, 1, "38", "m20 all"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 qsl %2 zone %3").arg(c.mode).arg(c.qsl).arg(c.zone).toStdString());
        receiver->calls = 0;
        datasets->makeCqBoolArrayForMode(c.mode, c.qsl);
        Receiver &r = await();
        ASSERT_EQ(r.last, "cq");
        // All 40 zones get a row whatever the filter, so a zone that was never worked is present
        // with zeros and not missing.
        ASSERT_EQ(r.bandRows.size(), 40);
        EXPECT_EQ(r.bandRows.first().entry, "1");
        const BandData *z = row(r.bandRows, c.zone);
        ASSERT_TRUE(z);
        EXPECT_EQ(worked(*z), c.expected);
        // The file logbook writes 0 where nothing was found.
        EXPECT_EQ(z->value(QStringLiteral("m07")), std::optional<qint64>(0));
        // In this table "all" is written as 0 when nothing was found. The province tables leave it
        // unset in that case, so the two must not be compared in the same way.
        EXPECT_EQ(z->value(QStringLiteral("all")), std::optional<qint64>(c.expected.isEmpty() ? 0 : 1));
    }
}

TEST_F(AwardDatasetsTest, ItuZones)
{
    datasets->makeItuBoolArrayForMode(0, 0);
    Receiver &r = await();
    // The rows follow the zone numbers from 1 to 80, with "80" in the last place.
    ASSERT_EQ(r.bandRows.size(), 80);
    EXPECT_EQ(r.bandRows.last().entry, "80");
    EXPECT_EQ(worked(*row(r.bandRows, "8")), "m40 m20 m6 all");
    EXPECT_EQ(worked(*row(r.bandRows, "61")), "");
    // Put together from four Japanese calls and two entities: JA1AA and JA2DD on 20 m, JA1BB on 40
    // m, and JD1CC, which is entity 192, on 15 m.
    EXPECT_EQ(worked(*row(r.bandRows, "45")), "m40 m20 m15 all");
}

TEST_F(AwardDatasetsTest, UsStates)
{
    struct Case {
        int mode, qsl;
        QString line, expected;
    };
    // The line is the full text of the shipped list, since that is what the row's entry holds. The
    // cases cover the odd ways into a state: "dc" goes to Maryland, entity 6 counts as Alaska even
    // without a state, and entity -291 still counts. "CA" logged with entity 225 must not turn up
    // as California.
    const Case cases[] = {
        {0, 0, "Massachusetts, MA", "m40 m20 all"},
        {0, 0, "Maryland, MD", "m20 all"},       // "dc" counts for Maryland
        {0, 0, "Alaska, AK", "m20 all"},         // entity 6 without a state
        {0, 0, "Hawaii, HI", ""},                // 60 m only
        {0, 0, "Florida, FL", "m20 all"},        // entity stored negated still counts here
        {0, 0, "Connecticut, CT", "m6 all"},
        {0, 0, "California, CA", ""},            // "CA" of a Sardinian QSO is no US state
        {0, 0, "Texas, TX", "m15 all"},
        {0, 1, "Massachusetts, MA", "m40 m20 all"},
        {0, 1, "Texas, TX", ""},                 // eQSL only
        {0, 1, "Maryland, MD", ""},
        {3, 0, "Massachusetts, MA", "m40 all"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        receiver->calls = 0;
        datasets->makeUsStatesBoolArrayForMode(c.mode, c.qsl);
        Receiver &r = await();
        ASSERT_EQ(r.last, "was");
        // All 50 states are listed under every filter, so a state that drops out of the filter
        // keeps its row and loses just its cells.
        ASSERT_EQ(r.bandRows.size(), 50);
        const BandData *s = row(r.bandRows, c.line);
        ASSERT_TRUE(s);
        EXPECT_EQ(worked(*s), c.expected);
        EXPECT_EQ(s->value(QStringLiteral("m160")), std::optional<qint64>(0));
        // Name and code are both in entry here, so the second text stays empty, unlike in the DOK
        // and province tables.
        EXPECT_TRUE(s->entry_2.isEmpty());
    }
}

TEST_F(AwardDatasetsTest, UsCountiesAreSynchronous)
{
    // The rows are the return value, so there is nothing to wait for. They are sorted by county
    // and cover just what was worked: US QSOs without a county add no row, and the Japanese city
    // numbers stored in the same column do not appear.
    QVector<BandData> all = datasets->makeUsCountiesBoolArrayForMode(0, 0);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].entry, "FL,Dade");
    EXPECT_EQ(all[1].entry, "MA,Middlesex");
    EXPECT_EQ(all[2].entry, "MD,Howard");
    EXPECT_EQ(all[3].entry, "TX,Harris");
    EXPECT_EQ(cells(all[1]), "m40=1 m20=1");  // nothing else, not even all
    EXPECT_EQ(cells(all[3]), "m15=1");

    // With CW alone MD,Howard disappears, as its one QSO is FT8, and MA,Middlesex keeps 20 m
    // because its 40 m QSO is SSB.
    QVector<BandData> cw = datasets->makeUsCountiesBoolArrayForMode(1, 0);
    ASSERT_EQ(cw.size(), 3);
    EXPECT_EQ(cells(*row(cw, "MA,Middlesex")), "m20=1");
    // The delegate must not be called as well, or the same table would reach the window twice.
    EXPECT_EQ(receiver->calls, 0);
}

TEST_F(AwardDatasetsTest, Doks)
{
    datasets->makeDokBoolArrayForMode(0, 0);
    Receiver &r = await();
    ASSERT_EQ(r.last, "dok");
    // Only worked DOKs get a row, in contrast to zones and states. The state column serves many
    // countries, and the Spanish, Italian and US values in it must not show up here.
    ASSERT_EQ(r.bandRows.size(), 2);
    EXPECT_EQ(r.bandRows[0].entry, "B01");  // "b01" and "B01" are one DOK
    EXPECT_EQ(r.bandRows[0].entry_2, "Ortsverband B01");
    EXPECT_EQ(cells(r.bandRows[0]), "m40=1 m20=1");
    EXPECT_EQ(r.bandRows[1].entry, "X99");
    // X99 is not in the doks table that the fixture filled, so the row gets this general name
    // instead of being dropped.
    EXPECT_EQ(r.bandRows[1].entry_2, "Special DOK");

    receiver->calls = 0;
    // Paper alone leaves DL1AA on 20 m. The 40 m QSO for B01 is confirmed by LoTW, so its cell
    // goes, and X99 is not confirmed at all, so its whole row goes.
    datasets->makeDokBoolArrayForMode(0, 2);
    Receiver &paper = await();
    ASSERT_EQ(paper.bandRows.size(), 1);
    EXPECT_EQ(cells(paper.bandRows[0]), "m20=1");
}

TEST_F(AwardDatasetsTest, SpanishAndItalianProvinces)
{
    // spain chooses the method to ask and, with it, the expected callback name and table size.
    struct Case {
        bool spain;
        int mode, qsl;
        QString code, expected;
    };
    // Read together, the cases pin down the difference in eQSL handling: EA6BB has an eQSL "R" and
    // counts for IB under codes 1 and 4, while IS0BB has an eQSL "X" that does not count for CA
    // under code 1. It shows under code 4 just because that is no filter for Italy.
    const Case cases[] = {
        {true, 0, 0, "M", "m20 all"},     // stored in lower case
        {true, 0, 0, "IB", "m40 all"},
        {true, 0, 0, "GC", ""},           // 60 m only
        {true, 0, 0, "ML", "m20 all"},    // negated entity counts in the file logbook
        {true, 0, 4, "IB", "m40 all"},    // eQSL
        {true, 0, 4, "M", ""},
        {true, 0, 1, "IB", "m40 all"},    // 1 takes eQSL for EA
        {true, 1, 0, "IB", ""},
        {false, 0, 0, "TO", "m20 all"},
        {false, 0, 0, "CA", "m20 all"},   // Sardinia
        {false, 0, 4, "CA", "m20 all"},   // 4 is no filter for I
        {false, 0, 1, "CA", ""},          // eQSL does not count for I
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3/%4").arg(c.spain ? "EA" : "I", c.code).arg(c.mode).arg(c.qsl).toStdString());
        receiver->calls = 0;
        if (c.spain)
            datasets->makeEABoolArrayForMode(c.mode, c.qsl);
        else
            datasets->makeIBoolArrayForMode(c.mode, c.qsl);
        Receiver &r = await();
        ASSERT_EQ(r.last, c.spain ? "ea" : "i");
        ASSERT_EQ(r.bandRows.size(), c.spain ? 52 : 111);
        // EA1DD was logged with ZZ, which is in neither list. Such a QSO must not create a row of
        // its own.
        EXPECT_FALSE(row(r.bandRows, "ZZ"));
        const BandData *p = row(r.bandRows, c.code);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->entry_2.isEmpty());
        EXPECT_EQ(worked(*p), c.expected);
        // The band cells of an unworked province are 0, but its "all" cell stays unset, so each of
        // them is checked by value() and not through worked(), which shows both as empty.
        EXPECT_EQ(p->value(QStringLiteral("m160")), std::optional<qint64>(0));
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(p->value(QStringLiteral("all")).has_value());
        }
    }
}

TEST_F(AwardDatasetsTest, JccPrefecturesAndCities)
{
    // The last argument chooses the table: true groups by the prefecture in the state column and
    // answers with jccState, false groups by the city number in the county column and answers with
    // jccCounty.
    datasets->makeJccBoolArrayForMode(0, 0, true);
    Receiver &r = await();
    ASSERT_EQ(r.last, "jccState");
    ASSERT_EQ(r.bandRows.size(), 1);
    EXPECT_EQ(r.bandRows[0].entry, "10");
    EXPECT_EQ(r.bandRows[0].entry_2, "Tokyo");
    // JD1CC on 15 m is entity 192 but carries prefecture 10, so it counts here. JA2DD has no
    // prefecture and adds nothing to this table.
    EXPECT_EQ(cells(r.bandRows[0]), "m40=1 m20=1 m15=1 all=1");

    receiver->calls = 0;
    // Code 4 filters by eQSL here, which leaves JA1BB on 40 m.
    datasets->makeJccBoolArrayForMode(0, 4, true);
    EXPECT_EQ(cells(await().bandRows[0]), "m40=1 all=1");

    receiver->calls = 0;
    datasets->makeJccBoolArrayForMode(0, 0, false);
    Receiver &c = await();
    ASSERT_EQ(c.last, "jccCounty");
    ASSERT_EQ(c.bandRows.size(), 3);
    EXPECT_EQ(c.bandRows[0].entry, "1001");
    EXPECT_TRUE(c.bandRows[0].entry_2.contains("Chiyoda"));
    EXPECT_EQ(c.bandRows[1].entry, "100105");
    EXPECT_EQ(c.bandRows[2].entry, "2001");  // a city without a prefecture counts here

    receiver->calls = 0;
    // CW keeps 1001 (JA1AA) and 2001 (JA2DD); 100105 was worked in FT8.
    datasets->makeJccBoolArrayForMode(1, 0, false);
    EXPECT_EQ(await().bandRows.size(), 2);
}

TEST_F(AwardDatasetsTest, WpxPrefixesAndPrefixRepair)
{
    datasets->makePrefixBoolArray();
    Receiver &r = await();
    ASSERT_EQ(r.last, "wpx");
    EXPECT_EQ(r.wpx.size(), 25);  // "W" is too short, K2ZZ has none
    // Returns null for a prefix without a row. The pointers go into r.wpx and stay valid through
    // this test because it asks for no second WPX table.
    auto find = [&](const QString &p) -> const reference::Wpx_Dataset * {
        for (const auto &w : r.wpx)
            if (w.prefix == p)
                return &w;
        return nullptr;
    };
    ASSERT_FALSE(find("W"));
    const auto *k1 = find("K1");
    ASSERT_TRUE(k1);
    // The row merges two QSOs: 20 m CW confirmed on paper and 40 m SSB confirmed by LoTW. Flags
    // from both have to be set at once, and those that neither QSO supports have to stay off.
    EXPECT_TRUE(k1->m20 && k1->m40 && k1->paper && k1->lotw && k1->cfd && k1->cw && k1->ssb && k1->mixed &&
                k1->northAmerica);
    EXPECT_FALSE(k1->digital || k1->eQsl || k1->m80 || k1->europe);
    const auto *w5 = find("W5");
    // An eQSL alone sets cfd in this table, although the confirmation filter of the zone and state
    // tables does not accept it.
    EXPECT_TRUE(w5->eQsl && w5->cfd && !w5->paper && !w5->lotw);
    const auto *oh1 = find("OH1");  // 23 cm: no band flag, still confirmed and CW
    EXPECT_TRUE(oh1->paper && oh1->cw && oh1->europe);
    EXPECT_FALSE(oh1->m160 || oh1->m80 || oh1->m60 || oh1->m40 || oh1->m30 || oh1->m20 || oh1->m17 ||
                 oh1->m15 || oh1->m12 || oh1->m10 || oh1->m6);
    EXPECT_TRUE(find("ZS1")->paper && find("ZS1")->africa);
    EXPECT_TRUE(find("KH6")->m60 && find("KH6")->oceania);
    // Each row holds what all QSOs of its prefix give, one row per prefix.
    auto flags = [](const reference::Wpx_Dataset &w) {
        QString s;
        // Turns the flags into a string of 0 and 1, so that one comparison covers them all and a
        // failure shows which position differs. A flag added to the dataset is compared only once
        // it is listed here too.
        for (bool f : {w.m160, w.m80, w.m60, w.m40, w.m30, w.m20, w.m17, w.m15, w.m12, w.m10, w.m6, w.paper,
                       w.lotw, w.eQsl, w.cfd, w.cw, w.digital, w.ssb, w.mixed, w.northAmerica, w.southAmerica,
                       w.europe, w.africa, w.asia, w.oceania})
            s += f ? u'1' : u'0';
        return s;
    };
    QStringList listed;
    for (const auto &w : r.wpx) {
        listed << w.prefix;
        // Checks the table against a second way to the same result: each prefix is queried by
        // itself and its QSOs are given to makeWpxDataset. Flags that leak from one prefix into
        // the next while the whole log is grouped would show up here.
        const auto own = AwardDatasets::makeWpxDataset(
            log->getQSOsFromQueryString(QStringLiteral("select * from logbook where prefix = ?"), {w.prefix}));
        ASSERT_TRUE(own);
        EXPECT_EQ(flags(w), flags(*own)) << w.prefix.toStdString();
    }
    // If two rows had the same prefix, the list would shrink here and no longer match the number
    // of rows.
    listed.removeDuplicates();
    EXPECT_EQ(listed.size(), r.wpx.size());

    // Finds just the QSO whose prefix is the "(null)" marker. W1XYZ with "W" is not among them,
    // although its prefix is too short for the table.
    const QsoList nil = datasets->getNilPrefixQs();
    ASSERT_EQ(nil.size(), 1);
    EXPECT_EQ(nil[0].callsign, "K2ZZ");
    QsoList repaired = nil;
    repaired[0].prefix = QStringLiteral("K2");
    // Success is checked twice: the search for missing prefixes must come back empty, and the file
    // itself must hold the new value.
    EXPECT_TRUE(datasets->updateAllPrefixes(repaired));
    EXPECT_TRUE(datasets->getNilPrefixQs().isEmpty());
    EXPECT_EQ(test::querySingle(book.path, "select prefix from logbook where callsign='K2ZZ'"), "K2");

    // Without QSOs there is no dataset at all, not one with every flag off.
    EXPECT_FALSE(AwardDatasets::makeWpxDataset({}).has_value());
}

TEST_F(AwardDatasetsTest, GridSquaresFieldsAndVuccField)
{
    datasets->makeGridBoolArrayForFieldsOnly(false);
    Receiver &r = await();
    ASSERT_EQ(r.last, "grid");
    QStringList names;
    for (const auto &g : r.grids)
        names << g.grid;
    // 26 different squares of four characters. JO31 and jo31 count separately, QSOs in the same
    // square such as FN42AA and FN42BB share a row, and P5DX has no locator.
    EXPECT_EQ(names.size(), 26) << names.join(' ').toStdString();
    const qsizetype upper = names.indexOf("JO31"), lower = names.indexOf("jo31");
    // ASSERT and not EXPECT, because both positions are used as indexes into r.grids below.
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    EXPECT_EQ(qAbs(upper - lower), 1);  // one row per letter case, side by side
    const auto &jo = r.grids[upper];
    // JO31AB and JO31CD are cut to the same square, so the row has 20 m CW on paper and 40 m SSB
    // by LoTW. The FT8 QSO was logged as jo31ab and therefore shows up in the other row.
    EXPECT_TRUE(jo.m20 && jo.m40 && jo.paper && jo.lotw && jo.cw && jo.ssb && !jo.digital);
    const auto &joLower = r.grids[lower];
    EXPECT_TRUE(joLower.m20 && joLower.digital && joLower.mixed && !joLower.cfd);
    const auto &kp = r.grids[names.indexOf("KP20")];
    EXPECT_TRUE(kp.cm23 && kp.paper && kp.cw);
    EXPECT_FALSE(names.contains("GG88"));
    // Sorted without regard to letter case. JO31 and jo31 count as equal in this comparison, so
    // either of them may come first.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));

    receiver->calls = 0;
    datasets->makeGridBoolArrayForFieldsOnly(true);
    // Fields are the first two characters, which makes 20 of the 26 squares. JO and jo are still
    // two rows.
    EXPECT_EQ(await().grids.size(), 20);

    // VUCC_GRIDS in user field 1: two squares add both, three add nothing.
    ASSERT_TRUE(log->updateUserFieldAdifIdx(17, 1));
    receiver->calls = 0;
    datasets->makeGridBoolArrayForFieldsOnly(false);
    Receiver &v = await();
    names.clear();
    for (const auto &g : v.grids)
        names << g.grid;
    // One more than before: PY1AA lists GG87 and GG88, of which GG87 already had a row from the
    // locator. The three squares of W1XYZ are ignored as a list, so FN32 stays out while FN31
    // keeps the row from its locator.
    EXPECT_EQ(names.size(), 27);
    ASSERT_TRUE(names.contains("GG88"));
    const auto &gg88 = v.grids[names.indexOf("GG88")];
    EXPECT_TRUE(gg88.m10 && gg88.ssb && !gg88.cfd);
    EXPECT_FALSE(names.contains("FN32"));

    // Each row holds what the grid's own QSOs give: those whose locator
    // begins with it, or whose VUCC field names it in either letter case.
    auto flags = [](const reference::Grid_Dataset &g) {
        QString s;
        for (bool f : {g.cfd, g.paper, g.eQsl, g.lotw, g.m160, g.m80, g.m60, g.m40, g.m30, g.m20, g.m17, g.m15,
                       g.m12, g.m10, g.m6, g.m4, g.m2, g.cm70, g.cm23, g.mixed, g.cw, g.digital, g.ssb})
            s += f ? u'1' : u'0';
        return s;
    };
    for (const auto &g : v.grids) {
        // The locator is compared exactly and the VUCC field without letter case, and the grid is
        // bound once for each of the two conditions. This keeps jo31 apart from JO31 and still
        // finds PY1AA for GG88, whose locator is in GG87.
        const QsoList own = log->getQSOsFromQueryString(
            QStringLiteral("select * from logbook where substr(locator, 1, 4) = ? or instr(lower(user_1), lower(?)) > 0"),
            {g.grid, g.grid});
        EXPECT_EQ(flags(g), flags(AwardDatasets::makeGridDataset(g.grid, own))) << g.grid.toStdString();
    }
}

TEST_F(AwardDatasetsTest, IotaFlags)
{
    datasets->gelAllIotaArray();
    Receiver &r = await();
    ASSERT_EQ(r.last, "iota");
    // Every island of the reference table is listed, worked or not, so EU-001 comes back with all
    // its flags off.
    ASSERT_EQ(r.islands.size(), 3);
    const auto &eu001 = r.islands[0], &eu005 = r.islands[1], &eu008 = r.islands[2];
    EXPECT_EQ(eu005.reference, "EU-005");
    EXPECT_FALSE(eu001.worked || eu001.paperCfd || eu001.lotwCfd || eu001.credited);
    // The flags add up over both G4AA QSOs: paper and the credit come from 20 m, LoTW from 40 m.
    EXPECT_TRUE(eu005.worked && eu005.paperCfd && eu005.lotwCfd && eu005.credited);
    EXPECT_TRUE(eu008.worked);
    EXPECT_FALSE(eu008.paperCfd || eu008.lotwCfd || eu008.credited);  // eQSL only
}

TEST_F(AwardDatasetsTest, UnreadableLogbookStillAnswers)
{
    auto missing = std::make_shared<LogModel>(book.dir->path() + QStringLiteral("/missing.tavl"));
    // A second datasets object on a file that does not exist, answering to the same receiver. The
    // one from the fixture stays idle in this test.
    AwardDatasets broken(missing);
    broken.setDelegate(receiver.get(), receiver.get());
    broken.makeGridBoolArrayForFieldsOnly(false);
    broken.makeCqBoolArrayForMode(0, 0);
    broken.gelAllIotaArray();
    // Three asks of different kinds must give three answers even though each read fails; otherwise
    // a window would wait forever.
    Receiver &r = await(3);
    EXPECT_TRUE(r.grids.isEmpty());     // the grid window's menus come back
    EXPECT_TRUE(r.bandRows.isEmpty());  // no rows at all, not 40 empty ones
    ASSERT_EQ(r.islands.size(), 3);     // the unmarked reference list
    EXPECT_FALSE(r.islands[1].worked);
    // A failed read must not leave an empty logbook file behind.
    EXPECT_FALSE(QFile::exists(book.dir->path() + QStringLiteral("/missing.tavl")));
}

TEST_F(AwardDatasetsTest, ReleasedDelegateGetsNothing)
{
    auto gone = std::make_unique<Receiver>();
    int *calls = &gone->calls;
    Q_UNUSED(calls);
    datasets->setDelegate(gone.get(), gone.get());
    datasets->makeCqBoolArrayForMode(0, 0);
    // Destroyed while the answer may still be on its way. Draining the queue and then the event
    // loop gives a late delivery every chance to happen here, where it would reach a deleted
    // object.
    gone.reset();
    LogModel::readQueue().waitForDone();
    QCoreApplication::processEvents();
    // The window that comes next gets its own answers only.
    datasets->setDelegate(receiver.get(), receiver.get());
    datasets->makeItuBoolArrayForMode(0, 0);
    Receiver &r = await();
    QCoreApplication::processEvents();
    // An exact count, taken after another round of events: the CQ answer meant for the released
    // receiver must not turn up at the new one.
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.last, "itu");
}

// ----- credits -----

TEST_F(AwardDatasetsTest, DxccCreditsDayYearAnyDateAndNix)
{
    // Mode is a group name as in the credit report (CW, PHONE, DATA), not the mode in the logbook.
    // The match therefore has to map SSB to PHONE and FT8 to DATA.
    auto rec = [](const char *call, const char *band, const char *mode, const char *date) {
        QsoClass q;
        q.callsign = QString::fromLatin1(call);
        q.band = QString::fromLatin1(band);
        q.mode = QString::fromLatin1(mode);
        q.dateString = QString::fromLatin1(date);
        q.credits = QStringLiteral("DXCC,DXCC_MODE");
        return q;
    };
    // Records as the LoTW credit-report reader makes them.
    QsoList records = {
        rec("K1AA", "20m", "CW", "2024-01-10"),     // same day
        rec("K1AA", "40m", "PHONE", "2024-06-30"),  // same year
        rec("DL1AA", "20m", "CW", "2019-05-05"),    // any date
        rec("W3BB", "20m", "DATA", "2024-01-12"),   // FT8 is data
        rec("W3BB", "20m", "CW", "2024-01-12"),     // no CW QSO
        rec("EA1AA", "20m", "CW", "NIX"),           // no date: reported, not dropped
    };
    AwardCredits credits(log);
    // The first four records find a QSO, by ever wider dates: K1AA on the same day, then January
    // against June of one year, then DL1AA in 2024 against a record of 2019. EA1AA has a fitting
    // 20 m CW QSO, but without a date in the record it gets no credit.
    EXPECT_EQ(credits.updateDxccCredits(records), 4);
    // After the call, checked marks the records for which no QSO was found, not those that were
    // credited.
    const bool checked[] = {false, false, false, false, true, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(records[i].checked, checked[i]) << i;
    EXPECT_EQ(column("credits = 'DXCC,DXCC_MODE'"), 4);
    for (const char *call : {"K1AA", "DL1AA", "W3BB"})
        EXPECT_EQ(test::querySingle(book.path, QStringLiteral("select count(*) from logbook where callsign = '%1' and "
                                                               "credits = 'DXCC,DXCC_MODE'")
                                                    .arg(QLatin1String(call))),
                  QString::number(QString::fromLatin1(call) == "K1AA" ? 2 : 1));

    // A write that fails is not counted, and its record is not told as "not found".
    test::TempTriggers refuse({"create temp trigger nocredit before update of credits on main.logbook "
                               "begin select raise(abort, 'refused'); end"});
    QsoList again = {rec("ZS1AA", "20m", "CW", "2024-04-05")};
    EXPECT_EQ(credits.updateDxccCredits(again), 0);
    EXPECT_FALSE(again[0].checked);
    // The tally tells the two failures apart: one write was tried and none stored, with the text
    // of the database error kept for the report.
    const logbook::WriteTally writes = credits.lastCreditWrites();
    EXPECT_EQ(writes.tried, 1);
    EXPECT_EQ(writes.stored, 0);
    EXPECT_TRUE(writes.failure.contains(QLatin1String("refused"))) << writes.failure.toStdString();
}

TEST_F(AwardDatasetsTest, CreditedQsosGoToClubLogInRealTime)
{
    // Puts call and credits into the text, so the expected string also proves that the record was
    // made after the credit had been entered and not from the QSO as it was before.
    struct Writer : ClubLogRecordWriter {
        QString makeOneClublogRecord(const QsoClass &q) override
        {
            return q.callsign + QLatin1Char(' ') + q.credits + QStringLiteral("<eor>\r\n");
        }
        QString makeOneClublogRecordToDelete(const QsoClass &, const QString &) override { return QString(); }
    };
    LogAnswerServices::setClubLogRecordWriter(std::make_shared<Writer>());
    // The preference is stored first and the model is told afterwards, so that the change is in
    // place before the credit is written.
    ASSERT_TRUE(log->updatePrefs(QStringLiteral("ClublogRealTime"), QStringLiteral("True")));
    log->clublogPrefsChanged();
    QsoClass rec;
    rec.callsign = QStringLiteral("K1AA");
    rec.band = QStringLiteral("40m");
    rec.mode = QStringLiteral("PHONE");
    rec.dateString = QStringLiteral("2024-01-11");
    rec.credits = QStringLiteral("DXCC");
    QsoList records{rec};
    EXPECT_EQ(AwardCredits(log).updateDxccCredits(records), 1);
    EXPECT_EQ(log->getDataForClublog(), "K1AA DXCC<eor>\r\n");
    // The writer is set through a static function and would outlive this test, so it is taken out
    // again at the end.
    LogAnswerServices::setClubLogRecordWriter(nullptr);
}

TEST_F(AwardDatasetsTest, IotaCreditsFromTheSponsorsList)
{
    // Five cases in one list: a portable call 20 minutes off, a wrong reference, a call that is
    // just the beginning of another, a status other than Accepted, and a quoted field with a comma
    // in it. The pending entry for GM3BB must leave no trace, neither a credit nor a message.
    const QString csv = QStringLiteral(
        "\"Ref\",\"Call\",\"Date\",\"Band\",\"Mode\",\"Name\",\"Island\",\"Status\"\r\n"
        "\"EU-005\",\"G4AA/P\",\"2024-04-02 09:20:00\",\"40m\",\"SSB\",\"x\",\"GB\",\"Accepted\"\r\n"
        "\"EU-010\",\"GM3BB\",\"2024-04-03 09:00:00\",\"20m\",\"FT8\",\"x\",\"Outer\",\"Accepted\"\r\n"
        "\"EU-005\",\"G4A\",\"2024-04-01 09:00:00\",\"20m\",\"CW\",\"x\",\"GB\",\"Accepted\"\r\n"
        "\"EU-008\",\"GM3BB\",\"2024-04-03 09:00:00\",\"20m\",\"FT8\",\"x\",\"IH\",\"Pending\"\r\n"
        "\"EU-005\",\"G4AA\",\"2024-04-01 09:00:00\",\"20m\",\"CW\",\"a, b\",\"GB\",\"Accepted\"\r\n");
    IotaCreditImport import;
    Report report;
    ASSERT_TRUE(import.checkFileText(csv, report));
    LogCreditStore store(log);
    // Drops the messages of the file check, so that the lines compared below come from the import
    // alone.
    report.clear();
    import.import(store, report);
    QStringList lines;
    for (const ReportLine &l : report)
        if (l.text != u"\n")
            lines << l.text;
    // The portable credit finds the QSO under the plain call, 20 minutes off;
    // the differing reference is corrected and noted; G4A is not G4AA.
    EXPECT_EQ(lines, QStringList({"2024-04-03 09:00:00 GM3BB in log: EU-008 in IOTA record: EU-010",
                                  "QSO not found: 2024-04-01 09:00:00 G4A", "2 IOTA credits updated\n"}));
    // Three QSOs are credited although the report counts two: the G4AA QSO of 2024-04-01 had its
    // credit from the fixture. GM3BB now has EU-010 in the logbook instead of EU-008.
    EXPECT_EQ(test::querySingle(book.path, "select group_concat(callsign || ' ' || substr(datetime,1,10) || ' ' || "
                                           "iota, '|') from logbook where iotacredits = 'IOTA' order by id"),
              "G4AA 2024-04-01 EU-005|G4AA 2024-04-02 EU-005|GM3BB 2024-04-03 EU-010");
    EXPECT_EQ(column("iota = 'EU-005'"), 2);
}

TEST_F(AwardDatasetsTest, DxccCreditImportFromLotwReport)
{
    // The records differ from the logbook in form on purpose: band "20M" and call "ea1aa" in
    // another letter case. A date of just four digits is no usable date, so that record is
    // reported with NIX in its place.
    const QString adif = QStringLiteral(
        "ARRL Logbook of the World DXCC QSL Card Report\n<APP_LoTW_NUMREC:1>3\n"
        "<APP_LoTW_DXCCRecord_Call:6>DL1XYZ\n<eoh>\n"
        "<CALL:4>K1AA<BAND:3>20M<APP_LoTW_MODEGROUP:2>CW<QSO_DATE:8>20240110<CREDIT_GRANTED:4>DXCC<eor>\n"
        "<CALL:5>ea1aa<BAND:3>20m<APP_LoTW_MODEGROUP:2>CW<QSO_DATE:4>2024<CREDIT_GRANTED:4>DXCC<eor>\n"
        "<CALL:4>ZZ9Z<BAND:3>20m<APP_LoTW_MODEGROUP:5>PHONE<QSO_DATE:8>20240110<CREDIT_GRANTED:4>DXCC<eor>\n");
    DxccCreditImport import;
    Report report;
    ASSERT_TRUE(import.checkFileText(adif, report));
    LogCreditStore store(log);
    report.clear();
    import.import(store, report);
    QStringList lines;
    for (const ReportLine &l : report)
        lines << l.text;
    // Here the line with the count comes first and the QSOs not found follow, in the order of the
    // file; the IOTA import puts its count last.
    EXPECT_EQ(lines, QStringList({"1 QSO credits updated\n", "QSO not found: NIX EA1AA 20m CW \n",
                                  "QSO not found: 2024-01-10 ZZ9Z 20m PHONE \n"}));
    EXPECT_EQ(test::querySingle(book.path, "select group_concat(id) from logbook where credits = 'DXCC'"), "1");
}

TEST_F(AwardDatasetsTest, IotaCreditForThePlainCallInTheLogbookFile)
{
    ASSERT_TRUE(test::execSql(book.path, QStringLiteral(
        "insert into logbook (callsign, datetime, band, mode, iota, dxccadif) values "
        "('OH1BB/P', '2024-06-01 10:00:00', '20m', 'CW', 'EU-101', 224), "
        "('OH1BBX', '2024-06-01 10:00:00', '20m', 'CW', '', 224)")));
    AwardCredits credits(log);
    // Both QSOs have the same time, so the call alone decides. The second case finds the QSO that
    // the first has already credited and still succeeds, so a repeated credit is no failure. OH1B
    // must match neither of the two longer calls.
    const struct {
        const char *call;
        bool found;
    } cases[] = {
        {"OH1BB", true},  // the QSO was logged portable
        {"oh1bb", true},  // the plain call in any letter case
        {"OH1B", false},  // a longer call is another station
        {"OH1BBX/P", true},  // and a portable credit the QSO under the plain call
    };
    for (const auto &c : cases) {
        QsoClass rec;
        rec.iota = QStringLiteral("EU-101");
        rec.callsign = QString::fromLatin1(c.call);
        rec.sqlDateTime = QStringLiteral("2024-06-01 10:05:00");
        EXPECT_EQ(credits.updateIotaCredit(rec), c.found) << c.call << " " << qPrintable(rec.note);
    }
    // Each of the two QSOs carries the credit once, and the date condition keeps the fixture's
    // G4AA out of the list.
    EXPECT_EQ(test::querySingle(book.path, "select group_concat(callsign) from logbook where iotacredits = 'IOTA' "
                                           "and datetime like '2024-06-01%' order by id"),
              "OH1BB/P,OH1BBX");
}

TEST_F(AwardDatasetsTest, IotaCreditWindowsAndFailedWrite)
{
    AwardCredits credits(log);
    QsoClass edge;  // exactly 600 s after the logged time: found in the second window
    edge.iota = QStringLiteral("EU-005");
    edge.callsign = QStringLiteral("G4AA");
    edge.sqlDateTime = QStringLiteral("2024-04-01 08:50:00");
    EXPECT_TRUE(credits.updateIotaCredit(edge));

    // Copied after the first call, so it may bring along a note from there; that is why the note
    // is cleared before the next use.
    QsoClass far = edge;  // 71 minutes off: outside every window
    far.sqlDateTime = QStringLiteral("2024-04-01 10:11:00");
    far.note.clear();
    EXPECT_FALSE(credits.updateIotaCredit(far));

    test::TempTriggers refuse({"create temp trigger noiota before update of iotacredits on main.logbook "
                               "begin select raise(abort, 'refused'); end"});
    QsoClass refused = edge;
    refused.note.clear();
    // Another reference than the logged EU-005, so crediting needs two changes, the correction of
    // iota and the credit. The trigger refuses just the second, which shows whether both are
    // undone together.
    refused.iota = QStringLiteral("EU-099");
    EXPECT_FALSE(credits.updateIotaCredit(refused));
    EXPECT_FALSE(refused.note.isEmpty());
    EXPECT_EQ(column("iota = 'EU-099'"), 0);  // the correction went back with the failed credit
}

TEST_F(AwardDatasetsTest, MostWantedReport)
{
    ASSERT_TRUE(log->updatePrefs("mycall", QStringLiteral("DL1XYZ")));
    // The fixture's QSOs went in by SQL: P5's cached DX info string is made here.
    QsoClass p5;
    p5.adif = 344;
    p5.dxcc = QStringLiteral("P5");
    log->updateDxInfoString(p5);
    AwardCredits credits(log);
    const QString report = credits.makeMostWantedCfd();
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[0], "DL1XYZ");
    EXPECT_EQ(lines[1], QString(62, '-'));
    EXPECT_EQ(lines[2], "Most Wanted - Overview Confirmed Entities - Exported from Tavrikon");
    EXPECT_EQ(lines[3], "       (M=Mixed C=CW F=Phone R=Rest)");
    EXPECT_EQ(lines[4], QString(62, '='));
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Entity                \\          MHz:   ALL   1.8   3.5     7    10    14    18    21    24"
                        "    28    50 ");
    // 38 characters for prefix and name plus 11 columns of 6 make 104. The rule below is one
    // shorter, like the entity lines, which have no blank at the end.
    EXPECT_EQ(lines[6].size(), 104);
    EXPECT_EQ(lines[7], QString(103, '-'));
    // The logbook holds a paper-confirmed 20 m CW QSO with P5; the answers
    // come from the logbook's confirmation questions.
    const auto row = [&](const char *prefix) {
        for (const QString &l : lines.mid(8))
            if (l.left(6).trimmed() == QLatin1String(prefix))
                return l;
        return QString();
    };
    ASSERT_FALSE(row("P5").isEmpty());
    // The same QSO fills two cells, ALL and 14 MHz. M and C are set for mixed and CW, while the
    // places for phone and the rest stay dashes.
    EXPECT_EQ(row("P5").mid(38), " MC--  ----  ----  ----  ----  MC--  ----  ----  ----  ----  ----");
    EXPECT_EQ(row("VK0M").mid(38), " ----  ----  ----  ----  ----  ----  ----  ----  ----  ----  ----");
    EXPECT_TRUE(report.endsWith("\r\n\r\nChecksum: xxxxxxxx\r\n"));
}

// The shipped list names every current entity of the country database once,
// each by a prefix the report resolves to that entity.
TEST(AwardShippedData, MostWantedListCoversEveryCurrentEntity)
{
    QFile f(QStringLiteral(":/MostWanted.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    reference::DXCCModel dx;
    QSet<qint64> listed;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
        // Six characters of prefix and 32 of name. The file must not end with a line break either,
        // since the split would then give an empty last line and fail here.
        ASSERT_EQ(line.size(), 38) << line.toStdString();  // no short line ends the list early
        const QString prefix = line.left(6).trimmed();
        // An override goes before the lookup in the country database, and 0 means that there is
        // none for this prefix.
        const qint64 adif = AwardCredits::mostWantedOverride(prefix) ? AwardCredits::mostWantedOverride(prefix)
                                                                      : dx.getDXCC(prefix).adif;
        ASSERT_GE(adif, 1) << prefix.toStdString();
        EXPECT_EQ(dx.adifToCountry(adif).cntry.left(32).toLower(), line.mid(6).trimmed().toLower())
            << prefix.toStdString();
        EXPECT_FALSE(listed.contains(adif)) << prefix.toStdString() << " names an entity twice";
        listed.insert(adif);
    }
    QSet<qint64> current;
    for (const auto &c : dx.getAllDXCCs())
        if (c.adif >= 1 && !c.deleted)
            current.insert(c.adif);
    // Comparing whole sets catches both directions: a current entity that the list lacks, and a
    // listed one that has since been marked as deleted.
    EXPECT_EQ(listed, current);
}

TEST_F(AwardDatasetsTest, OnlyTheLatestAskOfACallbackIsAnswered)
{
    // Asks of one window run side by side and may finish in any order: the
    // window must end with the table of its last filter, and a dataset of
    // another kind asked meanwhile still comes.
    datasets->makeCqBoolArrayForMode(0, 3);
    datasets->gelAllIotaArray();
    datasets->makeCqBoolArrayForMode(0, 2);
    Receiver &r = await(2);
    QCoreApplication::processEvents();
    // Three asks but two answers: the first CQ ask is superseded by the last, while the island
    // table in between is another kind and is kept. The events are processed once more so that a
    // surplus answer would be counted.
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(r.islands.size(), 3);
    EXPECT_EQ(r.bandRows.size(), 40);
    const BandData *z = row(r.bandRows, QStringLiteral("38"));
    ASSERT_TRUE(z);
    EXPECT_EQ(worked(*z), "m20 all");  // paper, not LoTW
}
