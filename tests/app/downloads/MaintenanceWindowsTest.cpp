// The maintenance windows driven as the user would, offscreen.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/UserDefaults.h"
#include "reference/CountryFixture.h"
#include "app/downloads/ui/WinRecalcAllDx_Controller.h"
#include "app/downloads/ui/WinShowClublogDb_Controller.h"
#include "app/downloads/ui/WinShowDxDb_Controller.h"
#include "app/downloads/ui/Win_ImportCredits_Controller.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

using namespace tvk;

namespace {

// Opens a connection of its own for the one call. sqlite3_exec runs every statement in a
// semicolon-separated string and stops at the first that fails, so true means that all of them
// ran.
bool execSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // A missing file is created here, which is how the spot viewer test gets its database.
    sqlite3_open(path.toUtf8().constData(), &db);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Gives the first column of the first row as text. A failed prepare, a query without rows or a
// lock that outlasts the timeout leaves the string empty, so the caller sees a mismatch, not an
// error.
QString single(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);  // the summaries are renewed in the background
    sqlite3_stmt *st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    // The statement must go before the connection, as sqlite3_close refuses to close while one is
    // still open. Finalizing null after a failed prepare does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(MaintenanceWindows, RecalcWholeLogAndCancelBeforeStart)
{
    reftest::installCountryFixture();
    QTemporaryDir dir;
    const QString path = dir.filePath("w.tavl");
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(path, nullptr));
    // SV5ABC is stored under SV with dxccadif 236, and the recalculation is expected to move it to
    // SV5 with 45.
    ASSERT_TRUE(execSql(path, "INSERT INTO logbook (callsign, datetime, dxcc, cq, itu, cnt, dxccadif) VALUES"
                              " ('SV5ABC', '2024-01-01 10:00:00', 'SV', '20', '28', 'EU', 236),"
                              " ('DL1ABC', '2024-01-01 11:00:00', 'DL', '14', '28', 'EU', 230)"));
    auto log = std::make_shared<logbook::LogModel>(path);
    {
        // The block destroys the cancelled window before a second one opens on the same log.
        reference::ui::WinRecalcAllDx_Controller w(log, {}, false);
        w.buttonCancelPushed();  // before Yes: nothing is written
        EXPECT_EQ(w.result().total, 0);
    }
    EXPECT_EQ(single(path, "SELECT dxccadif FROM logbook WHERE callsign = 'SV5ABC'"), "236");

    reference::ui::WinRecalcAllDx_Controller w(log, {}, false);
    EXPECT_EQ(w.statusText(), "The whole log will be recalculated");
    w.buttonYesPushed();
    // The run goes on after the button call returns, so the report and the file are read only once
    // it has finished.
    ASSERT_TRUE(test::waitUntil([&] { return w.isFinished(); }));
    EXPECT_EQ(w.statusText(), "Finished");
    // The callsign is padded to 16 characters: six for SV5ABC, then ten spaces.
    EXPECT_TRUE(w.reportText().contains("SV5ABC          from: SV      to: SV5")) << w.reportText().toStdString();
    EXPECT_EQ(single(path, "SELECT dxccadif FROM logbook WHERE callsign = 'SV5ABC'"), "45");
    reftest::clearAppFolder();
}

// Every QSO of a large logbook moves: the report grows by a line a QSO, and
// the window keeps answering while it does.
TEST(MaintenanceWindows, RecalcReportOfALargeLogKeepsTheWindowAnswering)
{
    reftest::installCountryFixture();
    QTemporaryDir dir;
    const QString path = dir.filePath("w.tavl");
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(path, nullptr));
    // The recursive query counts i from 1 to 40000 and appends it to the prefix, giving SV5A1 to
    // SV5A40000 in a single statement.
    ASSERT_TRUE(execSql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
                              " INSERT INTO logbook (callsign, datetime, dxcc, cq, itu, cnt, dxccadif)"
                              " SELECT 'SV5A' || i, '2024-01-01 10:00:00', 'SV', '20', '28', 'EU', 236 FROM n"));
    auto log = std::make_shared<logbook::LogModel>(path);
    reference::ui::WinRecalcAllDx_Controller w(log, {}, false);
    w.show();
    // Set up before Yes is pushed, so that the start of the run is covered too.
    test::MainLoopWatch watch;
    w.buttonYesPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.isFinished(); }, 300000));
    // Every line is there, in order.
    const QString report = w.reportText();
    // The closing line break in the pattern means only complete lines count.
    EXPECT_EQ(report.count(" from: SV      to: SV5\n"), 40000);
    EXPECT_TRUE(report.startsWith("SV5A1           from: SV      to: SV5\nSV5A2           from:"))
        << report.left(200).toStdString();
    // This bounds the longest single stall, not the whole run, which may take far longer.
    EXPECT_LT(watch.longestStallMs(), 1500.0);
    reftest::clearAppFolder();
}

TEST(MaintenanceWindows, SpotViewerDeletesSelectedPairs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dx.db");
    // Three rows but two distinct pairs: EA8X with AF-004 was spotted on two dates. The table
    // therefore shows 2 rows, and deleting them has to remove all 3 from the file.
    ASSERT_TRUE(execSql(path, "CREATE TABLE iota (callsign TEXT, iota TEXT, spotdate TEXT);"
                              "CREATE TABLE manager (callsign TEXT, manager TEXT, spotdate TEXT);"
                              "INSERT INTO iota VALUES ('G4ABC', 'EU-005', '2024-03-01'), ('EA8X', 'AF-004', '2024-02-02'),"
                              " ('EA8X', 'AF-004', '2024-02-03');"));
    auto *w = new reference::ui::WinShowDxDb_Controller({}, path);
    ASSERT_TRUE(test::waitUntil([&] { return w->listsLoaded(); }));
    ASSERT_EQ(w->iotaTable()->model()->rowCount(), 2);
    w->iotaTable()->selectAll();
    w->bottonDeleteIotaPushed();
    // The deletion also outlasts the button call; counting rows earlier could still find the old
    // ones.
    ASSERT_TRUE(test::waitUntil([&] { return !w->isDeleting(reference::SpotDatabase::Kind::Iota); }));
    EXPECT_EQ(w->iotaTable()->model()->rowCount(), 0);
    EXPECT_EQ(single(path, "SELECT COUNT(*) FROM iota"), "0");
    delete w;
}

TEST(MaintenanceWindows, CountryViewerLoadsAllTables)
{
    reftest::installCountryFixture();
    auto *w = new reference::ui::WinShowClublogDb_Controller;
    // The title is checked before the wait, so the date must be there without the tables being
    // loaded.
    EXPECT_TRUE(w->windowTitle().endsWith(" - 2024-03-01 10:00:00")) << w->windowTitle().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return w->allTablesLoaded(); }));
    w->menuLogClearFields();
    delete w;
    reftest::clearAppFolder();
}

TEST(MaintenanceWindows, DxccCreditWindowReadsAndImports)
{
    // Stands in for the logbook so that no database is needed. It reports every record it is
    // handed as updated, so the single record in the file below yields "1 QSO credits updated".
    struct Store : logbook::CreditStore {
        qint64 updateDxccCredits(logbook::QsoList &r) override
        {
            for (auto &q : r)
                q.checked = false;
            return r.size();
        }
        bool updateIotaCredit(logbook::QsoClass &) override { return false; }
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("credits.adi");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In ADIF the number in a tag is the length of its value, as in CALL:4 for W1AW, and must
    // change with it. The header up to eoh supplies DL1XX for the report; the one record ends at
    // eor.
    f.write("<APP_LoTW_NUMREC:1>1<APP_LoTW_DXCCRecord_Call:5>DL1XX<eoh><CALL:4>W1AW<BAND:3>20m<QSO_DATE:8>20240101<eor>");
    // Closing flushes the buffered text to disk before the window reads the file.
    f.close();
    reference::ui::Win_ImportCredits_Controller w(std::make_unique<Store>());
    w.checkFileWithUrl(file);
    EXPECT_TRUE(w.importEnabled());
    w.buttomImportPushed();
    // Checked before the wait: the button has to be disabled as soon as the import is started.
    EXPECT_FALSE(w.importEnabled());
    EXPECT_TRUE(w.reportText().contains("1 DXCC credits for DL1XX found"));
    EXPECT_TRUE(test::waitUntil([&] { return w.reportText().contains("1 QSO credits updated"); }));
}
