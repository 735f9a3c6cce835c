// Settings of one logbook: prefs entries, accounts, former calls, passwords.
#include <gtest/gtest.h>

#include "LogbookTestSupport.h"
#include "support/TestSupport.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/Queues.h"

#include <latch>
#include <thread>

using namespace tvk::logbook;
using namespace tvk::test;

namespace {
class LogSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        log = std::make_unique<LogModel>(file.path);
    }
    void flushWrites() { LogModel::writeQueue().sync([] {}); }
    TempLogbook file;
    std::unique_ptr<LogModel> log;
};
} // namespace

TEST_F(LogSettings, PlainEntriesAndDefaults)
{
    EXPECT_EQ(log->getUserFieldNameForNumber(3), "User_3");
    EXPECT_EQ(log->getUserFieldAdifIdxForNumber(2), 0);
    EXPECT_FALSE(log->getUserFieldRememberForNumber(1));
    EXPECT_TRUE(log->findFieldNameForAdifIdx(17).isNull());

    EXPECT_TRUE(log->updatePrefs("mycall", "DL1ABC"));
    EXPECT_TRUE(log->updateUserFieldName("Grid list", 3));
    EXPECT_TRUE(log->updateUserFieldAdifIdx(17, 2));
    EXPECT_TRUE(log->updateUserFieldRemember(true, 4));
    EXPECT_TRUE(log->updatePrefs("UserFieldAdifIdx_1", "-4"));
    EXPECT_EQ(log->getMyCallsign(), "DL1ABC");
    EXPECT_EQ(log->getUserFieldNameForNumber(3), "Grid list");
    EXPECT_EQ(log->getUserFieldAdifIdxForNumber(1), 0);
    EXPECT_EQ(log->findFieldNameForAdifIdx(17), "user_2");
    EXPECT_TRUE(log->getUserFieldRememberForNumber(4));
    EXPECT_EQ(querySingle(file.path, "select value from prefs where entry='UserFieldRemember_4'"), "1");

    // No text is stored as the empty text.
    EXPECT_TRUE(log->updatePrefs("myname", QString()));
    EXPECT_EQ(querySingle(file.path, "select value from prefs where entry='myname'"), "");
    // Values with quotes are data, not SQL.
    EXPECT_TRUE(log->updatePrefs("mylocator", "JO'31; drop table prefs"));
    EXPECT_EQ(querySingle(file.path, "select value from prefs where entry='mylocator'"), "JO'31; drop table prefs");
    // The own locator is read in upper case, as older logbooks may keep it as typed.
    EXPECT_EQ(log->getMyLocator(), "JO'31; DROP TABLE PREFS");
    EXPECT_TRUE(log->updatePrefs("mylocator", "io81ql"));
    EXPECT_EQ(log->getMyLocator(), "IO81QL");
}

TEST_F(LogSettings, LastLotwQslFallsBack)
{
    log->updateLastLotwQslDate("2024-01-01", QString());
    log->updateLastLotwQslDate("X", "DL1ABC");
    log->updateLastLotwQslDate("2024-05-05", "DK0AA");
    EXPECT_EQ(log->getLastLotwQslForMyCall("DL1ABC"), "2024-01-01");
    EXPECT_EQ(log->getLastLotwQslForMyCall("DK0AA"), "2024-05-05");
    EXPECT_EQ(log->getLastLotwQslForMyCall(QString()), "2024-01-01");
}

TEST_F(LogSettings, AccountDictionaries)
{
    const QVariantMap lotw = log->getLotwPrefs();
    EXPECT_EQ(lotw.value("lotwuser").toString(), "");
    EXPECT_EQ(lotw.value("lotwqsodetails").toBool(), false);

    EXPECT_TRUE(log->saveLotwPrefs({{"lotwuser", "me"}, {"lotwqsodetails", true}, {"lotwpassword", "s3cret"}}));
    EXPECT_TRUE(log->saveClublogPrefs({{"Username", "cl"}, {"RealTime", true}, {"Callsign", "DL1ABC"}, {"Password", "pw"}}));
    EXPECT_EQ(querySingle(file.path, "select value from prefs where entry='lotwqsodetails'"), "True");
    EXPECT_EQ(querySingle(file.path, "select value from prefs where entry='ClublogRealTime'"), "True");
    // Secrets are not in the file.
    EXPECT_EQ(querySingle(file.path, "select count(*) from prefs where value like '%s3cret%' or value='pw'"), "0");
    const QVariantMap back = log->getLotwPrefs();
    EXPECT_EQ(back.value("lotwuser").toString(), "me");
    EXPECT_TRUE(back.value("lotwqsodetails").toBool());
    EXPECT_FALSE(back.value("lotwowncallonly").toBool());
    EXPECT_EQ(back.value("lotwpassword").toString(), "s3cret");
    EXPECT_EQ(log->getClublogPrefs().value("Password").toString(), "pw");
    log->clublogPrefsChanged();
    EXPECT_TRUE(log->useRealTimeForClublog());
    EXPECT_EQ(log->myCallForClublog(), "DL1ABC");
    // Only the keys given are written.
    EXPECT_TRUE(log->saveLotwPrefs({{"lotwmycall", "DL1ABC"}}));
    EXPECT_EQ(log->getLotwPrefs().value("lotwuser").toString(), "me");
}

TEST_F(LogSettings, LegacyPasswordsMoveToTheCredentialStore)
{
    // An older version kept these base64-encoded in prefs (with a stray line
    // break), or plain: a value that is no Base64 text is the password itself.
    const QString legacyLotw = QString::fromLatin1(QByteArray("päss wörd").toBase64());
    ASSERT_TRUE(execSql(file.path, QStringLiteral("REPLACE INTO prefs VALUES ('lotwpassword','%1\n');"
                                                  "REPLACE INTO prefs VALUES ('eqslpassword','!!!');")
                                       .arg(legacyLotw)));
    log = std::make_unique<LogModel>(file.path);  // opening moves them, in a job of its own
    // One entry after the other.
    EXPECT_TRUE(waitUntil([&] {
        return querySingle(file.path, "select count(*) from prefs where entry in ('lotwpassword', 'eqslpassword') "
                                      "and value <> ''") == "0";
    }));
    EXPECT_EQ(log->getLotwPrefs().value("lotwpassword").toString(), "päss wörd");
    EXPECT_EQ(log->getEqslPrefs().value("eqslpassword").toString(), "!!!");
}

// Two objects on one file storing their first passwords at the same moment
// (two openings moving old ones, say): both passwords stay readable, under
// the one credential name the file keeps.
TEST_F(LogSettings, FirstPasswordsStoredAtOnceFromTwoObjectsStayReadable)
{
    for (int round = 0; round < 20; ++round) {
        TempLogbook fresh;
        LogModel a(fresh.path), b(fresh.path);
        std::latch go(2);
        std::thread first([&] {
            go.arrive_and_wait();
            a.saveLotwPrefs({{"lotwpassword", "one"}});
        });
        std::thread second([&] {
            go.arrive_and_wait();
            b.saveEqslPrefs({{"eqslpassword", "two"}});
        });
        first.join();
        second.join();
        LogModel later(fresh.path);
        EXPECT_EQ(later.getLotwPrefs().value("lotwpassword").toString(), "one") << "round " << round;
        EXPECT_EQ(later.getEqslPrefs().value("eqslpassword").toString(), "two") << "round " << round;
    }
}

// A desktop with no credential service (or one that refuses): a password
// typed this run is refused, never written to the file, and still serves
// this run's uploads, from this store and from another on the same logbook.
TEST_F(LogSettings, APasswordNoCredentialServiceTakesServesThisRunOnly)
{
    class Refusing : public tvk::platform::CredentialStore {
    public:
        std::optional<QString> readPassword(const QString &, const QString &, QString *) override { return {}; }
        bool writePassword(const QString &, const QString &, const QString &, QString *error) override
        {
            *error = QStringLiteral("the key ring is locked");
            return false;
        }
        bool deletePassword(const QString &, const QString &, QString *) override { return false; }
        bool isAvailable() const override { return true; }
    };
    tvk::platform::CredentialStore::setShared(std::make_unique<Refusing>());
    EXPECT_FALSE(log->savePassword("eqslpassword", "kept-secret"));
    EXPECT_EQ(log->readPassword("eqslpassword"), "kept-secret");
    EXPECT_EQ(LogModel(file.path).getEqslPrefs().value("eqslpassword").toString(), "kept-secret");
    flushWrites();
    EXPECT_EQ(querySingle(file.path, "select count(*) from prefs where value like '%kept-secret%'"), "0");
    // Once a service takes it, the newer one is read.
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
    EXPECT_TRUE(log->savePassword("eqslpassword", "newer"));
    EXPECT_EQ(log->readPassword("eqslpassword"), "newer");
}

TEST_F(LogSettings, FormerCallsignsKeepTheirOrderAndDates)
{
    QList<FormerCallsign> calls;
    for (int i = 0; i < 12; ++i)
        calls.append({QStringLiteral("CALL%1").arg(i), dateFromSqlDate(QStringLiteral("2010-01-%1").arg(i + 1, 2, 10, QLatin1Char('0'))),
                      dateFromSqlDate(QStringLiteral("2011-02-%1").arg(i + 1, 2, 10, QLatin1Char('0')))});
    log->saveExCalls(calls);
    flushWrites();
    const auto back = log->getExCallsigns();
    ASSERT_EQ(back.size(), 12);
    const int order[] = {0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back[i], calls[order[i]]) << i;
    // A shorter list replaces the longer one completely.
    log->saveExCalls({calls[5]});
    flushWrites();
    ASSERT_EQ(log->getExCallsigns().size(), 1);
    EXPECT_EQ(log->getExCallsigns()[0].callsign, "CALL5");
}
