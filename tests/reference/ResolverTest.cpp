// Resolver rules on a small Club Log country database.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdlib>
#include <ctime>

#include "CountryFixture.h"
#include "support/TestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"
#include "reference/ReferenceFiles.h"
#include "reference/OwnExceptionFile.h"

using namespace tvk::reference;
using tvk::reftest::utc;

namespace {

// Each test gets a fresh fixture object, but the settings and the application folder outlast it,
// so TearDown undoes what the tests leave there. The tests create their own DXCCModel, after SetUp
// has put the country data in place.
class Resolver : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::reftest::installCountryFixture();
        tvk::platform::UserDefaults::standard().setInteger(QStringLiteral("CheckForInvalidOperations"), 1);
    }
    void TearDown() override
    {
        // Removing the key, rather than writing 0, brings back the default for tests elsewhere.
        // This also clears the 0 that OperationValidity sets.
        tvk::platform::UserDefaults::standard().removeObject(QStringLiteral("CheckForInvalidOperations"));
        // A left-over own list would come before the Club Log data in the next test. Most tests
        // write none, and remove then merely returns false.
        QFile::remove(tvk::reftest::appFile(QStringLiteral("Own_Callsign_Exception.data")));
    }
};

// One lookup and its expected answer. An adif of 0 also means that the texts of a not-found record
// are checked; why appears only in failure messages.
struct Dated {
    const char *call;
    const char *date;  // empty: now
    qint64 adif;
    qint64 cq;
    qint64 itu;  // -1: not checked
    const char *locator;  // nullptr: not checked
    const char *why;
};

// Expected answers follow the fixture's rows and the resolver's rules.
const Dated kDated[] = {
    {"Y23ABC", "1985-06-01T12:00:00Z", 229, 14, -1, nullptr, "deleted entity while it existed"},
    {"Y23ABC", "2000-01-01T12:00:00Z", 230, 14, -1, nullptr, "the same prefix after the deletion"},
    {"4W1A", "1989-01-01T00:00:00Z", 154, 21, -1, nullptr, "Yemen Arab Republic"},
    {"4W1A", "1995-01-01T00:00:00Z", 492, 21, -1, nullptr, "Yemen"},
    {"DL0ABC", "2011-06-01T00:00:00Z", 6, 1, -1, nullptr, "the shorter of two dated exceptions"},
    {"DL0ABC", "2015-06-01T00:00:00Z", 291, 5, -1, nullptr, "only the longer exception is valid"},
    {"DL0ABC", "2040-06-01T00:00:00Z", 230, 14, -1, nullptr, "no exception valid: prefix"},
    {"DA1ABC", "2025-06-01T00:00:00Z", 230, 15, -1, nullptr, "dated prefix row beats the open one"},
    {"DA1ABC", "2010-06-01T00:00:00Z", 230, 14, -1, nullptr, "only the open row is valid"},
    {"XZ1ABC", "", 0, 0, -1, nullptr, "two open rows of one prefix give nothing"},
    {"DL9ZZZ", "", 0, 0, -1, nullptr, "exception to a number >= 990"},
    {"N2NL/MM", "", 291, 7, -1, nullptr, "maritime mobile listed as a full call"},
    {"DL1ABC/MM", "", 0, 0, -1, nullptr, "maritime mobile"},
    {"DL1ABC/AM", "", 0, 0, -1, nullptr, "aeronautical mobile"},
    {"SV1ABC", "", 236, 20, -1, nullptr, "Greece"},
    {"SV1ABC/5", "", 45, 20, -1, nullptr, "area 5: Dodecanese"},
    {"SV1ABC/9", "", 40, 20, -1, nullptr, "area 9: Crete"},
    {"SV5ABC/1", "", 236, 20, -1, nullptr, "Dodecanese call in area 1: Greece"},
    {"UA1ABC/2", "", 126, 15, -1, nullptr, "area 2: Kaliningrad"},
    {"UA2ABC/9", "", 15, 17, -1, nullptr, "area 9: Asiatic Russia"},
    {"KL7ABC/4", "", 291, 5, 8, "EM85AA", "Alaska call in area 4: USA"},
    {"KH6ABC/2", "", 291, 5, 8, "FN20PS", "Hawaii call in area 2: USA"},
    {"IG9ABC", "", 248, 33, 37, nullptr, "African Italy"},
    {"KG4AB", "", 105, 8, -1, nullptr, "KG4 + 2 letters"},
    {"KG4ABC", "", 291, 5, 8, "EM85AA", "KG4 + 3 letters"},
    {"KC6ABC", "", 291, 3, 6, "CM98HF", "KC6 + 3 letters, area 6"},
    {"VK9DLX", "", 147, 30, -1, nullptr, "VK9 with L in fifth place"},
    {"VK9LAB", "", 150, 30, -1, nullptr, "six characters, no island letter in fifth place"},
    {"VK9LA", "", 150, 30, -1, nullptr, "five characters: prefix table"},
    {"KC4/N1ABC", "", 13, 13, -1, nullptr, "KC4/"},
    {"DL/W1ABC", "", 230, 14, -1, nullptr, "country prefix in front"},
    {"W1ABC/4", "", 291, 5, 8, "EM85AA", "area digit"},
    {"W1ABC/P", "", 291, 5, 8, "FN65AA", "designator dropped, area of the call"},
    {"W6ABC", "", 291, 3, 6, "CM98HF", "US area 6"},
    {"W1ABC/P/4", "", 291, 5, 8, "EM85AA", "designator in the middle, then the area"},
    {"W1ABC/M/P", "", 291, 5, 8, "FN65AA", "two designators"},
    {"DL1ABC/M/P", "", 230, 14, -1, nullptr, "two designators"},
    {"W0ABC/40", "", 291, 4, 7, "EM08AA", "two-digit area"},
    {"VE2ABC", "", 1, 5, 4, "FN35EL", "Canada area 2"},
    {"VO1ABC", "", 1, 5, 9, nullptr, "VO1: ITU 9 only"},
    {"UA9XYZ", "", 15, 17, 20, nullptr, "Asiatic Russia, suffix X"},
    {"UA9JAB", "", 15, 17, 21, "MP80LL", "Asiatic Russia, suffix J"},
    {"UA4HAB", "", 54, 16, 30, "LO66LL", "European Russia area 4, suffix H"},
    {"UA1PAB", "", 54, 16, 20, "LP67LL", "European Russia area 1, suffix P"},
    {"VK8ABC", "", 150, 29, 55, "PH70AI", "Australia area 8"},
    {"DE1ABC", "", 230, 14, -1, nullptr, "DE added beside DD"},
    {"DD1ABC", "", 230, 14, -1, nullptr, "prefix stored upper case"},
};

} // namespace

TEST_F(Resolver, DatedAndRuleCases)
{
    // One model serves the whole table, so no row's answer may depend on the rows looked up before
    // it.
    DXCCModel m;
    for (const Dated &k : kDated) {
        // All rows fail at the same source lines, so the trace is what names the call and the rule
        // concerned.
        SCOPED_TRACE(std::string(k.call) + " " + k.date + " (" + k.why + ")");
        // An empty date becomes an invalid QDateTime, which asks for the answer as of now.
        const QDateTime when = *k.date ? utc(k.date) : QDateTime();
        // Two traces: W1ABC/P/4 loses the P and takes area 4, hence EM85AA, where W1ABC/P keeps
        // area 1 and FN65AA. KG4AB, with two letters, is entity 105, but KG4ABC, with three, is
        // 291.
        const CountryClass c = m.getDXCC(QString::fromLatin1(k.call), when);
        EXPECT_EQ(c.adif, k.adif);
        EXPECT_EQ(c.cq, k.cq);
        if (k.itu >= 0) {
            EXPECT_EQ(c.itu, k.itu);
        }
        if (k.locator) {
            EXPECT_EQ(c.locator, QString::fromLatin1(k.locator));
        }
        // This holds even for rows that resolve to a deleted entity: Y23ABC in 1985 gives 229 with
        // deleted false, although adifToCountry(229) reports it as deleted.
        EXPECT_FALSE(c.deleted);
        if (k.adif == 0) {
            EXPECT_EQ(c.dxcc, "??");
            EXPECT_EQ(c.cntry, "Unknown DXCC");
            // A full-call row keeps its own continent text.
            if (!c.fromExceptionList) {
                EXPECT_EQ(c.cnt, "??");
            }
        }
    }
}

TEST_F(Resolver, SourcesAndEntityTexts)
{
    DXCCModel m;
    const CountryClass p = m.getDXCC("DL1ABC");
    EXPECT_TRUE(p.fromPrefixList);
    EXPECT_FALSE(p.fromExceptionList);
    EXPECT_EQ(p.dxcc, "DL");
    EXPECT_EQ(p.cntry, "Federal Republic Of Germany");
    EXPECT_EQ(p.pfxStartDate, "1900-01-01 00:00:00");
    const CountryClass e = m.getDXCC("DL0ABC", utc("2011-06-01T00:00:00Z"));
    EXPECT_TRUE(e.fromExceptionList);
    // The exception row carries the number 6; the code and locator belong to that entity and not
    // to the DL prefix of the call.
    EXPECT_EQ(e.dxcc, "KL7");
    EXPECT_EQ(e.locator, "BP51AA");
    const CountryClass r = m.getDXCC("SV1ABC/5");
    EXPECT_EQ(r.dxcc, "SV5");
    // SV1 alone is Greece, 236. The area rule moved the call to entity 45, so the answer no longer
    // stands for a prefix row and has no start date from one.
    EXPECT_FALSE(r.fromPrefixList);
    EXPECT_TRUE(r.pfxStartDate.isNull());
}

TEST_F(Resolver, CacheAnswersUndatedLookupsOnly)
{
    DXCCModel m;
    const CountryClass first = m.getDXCC("Y23ABC");
    EXPECT_EQ(first.adif, 230);
    EXPECT_EQ(m.cacheSize(), 1);
    // Trimmed and lower-case forms share the entry.
    EXPECT_EQ(m.getDXCC(" y23abc.").adif, 230);
    EXPECT_EQ(m.cacheSize(), 1);
    // A dated lookup goes to the data and leaves the cache alone.
    EXPECT_EQ(m.getDXCC("Y23ABC", utc("1985-01-01T00:00:00Z")).adif, 229);
    // Had the dated answer 229 been stored, this undated lookup would now return it.
    EXPECT_EQ(m.getDXCC("Y23ABC").adif, 230);
    EXPECT_EQ(m.cacheSize(), 1);
    // Not-found answers are not stored.
    m.getDXCC("DL1ABC/MM");
    // KG4ABC does resolve, to 291 in the table above, yet it leaves the size at 1 as well.
    m.getDXCC("KG4ABC");
    EXPECT_EQ(m.cacheSize(), 1);
    // A caller's own fields stay its own.
    CountryClass mine = m.getDXCC("Y23ABC");
    // The returned record is changed on purpose; the next lookup must still see the cached one as
    // it was.
    mine.hdg = QStringLiteral("123");
    EXPECT_TRUE(m.getDXCC("Y23ABC").hdg.isNull());
}

TEST_F(Resolver, CacheIsEmptiedWhenFull)
{
    DXCCModel m;
    // The calls run from DL0A to DL5000A. They are all different and all resolve, since a call
    // that is not found would add no entry.
    for (int i = 0; i < 5001; ++i)
        m.getDXCC(QStringLiteral("DL%1A").arg(i));
    // The cache may hold 5001 entries, because the limit is only acted on when a further call
    // comes in.
    EXPECT_EQ(m.cacheSize(), 5001);
    m.getDXCC(QStringLiteral("DL9999ZZ"));
    // That further call empties the cache and is then stored itself, which leaves one entry.
    EXPECT_EQ(m.cacheSize(), 1);
}

namespace {

// Writes the own exception file as the preferences window does (XML property list).
void writeOwnList(const QList<std::tuple<QString, QString, QString, QString>> &rows)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>");
    // The number arrives as a ready XML element, so a test can choose between an integer and a
    // string.
    for (const auto &[call, adif, start, end] : rows)
        xml += QStringLiteral("<array><string>%1</string>%2<date>%3</date><date>%4</date></array>")
                   .arg(call, adif, start, end);
    // Every list ends with a row that has a call and nothing else, so each test using this helper
    // also shows that an incomplete row does not spoil the others.
    xml += QStringLiteral("<array><string>SHORT</string></array></array></plist>");
    // A fatal check in a helper only leaves the helper, not the test that called it, and it
    // compiles only because the function returns void.
    ASSERT_TRUE(tvk::reftest::writeFile(tvk::reftest::appFile("Own_Callsign_Exception.data"), xml.toUtf8()));
}

} // namespace

TEST_F(Resolver, OwnExceptionListComesFirst)
{
    DXCCModel m;
    // The answer before the own list exists; the boundary checks further down expect the same 291.
    EXPECT_EQ(m.getDXCC("DL0ABC", utc("2015-06-01T00:00:00Z")).adif, 291);
    // DL0ABC is also in the Club Log exceptions, so 110 can only come from the own list. The other
    // rows cover the invalid-operation number and a zero given as a string.
    writeOwnList({{"DL0ABC", "<integer>110</integer>", "2015-01-01T00:00:00Z", "2015-12-31T23:59:59Z"},
                  {"DL2BAD", "<integer>-999</integer>", "2015-01-01T00:00:00Z", "2015-12-31T23:59:59Z"},
                  {"DL3ZRO", "<string>0</string>", "2015-01-01T00:00:00Z", "2015-12-31T23:59:59Z"}});
    // The model was created before the file was written; this notification is what makes it take
    // up the new list.
    tvk::platform::NotificationCenter::defaultCenter().post(QStringLiteral("dxccPrefsChanged"));

    const CountryClass own = m.getDXCC("DL0ABC", utc("2015-06-01T00:00:00Z"));
    EXPECT_EQ(own.adif, 110);
    EXPECT_TRUE(own.fromExceptionList);
    const CountryClass bad = m.getDXCC("DL2BAD", utc("2015-06-01T00:00:00Z"));
    EXPECT_EQ(bad.adif, -999);
    EXPECT_EQ(bad.dxcc, "##");
    // Here the word Operation has a capital O, while getAllDXCCs writes "Invalid operation"; both
    // texts are compared exactly.
    EXPECT_EQ(bad.cntry, "Invalid Operation");
    const CountryClass zero = m.getDXCC("DL3ZRO", utc("2015-06-01T00:00:00Z"));
    EXPECT_EQ(zero.adif, 0);
    EXPECT_EQ(zero.dxcc, "??");
    // An own row with number 0 is still a hit: the call is reported as unknown, but as coming from
    // an exception list, and its DL prefix is not used.
    EXPECT_TRUE(zero.fromExceptionList);
    // Start and end are exclusive.
    EXPECT_EQ(m.getDXCC("DL0ABC", utc("2015-12-31T23:59:59Z")).adif, 291);
    EXPECT_EQ(m.getDXCC("DL0ABC", utc("2015-01-01T00:00:00Z")).adif, 291);
    // Built-in entity codes.
    EXPECT_EQ(m.getDXCC("4U/UN").adif, 289);
    EXPECT_EQ(m.getDXCC("FO/A").adif, 508);
    // Entity codes typed as calls also resolve for QSOs made long ago.
    EXPECT_EQ(m.getDXCC("FO/A", utc("1998-03-01T12:00:00Z")).adif, 508);
    // No match is reported as -1, not as 0.
    EXPECT_EQ(m.searchForFullCallinOwnExceptionList("NOPE", QDateTime::currentDateTimeUtc()), -1);
}

// A call looked up before the operator saved an exception for it takes the
// exception from then on, not the answer kept for it.
TEST_F(Resolver, SavedExceptionReachesCallLookedUpBefore)
{
    DXCCModel m;
    // This puts the answer 230 into the cache. The check is fatal because the test shows nothing
    // unless the call first resolved by its prefix.
    ASSERT_EQ(m.getDXCC("DL7QQ").adif, 230);
    // The day is taken in UTC, as the periods are, so that an undated lookup, which means now,
    // falls inside the row's period.
    const QString today = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd");
    writeOwnList({{"DL7QQ", "<integer>110</integer>", today + "T00:00:00Z", today + "T23:59:59Z"}});
    tvk::platform::NotificationCenter::defaultCenter().post(QStringLiteral("dxccPrefsChanged"));
    // The lookup is undated and could be answered from the cache, so the notification has to drop
    // the kept 230 as well as reload the list.
    const CountryClass now = m.getDXCC("DL7QQ");
    EXPECT_EQ(now.adif, 110);
    EXPECT_TRUE(now.fromExceptionList);
    // Another call's kept answer stays right as well.
    EXPECT_EQ(m.getDXCC("DL1ABC").adif, 230);
}

// A file written elsewhere (a property-list tool) with dates past early 2069,
// beyond the 32-bit seconds of the property-list library, and one that is no list.
TEST_F(Resolver, OwnExceptionDatesFarAhead)
{
    writeOwnList({{"DL0FAR", "<integer>110</integer>", "2000-01-01T00:00:00Z", "2099-12-31T23:59:59Z"},
                  {"DL0OLD", "<integer>110</integer>", "1950-01-01T00:00:00Z", "2080-01-01T00:00:00Z"}});
    // The file is already there when the model is created, so no notification is needed here.
    DXCCModel m;
    // A 32-bit count of seconds that overflows loses about 136 years. The end in 2099 would then
    // read as 1963, and even this date in 2026 would lie after it.
    EXPECT_EQ(m.getDXCC("DL0FAR", utc("2026-06-01T00:00:00Z")).adif, 110);
    EXPECT_EQ(m.getDXCC("DL0FAR", utc("2090-06-01T00:00:00Z")).adif, 110);
    // This row starts in 1950, before the 2001 epoch of property-list dates, so negative offsets
    // have to work too.
    EXPECT_EQ(m.getDXCC("DL0OLD", utc("1960-06-01T00:00:00Z")).adif, 110);
    // Only the end of the own row matters here, not which entity answers after it.
    EXPECT_NE(m.getDXCC("DL0OLD", utc("2081-06-01T00:00:00Z")).adif, 110);

    // The dictionary contains an array that would be a valid row by itself. The reader must reject
    // the file by its outermost element and not search inside it.
    ASSERT_TRUE(tvk::reftest::writeFile(tvk::reftest::appFile("Own_Callsign_Exception.data"),
                                        "<?xml version=\"1.0\"?><plist><dict><key>a</key><array><string>DL0FAR</string>"
                                        "<integer>110</integer><date>2000-01-01T00:00:00Z</date>"
                                        "<date>2030-01-01T00:00:00Z</date></array></dict></plist>"));
    EXPECT_TRUE(readOwnExceptionFile(tvk::reftest::appFile("Own_Callsign_Exception.data")).isEmpty());
}

TEST_F(Resolver, OperationValidity)
{
    DXCCModel m;
    const QDateTime in2020 = utc("2020-06-01T00:00:00Z");
    const CountryClass dl = m.getDXCC("DL0BAD", in2020);
    // The same record is passed here and in the next line, so only the date can change the
    // verdict: the call is invalid in 2020 and valid in 2021.
    EXPECT_FALSE(m.checkIfOperationIsValid("DL0BAD", in2020, &dl));
    EXPECT_TRUE(m.checkIfOperationIsValid("DL0BAD", utc("2021-06-01T00:00:00Z"), &dl));
    // The record is optional; with nullptr the check works from the call and the date alone.
    EXPECT_TRUE(m.checkIfOperationIsValid("DL0ABC", utc("2011-06-01T00:00:00Z"), nullptr));
    EXPECT_FALSE(m.checkIfOperationIsValid("DL9ZZZ", in2020, nullptr));

    // Whitelisted entity: only calls from an exception list count while the period runs.
    const CountryClass g = m.getDXCC("G3ABC", utc("2021-06-01T00:00:00Z"));
    EXPECT_TRUE(g.whiteListed);
    // G3ABC resolves by its prefix and is refused, while G4XYZ below, in the same period, is
    // accepted.
    EXPECT_FALSE(m.checkIfOperationIsValid("G3ABC", utc("2021-06-01T00:00:00Z"), &g));
    const CountryClass gx = m.getDXCC("G4XYZ", utc("2021-06-01T00:00:00Z"));
    EXPECT_TRUE(m.checkIfOperationIsValid("G4XYZ", utc("2021-06-01T00:00:00Z"), &gx));
    // The flag belongs to the answer for a date, not to the entity as such: by 2023 the period is
    // over.
    EXPECT_FALSE(m.getDXCC("G3ABC", utc("2023-06-01T00:00:00Z")).whiteListed);

    tvk::platform::UserDefaults::standard().setInteger(QStringLiteral("CheckForInvalidOperations"), 0);
    // The model has to be told about the changed setting. After that, the DL0BAD operation refused
    // above passes.
    m.dxccPrefsChanged();
    EXPECT_TRUE(m.checkIfOperationIsValid("DL0BAD", in2020, &dl));
}

TEST_F(Resolver, CallAreaAndFirstSuffix)
{
    DXCCModel m;
    // Without a digit in the deciding part the area is 0, as for DL/W1ABC, where DL counts and not
    // the 1 behind it. A number after the slash is taken whole, so /40 gives 40, and /P falls back
    // to the digit of the call.
    const QList<QPair<const char *, int>> areas = {
        {"DLABC", 0},  {"W1ABC/4", 4}, {"W1ABC/P", 1},   {"DL/W1ABC", 0},  {"W1ABC/40", 40},
        {"VK2/G3ABC", 2}, {"G3ABC/VK2", 2}, {"KH6ABC", 6}, {"W1ABC/M/P", 1}, {"W7ABC/P/4", 4}, {"", 0}};
    for (const auto &[call, area] : areas)
        EXPECT_EQ(m.getCallArea(QString::fromLatin1(call)), area) << call;
    // The suffix starts after the digit. Without a digit the fourth character is taken, so ABCD
    // gives D while ABC has none to give.
    const QList<QPair<const char *, const char *>> suffixes = {
        {"W1ABC", "A"}, {"UA9XYZ", "X"}, {"K1A", "A"}, {"ABC", ""}, {"AB", ""}, {"ABCD", "D"}};
    for (const auto &[call, s] : suffixes)
        EXPECT_EQ(DXCCModel::getFirstSuffix(QString::fromLatin1(call)), QString::fromLatin1(s)) << call;
}

// Validity periods are compared in UTC whatever zone the program shows.
TEST_F(Resolver, DatesCompareInUtcWhateverTheDisplayZone)
{
    // A null result means that TZ was not set at all, which differs from set but empty; the
    // restore below relies on this.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    // The C library keeps its own copy of the zone and reads the variable again only on this call.
    tzset();
    tvk::platform::UserDefaults::standard().setBool(QStringLiteral("UseLocalTimeZone"), true);
    {
        // The model lives in an inner block, so it is gone before the zone and the setting are put
        // back.
        DXCCModel m;
        // 23:30 UTC on the last day of the old entity is 08:30 the next day in Tokyo.
        EXPECT_EQ(m.getDXCC("Y23ABC", utc("1990-10-02T23:30:00Z")).adif, 229);
        EXPECT_EQ(m.getDXCC("Y23ABC", utc("1990-10-03T00:30:00Z")).adif, 230);
        // The same instant given in another zone.
        EXPECT_EQ(m.getDXCC("Y23ABC", QDateTime::fromString("1990-10-03T08:30:00+09:00", Qt::ISODate)).adif, 229);
    }
    // The checks above are non-fatal on purpose of reaching this point: a fatal one would return
    // early and leave the Tokyo zone to later tests.
    tvk::platform::UserDefaults::standard().removeObject(QStringLiteral("UseLocalTimeZone"));
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(Resolver, BackgroundLookupAnswersOnTheMainThread)
{
    struct Receiver : ContestDxccDelegate {
        QList<qint64> got;
        bool onMain = true;
        void getDxccFinished(const CountryClass &c) override
        {
            // The flag can only go from true to false, so a single answer on another thread is
            // enough to fail the test.
            onMain = onMain && QThread::currentThread() == qApp->thread();
            got << c.adif;
        }
    } receiver;
    QObject owner;
    // The model is declared last and therefore destroyed first, so the owner and the receiver it
    // was given outlive it.
    DXCCModel m;
    m.setDelegate(&owner, &receiver);
    m.getDXCCInBg("DL1ABC");
    m.getDXCCInBg("SV1ABC/9");
    // The answers arrive some time after the calls return, so the test has to wait for both; on a
    // timeout the fatal check ends it here.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return receiver.got.size() == 2; }));
    // The answers must come in the order of the requests: DL first, then SV1ABC/9 as Crete, 40.
    EXPECT_EQ(receiver.got, (QList<qint64>{230, 40}));
    EXPECT_TRUE(receiver.onMain);
}
