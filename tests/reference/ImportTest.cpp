// Club Log country-file import, the SCP loads and the placement of the
// reference databases.
#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include "CountryFixture.h"
#include "reference/ClublogDxStuff.h"
#include "reference/DXCCModel.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "reference/ReferenceFiles.h"
#include "support/TestSupport.h"

using namespace tvk::reference;
using namespace tvk::reftest;

namespace {

// Keeps the importer's messages in the order they arrive, so a test can check the first and last
// ones. Declare it before the importer that uses it: locals are destroyed in reverse order, so the
// importer then never outlives its delegate.
struct Recorder : ClublogDelegate {
    QStringList status, errors;
    void clublogStatus(const QString &t) override { status << t; }
    void clublogError(const QString &t) override { errors << t; }
};

// Runs the query and returns one string per row, with the cells joined by bars. An empty cell
// leaves nothing between its bars, so "0||" is a row of three cells with the last two blank. Rows
// come in query order, so a query that yields several rows needs ORDER BY to compare reliably.
QStringList column(const QString &db, const QString &sql)
{
    QStringList out;
    SqliteReader r(db);
    Statement st(r.handle(), sql.toUtf8().constData());
    while (st.next()) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
            row << st.text(i);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

class Import : public ::testing::Test {
protected:
    // An ASSERT inside installCountryFixture only leaves that helper, but gtest skips the test
    // body after a fatal failure in SetUp, so no test runs on a half-installed database.
    void SetUp() override { installCountryFixture(); }
    QString db() const { return appFile(kCountryDbName); }
};

} // namespace

TEST_F(Import, RowsAsTheCountryFileGivesThem)
{
    ClublogXml x = countryFixture();
    // Two hours ahead of UTC, so 12:00 here must come back as 10:00 below. A date already in UTC
    // would not show the conversion.
    x.date = QStringLiteral("2024-03-01T12:00:00+02:00");
    Recorder rec;
    ClublogDxStuff importer;
    importer.setDelegate(&rec);
    const auto r = importer.importCountryFile(gzip(x.xml()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(rec.errors.isEmpty());
    EXPECT_EQ(rec.status.first(), "Processing xml data...");
    EXPECT_TRUE(rec.status.contains("Adding missing dates..."));
    // Entities and prefixes are counted from the fixture, the other three are fixed numbers. The 5
    // callsigns are DL0ABC twice, DL9ZZZ, N2NL/MM and G4XYZ, so a new exception row in the fixture
    // changes this line.
    EXPECT_EQ(rec.status.last(),
              QStringLiteral("DXCCs: %1,  Prefixes: %2,  Callsigns: 5,  Invalid: 1,  CQZ: 1")
                  .arg(x.entities.size())
                  .arg(x.prefixes.size()));

    // The file's date, in UTC.
    EXPECT_EQ(importer.getLastUpdateTime(), "2024-03-01 10:00:00");
    // The fixture gives this entity an end but no start, and the missing start becomes 1900. SetUp
    // has already imported the same entity once, so the single row also shows that an import
    // replaces the old rows and does not add to them.
    EXPECT_EQ(column(db(), "SELECT name, prefix, deleted, cont, start, \"end\" FROM dxcc WHERE adif = 229"),
              QStringList{"German Democratic Republic|Y2|1|Eu|1900-01-01 00:00:00|1990-10-02 23:59:59"});
    // Entity 117 is "ITU HQ" in the file and gets another name on import. Entity 428 shows that
    // the letter after an apostrophe becomes lower case.
    EXPECT_EQ(column(db(), "SELECT name FROM dxcc WHERE adif IN (117, 428) ORDER BY adif"),
              (QStringList{"United Nations Geneva", "Cote D'ivoire"}));
    // The file says plain "4W" here. Being deleted is not enough to get the "/D": entity 229 above
    // is deleted too and keeps "Y2".
    EXPECT_EQ(column(db(), "SELECT prefix FROM dxcc WHERE adif = 154"), QStringList{"4W/D"});
    // Positions set by the program for a few entities, two decimals.
    EXPECT_EQ(column(db(), "SELECT lat, long FROM dxcc WHERE adif = 117"), QStringList{"46.23|6.13"});
    // Whitelist dates only for whitelisted entities.
    EXPECT_EQ(column(db(), "SELECT whitelist, wlstart, wlend FROM dxcc WHERE adif IN (223, 230) ORDER BY adif"),
              (QStringList{"1|2020-01-01 00:00:00|2021-12-31 23:59:59", "0||"}));
    // "DD" is the fixture's lower-case "dd" row. The fixture has no "DE" row at all; the import
    // supplies it.
    EXPECT_EQ(column(db(), "SELECT prefix, adif FROM prefixes WHERE prefix IN ('DD', 'DE') ORDER BY prefix"),
              (QStringList{"DD|230", "DE|230"}));
    // An exception without dates gets the widest range, 1900 to 2099. Number 999 is kept although
    // the fixture has no such entity.
    EXPECT_EQ(column(db(), "SELECT callsign, start, \"end\", adif FROM callsigns WHERE callsign = 'DL9ZZZ'"),
              QStringList{"DL9ZZZ|1900-01-01 00:00:00|2099-12-31 23:59:59|999"});
    EXPECT_EQ(column(db(), "SELECT callsign, cqz FROM cqz"), QStringList{"UA9XYZ|18"});
    // The ITU zones come with the template and stay.
    EXPECT_EQ(column(db(), "SELECT itu FROM itu WHERE adif = 230 LIMIT 1"), QStringList{"28"});
    EXPECT_EQ(column(db(), "SELECT value FROM prefs WHERE entry = 'version'"), QStringList{"3"});
    EXPECT_FALSE(QFile::exists(appFile(kCountryTempDbName)));
}

TEST_F(Import, BadFilesAreRefusedAndTheOldDatabaseKept)
{
    // The whole file is compared byte for byte after each refusal, which would also reveal a
    // change that leaves the rows alike.
    const QByteArray before = readFile(db());
    ASSERT_FALSE(before.isEmpty());
    // Well-formed and with the right root, so it passes the XML checks and is refused only for its
    // missing entities.
    ClublogXml noEntities;
    noEntities.prefix("DL", 230, 14, "EU", 51, 10);
    const QByteArray goodGzip = gzip(countryFixture().xml());
    // The error text is matched as a part of the message, so an entry may be the full message or
    // just its telling words.
    struct Bad {
        const char *what;
        QByteArray body;
        const char *error;
    };
    // Some bodies are plain bytes and others gzip, so refusals are tested before, during and after
    // unpacking. For the error page the message keeps only the body text: tags and the title "503"
    // go, and the line break becomes a space.
    const Bad bad[] = {
        {"empty file", QByteArray(), "Can't load Club Log data: empty file"},
        {"server message", "Invalid API key", "Can't load Club Log data: Invalid API key"},
        {"server error page",
         "<html><head><title>503</title></head><body><h1>Service Unavailable</h1>\n<p>Try <b>later</b>.</p></body></html>",
         "Can't load Club Log data: Service Unavailable Try later."},
        {"truncated gzip", goodGzip.left(goodGzip.size() / 2), "cut short"},
        {"gzip header only", goodGzip.left(20), "cut short"},
        {"malformed XML", gzip("<clublog><entities><entity><adif>230</adif></entities>"), "Error creating CL_DXCC_DB"},
        {"not XML", gzip("this is no xml at all"), "Error creating CL_DXCC_DB"},
        {"other root", gzip("<?xml version=\"1.0\"?><html><body/></html>"), "root element"},
        {"no entities", gzip(noEntities.xml()), "0 entities"},
        {"binary junk", QByteArray("\x01\x02\x03\xff\xfe", 5), "Can't load Club Log data: An unknown error occoured"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        // A new recorder for each case, so an error from an earlier case cannot satisfy the check
        // below.
        Recorder rec;
        ClublogDxStuff importer;
        importer.setDelegate(&rec);
        const auto r = importer.importCountryFile(b.body);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromLatin1(b.error))) << r.error.toStdString();
        ASSERT_FALSE(rec.errors.isEmpty());
        EXPECT_EQ(readFile(db()), before);
        EXPECT_FALSE(QFile::exists(appFile(kCountryTempDbName)));
    }
    // After all the refusals the old rows still answer: in 1985 the Y2 row of entity 229 is valid,
    // which ends on 1990-10-02.
    DXCCModel m;
    EXPECT_EQ(m.getDXCC("Y23ABC", utc("1985-01-01T00:00:00Z")).adif, 229);
}

TEST_F(Import, ResolversSeeTheNewDataAfterTheSwap)
{
    DXCCModel m;
    // This lookup before the import matters: the model has then already worked with the old data,
    // and the same object must find the new prefix afterwards.
    EXPECT_EQ(m.getDXCC("7O1A", utc("2000-01-01T00:00:00Z")).adif, 492);
    ClublogXml x = countryFixture();
    x.prefix("7Q", 440, 37, "AF", -13.0, 34.0);
    x.entity(440, "MALAWI", "7Q", 37, "AF", -13.0, 34.0);
    ClublogDxStuff importer;
    ASSERT_TRUE(importer.importCountryFile(gzip(x.xml())).ok);
    EXPECT_EQ(m.getDXCC("7Q7AB", utc("2000-01-01T00:00:00Z")).adif, 440);
}

TEST_F(Import, ApiKeyComesFromTheCredentialStoreElseTheSetting)
{
    auto &defaults = tvk::platform::UserDefaults::standard();
    auto &store = tvk::platform::CredentialStore::shared();
    // Both places are emptied first, since a key left in either would hide the no-key case.
    store.deletePassword(ClublogDxStuff::kCredentialService, ClublogDxStuff::kCredentialAccount);
    defaults.removeObject(ClublogDxStuff::kApiKeySetting);
    EXPECT_TRUE(ClublogDxStuff::apiKey().isEmpty());

    // The Club Log client's other place for the key, the setting, serves the import too.
    defaults.setString(ClublogDxStuff::kApiKeySetting, QStringLiteral(" fedcba9876543210fedcba9876543210fedcba98 "));
    // The blanks around the stored value are trimmed.
    EXPECT_EQ(ClublogDxStuff::apiKey(), QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"));

    // The setting still holds its different key, so the next check shows that the credential store
    // wins.
    ASSERT_TRUE(store.writePassword(ClublogDxStuff::kCredentialService, ClublogDxStuff::kCredentialAccount,
                                    QStringLiteral("0123456789abcdef0123456789abcdef01234567")));
    EXPECT_EQ(ClublogDxStuff::apiKey(), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    // Pins the account name, because a key saved under one name is not found under another.
    EXPECT_EQ(ClublogDxStuff::kCredentialAccount, QStringLiteral("ApiKey"));
    store.deletePassword(ClublogDxStuff::kCredentialService, ClublogDxStuff::kCredentialAccount);
    defaults.removeObject(ClublogDxStuff::kApiKeySetting);
}

// ---------------------------------------------------------------- placement

TEST(Placement, ALookupNeverCreatesAnEmptyCountryDatabase)
{
    clearAppFolder();
    DXCCModel m;
    const QString path = appFile(kCountryDbName);
    // QFile::remove fails on a missing file, so this also checks that the database was in place
    // once the model existed.
    ASSERT_TRUE(QFile::remove(path));
    // Without this the lookup could be answered from the index in memory and never reach the
    // missing file.
    CountryIndex::invalidate();
    // The lookup puts the shipped copy back instead of finding an empty file.
    EXPECT_EQ(m.getDXCC("DL1ABC").adif, 230);
    EXPECT_TRUE(isUsableCountryDatabase(path));

    // A damaged file is replaced too.
    ASSERT_TRUE(writeFile(path, "this is not a database"));
    CountryIndex::invalidate();
    EXPECT_EQ(m.getDXCC("G4ABC").adif, 223);
    EXPECT_TRUE(isUsableCountryDatabase(path));

    // A database of another schema version is deleted at start-up and comes back on next use.
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE prefs SET value = 2 WHERE entry = 'version'", nullptr, nullptr, nullptr);
        // Closed before the model checks and deletes the file, so no second connection is open on
        // it.
        sqlite3_close(db);
    }
    EXPECT_FALSE(m.checkCorrectClDbVersion(3));
    EXPECT_TRUE(m.deleteClDxDatabase());
    DXCCModel next;
    EXPECT_TRUE(next.checkCorrectClDbVersion(3));
}

TEST(Placement, IslandsDatabaseOfAnotherVersionIsReplaced)
{
    clearAppFolder();
    { DXCCModel m; }
    const QString path = appFile(kIslandsDbName);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE prefs SET value = 6 WHERE entry = 'dbversion'", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    { DXCCModel m; }
    // A missing entry reads as -1 and fails the check as well.
    EXPECT_EQ(readIntPref(path, "dbversion").value_or(-1), 7);
}

// ---------------------------------------------------------------- SCP

TEST(Scp, MasterListLoads)
{
    clearAppFolder();
    ClublogDxStuff importer;
    struct Case {
        const char *what;
        QByteArray data;
        bool ok;
        qint64 count;
    };
    // The cases share one database and their order counts: the refused one comes last, so the list
    // of the case before it must survive. In the first case the comment line and "K1" are not
    // counted, which leaves 2.
    const Case cases[] = {
        {"LF", "# comment\nDL1ABC\nW1AW\nK1\n", true, 2},
        {"CRLF", "# Release\r\nDL1ABC\r\nG4ABC\r\nJA1XYZ\r\n", true, 3},
        {"two lines", "DL1ABC\nW1AW", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = importer.loadAndProccessMasterScpFile(c.data);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.message, c.ok ? QStringLiteral("%1 callsigns loaded").arg(c.count)
                                  : QStringLiteral("Can't read SCP data!"));
    }
    // The refused file kept the list of the CRLF file.
    EXPECT_EQ(column(appFile(kScpDbName), "SELECT callsign FROM data ORDER BY callsign"),
              (QStringList{"DL1ABC", "G4ABC", "JA1XYZ"}));
}

TEST(Scp, ClublogListCountsEveryPart)
{
    clearAppFolder();
    ClublogDxStuff importer;
    const auto r = importer.loadClublogScpData(gzip("DL1ABC\r\nW1AW\r\n"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 3);  // the empty part after the last line break counts
    // The refused load must leave the three stored rows alone, as the next line checks.
    EXPECT_FALSE(importer.loadClublogScpData("not gzip").ok);
    EXPECT_EQ(column(appFile(kScpDbName), "SELECT COUNT(*) FROM data"), QStringList{"3"});
}

TEST(Scp, RealMasterFileLoads)
{
    clearAppFolder();
    QFile f(QStringLiteral(TAVRIKON_HAMRADIO_FILES "/MASTER.SCP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ClublogDxStuff importer;
    const auto r = importer.loadAndProccessMasterScpFile(f.readAll());
    EXPECT_TRUE(r.ok);
    // A lower bound, so another edition of the list passes as long as it holds more than 80000
    // calls.
    EXPECT_GT(r.count, 80000);
}
