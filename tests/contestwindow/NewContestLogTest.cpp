// Saving a new contest log: the station checks, the exchange rules, the rows
// in their order, the tables, and what a failure leaves behind (nothing).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "logbook/LogbookTestSupport.h"
#include "logbook/SqliteDb.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// The text columns of every result row of a statement run on the file.
QList<QStringList> fileRows(const QString &path, const QString &statement)
{
    // A file that can't be opened and a statement without rows both give an empty list, so a
    // comparison with expected rows fails in either case. Read-only mode keeps the check from
    // changing the file.
    QList<QStringList> out;
    tvk::logbook::sql::Connection db;
    if (!db.open(path, tvk::logbook::sql::Connection::Mode::ReadOnly))
        return out;
    tvk::logbook::sql::Statement st(db.handle(), statement);
    while (st.step() == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st.handle()); ++c)
            row << st.text(c);
        out << row;
    }
    return out;
}

// Reads prefs by rowid, the order in which the rows were inserted, so the result can be compared
// directly with what newContestRows returned.
SettingsRows prefsRowsInOrder(const QString &path)
{
    SettingsRows out;
    for (const QStringList &r : fileRows(path, QStringLiteral("SELECT entry, value FROM prefs ORDER BY rowid")))
        out << qMakePair(r.value(0), r.value(1));
    return out;
}

QStringList tablesOf(const QString &path)
{
    QStringList out;
    for (const QStringList &r : fileRows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        out << r.value(0);
    return out;
}

// A complete station whose call and locator pass the station checks; tests change single fields of
// it. The exchange is left unset.
NewContestForm cqWpxForm()
{
    NewContestForm f;
    f.contest = QStringLiteral("CQ WPX CW/SSB");
    f.call = QStringLiteral("DL1ABC");
    f.entityTitle = QStringLiteral("DL");
    f.dxccAdif = 230;
    f.continentIndex = 0;
    f.cqTitle = QStringLiteral("14");
    f.ituTitle = QStringLiteral("28");
    f.locator = QStringLiteral("JO62QM");
    return f;
}

} // namespace

// The log's path is kept in the standard UserDefaults, shared by the whole process, so both keys
// are cleared before and after each test. Each test gets its own fixture object, hence an empty
// temporary folder and a recorder that has seen nothing yet.
class NewContestLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
    }
    void TearDown() override { SetUp(); }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    QTemporaryDir dir;
    tvk::test::NotificationRecorder selected{{QStringLiteral("NewContestSelected")}};
};


TEST(NewContestRules, StationChecks)
{
    struct Case {
        const char *call;
        const char *locator;
        NewContestCheck expected;
    };
    // The call is checked first: "DL" with an empty locator gives CallTooShort. Three characters
    // are enough for a call. A locator passes with four characters, as JO62, or six, as JO62QM,
    // while eight characters or small letters do not.
    for (const Case &c : {Case{"DL", "JO62QM", NewContestCheck::CallTooShort},
                          Case{"", "JO62QM", NewContestCheck::CallTooShort},
                          Case{"DL1", "JO62", NewContestCheck::Ok},
                          Case{"DL1ABC", "", NewContestCheck::LocatorInvalid},
                          Case{"DL1ABC", "JO62QM12", NewContestCheck::LocatorInvalid},
                          Case{"DL1ABC", "jo62qm", NewContestCheck::LocatorInvalid},
                          Case{"DL", "", NewContestCheck::CallTooShort}})
        EXPECT_EQ(checkNewContestStation(QString::fromUtf8(c.call), QString::fromUtf8(c.locator)), c.expected)
            << c.call << " " << c.locator;
}

TEST(NewContestRules, ExchangeNormalisation)
{
    struct Case {
        const char *typed;
        const char *stored;
    };
    // The ends are trimmed, and runs of spaces shrink as in two passes that each turn two spaces
    // into one: three go 3, 2, 1 and four go 4, 2, 1, but five go 5, 3, 2 and keep two. A tab
    // inside the text stays and does not count as a space.
    for (const Case &c : {Case{"  599  14 ", "599 14"}, Case{"599     14", "599  14"}, Case{"599   14", "599 14"},
                          Case{"599    14", "599 14"}, Case{"     ", ""}, Case{"", ""}, Case{"599\t 14", "599\t 14"},
                          Case{" a  b   c ", "a b c"}})
        EXPECT_EQ(normaliseExchangeToSend(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST(NewContestRules, Prefills)
{
    EXPECT_EQ(exchangePrefillFor(QStringLiteral("CQ WW DX Contest CW"), QStringLiteral("14"), QStringLiteral("JO62")),
              QStringLiteral("14"));
    // With no zone chosen the prefill is empty but still a value; the checks for RTTY and for the
    // short locator below expect no value at all.
    EXPECT_EQ(exchangePrefillFor(QStringLiteral("CQ WW DX Contest SSB"), QString(), QStringLiteral("JO62")), QString());
    // The VHF contest takes the first four characters of the locator, so JO62QM gives JO62, while
    // the three of JO6 give nothing.
    EXPECT_EQ(exchangePrefillFor(QStringLiteral("CQ WW VHF Contest"), QStringLiteral("14"), QStringLiteral("JO62QM")),
              QStringLiteral("JO62"));
    EXPECT_FALSE(exchangePrefillFor(QStringLiteral("CQ WW VHF Contest"), QStringLiteral("14"), QStringLiteral("JO6")));
    EXPECT_FALSE(exchangePrefillFor(QStringLiteral("CQ WW DX Contest RTTY"), QStringLiteral("14"), QStringLiteral("JO62")));
    EXPECT_EQ(locatorExchangeContests().size(), 14);
}

TEST(NewContestRules, RowsInTheirOrder)
{
    NewContestForm f = cqWpxForm();
    f.contest = QStringLiteral("General Contest");
    f.exchangeText = QStringLiteral("  599  14 ");
    f.exchangeShown = true;
    f.serialShown = true;
    f.addSerial = true;
    const SettingsRows answers = {qMakePair(QStringLiteral("DupeCheckMode"), QStringLiteral("3"))};
    // The dialog's answers stand after ExchangeToSend and before AddSerial. Continent index 0
    // becomes "1", which leaves "0" for no selection, and the exchange is stored in its normalised
    // form, "599 14".
    const SettingsRows expected = {
        {"appname", "Tavrikon"},   {"C_DB_Version", "1"},        {"ContestName", "General Contest"},
        {"MyCallsign", "DL1ABC"},  {"MyDxccOrWae", "DL"},        {"MyDxccAdif", "230"},
        {"MyContinentX", "1"},     {"MyCqZone", "14"},           {"MyItuZone", "28"},
        {"MyLocator", "JO62QM"},   {"ExchangeToSend", "599 14"}, {"DupeCheckMode", "3"},
        {"AddSerial", "1"}};
    EXPECT_EQ(newContestRows(f, answers), expected);

    // Nothing selected: no entity, continent "0", empty zones; no AddSerial
    // row for any other contest.
    NewContestForm bare;
    bare.contest = QStringLiteral("CQ WPX CW/SSB");
    bare.call = QStringLiteral("XX9XX");
    bare.locator = QStringLiteral("JO62");
    const SettingsRows plain = newContestRows(bare, {});
    // Eleven rows run from appname to ExchangeToSend; without answers and AddSerial nothing
    // follows. An unselected field keeps its row with an empty or zero value, so the rows behind
    // it do not move.
    EXPECT_EQ(plain.size(), 11);
    EXPECT_EQ(plain.at(4), qMakePair(QStringLiteral("MyDxccOrWae"), QString()));
    EXPECT_EQ(plain.at(5), qMakePair(QStringLiteral("MyDxccAdif"), QStringLiteral("0")));
    EXPECT_EQ(plain.at(6), qMakePair(QStringLiteral("MyContinentX"), QStringLiteral("0")));
    EXPECT_EQ(plain.at(7).second, QString());
}

TEST(NewContestRules, WhichExchangeIsStored)
{
    struct Case {
        const char *contest;
        const char *text;
        bool shown;
        bool prefilled;
        const char *stored;
    };
    for (const Case &c : {
             // A hidden field's leftover (typed for Texas) is not stored for CQ WPX.
             Case{"CQ WPX CW/SSB", "Dallas", false, false, ""},
             Case{"Texas QSO Party", " Dallas ", true, false, "Dallas"},
             // The save step's own fill of a hidden field is stored.
             Case{"CQ WW DX Contest CW", "14", false, true, "14"},
             // The locator contests send the locator whatever the field holds.
             Case{"Nordic Activity Contest", "599", false, false, "JO62QM"},
             Case{"DARC VHF-, UHF-, MW  M\u00e4rz", "599", true, false, "JO62QM"},
         }) {
        NewContestForm f = cqWpxForm();
        f.contest = QString::fromUtf8(c.contest);
        f.exchangeText = QString::fromUtf8(c.text);
        f.exchangeShown = c.shown;
        f.exchangePrefilled = c.prefilled;
        const SettingsRows rows = newContestRows(f, {});
        // ExchangeToSend is the last of the eleven rows, at index 10. The locator contests store
        // all six characters, JO62QM, unlike the four of the VHF prefill.
        EXPECT_EQ(rows.at(10), qMakePair(QStringLiteral("ExchangeToSend"), QString::fromUtf8(c.stored))) << c.contest;
    }
}

TEST_F(NewContestLog, MakesTheLogWritesItsRowsAndOpensIt)
{
    // An earlier path, so that the check further down shows the key being replaced and not merely
    // set.
    defaults().setString(kContestLogFileKey, QStringLiteral("/somewhere/old.vexl"));
    const QString path = dir.filePath(QStringLiteral("wpx.vexl"));
    const SettingsRows rows = newContestRows(cqWpxForm(), {});
    const NewContestResult r = createNewContestLogFile(defaults(), path, QStringLiteral("CQ WPX CW/SSB"), rows);
    ASSERT_TRUE(r.created) << (r.alert ? r.alert->informative.toStdString() : "");
    // Runs an empty job on the write queue and waits for it, so that writes queued earlier are in
    // the file before it is read.
    C_LogModel::writeQueue().sync([] {});
    EXPECT_TRUE(C_LogModel::checkIfContestLogFile(path));
    EXPECT_EQ(prefsRowsInOrder(path), rows);
    // sqlite_sequence is SQLite's own table, made when a table uses AUTOINCREMENT; there is no qtc
    // table for this contest.
    EXPECT_EQ(tablesOf(path), (QStringList{"history", "logbook", "prefs", "sqlite_sequence"}));
    EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), path);
    EXPECT_EQ(selected.seen, QStringList{"NewContestSelected"});
}

TEST_F(NewContestLog, OnlyTheWaeLogsGetTheQtcTable)
{
    for (const char *contest : {"WAEDC CW/SSB", "WAEDC RTTY Contest", "WAG", "CQ WW DX Contest RTTY"}) {
        // The slash in "WAEDC CW/SSB" would turn the first part into a folder, so it is taken out:
        // the file is "WAEDC CWSSB.vexl".
        const QString path = dir.filePath(QString::fromUtf8(contest).remove(QLatin1Char('/')) + ".vexl");
        NewContestForm f = cqWpxForm();
        f.contest = QString::fromUtf8(contest);
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, f.contest, newContestRows(f, {})).created) << contest;
        C_LogModel::writeQueue().sync([] {});
        const QStringList tables = tablesOf(path);
        EXPECT_EQ(tables.contains("qtc"), QString::fromUtf8(contest).startsWith("WAEDC")) << contest;
        EXPECT_TRUE(tables.contains("history")) << contest;
    }
}

TEST_F(NewContestLog, AnExistingFileIsNeverReplaced)
{
    const QString path = dir.filePath(QStringLiteral("precious.vexl"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("my old log");
    f.close();
    const NewContestResult r =
        createNewContestLogFile(defaults(), path, QStringLiteral("CQ WPX CW/SSB"), newContestRows(cqWpxForm(), {}));
    EXPECT_FALSE(r.created);
    ASSERT_TRUE(r.alert.has_value());
    EXPECT_EQ(r.alert->message, QStringLiteral("Can't create new logfile:"));
    EXPECT_FALSE(r.alert->informative.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("my old log"));
    // Hidden files are listed as well, so a temporary or journal file left behind would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"precious.vexl"});
    EXPECT_TRUE(defaults().stringForKey(kContestLogFileKey).isEmpty());
    EXPECT_TRUE(selected.seen.isEmpty());
}

TEST_F(NewContestLog, AnUnwritableFolderGivesTheAlertAndLeavesNothing)
{
    // A folder without write permission (root ignores it), and a "folder"
    // that is a file.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Read and execute let the folder be listed, but no file can be made in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile notAFolder(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // The second path runs through an ordinary file, so it fails even with rights that ignore
    // permissions.
    for (const QString &target : {locked + "/new.vexl", notAFolder.fileName() + "/new.vexl"}) {
        const NewContestResult r =
            createNewContestLogFile(defaults(), target, QStringLiteral("WAG"), newContestRows(cqWpxForm(), {}));
        if (target.startsWith(locked) && r.created) {
            // Running with rights that ignore folder permissions.
            C_LogModel::writeQueue().sync([] {});
            // Whatever the successful attempt left is removed, and the recorded notification too,
            // so that the checks after the loop hold under such rights as well.
            for (const QString &f : QDir(locked).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(locked + "/" + f);
            selected.seen.clear();
            continue;
        }
        EXPECT_FALSE(r.created) << target.toStdString();
        ASSERT_TRUE(r.alert.has_value());
        EXPECT_EQ(r.alert->message, QStringLiteral("Can't create new logfile:"));
        EXPECT_FALSE(r.alert->informative.isEmpty());
    }
    // Gives the owner write permission back, so that the temporary directory's clean-up can empty
    // this folder if anything is in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(selected.seen.isEmpty());
}

// A row write that fails must not be reported as a new log: the alert names
// it, the half-made file goes, the current log stays and nothing is posted.
TEST_F(NewContestLog, AFailedRowWriteLeavesNothing)
{
    defaults().setString(kContestLogFileKey, QStringLiteral("/somewhere/old.vexl"));
    const QString path = dir.filePath(QStringLiteral("broken.vexl"));
    NewContestForm f = cqWpxForm();
    f.contest = QStringLiteral("Texas QSO Party");
    // Eleven rows come from the form and two from the answers, 13 in all, with IsRoverStn the
    // last, so twelve are already written when the failure comes.
    const SettingsRows rows = newContestRows(f, {{"TX-Station", "1"}, {"IsRoverStn", "0"}});
    int writes = 0;
    const auto failOnRover = [&](C_LogModel &store, const QString &row, const QString &value) {
        ++writes;
        // The && stops before updatePrefs for the rover row, so that write fails without touching
        // the store, while the other rows are really written.
        return row != QLatin1String("IsRoverStn") && store.updatePrefs(row, value);
    };
    const NewContestResult r = createNewContestLogFile(defaults(), path, f.contest, rows, failOnRover);
    EXPECT_FALSE(r.created);
    ASSERT_TRUE(r.alert.has_value());
    EXPECT_EQ(r.alert->message, QStringLiteral("Can't create new logfile:"));
    EXPECT_TRUE(r.alert->informative.contains(QStringLiteral("IsRoverStn")));
    // The writer was called 13 times, once for each row, so the failed row is not tried again.
    EXPECT_EQ(writes, rows.size());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), QStringLiteral("/somewhere/old.vexl"));
    EXPECT_TRUE(selected.seen.isEmpty());
}
