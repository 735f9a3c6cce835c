// A logbook file into the synced logbook and the synced logbook out into a
// new logbook file again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "LogbookTestSupport.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/Media.h"
#include "logbook/SyncedStore.h"
#include "logbook/SyncedStoreTransfer.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::logbook;
using namespace tvk::test;

namespace {

// Fills a logbook file with three QSOs, settings, one former call and one media item, moves them
// into the synced store and on into a new file, and compares what arrives. Every test gets its own
// store and source file from SetUp, and TearDown takes the store out of the services again. The
// import functions write to the store from a file path, and exportSyncedLogbook builds the target
// from the store and the LogModel in synced. Some tests change the source file or the store by SQL
// first, to set up NULLs, damage or odd values that the round trip must handle.
class SyncedStoreTransferTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, so no test runs on a half-filled
    // logbook; TearDown still runs.
    void SetUp() override
    {
        // Comes before the first date is parsed, so that all dates in the test are read under the
        // same time zone setting.
        tvk::platform::applyProcessTimeZone(false);
        store = std::make_shared<MyCoreData>(dir.filePath(QStringLiteral("SyncedLogbook.sqlite")));
        LogbookServices::setSyncedBackend(store);
        MediaServices::setSyncedMediaBackend(store);
        auto &d = tvk::platform::UserDefaults::standard();
        // The setting is on only while synced is constructed, after the store is registered. The
        // LogModel objects made later from a path are built with it off.
        d.setBool("UseSyncedLogbook", true);
        synced = std::make_unique<LogModel>();
        d.setBool("UseSyncedLogbook", false);

        // A logbook file with QSOs, settings, former calls and media.
        LogModel log(file.path);
        for (int i = 0; i < 3; ++i) {
            QsoClass q = fullQso(QStringLiteral("DL%1ABC").arg(i), i);
            // The first name ends in a percent sign, so the text comparison also covers a
            // character with a meaning in SQL patterns and format strings.
            q.name = i == 0 ? QStringLiteral("Rolf 100%") : QStringLiteral("Name %1").arg(i);
            q.sqlDateTime = QStringLiteral("2024-03-0%1 12:00:00").arg(i + 1);
            // Derived from the text just set, so the two date fields of a QSO agree: i = 0 gives
            // 2024-03-01 12:00:00 in both.
            q.dateTime = dateFromSqlDateTime(q.sqlDateTime);
            ASSERT_GE(log.saveNewQSOtoLog(q), 0);
        }
        log.updatePrefs(QStringLiteral("mycall"), QStringLiteral("DL0TV"));
        log.updatePrefs(QStringLiteral("UserFieldName_1"), QStringLiteral("SOTA ref"));
        log.saveExCalls({{QStringLiteral("DL9OLD"), dateFromSqlDate("2001-01-01"), dateFromSqlDate("2010-12-31")}});
        // Written by SQL straight into the data table. The export test later compares these six
        // bytes, the name and the type one by one.
        ASSERT_TRUE(execSql(file.path, "insert into data (callsign, type, name, datetime, data) values ('DL0ABC', "
                                       "'image/png', 'card.png', '2024-03-01 12:00:00', x'89504e470d0a')"));
    }
    void TearDown() override
    {
        // The model goes first, while the store it was built on is still registered.
        synced.reset();
        // The services are reached through static calls and outlast the fixture, so without this
        // the next test would start with this test's store still set.
        LogbookServices::setSyncedBackend(nullptr);
        MediaServices::setSyncedMediaBackend(nullptr);
    }
    // QSOs of a logbook as compared between file and store.
    static QStringList rows(const QsoList &qsos)
    {
        // Each QSO becomes one text joined by '|', and the list is sorted because file and store
        // need not return rows in the same order. Only the fields named here are compared: a
        // difference in uuid, for example, goes unnoticed.
        QStringList out;
        for (const QsoClass &q : qsos)
            out << QStringList{q.callsign, q.band, q.mode, q.sqlDateTime, q.name, q.qth, q.note, q.dxcc,
                               QString::number(q.adif), q.qsl, q.clublog, q.iota}
                       .join(QLatin1Char('|'));
        out.sort();
        return out;
    }

    // Members are destroyed in reverse order, so the fixture lets go of synced and store before
    // the folder holding the store's file is removed.
    QTemporaryDir dir;
    TempLogbook file;
    std::shared_ptr<MyCoreData> store;
    std::unique_ptr<LogModel> synced;
};

TEST_F(SyncedStoreTransferTest, ImportThenExportGivesTheSameQsosSettingsAndMedia)
{
    SyncedImportCount first = importQsosFromLogbookFile(*store, file.path);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.imported, 3);
    EXPECT_EQ(first.skipped, 0);
    // Settings and former calls are not part of the QSO import; the checks on mycall and DL9OLD
    // below rest on this call.
    importPrefsFromLogbookFile(*store, *synced, file.path);
    ASSERT_TRUE(importMultiMediaFromLogbookFile(*store, file.path));
    const QsoList inFile = LogModel(file.path).getQSOsFromQueryString(QStringLiteral("select * from logbook"));
    EXPECT_EQ(rows(store->getQsosFromPredicate({})), rows(inFile));
    EXPECT_EQ(store->readSetting(QStringLiteral("mycall")), "DL0TV");
    ASSERT_EQ(store->getExCallsigns().size(), 1);
    EXPECT_EQ(store->getExCallsigns().value(0).callsign, "DL9OLD");
    // rows() does not look at the uuid, so it is checked here for each imported QSO.
    for (const QsoClass &q : store->getQsosFromPredicate({}))
        EXPECT_FALSE(q.uuid.isNull());

    // The same file again: everything is already there.
    const SyncedImportCount second = importQsosFromLogbookFile(*store, file.path);
    // Skipping every QSO still counts as success: ok tells whether the file could be read, not
    // whether something new came in.
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.imported, 0);
    EXPECT_EQ(second.skipped, 3);
    EXPECT_EQ(store->numberOfQsForPredicate(), 3);

    const QString target = dir.filePath(QStringLiteral("exported.tavl"));
    // Success shows as an empty errorTitle; the error text is printed only when the ASSERT fails.
    const SyncedExportResult exported = exportSyncedLogbook(*store, *synced, target);
    ASSERT_TRUE(exported.errorTitle.isEmpty()) << exported.error.toStdString();
    EXPECT_EQ(exported.qsos, 3);
    EXPECT_EQ(exported.media, 1);
    EXPECT_TRUE(LogbookFile::checkIfLogFile(target));
    LogModel back(target);
    EXPECT_EQ(rows(back.getQSOsFromQueryString(QStringLiteral("select * from logbook"))), rows(inFile));
    EXPECT_EQ(back.readPrefsForEntry(QStringLiteral("mycall")), "DL0TV");
    EXPECT_EQ(back.readPrefsForEntry(QStringLiteral("UserFieldName_1")), "SOTA ref");
    // SetUp does not write this entry itself, yet the new file must carry it.
    EXPECT_EQ(back.readPrefsForEntry(QStringLiteral("countyUpdate2017")), "Done");
    ASSERT_EQ(back.getExCallsigns().size(), 1);
    EXPECT_EQ(back.getExCallsigns().value(0).callsign, "DL9OLD");
    // Reads the media row by plain SQL instead of through LogModel, so the check sees what is
    // really stored in the file.
    sql::Connection db;
    ASSERT_TRUE(db.open(target, sql::Connection::Mode::ReadOnly));
    sql::Statement st(db.handle(), QStringLiteral("select callsign, name, type, data from data"));
    ASSERT_EQ(st.step(), SQLITE_ROW);
    EXPECT_EQ(st.text(0), "DL0ABC");
    EXPECT_EQ(st.text(1), "card.png");
    EXPECT_EQ(st.text(2), "image/png");
    EXPECT_EQ(st.blob(3), QByteArray::fromHex("89504e470d0a"));
    // Nothing but the exported file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*exported*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("exported.tavl")});
}

// The new file holds the QSOs as the synced logbook has them: credits and
// IOTA credits kept, and no Club Log letter made up (an empty one stays empty,
// so the file does not offer those QSOs for upload again).
TEST_F(SyncedStoreTransferTest, TheExportCopiesCreditsAndClubLogLettersUnchanged)
{
    ASSERT_TRUE(importQsosFromLogbookFile(*store, file.path).ok);
    // One QSO for each state of the two credit columns: filled, empty and NULL. The Club Log
    // letters are empty, X and W.
    ASSERT_TRUE(execSql(store->storePath(),
                        "update logbook set iotacredits = 'IOTA:EU-005', credits = 'DXCC', clublog = '' "
                        "where callsign = 'DL0ABC';"
                        "update logbook set iotacredits = '', credits = '', clublog = 'X' where callsign = 'DL1ABC';"
                        "update logbook set iotacredits = NULL, credits = NULL, clublog = 'W' "
                        "where callsign = 'DL2ABC'"));
    const QString target = dir.filePath(QStringLiteral("copied.tavl"));
    const SyncedExportResult r = exportSyncedLogbook(*store, *synced, target);
    ASSERT_TRUE(r.errorTitle.isEmpty()) << r.error.toStdString();
    // In SQL, joining text with NULL gives NULL, and group_concat skips NULLs, so without ifnull
    // such a QSO would vanish from the result. With it a NULL would show as the word NULL. DL2ABC,
    // whose credits were NULL in the store, must give "DL2ABC|||W": empty text, not NULL.
    EXPECT_EQ(querySingle(target, "select group_concat(callsign || '|' || ifnull(credits, 'NULL') || '|' || "
                                  "ifnull(iotacredits, 'NULL') || '|' || ifnull(clublog, 'NULL'), ' ') "
                                  "from (select * from logbook order by callsign)")
                  .toStdString(),
              "DL0ABC|DXCC|IOTA:EU-005| DL1ABC|||X DL2ABC|||W");
    // As the logbook reads them back.
    QsoList back = LogModel(target).getQSOsFromQueryString(QStringLiteral("select * from logbook order by callsign"));
    // Guards the access to back[0], which is DL0ABC because the query orders by callsign.
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].iotaCredits.toStdString(), "IOTA:EU-005");
    EXPECT_EQ(back[0].credits.toStdString(), "DXCC");
    EXPECT_EQ(back[0].clublog.toStdString(), "");
}

TEST_F(SyncedStoreTransferTest, DxListEntriesFrom3000OnAreLeftOutOfTheExport)
{
    // The backslash in '?\?' keeps the two question marks and the quote from being read as a
    // trigraph; the stored text is just two question marks.
    ASSERT_TRUE(execSql(store->storePath(), "insert or replace into dxlist (dxcc, info, dxccadif) values ('DL', 'WPL', "
                                            "230), ('60m', 'W', 1230), ('SAT', 'X', 2230), ('?\?', 'P', 3001)"));
    const QString target = dir.filePath(QStringLiteral("dx.tavl"));
    ASSERT_TRUE(exportSyncedLogbook(*store, *synced, target).errorTitle.isEmpty());
    sql::Connection db;
    ASSERT_TRUE(db.open(target, sql::Connection::Mode::ReadOnly));
    // Asks only for the four numbers inserted above, so other entries in the exported list do not
    // disturb the comparison.
    sql::Statement st(db.handle(), QStringLiteral("select dxccadif from dxlist where dxccadif in (230, 1230, 2230, "
                                                  "3001) order by dxccadif"));
    QList<qint64> numbers;
    while (st.step() == SQLITE_ROW)
        numbers << st.int64(0);
    // 2230 is still below 3000 and stays, 3001 is dropped.
    EXPECT_EQ(numbers, QList<qint64>({230, 1230, 2230}));
}

TEST_F(SyncedStoreTransferTest, AFailedExportLeavesNoFile)
{
    importQsosFromLogbookFile(*store, file.path);
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/out.tavl"));
    SyncedExportResult r = exportSyncedLogbook(*store, *synced, missingFolder);
    // The two failures carry different titles: here the new file cannot even be created, below it
    // fails only when being put in place.
    EXPECT_EQ(r.errorTitle, "Can't create new logfile:");
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    // The target is a folder: the finished file cannot take its name.
    const QString blocked = dir.filePath(QStringLiteral("taken.tavl"));
    // Creates taken.tavl as a folder with a subfolder in it, so the target name is taken by
    // something that is not a file.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    r = exportSyncedLogbook(*store, *synced, blocked);
    EXPECT_EQ(r.errorTitle, "Error while saving file:");
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // The hidden flag matters: without it a leftover whose name starts with a dot would not be
    // listed.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.partial*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A file that breaks off part-way (a damaged page) is refused whole: a part
// taken for all of it would lose the rest without a word, and the import
// again after a repair would double what came in the first time.
TEST_F(SyncedStoreTransferTest, AFileDamagedPartWayIsRefusedWhole)
{
    // Each row gets its own second of the day: i = 2000 gives 00:33:20. The random note of 200 hex
    // digits makes the table span many pages, so that one well inside it can be damaged.
    ASSERT_TRUE(execSql(file.path, "insert into logbook (callsign, band, mode, datetime, dxccadif, note) "
                                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                                   "select 'K' || i, '20m', 'CW', printf('2025-01-01 %02d:%02d:%02d', i / 3600, "
                                   "i / 60 % 60, i % 60), 291, hex(randomblob(100)) from n"));
    ASSERT_TRUE(execSql(file.path, "insert into data (callsign, type, name, datetime, data) "
                                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                                   "select 'DL0ABC', 'image/png', 'card' || i || '.png', '2024-03-01 12:00:00', "
                                   "randomblob(3000) from n"));
    // In WAL mode new rows may still sit in the side file, and QFile::copy below takes only the
    // main file.
    ASSERT_TRUE(execSql(file.path, "pragma wal_checkpoint(truncate)"));
    // Returns the path of a copy with one page overwritten. The table name is part of the file
    // name because QFile::copy does not overwrite an existing file.
    auto damaged = [&](const char *table) {
        const QString copy = dir.filePath(QStringLiteral("damaged-%1.tavl").arg(QLatin1String(table)));
        EXPECT_TRUE(QFile::copy(file.path, copy));
        const qint64 pageSize = querySingle(copy, QStringLiteral("pragma page_size")).toLongLong();
        // A leaf of the table well inside it: rows before it are read first.
        const qint64 page = querySingle(copy, QStringLiteral("select pageno from dbstat where name = '%1' and "
                                                             "pagetype = 'leaf' order by pageno limit 1 offset 20")
                                                  .arg(QLatin1String(table)))
                                .toLongLong();
        // A failed query converts to 0 and is caught here. Page 1 is ruled out too: it holds the
        // database header, and damage there would spoil the whole file, not just a part.
        EXPECT_GT(page, 1) << "no page statistics in this SQLite";
        QFile f(copy);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page 30 at 4096 bytes starts at offset 118784.
        f.seek((page - 1) * pageSize);
        // A page filled with one repeated byte is no valid b-tree page, so reading fails on
        // reaching it. The file is closed when the lambda returns, before the import opens the
        // copy.
        f.write(QByteArray(int(pageSize), '\xA5'));
        return copy;
    };
    const SyncedImportCount qsos = importQsosFromLogbookFile(*store, damaged("logbook"));
    EXPECT_FALSE(qsos.ok);
    // The rows ahead of the damaged page could be read, yet none of them may remain in the store.
    EXPECT_EQ(store->numberOfQsForPredicate(), 0);
    EXPECT_FALSE(importMultiMediaFromLogbookFile(*store, damaged("data")));
    EXPECT_TRUE(store->getAllMedia().isEmpty());
}

} // namespace

// A logbook file holding continents in other forms: the synced logbook takes
// them in the program's own form, as every other save does.
TEST_F(SyncedStoreTransferTest, ImportedContinentsTakeTheProgramsOwnForm)
{
    // EU and OC must come back as Eu and Oc, while NA is already in the program's form and stays
    // as it is.
    ASSERT_TRUE(execSql(file.path, "update logbook set cnt = case callsign when 'DL0ABC' then 'EU' "
                                   "when 'DL1ABC' then 'OC' else 'NA' end"));
    ASSERT_TRUE(importQsosFromLogbookFile(*store, file.path).ok);
    QStringList got;
    for (const QsoClass &q : store->getQsosFromPredicate({}))
        got << q.callsign + QLatin1Char('=') + q.cnt;
    got.sort();
    EXPECT_EQ(got, (QStringList{"DL0ABC=Eu", "DL1ABC=Oc", "DL2ABC=NA"}));
}
