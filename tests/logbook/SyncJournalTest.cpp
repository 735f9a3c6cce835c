// The synced logbook between computers: the journal line, the merge rules
// over an in-memory store, and two stores ("computers") with their own
// folders sharing one sync folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "LogbookTestSupport.h"
#include "logbook/DateTVK.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"
#include "platform/Process.h"

using namespace tvk::logbook;
using namespace tvk::test;

namespace {

using Kind = JournalLine::Kind;

const QString kJournalTestUuid = QStringLiteral("0f6d3c8e-1c1e-4a53-9d55-2d1e0c6f9a01");

JournalLine journalTestLine(Kind kind, qint64 ms, const QString &origin, const QString &name = QString(),
                            const QString &key = kJournalTestUuid)
{
    JournalLine l;
    l.seq = 1;
    l.hlc = ms << 16;
    l.origin = origin;
    l.kind = kind;
    l.key = key;
    if (kind == Kind::QsoPut)
        l.fields = QJsonObject{{"callsign", "DL1AAA"}, {"name", name}, {"dxccadif", 230}, {"dxcc", "DL"},
                               {"datetime", "2024-05-01 10:00:00"}, {"band", "20m"}, {"mode", "CW"}};
    else if (kind == Kind::KvPut)
        l.fields = QJsonObject{{"type", "text"}, {"value", name}};
    return l;
}

// The store's tables in memory, as a new synced logbook has them.
struct MemoryStore {
    sql::Connection db;
    QString media;
    MemoryStore()
    {
        db.open(QStringLiteral(":memory:"), sql::Connection::Mode::ReadWriteCreate);
        db.exec(MyCoreData::storeSchema(QStringLiteral("local")));
        db.exec(QStringLiteral("update sync_clock set replaying = 1"));
    }
    JournalApply apply(const JournalLine &l)
    {
        std::map<qint64, QString> entities;
        return applyJournalLine(db, l, media, entities);
    }
    // The QSO's name, "-" when there is no such QSO.
    QString qsoName(const QString &uuid = kJournalTestUuid)
    {
        sql::Statement st(db.handle(), QStringLiteral("select name from logbook where uuid = ?"));
        return st.bindText(1, uuid) && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("-");
    }
    QString setting(const QString &key)
    {
        sql::Statement st(db.handle(), QStringLiteral("select value from kv where key = ?"));
        return st.bindText(1, key) && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("-");
    }
};

TEST(SyncJournalLineTest, ALineReadsBackAsWritten)
{
    JournalLine l = journalTestLine(Kind::QsoPut, 1700000000123, QStringLiteral("A"), QStringLiteral("Jürgen 100%"));
    l.seq = 42;
    l.hlc |= 7;
    const QByteArray text = encodeJournalLine(l);
    ASSERT_TRUE(text.endsWith('\n'));
    JournalLine back;
    ASSERT_EQ(parseJournalLine(QByteArrayView(text).chopped(1), &back), JournalLineStatus::Ok);
    EXPECT_EQ(back.seq, 42);
    EXPECT_EQ(back.hlc, l.hlc);
    EXPECT_EQ(back.origin, "A");
    EXPECT_EQ(back.kind, Kind::QsoPut);
    EXPECT_EQ(back.key, kJournalTestUuid);
    EXPECT_EQ(back.fields, l.fields);
    // The CRC is the common CRC-32.
    EXPECT_EQ(journalCrc32("123456789"), 0xCBF43926u);
}

TEST(SyncJournalLineTest, DamagedAndStrangeLines)
{
    const QByteArray good = encodeJournalLine(journalTestLine(Kind::QsoPut, 1700000000000, "A", "x")).chopped(1);
    auto withCrc = [](const QByteArray &json) {
        return json + '\t' + QByteArray::number(journalCrc32(json), 16).rightJustified(8, '0');
    };
    const struct {
        const char *what;
        QByteArray line;
        JournalLineStatus expected;
    } cases[] = {
        {"cut in the middle", good.left(good.size() / 2), JournalLineStatus::BadCrc},
        {"without its CRC", good.left(good.lastIndexOf('\t')), JournalLineStatus::BadCrc},
        {"one byte changed", QByteArray(good).replace("DL1AAA", "DL1AAB"), JournalLineStatus::BadCrc},
        {"CRC not hex", good.left(good.lastIndexOf('\t')) + "\tzzzzzzzz", JournalLineStatus::BadCrc},
        {"not JSON", withCrc("{seq:1"), JournalLineStatus::BadJson},
        {"JSON array", withCrc("[1,2]"), JournalLineStatus::BadJson},
        {"seq as text", withCrc(R"({"seq":"1","hlc":[1,0,"A"],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"clock of two parts", withCrc(R"({"seq":1,"hlc":[1,0],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"counter too large", withCrc(R"({"seq":1,"hlc":[1,65536,"A"],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"negative time", withCrc(R"({"seq":1,"hlc":[-5,0,"A"],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"no computer id", withCrc(R"({"seq":1,"hlc":[1,0,""],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"QSO key not a UUID", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso","key":"x"})"),
         JournalLineStatus::BadMember},
        {"fields as a list", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"kv","key":"k","fields":[1]})"),
         JournalLineStatus::BadMember},
        {"a kind of a newer version", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso-v2","key":"k"})"),
         JournalLineStatus::UnknownKind},
        {"longer than 1 MiB", QByteArray(kJournalLineLimit + 1, 'x'), JournalLineStatus::TooLong},
        {"purge", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"purge"})"), JournalLineStatus::Ok},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseJournalLine(c.line, nullptr), c.expected) << c.what;
}

TEST(SyncJournalMergeTest, LastWriterWinsPerQsoSettingAndMedia)
{
    struct Step {
        Kind kind;
        qint64 ms;
        const char *origin;
        const char *name;
    };
    const struct {
        const char *what;
        std::vector<Step> steps;
        QString expectedName;  // "-": no QSO
    } cases[] = {
        {"newer put after older", {{Kind::QsoPut, 100, "A", "old"}, {Kind::QsoPut, 200, "A", "new"}}, "new"},
        {"older put after newer", {{Kind::QsoPut, 200, "A", "new"}, {Kind::QsoPut, 100, "B", "old"}}, "new"},
        {"equal clocks, larger id last", {{Kind::QsoPut, 100, "A", "a"}, {Kind::QsoPut, 100, "B", "b"}}, "b"},
        {"equal clocks, larger id first", {{Kind::QsoPut, 100, "B", "b"}, {Kind::QsoPut, 100, "A", "a"}}, "b"},
        {"tombstone after the put", {{Kind::QsoPut, 100, "A", "x"}, {Kind::QsoTombstone, 200, "B", ""}}, "-"},
        {"older tombstone after the put", {{Kind::QsoPut, 200, "A", "x"}, {Kind::QsoTombstone, 100, "B", ""}}, "x"},
        {"older put after the tombstone", {{Kind::QsoTombstone, 200, "B", ""}, {Kind::QsoPut, 100, "A", "x"}}, "-"},
        {"newer put after the tombstone", {{Kind::QsoTombstone, 100, "B", ""}, {Kind::QsoPut, 200, "A", "x"}}, "x"},
        {"purge after an older put", {{Kind::QsoPut, 100, "A", "x"}, {Kind::Purge, 150, "B", ""}}, "-"},
        {"purge before a newer put", {{Kind::Purge, 150, "B", ""}, {Kind::QsoPut, 200, "A", "x"}}, "x"},
        {"older put arriving after a purge", {{Kind::Purge, 150, "B", ""}, {Kind::QsoPut, 100, "A", "x"}}, "-"},
    };
    for (const auto &c : cases) {
        MemoryStore store;
        for (const Step &s : c.steps)
            store.apply(journalTestLine(s.kind, s.ms, QLatin1String(s.origin), QLatin1String(s.name)));
        EXPECT_EQ(store.qsoName(), c.expectedName) << c.what;
    }

    // Settings follow the same rule; kept-per-computer ones never arrive.
    MemoryStore store;
    const QString key = QStringLiteral("mycall");
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 100, "A", "DL1AA", key)), JournalApply::Applied);
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 90, "B", "DL9ZZ", key)), JournalApply::Older);
    EXPECT_EQ(store.setting(key), "DL1AA");
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvDelete, 110, "B", "", key)), JournalApply::Applied);
    EXPECT_EQ(store.setting(key), "-");
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 105, "A", "DL1AA", key)), JournalApply::Older);
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 120, "A", "DL2BB", key)), JournalApply::Applied);
    EXPECT_EQ(store.setting(key), "DL2BB");
    for (const char *own : {"dataforclublog", "dbversion", "CountyUpdate2022"})
        EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 200, "A", "x", QLatin1String(own))), JournalApply::Refused)
            << own;
    // A line from another computer sets this computer's clock forward.
    sql::Statement st(store.db.handle(), QStringLiteral("select hlc from sync_clock"));
    ASSERT_EQ(st.step(), SQLITE_ROW);
    EXPECT_GE(st.int64(0), qint64(200) << 16);
}

TEST(SyncJournalMergeTest, MediaWaitsForAnIntactFile)
{
    QTemporaryDir dir;
    MemoryStore store;
    store.media = dir.path();
    const QByteArray bytes("a QSL card's bytes");
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    JournalLine l = journalTestLine(Kind::MediaPut, 100, "A");
    l.fields = QJsonObject{{"callsign", "DL1AAA"}, {"name", "card.jpg"}, {"type", "image/jpeg"},
                           {"datetime", "2024-05-01 10:00:00"}, {"sha256", sha}, {"size", double(bytes.size())}};
    EXPECT_EQ(store.apply(l), JournalApply::WaitingForMedia);  // no file yet
    QFile f(dir.filePath(sha));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a QSL card's byteZ");  // same size, other bytes
    f.close();
    EXPECT_EQ(store.apply(l), JournalApply::WaitingForMedia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_EQ(store.apply(l), JournalApply::Applied);
    sql::Statement st(store.db.handle(), QStringLiteral("select data, name from data where uuid = ?"));
    ASSERT_TRUE(st.bindText(1, kJournalTestUuid));
    ASSERT_EQ(st.step(), SQLITE_ROW);
    EXPECT_EQ(st.blob(0), bytes);
    EXPECT_EQ(st.text(1), "card.jpg");
    // Fields of a QSO line that are no column are refused, not built into SQL.
    JournalLine bad = journalTestLine(Kind::QsoPut, 300, "A", "x");
    bad.fields.insert(QStringLiteral("name = 'x'; drop table logbook; --"), 1);
    EXPECT_EQ(store.apply(bad), JournalApply::Refused);
    EXPECT_EQ(store.qsoName(), "-");
}

// ----- two computers -----

struct JournalTestComputer {
    QTemporaryDir home;
    std::shared_ptr<MyCoreData> store;
    std::shared_ptr<SyncJournal> journal;
    QString id;
    QString syncFolder;
    JournalTestComputer(const QString &computerId, const QString &folder) : id(computerId), syncFolder(folder)
    {
        open();
    }
    void open()
    {
        store = std::make_shared<MyCoreData>(home.filePath(QStringLiteral("SyncedLogbook.sqlite")));
        store->changeOrigin(id);
        journal = std::make_shared<SyncJournal>(store, syncFolder, id);
        store->setChangeSink(journal);
    }
    void restart()
    {
        store->setChangeSink(nullptr);
        journal.reset();
        store.reset();
        open();
    }
    QsoClass log(const QString &call, const QString &name, int minute = 0)
    {
        QsoClass q = fullQso(call);
        q.uuid = QUuid();
        q.rowid = 0;
        q.name = name;
        q.sqlDateTime = QStringLiteral("2024-06-01 10:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
        q.dateTime = dateFromSqlDateTime(q.sqlDateTime);
        EXPECT_TRUE(store->saveNewQSOtoLog(q));
        MyCoreData::waitForQueuedWrites();  // its journal line follows the commit
        return q;
    }
    QsoClass qso(const QString &call)
    {
        return store->getQsosFromPredicate({QStringLiteral("callsign = ?"), {call}}).value(0);
    }
    // Everything carried between computers, one text per row.
    QStringList dump()
    {
        QStringList out;
        store->readStore([&](sql::Connection &db) {
            auto rows = [&](const QString &query) {
                sql::Statement st(db.handle(), query);
                while (st.isValid() && st.step() == SQLITE_ROW) {
                    QStringList cells;
                    for (int i = 0; i < st.columnCount(); ++i)
                        cells << (sqlite3_column_type(st.handle(), i) == SQLITE_BLOB
                                      ? QString::fromLatin1(st.blob(i).toHex())
                                      : st.text(i));
                    out << cells.join(QLatin1Char('|'));
                }
            };
            rows(QStringLiteral("select uuid, callsign, name, note, qsl, dxccadif, datetime, hlc, origin from logbook "
                                "order by uuid"));
            rows(QStringLiteral("select uuid, name, data, hlc from data order by uuid"));
            rows(QStringLiteral("select key, type, value, hlc from kv where key not in ('dataforclublog', 'appname', "
                                "'dbversion') order by key"));
        });
        return out;
    }
};

class SyncJournalTwoComputersTest : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    QTemporaryDir shared;
    JournalTestComputer a{QStringLiteral("computer-a"), shared.path()};
    JournalTestComputer b{QStringLiteral("computer-b"), shared.path()};
    // The journal lines of another computer that logged three QSOs, a minute apart.
    QList<QByteArray> journalOfThreeQsos(const QString &id, const QStringList &calls, int minute)
    {
        JournalTestComputer other(id, QDir(shared.path()).filePath(id + QStringLiteral("-only")));
        for (const QString &call : calls)
            other.log(call, call.toLower(), minute++);
        QFile source(other.journal->journalPath());
        return source.open(QIODevice::ReadOnly) ? source.readAll().split('\n') : QList<QByteArray>();
    }
    void converge()
    {
        a.journal->replayNow();
        b.journal->replayNow();
        a.journal->replayNow();
    }
};

TEST_F(SyncJournalTwoComputersTest, AddsEditsDeletesSettingsAndMediaConverge)
{
    a.log("DL1AAA", "Hans", 1);
    a.log("DL2BBB", "Gerd", 2);
    b.log("OK1CCC", "Petr", 3);
    a.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0XYZ"));
    ASSERT_TRUE(a.store->saveData(QByteArray(3000, 'j'), "image/jpeg", "card.jpg", "DL1AAA"));
    converge();
    EXPECT_EQ(b.qso("DL1AAA").name, "Hans");
    EXPECT_EQ(a.qso("OK1CCC").name, "Petr");
    EXPECT_EQ(b.store->readSetting(QStringLiteral("mycall")), "DL0XYZ");
    ASSERT_EQ(b.store->getAllDataWithData().size(), 1);
    EXPECT_EQ(b.store->getAllDataWithData().value(0).mediaData, QByteArray(3000, 'j'));

    // Edits and deletions on both sides, then the same QSO edited on both:
    // the later edit wins everywhere.
    QsoClass edited = b.qso("DL1AAA");
    edited.note = QStringLiteral("edited on B");
    ASSERT_TRUE(b.store->updateQSO(b.qso("DL1AAA"), edited));
    ASSERT_TRUE(a.store->deleteQSOs({a.qso("OK1CCC")}));
    QsoClass first = a.qso("DL2BBB");
    first.name = QStringLiteral("from A");
    ASSERT_TRUE(a.store->updateQSO(a.qso("DL2BBB"), first));
    QsoClass second = b.qso("DL2BBB");
    second.name = QStringLiteral("from B, later");
    ASSERT_TRUE(b.store->updateQSO(b.qso("DL2BBB"), second));
    b.store->deleteMediaWithId(b.store->getAllMedia().value(0).uuid);
    converge();
    EXPECT_EQ(a.qso("DL1AAA").note, "edited on B");
    EXPECT_TRUE(b.qso("OK1CCC").callsign.isEmpty());
    EXPECT_EQ(a.qso("DL2BBB").name, "from B, later");
    EXPECT_TRUE(a.store->getAllMedia().isEmpty());
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(a.store->numberOfQsForPredicate(), 2);

    // Replaying again changes nothing and applies nothing twice.
    const JournalReplayStats again = b.journal->replayNow();
    EXPECT_EQ(again.applied, 0);
}

TEST_F(SyncJournalTwoComputersTest, AComputerStoppedMeanwhileCatchesUpAfterItsRestart)
{
    a.log("DL1AAA", "Hans", 1);
    converge();
    b.store->setChangeSink(nullptr);
    b.journal.reset();
    b.store.reset();
    a.log("DL3CCC", "Udo", 2);
    a.store->deleteQSOs({a.qso("DL1AAA")});
    b.open();
    b.log("F1DDD", "Jean", 3);
    converge();
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(b.store->numberOfQsForPredicate(), 2);
    EXPECT_FALSE(b.journal->isStopped());
}

TEST_F(SyncJournalTwoComputersTest, AnotherFolderGetsEverythingTheStoreHolds)
{
    // A starts in a folder of its own, then both use the shared one.
    JournalTestComputer c(QStringLiteral("computer-c"), QDir(shared.path()).filePath(QStringLiteral("first")));
    c.log("DL1AAA", "before", 1);
    c.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0ABC"));
    ASSERT_TRUE(c.store->forgetJournalPositions());
    c.syncFolder = shared.path();
    c.restart();
    c.log("DL2BBB", "after", 2);
    b.journal->replayNow();
    EXPECT_EQ(b.qso("DL1AAA").name, "before");
    EXPECT_EQ(b.qso("DL2BBB").name, "after");
    EXPECT_EQ(b.store->readSetting(QStringLiteral("mycall")), "DL0ABC");
    EXPECT_FALSE(c.journal->isStopped());
}

TEST_F(SyncJournalTwoComputersTest, HalfCopiedAndDamagedLinesOfAJournal)
{
    // A third computer's journal arrives through the sync service.
    const QList<QByteArray> lines = journalOfThreeQsos(QStringLiteral("computer-c"), {"DL1AAA", "DL2BBB", "DL3CCC"}, 1);
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest
    const QString target = QDir(shared.path()).filePath(QStringLiteral("journal-computer-c.tvkj"));
    auto copy = [&](const QByteArray &bytes) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    // Cut in the middle of the second line: the first applies, the rest waits.
    copy(lines[0] + '\n' + lines[1].left(40));
    JournalReplayStats s = b.journal->replayNow();
    EXPECT_EQ(s.applied, 1);
    EXPECT_EQ(s.skipped, 0);
    // A complete last line with a bad CRC is also still being copied.
    QByteArray badCrc = lines[1];
    badCrc.back() = badCrc.back() == '0' ? '1' : '0';
    copy(lines[0] + '\n' + badCrc + '\n');
    s = b.journal->replayNow();
    EXPECT_EQ(s.applied + s.skipped, 0);
    copy(lines[0] + '\n' + lines[1] + '\n' + lines[2] + '\n');
    s = b.journal->replayNow();
    EXPECT_EQ(s.applied, 2);
    EXPECT_EQ(b.store->numberOfQsForPredicate(), 3);

    // A damaged line in the middle is skipped with a message, the rest applied.
    QList<QByteArray> dLines = journalOfThreeQsos(QStringLiteral("computer-d"), {"OK1AAA", "OK1BBB", "OK1CCC"}, 4);
    dLines[1].replace("OK1BBB", "OK1BBX");
    QFile damaged(QDir(shared.path()).filePath(QStringLiteral("journal-computer-d.tvkj")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(dLines.join('\n'));
    damaged.close();
    s = a.journal->replayNow();
    EXPECT_EQ(s.skipped, 1);
    EXPECT_FALSE(a.qso("OK1AAA").callsign.isEmpty());
    EXPECT_TRUE(a.qso("OK1BBB").callsign.isEmpty());
    EXPECT_TRUE(a.qso("OK1BBX").callsign.isEmpty());
    EXPECT_FALSE(a.qso("OK1CCC").callsign.isEmpty());
}

TEST_F(SyncJournalTwoComputersTest, TheSameComputerIdTwiceStopsTheJournal)
{
    a.log("DL1AAA", "Hans", 1);
    bool told = false;
    a.journal->setOnDuplicateId([&] { told = true; });
    // A copy of this home folder on another computer writes the same journal.
    QFile own(a.journal->journalPath());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray line = own.readAll();
    own.close();
    ASSERT_TRUE(own.open(QIODevice::Append));
    own.write(line);
    own.close();
    const qint64 size = QFileInfo(own).size();
    a.log("DL2BBB", "Gerd", 2);
    EXPECT_TRUE(a.journal->isStopped());
    EXPECT_EQ(QFileInfo(own).size(), size);  // nothing more written
    QCoreApplication::processEvents();
    EXPECT_TRUE(told);
}

TEST_F(SyncJournalTwoComputersTest, PurgeEmptiesBothComputers)
{
    a.log("DL1AAA", "Hans", 1);
    b.log("OK1CCC", "Petr", 3);
    a.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0XYZ"));
    converge();
    ASSERT_EQ(b.store->numberOfQsForPredicate(), 2);
    ASSERT_TRUE(b.store->purgeAll());
    a.log("DL9NEW", "after the purge", 4);
    converge();
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(a.store->numberOfQsForPredicate(), 1);
    EXPECT_EQ(a.store->readSetting(QStringLiteral("mycall")), "");
}

} // namespace
