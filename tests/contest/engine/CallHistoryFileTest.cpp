// The call-history reader: table rules, failures and that it never writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "contest/engine/CallHistoryFile.h"
#include "contest/store/ContestStoreTestSupport.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Builds a call-history file with the given statements.
bool makeCheatFile(const QString &path, const char *sql)
{
    // SQLite takes the path as UTF-8 and creates the file if it is absent, so the caller need only
    // supply a folder that exists.
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // One call runs the whole semicolon-separated script and stops at the first statement that
    // fails, so a false result can leave a partly filled file. The tests therefore assert on it.
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // The handle is given up before returning, because the tests go on to copy, rename and remove
    // the file.
    sqlite3_close(db);
    return ok;
}

// No table declares a key, so one call may own several rows, and insertion order is what tells
// them apart: K1ABC has CT before MA, DL1ABC has A01 before B36. Keep that order when adding rows.
// There is deliberately no table for CheatTable::Hadxc, which one case uses to reach the
// missing-table path.
const char *kCheatFixtureSql =
    "create table w(entry text, value text);"
    "create table ve(entry text, value text);"
    "create table dl(entry text, value text);"
    "create table grids(entry text, value text);"
    "create table agcw(entry text, value text);"
    "create table cwops(entry text, value text);"
    "create table foc(entry text, value text);"
    "create table hsc(entry text, value text);"
    "insert into w values('K1ABC','CT'),('K1ABC','MA'),('KL7AA','AK'),('W1X','N');"
    "insert into ve values('VE3AA','ON');"
    "insert into dl values('DL1ABC','A01'),('DL1ABC','B36 #moved 2023'),('DL2AA','C #x'),('DL3AA',' #only');"
    "insert into grids values('G4ABC','IO91WM');"
    "insert into agcw values('DL4AA','joe 1234');"
    "insert into cwops values('K4AA','bob 55');"
    "insert into foc values('G3AA','al');"
    "insert into hsc values('DL5AA','7 #member'),('DL6AA','');";

} // namespace

TEST(CallHistoryFile, TableRules)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cheat.db"));
    ASSERT_TRUE(makeCheatFile(path, kCheatFixtureSql));
    const CallHistoryFile cheat(path);
    // Each case is one lookup on the same reader, so no case may depend on what an earlier one
    // returned.
    struct Case {
        CheatTable table;
        const char *call;
        const char *value;  // nullptr: no suggestion
        // Values the lookup may not offer. KL7AA has the single row AK: with AK in this list
        // nothing is left to suggest, with an empty list AK comes back.
        QStringList rejects;
    } cases[] = {
        {CheatTable::W, "K1ABC", "CT", {}},             // the first row
        {CheatTable::Dl, "DL1ABC", "B36", {}},          // the newest row, cut at " #"
        {CheatTable::Dl, "DL2AA", nullptr, {}},          // "C" is too short after the cut
        {CheatTable::Dl, "DL3AA", nullptr, {}},          // nothing before the comment
        {CheatTable::Ve, "VE3AA", "ON", {}},
        {CheatTable::Grids, "G4ABC", "IO91WM", {}},
        {CheatTable::Agcw, "DL4AA", "JOE 1234", {}},     // upper-cased
        {CheatTable::Cwops, "K4AA", "BOB 55", {}},
        {CheatTable::Foc, "G3AA", "AL", {}},
        {CheatTable::Hsc, "DL5AA", "7", {}},             // one character is enough for hsc
        {CheatTable::Hsc, "DL6AA", nullptr, {}},
        {CheatTable::W, "W1X", nullptr, {}},             // one character is too short
        {CheatTable::W, "KL7AA", nullptr, {"AK", "HI"}}, // a rejected value
        {CheatTable::W, "KL7AA", "AK", {}},
        {CheatTable::W, "k1abc", nullptr, {}},           // exact match only
        {CheatTable::W, "K1ABC' OR '1'='1", nullptr, {}},
        {CheatTable::Hadxc, "HA1AA", nullptr, {}},       // no such table
        {CheatTable::W, "N0NE", nullptr, {}},            // no such row
    };
    for (const Case &c : cases) {
        const std::optional<QString> got = cheat.suggestion(c.table, QString::fromLatin1(c.call), c.rejects);
        // An optional without a value is unequal to every QString, so a missing suggestion fails
        // the first check without being dereferenced. The second check prints the unexpected
        // value, if there is one.
        if (c.value)
            EXPECT_EQ(got, QString::fromLatin1(c.value)) << c.call;
        else
            EXPECT_FALSE(got.has_value()) << c.call << " " << got.value_or(QString()).toStdString();
    }
}

TEST(CallHistoryFile, FailuresGiveNothingAndOneLine)
{
    QTemporaryDir dir;
    // The folder itself is not created, so a reader that prepared its path would be caught by the
    // folder check as well as by the file check.
    const QString folder = dir.filePath(QStringLiteral("never"));
    const QString missing = folder + QStringLiteral("/Cheat.db");
    {
        // The inner block limits the captured log to this single lookup, which must leave exactly
        // one line.
        tvk::test::LogLines log;
        const CallHistoryFile cheat(missing);
        EXPECT_FALSE(cheat.suggestion(CheatTable::W, QStringLiteral("K1ABC")).has_value());
        EXPECT_EQ(log.all().size(), 1);
    }
    // Reading never makes the file or its folder.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(folder));

    const QString good = dir.filePath(QStringLiteral("good.db"));
    ASSERT_TRUE(makeCheatFile(good, kCheatFixtureSql));
    QFile src(good);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // The damaged variants are cut from a valid database. An SQLite header is 100 bytes long, so
    // the first 100 bytes keep the header and lose the table data that follows it.
    const QByteArray bytes = src.readAll();
    struct Case {
        const char *name;
        QByteArray content;
    } damaged[] = {
        {"garbage", QByteArray(4096, 'x')},
        {"truncated", bytes.left(bytes.size() / 2)},
        {"header only", bytes.left(100)},
        {"empty", QByteArray()},
    };
    for (const Case &c : damaged) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closing flushes the buffered bytes to disk; the reader would otherwise see a shorter
        // file than the case describes.
        f.close();
        tvk::test::LogLines log;
        const CallHistoryFile cheat(path);
        for (CheatTable t : {CheatTable::W, CheatTable::Dl, CheatTable::Hsc})
            EXPECT_FALSE(cheat.suggestion(t, QStringLiteral("K1ABC")).has_value()) << c.name;
        // Three tables are asked through one reader, and three lines are expected: a failed lookup
        // is reported again each time, not just once per reader.
        EXPECT_EQ(log.all().size(), 3) << c.name;
        // The reader wrote nothing into the damaged file.
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // The empty case is the sharpest one here. SQLite accepts a zero-length file as an empty
        // database, so any write through the connection would show up as new bytes.
        EXPECT_EQ(after.readAll(), c.content) << c.name;
    }
}

// One reader object lives through all three states of the file, which shows that neither an open
// handle nor an earlier answer outlives a replacement.
TEST(CallHistoryFile, ANewDownloadIsReadAtTheNextLookup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cheat.db"));
    ASSERT_TRUE(makeCheatFile(path, kCheatFixtureSql));
    const CallHistoryFile cheat(path);
    EXPECT_EQ(cheat.suggestion(CheatTable::W, QStringLiteral("K1ABC")), QStringLiteral("CT"));
    // A download replaces the file by renaming a new one into place.
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    // The new file gives K1ABC another value, NH instead of CT, so the answer itself tells which
    // file was read.
    ASSERT_TRUE(makeCheatFile(fresh, "create table w(entry text, value text); insert into w values('K1ABC','NH');"));
    // QFile::rename does not overwrite an existing target, so the old file has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(fresh, path));
    EXPECT_EQ(cheat.suggestion(CheatTable::W, QStringLiteral("K1ABC")), QStringLiteral("NH"));
    ASSERT_TRUE(QFile::remove(path));
    // With the file gone, the NH found a moment ago must not be offered again.
    EXPECT_FALSE(cheat.suggestion(CheatTable::W, QStringLiteral("K1ABC")).has_value());
}
