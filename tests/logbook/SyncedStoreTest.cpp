// The synced logbook's store on this computer, and LogModel's queries run
// against it beside a logbook file: where the two stores answer differently,
// each case carries the file's and the synced store's expected answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <sqlite3.h>

#include "LogbookTestSupport.h"
#include "logbook/DateTVK.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/Media.h"
#include "logbook/SyncedStore.h"
#include "awards/AwardCredits.h"
#include "common/OneDxSpotClass.h"
#include "awards/AwardDatasets.h"
#include "support/TestSupport.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk::logbook;
using namespace tvk::test;
namespace notif = tvk::notif;

namespace {

// Collects what the store hands over after a commit. The mutex is there because the hand-over and
// the test may run on different threads.
struct RecordingSink : ChangeSink {
    std::mutex lock;
    QList<SyncedChange> changes;
    void changesCommitted(const QList<SyncedChange> &c) override
    {
        std::lock_guard g(lock);
        changes += c;
    }
    QList<SyncedChange> take()
    {
        // The wait must come before the lock. A hand-over still running needs the same mutex, so
        // waiting while holding it could block both sides for good.
        MyCoreData::waitForQueuedWrites();  // the hand-over runs after the commit
        std::lock_guard g(lock);
        // The exchange returns what has gathered and leaves an empty list behind, so a second
        // take() sees just the changes since the first. Tests use a bare take() to drop the
        // entries of their preparation.
        return std::exchange(changes, {});
    }
};

// Builds a new QSO on top of fullQso(). The text time and the date are both set from sqlTime, so
// they can't disagree; the format is "2024-05-01 12:00:00". The null UUID and rowid 0 mark it as
// not stored yet, and satellite name and Club Log letter are emptied so that a test sets them
// itself when they matter.
QsoClass qsoAt(const QString &call, const QString &sqlTime, const QString &band = QStringLiteral("20m"),
               const QString &mode = QStringLiteral("CW"), qint64 adif = 230)
{
    QsoClass q = fullQso(call);
    q.sqlDateTime = sqlTime;
    q.dateTime = dateFromSqlDateTime(sqlTime);
    q.band = band;
    q.mode = mode;
    q.adif = adif;
    // The sign of the entity number carries the validity: 230 gives true, -230 gives false. Tests
    // that need an invalid QSO just pass a negative number.
    q.opIsValid = adif >= 0;
    q.satName = QLatin1String("");
    q.clublog = QLatin1String("");
    q.uuid = QUuid();
    q.rowid = 0;
    return q;
}

// Gives each test an empty synced store and an empty logbook file, with one LogModel on each, so
// the same calls can be put to both and the answers compared. The store is registered as the
// backend for QSOs and for media while the test runs.
class SyncedStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        // The store must exist, be open and have its sink before it becomes the backend. Otherwise
        // a model could be built on a store that failed to open, or a first change could be handed
        // over with nobody recording it.
        store = std::make_shared<MyCoreData>(dir.path() + QStringLiteral("/SyncedLogbook.sqlite"));
        ASSERT_TRUE(store->openError().isEmpty()) << store->openError().toStdString();
        sink = std::make_shared<RecordingSink>();
        store->setChangeSink(sink);
        LogbookServices::setSyncedBackend(store);
        MediaServices::setSyncedMediaBackend(store);
        auto &d = tvk::platform::UserDefaults::standard();
        // The setting decides which logbook a LogModel built without a path opens. It is on just
        // while the synced model is built and off again before the file's model, and the two
        // assertions below check that the first really sits on the store.
        d.setBool("UseSyncedLogbook", true);
        synced = std::make_unique<LogModel>();
        d.setBool("UseSyncedLogbook", false);
        fileLog = std::make_unique<LogModel>(file.path);
        ASSERT_TRUE(synced->isSyncLog());
        ASSERT_EQ(synced->logFilePath(), store->storePath());
    }
    void TearDown() override
    {
        // Events still queued are delivered while both models exist. Then the models go, and after
        // them the backend registrations, so no model is left whose backend has been taken away.
        QCoreApplication::processEvents();
        synced.reset();
        fileLog.reset();
        LogbookServices::setSyncedBackend(nullptr);
        MediaServices::setSyncedMediaBackend(nullptr);
    }
    // Both logbooks in a fixed order: file first, then synced.
    std::array<LogModel *, 2> both() { return {fileLog.get(), synced.get()}; }
    // Takes the QSO by value and returns the copy after the save, with what the save filled in,
    // such as the new UUID in the synced store. Success is any answer from 0 up: the file answers
    // with a rowid of at least 1, the synced store with 0, and a failure is -1. A caller that
    // needs the UUID must use the returned copy, as its own QSO stays unchanged.
    QsoClass save(LogModel &log, QsoClass q)
    {
        EXPECT_GE(log.saveNewQSOtoLog(q), 0);
        return q;
    }
    qint64 count(LogModel &log) { return log.numberOfTotalQs(); }
    // Stores the Club Log settings first and tells the model afterwards, so that the switch
    // applies to the next save of that logbook. The setting belongs to one logbook, so tests over
    // both stores call this for each.
    void setRealTime(LogModel &log, bool on)
    {
        log.saveClublogPrefs({{"RealTime", on}, {"Callsign", "DK0AA"}});
        log.clublogPrefsChanged();
    }

    // Members are destroyed in reverse order, so the directory declared first goes last, after the
    // fixture's hold on the store inside it has been released. Keep it above the store.
    QTemporaryDir dir;
    TempLogbook file;
    std::shared_ptr<MyCoreData> store;
    std::shared_ptr<RecordingSink> sink;
    ClubLogMarks clubLog;  // what the logbook's own Club Log queue takes
    std::unique_ptr<LogModel> synced;
    std::unique_ptr<LogModel> fileLog;
};

TEST_F(SyncedStoreTest, TextsAndEntityNumbersReadBackAsStored)
{
    // Texts are kept as they are in the synced store: no percent decoding on
    // read, so "100%" stays "100%" and "%41" never turns into "A".
    struct Case {
        // The pointer to member lets one loop set and read back whichever text field the row
        // names.
        const char *what;
        QString QsoClass::*field;
        QString value;
    } cases[] = {
        {"note %41", &QsoClass::note, QStringLiteral("tnx %41")},
        {"name %41", &QsoClass::name, QStringLiteral("%41")},
        {"name 100%", &QsoClass::name, QStringLiteral("100%")},
        {"qth with umlaut", &QsoClass::qth, QStringLiteral("Köln & Ürdingen")},
        {"user field", &QsoClass::user_2, QStringLiteral("50%")},
    };
    // The loop variable has to be a reference: the call is made from &c - cases, which is the
    // row's index just as long as c is the array element itself. Rows become TX0 to TX4, and a
    // separate call per row is what lets the size check below expect exactly one QSO.
    for (const Case &c : cases)
        for (LogModel *log : both()) {
            QsoClass q = qsoAt(QStringLiteral("TX%1").arg(int(&c - cases)), "2024-05-01 12:00:00");
            q.*c.field = c.value;
            save(*log, q);
            const QsoList back = log->getAllQSOsWith(q.callsign);
            ASSERT_EQ(back.size(), 1) << c.what;
            EXPECT_EQ(back.first().*c.field, c.value) << c.what << (log->isSyncLog() ? " synced" : " file");
        }
    // An invalid QSO keeps its negative number in both stores, and the valid flag read back
    // follows from it. What differs is the identity: the file knows a QSO by its rowid, the synced
    // store by its UUID.
    for (LogModel *log : both()) {
        QsoClass q = qsoAt("INV1", "2024-05-01 12:00:00", "20m", "CW", -230);
        const qint64 answer = log->saveNewQSOtoLog(q);
        // value(0) on an empty list gives a default QSO instead of failing, so a QSO that was not
        // stored shows up as a failed comparison. The tests below lean on this throughout.
        const QsoClass back = log->getAllQSOsWith("INV1").value(0);
        EXPECT_EQ(back.adif, -230);
        EXPECT_FALSE(back.opIsValid);
        if (log->isSyncLog()) {
            // Synced: 0 and a new UUID; the reader gives rowid 0 and that UUID.
            EXPECT_EQ(answer, 0);
            EXPECT_FALSE(q.uuid.isNull());
            EXPECT_EQ(back.rowid, 0);
            EXPECT_EQ(back.uuid, q.uuid);
        } else {
            EXPECT_GE(answer, 1);
            EXPECT_EQ(back.rowid, answer);
            EXPECT_TRUE(back.uuid.isNull());
        }
    }
}

TEST_F(SyncedStoreTest, FetchCore)
{
    // Five QSOs of one call, a second apart, so that both edges of the time window further down
    // have a neighbour just inside and one just outside.
    for (const char *t : {"2024-01-01 11:59:58", "2024-01-01 11:59:59", "2024-01-01 12:00:00", "2024-01-01 12:00:01",
                          "2024-01-01 12:00:02"})
        save(*synced, qsoAt("FC1", QLatin1String(t)));
    // An empty predicate selects every QSO, and 0 as the last argument sets no limit: all five
    // come back. With 1 and a descending order, the next call gets just the newest.
    EXPECT_EQ(store->getQsFromPredicate({}, QString(), 0).size(), 5);
    const QsoList newest = store->getQsFromPredicate({}, QStringLiteral("datetime desc"), 1);
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest.first().sqlDateTime, "2024-01-01 12:00:02");
    // A null UUID finds nothing, although the store holds QSOs. A QSO from a file, which has no
    // UUID, must never match one by accident.
    EXPECT_FALSE(store->getCQfromUuid(QUuid()).has_value());
    EXPECT_TRUE(store->getCQfromUuid(newest.first().uuid).has_value());

    // The window reaches one second to either side with both ends included: for 12:00:00 it takes
    // 11:59:59 to 12:00:01 and leaves out 11:59:58 and 12:00:02.
    const QsoList window =
        store->getQsFromPredicate(MyCoreData::dateTimePredicate(dateFromSqlDateTime("2024-01-01 12:00:00")),
                                  QStringLiteral("datetime"), 0);
    QStringList times;
    // Drops the first 11 characters, the date and the blank: "2024-01-01 11:59:59" becomes
    // "11:59:59".
    for (const auto &q : window)
        times << q.sqlDateTime.mid(11);
    EXPECT_EQ(times, QStringList({"11:59:59", "12:00:00", "12:00:01"}));
    EXPECT_EQ(store->numberOfQsForPredicate(), 5);
    EXPECT_EQ(store->numberOfQsForPredicate({QStringLiteral("callsign = ?"), {"NONE"}}), 0);

    // Just the exact lower-case text "(null)" is turned into an empty one. "(NULL)" and a bare
    // "null" are ordinary text and pass through, as do an empty text and a call.
    const struct {
        QString in, out;
    } nulls[] = {{"(null)", ""}, {"(NULL)", "(NULL)"}, {"null", "null"}, {"", ""}, {"DL1ABC", "DL1ABC"}};
    for (const auto &n : nulls)
        EXPECT_EQ(MyCoreData::testForNull(n.in), n.out) << n.in.toStdString();
}

// Uses a clock the test sets by hand, so the limit can be checked to the millisecond without
// waiting.
TEST_F(SyncedStoreTest, NoRefreshFlagLastsTwoSecondsAfterTheLastOwnWrite)
{
    qint64 now = 1000000;
    store->setClockForTesting([&] { return now; });
    EXPECT_FALSE(store->doNotRefreshLogTable());
    save(*synced, qsoAt("NR1", "2024-01-01 10:00:00"));
    now += 1500;
    save(*synced, qsoAt("NR2", "2024-01-01 10:01:00"));
    // The time now stands at 1,003,499: 3,499 ms after the first write but 1,999 ms after the
    // second, so the flag still holds. This shows that a later write starts the two seconds anew.
    // One more millisecond makes exactly 2,000, and at that point the flag is already off.
    now += 1999;
    EXPECT_TRUE(store->doNotRefreshLogTable());
    now += 1;
    EXPECT_FALSE(store->doNotRefreshLogTable());
}

TEST_F(SyncedStoreTest, ListLetterRuleAndUuids)
{
    // Input letter, real-time setting and expected letter. With real time on, an empty letter and
    // "W" are both stored as "Q", with it off both as "W"; "X" stays in either case.
    const struct {
        const char *in;
        bool realTime;
        const char *out;
    } cases[] = {{"", true, "Q"}, {"W", true, "Q"}, {"X", true, "X"}, {"", false, "W"}, {"W", false, "W"}, {"X", false, "X"}};
    for (LogModel *log : both()) {
        for (bool rt : {true, false}) {
            setRealTime(*log, rt);
            QsoList list;
            // Three of the six rows apply to each setting, which gives LR0 to LR2. The letter
            // added to the call, R or N, keeps the calls of the two rounds apart in the same
            // logbook.
            for (const auto &c : cases)
                if (c.realTime == rt) {
                    QsoClass q = qsoAt(QStringLiteral("LR%1").arg(list.size()), "2024-02-01 10:00:00");
                    q.callsign += rt ? "R" : "N";
                    q.clublog = QLatin1String(c.in);
                    list.append(q);
                }
            EXPECT_EQ(log->saveAllQSOsToLog(list, false), 3);
            // The second pass filters the rows just as the first did and in the same order, so i
            // points to the QSO saved for the row. A change to one filter needs the same change in
            // the other.
            int i = 0;
            for (const auto &c : cases)
                if (c.realTime == rt) {
                    const QsoClass back = log->getAllQSOsWith(list[i].callsign).value(0);
                    EXPECT_EQ(back.clublog, c.out) << c.in << rt;
                    EXPECT_EQ(!back.uuid.isNull(), log->isSyncLog());
                    ++i;
                }
        }
    }
}

TEST_F(SyncedStoreTest, DeletionsRunTheEntityUpkeepOncePerEntityInAscendingOrder)
{
    QList<qint64> upkeep;
    // Replaces the entity upkeep with a recorder, so the test sees for which entities it is asked
    // for and in which order.
    store->setDxUpkeepForTesting([&](sql::Connection &, qint64 adif, const QString &) { upkeep << adif; });
    const QsoClass a = save(*synced, qsoAt("UP1", "2024-03-01 10:00:00", "20m", "CW", 291));
    const QsoClass b = save(*synced, qsoAt("UP2", "2024-03-01 10:01:00", "20m", "CW", -230));
    const QsoClass c = save(*synced, qsoAt("UP3", "2024-03-01 10:02:00", "40m", "CW", 230));
    // Whatever the three saves recorded is dropped, so that the list holds just what the deletion
    // asks for.
    upkeep.clear();
    EXPECT_TRUE(synced->deleteQSOs({a, b, c}));
    // The deleted QSOs have the entities 291, -230 and 230. The sign is dropped, so -230 and 230
    // share one run, and the order is by number and not by the list: 230, then 291.
    EXPECT_EQ(upkeep, QList<qint64>({230, 291}));
    EXPECT_EQ(count(*synced), 0);

    // An empty list: NO. QSOs that are not (or no longer) there: logged, YES.
    EXPECT_FALSE(synced->deleteQSOs({}));
    EXPECT_TRUE(synced->deleteQSOs({a, qsoAt("NOUUID", "2024-03-01 10:00:00")}));
}

// Both stores are asked to delete the same call at 12:00:00, while the stored time moves around it
// by up to two seconds. The two flags say in which store the QSO is gone afterwards.
TEST_F(SyncedStoreTest, DeletionByCallAndTime)
{
    // file: exact time only; synced: one second either way (the call exactly in both).
    const struct {
        const char *stored;
        bool fileGone, syncedGone;
    } cases[] = {{"2024-04-01 12:00:00", true, true},
                 {"2024-04-01 12:00:01", false, true},
                 {"2024-04-01 11:59:59", false, true},
                 {"2024-04-01 12:00:02", false, false}};
    for (const auto &c : cases)
        for (LogModel *log : both()) {
            // Each row has its own call, NM0 to NM3. With a shared call, a QSO left over from one
            // row could be hit by the deletion of the next.
            const QString call = QStringLiteral("NM%1").arg(int(&c - cases));
            save(*log, qsoAt(call, QLatin1String(c.stored)));
            log->deleteN1mmQso(call, "2024-04-01 12:00:00");
            const bool gone = log->getAllQSOsWith(call).isEmpty();
            EXPECT_EQ(gone, log->isSyncLog() ? c.syncedGone : c.fileGone) << c.stored << log->isSyncLog();
        }
    // An empty call and a time that is no date, here month 13, are refused and delete nothing. The
    // same two requests are put to the store directly further down, so the refusal does not depend
    // on LogModel checking first.
    for (LogModel *log : both()) {
        save(*log, qsoAt("NMBAD", "2024-04-01 12:00:00"));
        EXPECT_FALSE(log->deleteN1mmQso("", "2024-04-01 12:00:00"));
        EXPECT_FALSE(log->deleteN1mmQso("NMBAD", "2024-13-01 12:00:00"));
        EXPECT_EQ(log->getAllQSOsWith("NMBAD").size(), 1);
    }
    EXPECT_FALSE(store->deleteN1mmQso("", "2024-04-01 12:00:00"));
    EXPECT_FALSE(store->deleteN1mmQso("NMBAD", "2024-13-01 12:00:00"));
}

TEST_F(SyncedStoreTest, SyncedDeletionByCallAndTimeTellsWindowsAndClubLog)
{
    // Real time is switched on before the save, since this test expects the deletion to reach the
    // Club Log queue as well.
    setRealTime(*synced, true);
    save(*synced, qsoAt("N1MMX", "2024-04-02 08:00:00"));
    // Clears away what the save itself caused: its notifications are delivered before the recorder
    // exists, and its Club Log entry is taken out. What is seen later therefore belongs to the
    // deletion.
    QCoreApplication::processEvents();
    clubLog.take(*synced);
    NotificationRecorder recorder({notif::LogDataChanged, notif::TcpInfoQsosDeleted});
    // The time asked for is one second after the stored one, so this also goes through the
    // tolerance of the synced store.
    EXPECT_TRUE(synced->deleteN1mmQso("N1MMX", "2024-04-02 08:00:01"));
    // The event loop has to run once before the recorder is read, so that notifications still
    // queued arrive. Their order is part of the expectation: first the changed log, then the
    // deleted QSO.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.seen, QStringList({notif::LogDataChanged, notif::TcpInfoQsosDeleted + ":1"}));
    EXPECT_EQ(clubLog.take(*synced), QStringList({"del:N1MMX"}));
}

TEST_F(SyncedStoreTest, FullAndRecordUpdates)
{
    for (LogModel *log : both()) {
        QsoClass old = save(*log, qsoAt("UPD1", "2024-05-01 09:00:00"));
        // The QSO is read back from the store instead of using the saved copy, so that old carries
        // the identity and the texts as they are really stored.
        old = log->getAllQSOsWith("UPD1").value(0);
        old.iotaCredits = QStringLiteral("IOTA");
        // Sets three columns past the normal update, so the stored row differs from what an edit
        // brings along: letter "W" against "X", colour 1 against 5. Without different values on
        // both sides, the checks below could not tell whether a column was kept or written.
        log->writeJob([](sql::Connection &db) { db.exec("update logbook set iotacredits='IOTA', clublog='W', arrlcredit=1"); });
        QsoClass edited = log->getAllQSOsWith("UPD1").value(0);
        edited.iotaCredits = QStringLiteral("CHANGED");
        edited.clublog = QStringLiteral("X");
        edited.colorCode = 5;
        edited.name = QStringLiteral("Edited 100%");
        ASSERT_TRUE(log->updateQSO(old, edited));
        const QsoClass back = log->getAllQSOsWith("UPD1").value(0);
        EXPECT_EQ(back.name, "Edited 100%");
        // Both take iotacredits (the edit window's IOTA credit box); the file
        // keeps its Club Log letter and colour, the synced store takes them.
        EXPECT_EQ(back.iotaCredits, "CHANGED");
        // Colour code and Club Log letter behave alike: after the edit the file still has "W" and
        // 1 from the direct statement, the synced store has "X" and 5 from the edited QSO.
        EXPECT_EQ(back.clublog, log->isSyncLog() ? "X" : "W");
        EXPECT_EQ(back.colorCode, log->isSyncLog() ? 5 : 1);

        // A record update writes the QSL field but not the call: the QSO is still found under UPD1
        // although the record says IGNORED.
        QsoClass rec = back;
        rec.qsl = QStringLiteral("R");
        rec.callsign = QStringLiteral("IGNORED");
        EXPECT_TRUE(log->updateQsoRecord(back, rec));
        const QsoClass afterRecord = log->getAllQSOsWith("UPD1").value(0);
        EXPECT_EQ(afterRecord.qsl, "R");
    }
    // A stored QSO without UUID (from a file) is never found in the synced store.
    QsoClass fromFile = qsoAt("UPD1", "2024-05-01 09:00:00");
    // Call and time match a stored QSO exactly, but the UUID is null, and the synced store looks
    // for nothing else.
    EXPECT_FALSE(store->updateQSO(fromFile, fromFile));
}

TEST_F(SyncedStoreTest, SingleFieldUpdates)
{
    // Each row names a column, the new value as text and a reader for the member the column ends
    // up in. The names do not always match: arrlcredit is read back as colorCode, dxccadif as
    // adif. Numbers are handed in as text too and must come back as numbers.
    const struct {
        const char *column, *value;
        std::function<QString(const QsoClass &)> read;
        const char *expected;
    } cases[] = {
        {"arrlcredit", "7", [](const QsoClass &q) { return QString::number(q.colorCode); }, "7"},
        {"qrg", "14025.5", [](const QsoClass &q) { return QString::number(q.qrg, 'f', 1); }, "14025.5"},
        {"dxccadif", "291", [](const QsoClass &q) { return QString::number(q.adif); }, "291"},
        {"name", "50% off", [](const QsoClass &q) { return q.name; }, "50% off"},
        {"credits", "DXCC", [](const QsoClass &q) { return q.credits; }, "DXCC"},
    };
    for (LogModel *log : both()) {
        save(*log, qsoAt("FLD1", "2024-06-01 09:00:00"));
        for (const auto &c : cases) {
            // The QSO is read again for each row, so the update always gets the state the previous
            // row left behind.
            const QsoClass q = log->getAllQSOsWith("FLD1").value(0);
            log->updateLogbookField(QLatin1String(c.column), q, QLatin1String(c.value));
            EXPECT_EQ(c.read(log->getAllQSOsWith("FLD1").value(0)), c.expected) << c.column << log->isSyncLog();
        }
        // A name that is no column is refused, whatever it would do in a statement.
        const QsoClass q = log->getAllQSOsWith("FLD1").value(0);
        // Neither text may reach a statement as a column name. The UUID is a real column of the
        // synced store but its identity, so it can't be changed by this road; the comparison below
        // shows it unchanged.
        log->updateLogbookField(QStringLiteral("name=name; drop table logbook; --"), q, "x");
        log->updateLogbookField(QStringLiteral("uuid"), q, "x");
        EXPECT_EQ(log->getAllQSOsWith("FLD1").value(0).uuid, q.uuid);
    }
}

// A field holds at most 64 KiB as the file stores it, counted in UTF-8 bytes
// (percent-encoded where the column is): the open check reads no longer
// value. Every write takes exactly that much of two- and three-byte letters,
// the file opens again and reads it back; one byte more is refused by name,
// in either store.
TEST_F(SyncedStoreTest, EveryWriteTakesAFieldUpToTheBytesAFileOpensWith)
{
    // "ä" takes two bytes in UTF-8, so half the limit in letters, 32,768, fills it exactly. A
    // limit counted in characters would let twice as much through.
    const QString twoByte(kMaxFieldLength / 2, QChar(u'ä'));                           // 65,536 bytes
    // 65,536 does not divide by three: 21,845 letters make 65,535 bytes, and the single "a"
    // supplies the last one.
    const QString threeByte = QString(kMaxFieldLength / 3, QChar(u'日')) + QChar(u'a');  // 65,536 bytes
    // Encoded, a sign takes three times its UTF-8 bytes: 7,278 × 9 + 12 + 2 × 6 + 9 + 1 = 65,536.
    const QString nonLetters = QString(7278, QChar(u'€')) + QStringLiteral("😀°°—a");
    const struct {
        const char *column;
        QString QsoClass::*field;
        QString fits;
    } fields[] = {
        {"state", &QsoClass::state, twoByte},   // stored as it stands
        {"qth", &QsoClass::qth, threeByte},     // percent-encoded: letters stay as they are
        {"note", &QsoClass::note, nonLetters},  // percent-encoded: each byte of a sign takes three
    };
    using Write = std::function<bool(LogModel &, QsoClass)>;
    // Reads back the one QSO of a call. Each case uses its own call, so the first entry is the
    // right one, and an empty QSO stands for none.
    const auto storedOne = [](LogModel &log, const QString &call) { return log.getAllQSOsWith(call).value(0); };
    // The ways a whole QSO gets into the logbook, each brought to a plain yes or no. Their own
    // answers differ: a single save counts from 0 up as stored, a list save returns the number of
    // QSOs stored.
    const struct {
        const char *road;
        Write write;
    } roads[] = {
        {"single save", [](LogModel &log, QsoClass q) { return log.saveNewQSOtoLog(q) >= 0; }},
        {"list save",
         [](LogModel &log, QsoClass q) {
             QsoList list{q};
             return log.saveAllQSOsToLog(list, false) == 1;
         }},
        {"edit",
         [&](LogModel &log, QsoClass q) {
             // An edit has to name the stored QSO, so the new one takes over its rowid and UUID.
             // Which of the two counts depends on the store, and setting both serves either.
             const QsoClass old = storedOne(log, q.callsign);
             q.rowid = old.rowid;
             q.uuid = old.uuid;
             return log.updateQSO(old, q);
         }},
        {"record update",
         [&](LogModel &log, QsoClass q) {
             return log.updateQsoRecord(storedOne(log, q.callsign), q);
         }},
    };
    for (LogModel *log : both()) {
        // Three fields by four roads give twelve calls, CAP1 to CAP12, in each store. The same
        // number is the minute, padded to two digits as the stored time needs it: 3 becomes
        // 10:03:00.
        int n = 0;
        for (const auto &f : fields) {
            for (const auto &r : roads) {
                SCOPED_TRACE(testing::Message() << f.column << ", " << r.road << (log->isSyncLog() ? ", synced" : ", file"));
                const QString call = QStringLiteral("CAP%1").arg(++n);
                QsoClass q = qsoAt(call, QStringLiteral("2024-07-01 10:%1:00").arg(n, 2, 10, QLatin1Char('0')));
                // An edit and a record update can only change what is there, so for these two a
                // QSO of normal length is stored first.
                if (qstrcmp(r.road, "edit") == 0 || qstrcmp(r.road, "record update") == 0)
                    save(*log, q);
                QsoClass longest = q;
                longest.*(f.field) = f.fits;
                ASSERT_TRUE(r.write(*log, longest));
                EXPECT_EQ(storedOne(*log, call).*(f.field), f.fits);
                QsoClass over = q;
                // One plain letter more is one byte more in all three columns, as a letter is not
                // percent-encoded: 65,537 bytes, the smallest value that has to be refused.
                over.*(f.field) = f.fits + QChar(u'a');
                EXPECT_FALSE(r.write(*log, over));
                // The refused write must leave the long text of the earlier one as it was, neither
                // cut off nor emptied. For the two saving roads, this also reads the first QSO of
                // the call.
                EXPECT_EQ(storedOne(*log, call).*(f.field), f.fits);
                if (qstrcmp(r.road, "list save") != 0) {
                    EXPECT_EQ(log->lastSaveFailure(), QStringLiteral("the field %1 is longer than 64 KiB").arg(f.column));
                }
            }
            // One column on its own.
            const QsoClass q = storedOne(*log, QStringLiteral("CAP%1").arg(n));
            // At this point n stands for the last road of the field, so the calls are CAP4, CAP8
            // and CAP12, each holding the longest text allowed. The single-column update must
            // refuse one byte more with the same message as the other roads.
            EXPECT_FALSE(log->updateLogbookField(QLatin1String(f.column), q, f.fits + QChar(u'b')));
            EXPECT_EQ(storedOne(*log, q.callsign).*(f.field), f.fits) << f.column;
            EXPECT_EQ(log->lastSaveFailure(), QStringLiteral("the field %1 is longer than 64 KiB").arg(f.column));
        }
    }
    QString refusal;
    EXPECT_TRUE(LogbookFile::checkIfLogFile(file.path, &refusal)) << refusal.toStdString();
    // In SQLite, length() of a text counts characters; of a blob it counts bytes. The cast
    // therefore measures what the file really holds: exactly 65,536 for a column with plain
    // letters and for one with encoded signs.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select max(length(cast(qth as blob))) from logbook")), "65536");
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select max(length(cast(note as blob))) from logbook")), "65536");
    // A second model opens the file anew, so the text must come from the file itself. CAP1 is the
    // first case, the state field by a single save.
    LogModel again(file.path);
    EXPECT_EQ(again.getAllQSOsWith(QStringLiteral("CAP1")).value(0).state, twoByte);
}

TEST_F(SyncedStoreTest, AFailedWriteLeavesNothingPending)
{
    save(*synced, qsoAt("BASE", "2024-07-01 09:00:00"));
    // The count and the emptied sink are the starting point: after the failed writes, exactly one
    // QSO and one change may have been added.
    const qint64 before = count(*synced);
    sink->take();

    // A full disk: the store may not grow by a single page.
    store->setWriteConnectionHookForTesting([](sql::Connection &db) {
        // Reads the present number of pages and makes it the upper limit, so SQLite reports a full
        // database as soon as a write needs a new page. The statement is finalised before the
        // limit is set, so no read is open on the connection at that moment.
        sql::Statement st(db.handle(), QStringLiteral("pragma page_count"));
        const qint64 pages = st.step() == SQLITE_ROW ? st.int64(0) : 1;
        st.finalize();
        db.exec(QStringLiteral("pragma max_page_count = %1").arg(pages));
    });
    QsoList big;
    // The list has to be larger than the free room in the existing pages, or the save would
    // succeed in spite of the limit. 400 QSOs take care of that.
    for (int i = 0; i < 400; ++i)
        big.append(qsoAt(QStringLiteral("FULL%1").arg(i), "2024-07-01 10:00:00"));
    EXPECT_EQ(synced->saveAllQSOsToLog(big, false), 0);
    // A list save that fails is undone as a whole: 0 stored, and no QSO of the list keeps a UUID.
    // One left behind would name a QSO the store does not hold.
    for (const auto &q : big)
        EXPECT_TRUE(q.uuid.isNull());
    QsoClass one = qsoAt("FULLONE", "2024-07-01 10:00:00");
    // A single short QSO could still fit into a page that is partly free. The note of 20,000
    // characters forces new pages, so this save fails for certain.
    one.note = QString(20000, QLatin1Char('n'));
    EXPECT_EQ(synced->saveNewQSOtoLog(one), -1);
    EXPECT_FALSE(store->lastSyncError().isEmpty());
    store->setWriteConnectionHookForTesting({});

    // The next save stores itself and nothing of the failed ones.
    save(*synced, qsoAt("AFTER", "2024-07-01 11:00:00"));
    EXPECT_EQ(count(*synced), before + 1);
    EXPECT_TRUE(synced->getAllQSOsWith("FULL1").isEmpty());
    // Just the change of AFTER arrives. An entry left over from the failed list or from FULLONE
    // would show up here as a second one, and the error text is cleared by the save that
    // succeeded.
    const auto changes = sink->take();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(store->lastSyncError().isEmpty());

    // A read-only store: the write fails and nothing is left to a later save.
    store->setWriteConnectionHookForTesting([](sql::Connection &db) { db.exec(QStringLiteral("pragma query_only = 1")); });
    QsoClass edited = synced->getAllQSOsWith("AFTER").value(0);
    const QsoClass old = edited;
    edited.name = QStringLiteral("Never");
    EXPECT_FALSE(synced->updateQSO(old, edited));
    store->setWriteConnectionHookForTesting({});
    // Had the failed update stayed open on the connection, this save would commit it along with
    // its own QSO, and the name would read "Never".
    save(*synced, qsoAt("AFTER2", "2024-07-01 12:00:00"));
    EXPECT_NE(synced->getAllQSOsWith("AFTER").value(0).name, "Never");
}

TEST_F(SyncedStoreTest, DuplicatesAndMatching)
{
    for (LogModel *log : both()) {
        save(*log, qsoAt("DU1", "2024-08-01 10:00:00"));
        save(*log, qsoAt("DU1", "2024-08-01 10:00:01"));
        save(*log, qsoAt("DL1ABC/P", "2024-08-01 11:00:00"));
    }
    // The questions put to the stored QSOs: a call one second after the last DU1, the "*" call at
    // a stored time, a plain call 30 seconds after the portable DL1ABC/P, and an exact match.
    const QsoClass later = qsoAt("DU1", "2024-08-01 10:00:02");
    QsoClass star = qsoAt("*", "2024-08-01 10:00:00");
    QsoClass lotw = qsoAt("DL1ABC", "2024-08-01 11:00:30");
    QsoClass link = qsoAt("DU1", "2024-08-01 10:00:01");
    for (LogModel *log : both()) {
        const bool s = log->isSyncLog();
        // One second later: a dupe only in the synced store; a "*" never is one.
        EXPECT_EQ(log->checkIfDupe(later), s);
        EXPECT_FALSE(log->checkIfDupe(star));
        // Two QSOs 1 s apart: no dupes in the file, both in the synced store.
        EXPECT_EQ(log->getAllDupeQsos().size(), s ? 2 : 0);
        // A portable call: found from the plain call in the file only.
        EXPECT_EQ(log->getQsoFromLotwQso(lotw).has_value(), !s);
        // Each store fills in its own identity, the file the rowid and the synced store the UUID.
        const QsoClass matched = log->getIdOrUuidFromQso(link);
        EXPECT_EQ(matched.rowid > 0, !s);
        EXPECT_EQ(!matched.uuid.isNull(), s);
        const QsoClass missing = log->getIdOrUuidFromQso(qsoAt("NOPE", "2024-08-01 10:00:01"));
        // Nothing found is -2 in the file but 0 in the synced store. As the synced store gives
        // rowid 0 for a match as well, callers there must go by the UUID.
        EXPECT_EQ(missing.rowid, s ? 0 : -2);
        EXPECT_TRUE(missing.uuid.isNull());
        // Oldest first in the synced store.
        if (s) {
            // Asked for 10:05:00, the slot holds both DU1 contacts of 10:00. The stored times
            // compare as text in the order of time, because year, month and so on come first and
            // have fixed widths.
            const QsoList slot = log->getQsosFromTimeSlot(dateFromSqlDateTime("2024-08-01 10:05:00"));
            ASSERT_EQ(slot.size(), 2);
            EXPECT_LT(slot[0].sqlDateTime, slot[1].sqlDateTime);
        }
    }
}

TEST_F(SyncedStoreTest, IotaCreditsCountOnlyWhenStored)
{
    for (LogModel *log : both()) {
        save(*log, qsoAt("IO1", "2024-09-01 10:00:00"));
        QsoClass rec = qsoAt("IO1", "2024-09-01 10:10:00");
        rec.iota = QStringLiteral("EU-005");
        // 600 s away: the synced store includes the bound, the file needs the next window.
        auto shared = std::shared_ptr<LogModel>(log, [](LogModel *) {});
        EXPECT_TRUE(AwardCredits(shared).updateIotaCredit(rec)) << log->isSyncLog();
        const QsoClass back = log->getAllQSOsWith("IO1").value(0);
        EXPECT_EQ(back.iota, "EU-005");
        EXPECT_EQ(back.iotaCredits, "IOTA");

        // The store refuses the write: the credit is not counted.
        ASSERT_TRUE(execSql(log->logFilePath(),
                            "CREATE TRIGGER refuse_update BEFORE UPDATE ON logbook BEGIN SELECT RAISE(ABORT,'refused'); END;"));
        EXPECT_FALSE(AwardCredits(shared).updateIotaCredit(rec)) << log->isSyncLog();
        ASSERT_TRUE(execSql(log->logFilePath(), "DROP TRIGGER refuse_update;"));
    }
}

TEST_F(SyncedStoreTest, EveryCommittedChangeReachesTheSink)
{
    // Starts from an empty record, so the sequence below holds nothing from the set-up.
    sink->take();
    QsoClass q = save(*synced, qsoAt("CH1", "2024-10-01 10:00:00"));
    // A change names its QSO by the UUID without braces, so the test has to write it the same way
    // to recognise it.
    const QString key = q.uuid.toString(QUuid::WithoutBraces);
    synced->updatePrefs("mycall", "DL0CH");
    // A write through LogModel's own statements is stamped as well.
    synced->markNewQsosAsClublogOkay();
    synced->writeJob([](sql::Connection &) {});  // waits for the queued mark
    QsoClass back = synced->getAllQSOsWith("CH1").value(0);
    EXPECT_EQ(back.clublog, "X");
    synced->deleteQSOs({back});
    ASSERT_TRUE(synced->getAllQSOsWith("CH1").isEmpty());

    const auto changes = sink->take();
    QStringList seen;
    qint64 last = 0;
    for (const auto &c : changes) {
        // Writes a change as kind:key:deleted. The UUID differs from run to run, so it is replaced
        // by "qso"; the setting keeps its own name as the key.
        seen << QStringLiteral("%1:%2:%3").arg(int(c.kind)).arg(c.key == key ? "qso" : c.key).arg(c.deleted);
        // The clock value has to rise strictly from one change to the next, starting above 0. Two
        // equal values would leave the order of two changes open.
        EXPECT_GT(c.hlc, last);
        EXPECT_EQ(c.origin, store->origin());
        last = c.hlc;
    }
    // In order: the save, the setting mycall, the mark as okay for Club Log, and the deletion. The
    // last one still carries the key of the QSO, with the deleted flag set.
    EXPECT_EQ(seen, QStringList({"0:qso:0", "2:mycall:0", "0:qso:0", "0:qso:1"}));
    // Nothing waits in the outbox once the sink has it.
    EXPECT_TRUE(store->pendingChangesForTesting().isEmpty());
}

TEST_F(SyncedStoreTest, AListSaveJournalsEachQsoOnceInListOrder)
{
    save(*synced, qsoAt("BEFORE", "2024-10-02 09:00:00"));
    // Keeps the clock of a single save made before the list, to show that the list continues from
    // it and does not start again lower.
    const qint64 earlier = sink->take().value(0).hlc;
    QsoList list;
    for (int i = 0; i < 3; ++i)
        list.append(qsoAt(QStringLiteral("LIST%1").arg(i), "2024-10-02 10:00:00"));
    ASSERT_EQ(synced->saveAllQSOsToLog(list, false), 3);
    auto changes = sink->take();
    ASSERT_EQ(changes.size(), 3);
    EXPECT_GT(changes[0].hlc, earlier);
    // The entries follow the list and not some order of the UUIDs, and their clocks are
    // consecutive: if the first QSO has n, the third has n + 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].kind, SyncedChange::Kind::Qso);
        EXPECT_EQ(changes[i].key, list[i].uuid.toString(QUuid::WithoutBraces));
        EXPECT_EQ(changes[i].hlc, changes[0].hlc + i);
        EXPECT_FALSE(changes[i].deleted);
    }
    const qint64 lastOfList = changes[2].hlc;
    // Single writes are recorded again after the list.
    save(*synced, qsoAt("AFTERLIST", "2024-10-02 11:00:00"));
    changes = sink->take();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_GT(changes[0].hlc, lastOfList);
}

// A list's journal entries wait as one outbox entry; what happened to its QSOs
// before the journal took them must still come out right.
TEST_F(SyncedStoreTest, AWaitingListHandsOverItsQsosAsTheyAreNow)
{
    save(*synced, qsoAt("BEFORE", "2024-10-03 09:00:00"));
    sink->take();
    // Without a sink the changes stay in the outbox. That gives the deletion and the edit time to
    // happen before anybody has taken the list.
    store->setChangeSink(nullptr);
    QsoList list;
    for (int i = 0; i < 4; ++i)
        list.append(qsoAt(QStringLiteral("WAIT%1").arg(i), "2024-10-03 10:00:00"));
    ASSERT_EQ(synced->saveAllQSOsToLog(list, false), 4);
    ASSERT_TRUE(synced->deleteQSOs({list[1]}));
    // The copy keeps the UUID that the list save wrote into list[2], which is how updateQSO finds
    // the QSO.
    QsoClass edited = list[2];
    edited.name = QStringLiteral("Edited");
    ASSERT_TRUE(synced->updateQSO(list[2], edited));
    const auto key = [&](int i) { return list[i].uuid.toString(QUuid::WithoutBraces); };
    struct Expected {
        QString key;
        bool deleted;
    };
    // The list in its order without the deleted QSO, then the deletion and
    // the edit as they came.
    const QList<Expected> expected = {{key(0), false}, {key(2), false}, {key(3), false}, {key(1), true}, {key(2), false}};
    // Two rounds over the same expectation. The first looks at the waiting changes without taking
    // them; the empty list of the second is the signal to connect the sink again and use what it
    // receives. Both must give the same five entries.
    for (const QList<SyncedChange> &changes : {store->pendingChangesForTesting(), QList<SyncedChange>()}) {
        QList<SyncedChange> got = changes;
        if (got.isEmpty()) {
            store->setChangeSink(sink);
            got = sink->take();
        }
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, SyncedChange::Kind::Qso) << i;
            EXPECT_EQ(got[i].key, expected[i].key) << i;
            EXPECT_EQ(got[i].deleted, expected[i].deleted) << i;
        }
        // The list's QSOs carry the clock they have now: the edit's is newer.
        EXPECT_EQ(got[1].hlc, got[4].hlc);
        EXPECT_GT(got[1].hlc, got[2].hlc);
    }
    EXPECT_TRUE(store->pendingChangesForTesting().isEmpty());
}

TEST_F(SyncedStoreTest, SettingsFormerCallsAndPasswords)
{
    synced->updatePrefs("mylocator", "JO30AA");
    // The locator is set in the synced logbook alone, and the file's stays empty: settings belong
    // to the logbook they were written to.
    EXPECT_EQ(synced->getMyLocator(), "JO30AA");
    EXPECT_EQ(fileLog->getMyLocator(), "");
    const QList<FormerCallsign> calls = {
        {"DL1OLD", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2005, 6, 1), QTime(0, 0), Qt::UTC)}};
    synced->saveExCalls(calls);
    const auto back = synced->getExCallsigns();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().callsign, "DL1OLD");
    EXPECT_EQ(back.first().start.date(), QDate(2001, 1, 1));
    // Saving an empty list removes the calls stored before; it does not mean "nothing to change".
    synced->saveExCalls({});
    EXPECT_TRUE(synced->getExCallsigns().isEmpty());

    // Passwords go to the credential store under "synced", never into the settings.
    synced->savePassword("eqslpassword", "s3cret");
    store->writeSetting("lotwpassword", "plain");
    // Looks into the store file over a connection of its own, so the answer is what is stored and
    // not what the model would say. The search covers keys that contain "password" and values that
    // contain the saved text, and both must give none.
    sql::Connection db;
    ASSERT_TRUE(db.open(store->storePath(), sql::Connection::Mode::ReadOnly));
    sql::Statement st(db.handle(), QStringLiteral("select count(*) from kv where key like '%password%' or value like "
                                                  "'%s3cret%'"));
    ASSERT_EQ(st.step(), SQLITE_ROW);
    EXPECT_EQ(st.int64(0), 0);
}

// Emptying the synced logbook takes its settings and this computer's Club Log
// queue with its QSOs: nothing of them is sent afterwards.
TEST_F(SyncedStoreTest, EmptyingTakesTheSettingsAndTheClubLogQueue)
{
    save(*synced, qsoAt("DL1AAA", "2024-01-01 10:00:00"));
    synced->updatePrefs("mycall", "DL0XYZ");
    synced->updatePrefs(QString::fromLatin1(kClubLogQueueEntry), "<call:6>DL1AAA <eor>\r\n");
    // The queue entry must be there before the emptying. Otherwise the last check would also pass
    // if it had never been written.
    ASSERT_FALSE(synced->readPrefsForEntry(QString::fromLatin1(kClubLogQueueEntry)).isEmpty());
    ASSERT_TRUE(store->purgeAll());
    EXPECT_EQ(store->numberOfQsForPredicate(), 0);
    EXPECT_EQ(synced->getMyCallsign(), "");
    EXPECT_EQ(synced->readPrefsForEntry(QString::fromLatin1(kClubLogQueueEntry)), "");
}

TEST_F(SyncedStoreTest, MediaOfTheSyncedLogbook)
{
    // Media of the synced logbook are named by UUID, which is why the number passed along is 0 in
    // the calls below.
    LogMedia media(*synced);
    ASSERT_TRUE(media.saveData("\x89PNG data", "image/png", "card.png", "DL1MED"));
    const auto list = media.getAllMedia();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().callsign, "DL1MED");
    // The list of media comes without the contents, which are fetched one at a time by UUID.
    // getAllDataWithData() is the call that brings them along.
    EXPECT_FALSE(list.first().mediaData.has_value());
    EXPECT_EQ(media.getMediaDataForId(0, list.first().uuid).value_or(QByteArray()), QByteArray("\x89PNG data"));
    EXPECT_EQ(store->getAllDataWithData().value(0).mediaData.value_or(QByteArray()), QByteArray("\x89PNG data"));
    media.deleteMediaWithId(0, list.first().uuid);
    EXPECT_TRUE(media.getAllMedia().isEmpty());
    media.deleteMediaWithId(0, list.first().uuid);  // gone already: logged, nothing else
    // A medium without a UUID and with a date that can't be read is still stored. One bad date
    // must not keep it out of the logbook.
    MediaDataSet fromFile;
    fromFile.callsign = "DL2MED";
    fromFile.dateTime = "not a date";
    fromFile.mediaData = QByteArray("abc");
    EXPECT_TRUE(store->saveAllData({fromFile}));
    EXPECT_EQ(media.getAllMedia().size(), 1);
}

// Deleting QSOs of many entities brings the texts of all of them up to date
// in one pass over the synced store; each text is the one the file works out.
TEST_F(SyncedStoreTest, EntityTextsAfterAManyEntityChangeAgreeWithTheFile)
{
    struct Row {
        const char *band, *mode;
        qint64 adif;
        const char *qsl, *lotw, *sat;
    };
    // The rows mix what the entity texts depend on: several bands with 60 m among them, modes
    // including an empty one, paper and LoTW confirmations, satellites and an entity with the
    // wrong sign. Row number and call belong together, EN0 to EN11, and the deletion below picks
    // calls by it; a row inserted in the middle shifts them.
    const Row rows[] = {
        {"20m", "CW", 230, "R", "", ""},   {"20m", "CW", 230, "", "X", ""},   {"60m", "SSB", 230, "G", "", ""},
        {"60m", "CW", 230, "R", "", "XX"}, {"2m", "FM", 230, "", "X", "AO-7"}, {"10m", "SSB", 291, "", "", "QO"},
        {"40m", "FT8", 291, "", "X", ""},  {"60m", "FT8", 291, "", "", "X"},   {"70cm", "FM", 339, "X", "X", "SO-50"},
        {"15m", "RTTY", 339, "", "", ""},  {"80m", "CW", 1, "R", "X", ""},     {"20m", "", -230, "R", "X", ""},
    };
    for (LogModel *log : both()) {
        QsoList list;
        int i = 0;
        for (const Row &r : rows) {
            // The day counts from 1 and the call from 0, so EN0 is on the 1st and EN11 on the
            // 12th. Different days give each QSO its own place in time.
            const int day = ++i;
            QsoClass q = qsoAt(QStringLiteral("EN%1").arg(day - 1), QStringLiteral("2024-12-%1 10:00:00").arg(day, 2, 10, QLatin1Char('0')),
                               QLatin1String(r.band), QLatin1String(r.mode), r.adif);
            q.qsl = QLatin1String(r.qsl);
            q.lotwqsl = QLatin1String(r.lotw);
            q.satName = QLatin1String(r.sat);
            list << q;
        }
        ASSERT_EQ(log->saveAllQSOsToLog(list, false), int(std::size(rows)));
        // The first of each entity goes, the paper-and-LoTW 80 m one of entity 1 among them.
        QsoList gone;
        // These four belong to the entities 230, 291, 339 and 1. Entity 1 had just this one QSO,
        // so its texts are also checked for an entity with nothing left.
        for (const char *call : {"EN0", "EN5", "EN8", "EN10"})
            gone << log->getAllQSOsWith(QLatin1String(call));
        ASSERT_EQ(gone.size(), 4);
        ASSERT_TRUE(log->deleteQSOs(gone));
    }
    // An empty job run in step with the write queue returns when the jobs queued ahead of it are
    // done. Without it, the texts could be read before the deletion has brought them up to date.
    LogModel::writeQueue().sync([] {});
    for (qint64 adif : {230, 291, 339, 1}) {
        SCOPED_TRACE(adif);
        EXPECT_EQ(synced->getDxInfoString(adif, false), fileLog->getDxInfoString(adif, false));
        EXPECT_EQ(synced->getDxInfoString60mOnly(adif), fileLog->getDxInfoString60mOnly(adif));
        EXPECT_EQ(synced->getDxInfoStringSatOnly(adif), fileLog->getDxInfoStringSatOnly(adif));
    }
}

TEST_F(SyncedStoreTest, AnswersAgreeWithTheFileForTheSameQsos)
{
    for (LogModel *log : both()) {
        // The same three QSOs for both logbooks: one plain, one confirmed on paper, and one by the
        // quiet save for lists, which must count in the answers like the others.
        save(*log, qsoAt("AG1", "2024-11-01 10:00:00", "20m", "CW", 230));
        QsoClass conf = qsoAt("AG2", "2024-11-02 10:00:00", "40m", "SSB", 291);
        conf.qsl = QStringLiteral("R");
        save(*log, conf);
        QsoList list = {qsoAt("AG3", "2024-11-03 10:00:00", "15m", "FT8", 230)};
        log->saveNewQSOsQuietly(list);
    }
    // Entity 1 has no QSO here, so the texts must agree for an entity never worked too.
    for (qint64 adif : {230, 291, 1})
        EXPECT_EQ(synced->getDxInfoString(adif, false), fileLog->getDxInfoString(adif, false)) << adif;
    // Asking for more QSOs than there are gives those there are: three for four.
    EXPECT_EQ(synced->getlastQSOs(4).size(), 3);
    EXPECT_EQ(synced->numberOfTotalQs(), fileLog->numberOfTotalQs());
    EXPECT_EQ(synced->makeCallsignInfoString("AG2"), fileLog->makeCallsignInfoString("AG2"));
    EXPECT_EQ(synced->getLastLoggedQSO().value_or(QsoClass()).callsign, "AG3");
}

// Lookups where the synced store compares by value rather than by the stored text.
TEST_F(SyncedStoreTest, LookupsOfIotaAndZoneFollowEachStoresRules)
{
    for (LogModel *log : both()) {
        // Island and zone are stored in an unusual form on purpose, in small letters and with a
        // leading zero. The question "EU-005" or 5 then matches in the synced store alone, where
        // letter case and the zero do not count.
        QsoClass q = qsoAt("LK1", "2024-06-01 10:00:00");
        q.iota = QStringLiteral("eu-005");
        q.cq = QStringLiteral("05");
        q.lotwqsl = QLatin1String("");
        save(*log, q);
    }
    // One question with the expected answer of each store. Everything is turned into text, so a
    // status letter and a number of QSOs fit the same table.
    struct Case {
        const char *what;
        std::function<QString(LogModel &)> ask;
        const char *file, *synced;
    };
    const Case cases[] = {
        {"IOTA status", [](LogModel &l) { return l.getIotaStatus(QStringLiteral("EU-005")); }, "-", "P"},
        {"zone in year",
         [](LogModel &l) { return QString::number(l.getQsosWithCq(qint64(5), QStringLiteral("2024")).size()); }, "0", "1"},
        {"zone in another year",
         [](LogModel &l) { return QString::number(l.getQsosWithCq(qint64(5), QStringLiteral("2023")).size()); }, "0", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.ask(*fileLog), QString::fromLatin1(c.file)) << c.what;
        EXPECT_EQ(c.ask(*synced), QString::fromLatin1(c.synced)) << c.what;
    }
}

} // namespace

namespace {

// Collects the award rows a dataset delivers.
struct SyncedAwardReceiver : QObject, LogDelegate {
    // Counts the deliveries. The test waits on this and not on the rows, because an empty result
    // is a valid answer and would look like none at all.
    int calls = 0;
    bool synced = false;
    QVector<tvk::reference::BandData> bandRows;
    QVector<tvk::reference::Wpx_Dataset> wpx;
    QVector<tvk::reference::Grid_Dataset> grids;
    QVector<tvk::reference::IotaClass> islands;
    void cqFinished(const QVector<tvk::reference::BandData> &r) override { ++calls, bandRows = r; }
    void dokFinished(const QVector<tvk::reference::BandData> &r) override { ++calls, bandRows = r; }
    void wasFinished(const QVector<tvk::reference::BandData> &r) override { ++calls, bandRows = r; }
    void eaFinished(const QVector<tvk::reference::BandData> &r) override { ++calls, bandRows = r; }
    void jccCountyFinished(const QVector<tvk::reference::BandData> &r) override { ++calls, bandRows = r; }
    void wpxFinished_new(const QVector<tvk::reference::Wpx_Dataset> &r) override { ++calls, wpx = r; }
    void gridFinished(const QVector<tvk::reference::Grid_Dataset> &r) override { ++calls, grids = r; }
    void iotaFinished(const QVector<tvk::reference::IotaClass> &r) override { ++calls, islands = r; }
};

// Cells holding a value, as "m20=1 m40=0 all=1".
QString syncedAwardCells(const tvk::reference::BandData *row)
{
    // A missing row and a row without values are different answers and must stay so: the first
    // gives "no row", the second an empty text.
    if (!row)
        return QStringLiteral("no row");
    QStringList out;
    // The condition asks whether there is a value, not whether it is other than zero. A stored 0
    // is written as "m40=0", a cell without a value is left out. The fixed order of the bands
    // makes the texts comparable.
    for (const char *k : {"m160", "m80", "m40", "m30", "m20", "m17", "m15", "m12", "m10", "m6", "m2", "m07", "all"})
        if (const auto v = row->value(QString::fromLatin1(k)))
            out << QStringLiteral("%1=%2").arg(QLatin1String(k)).arg(*v);
    return out.join(QLatin1Char(' '));
}

// Returns a pointer into the list it was given, or null if the entry is not there. It is valid
// just as long as that list is neither changed nor destroyed.
const tvk::reference::BandData *syncedAwardRow(const QVector<tvk::reference::BandData> &rows, const QString &entry)
{
    for (const auto &r : rows)
        if (r.entry == entry)
            return &r;
    return nullptr;
}

} // namespace

TEST_F(SyncedStoreTest, AwardDatasetsFollowEachStoresRules)
{
    // The same QSOs in both logbooks; each row of the table names the file's
    // and the synced store's answer where the two differ.
    auto award = [](QsoClass q, const char *field, const char *value) {
        // The prefix serves as a marker while the QSO is put together. The first call clears the
        // award fields and sets prefix to the call; a second call finds them equal and keeps what
        // the first one set. A row that sets a prefix must therefore do so last, or the next call
        // would clear everything again.
        if (q.callsign != q.prefix) { // first call: clear the award fields
            q.cq = q.state = q.county = q.locator = q.iota = q.user_1 = QString();
            q.prefix = q.callsign;
        }
        if (!qstrcmp(field, "cq"))
            q.cq = QLatin1String(value);
        else if (!qstrcmp(field, "prefix"))
            q.prefix = QLatin1String(value);
        else if (!qstrcmp(field, "state"))
            q.state = QLatin1String(value);
        else if (!qstrcmp(field, "county"))
            q.county = QLatin1String(value);
        else if (!qstrcmp(field, "locator"))
            q.locator = QLatin1String(value);
        else if (!qstrcmp(field, "iota"))
            q.iota = QLatin1String(value);
        else if (!qstrcmp(field, "vucc"))
            q.user_1 = QLatin1String(value);
        return q;
    };
    // Takes the marker away. AW6 never got a prefix, so it still equals the call and is emptied;
    // AW1 has "DL1" and keeps it. Without this step, the calls themselves would turn up among the
    // WPX prefixes.
    auto done = [](QsoClass q) {
        if (q.prefix == q.callsign)
            q.prefix = QString();
        return q;
    };
    const QsoClass raw[] = {
        award(award(qsoAt("AW1", "2024-08-01 10:00:00", "20m", "CW", 230), "cq", "14"), "prefix", "DL1"),
        award(award(qsoAt("AW2", "2024-08-01 10:01:00", "40m", "CW", -230), "state", "B01"), "prefix", "D"),
        award(award(qsoAt("AW3", "2024-08-01 10:02:00", "20m", "CW", 230), "state", "c02"), "prefix", "A1"),
        award(award(qsoAt("AW4", "2024-08-01 10:03:00", "20m", "CW", 281), "state", "M"), "locator", "JO"),
        award(award(qsoAt("AW5", "2024-08-01 10:04:00", "15m", "CW", -281), "state", "B"), "locator", "JO31AA"),
        award(qsoAt("AW6", "2024-08-01 10:05:00", "20m", "CW", 339), "county", "100101"),
        award(qsoAt("AW7", "2024-08-01 10:06:00", "20m", "CW", 339), "iota", "XX-999"),
        award(qsoAt("AW8", "2024-08-01 10:07:00", "20m", "CW", 110), "state", "HI"),
        award(award(qsoAt("AW9", "2024-08-01 10:08:00", "40m", "CW", -291), "state", "CT"), "county", "Fairfield"),
        award(award(qsoAt("AW10", "2024-08-01 10:09:00", "60m", "CW", 291), "state", "TX"), "county", "Travis"),
        // Three squares, a space after a comma: nothing in the file, all three synced.
        award(qsoAt("AW11", "2024-08-01 10:10:00", "6m", "CW", 291), "vucc", "fn31, FN32,FN41"),
        award(qsoAt("AW12", "2024-08-01 10:11:00", "6m", "CW", 230), "state", "z"),
    };
    QsoList qsos;
    for (const QsoClass &q : raw)
        qsos.append(done(q));
    std::array<std::shared_ptr<LogModel>, 2> logs;
    auto &d = tvk::platform::UserDefaults::standard();
    // AwardDatasets needs shared models, so the test builds its own pair on the same file and the
    // same store as the fixture's. The setting is switched as in SetUp, on just for the synced
    // one.
    logs[0] = std::make_shared<LogModel>(file.path);
    d.setBool("UseSyncedLogbook", true);
    logs[1] = std::make_shared<LogModel>();
    d.setBool("UseSyncedLogbook", false);
    for (auto &log : logs) {
        ASSERT_TRUE(log->updateUserFieldAdifIdx(17, 1)); // user field 1 holds VUCC_GRIDS
        for (const QsoClass &q : qsos)
            save(*log, q);
    }

    // ask starts a dataset, answer turns what arrived into one line of text. The expected lines of
    // both stores stand next to each other, so a difference in rules can be read from the table.
    struct Case {
        const char *what;
        std::function<void(AwardDatasets &, SyncedAwardReceiver &)> ask;
        std::function<QString(const SyncedAwardReceiver &)> answer;
        QString file, synced;
    };
    auto rowOf = [](const char *entry) {
        // The entry is captured by value as a pointer. That holds because the entries passed in
        // are string literals, which live as long as the program.
        return [entry](const SyncedAwardReceiver &r) {
            return syncedAwardCells(syncedAwardRow(r.bandRows, QLatin1String(entry)));
        };
    };
    const Case cases[] = {
        // Zones: 0 where nothing was found (file), no value (synced).
        {"CQ zone worked", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeCqBoolArrayForMode(0, 0); }, rowOf("14"),
         "m160=0 m80=0 m40=0 m30=0 m20=1 m17=0 m15=0 m12=0 m10=0 m6=0 m2=0 m07=0 all=1", "m20=1 all=1"},
        {"CQ zone not worked", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeCqBoolArrayForMode(0, 0); }, rowOf("3"),
         "m160=0 m80=0 m40=0 m30=0 m20=0 m17=0 m15=0 m12=0 m10=0 m6=0 m2=0 m07=0 all=0", ""},
        // A negated entity number counts only in the file.
        {"DOK of an invalid QSO", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeDokBoolArrayForMode(0, 0); }, rowOf("B01"), "m40=1",
         "no row"},
        {"one-letter DOK", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeDokBoolArrayForMode(0, 0); }, rowOf("Z"),
         "no row", "m6=1"},
        {"DOK upper-cased", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeDokBoolArrayForMode(0, 0); }, rowOf("C02"), "m20=1",
         "m20=1"},
        {"EA province worked", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeEABoolArrayForMode(0, 0); }, rowOf("M"),
         "m160=0 m80=0 m40=0 m30=0 m20=1 m17=0 m15=0 m12=0 m10=0 m6=0 m2=0 m07=0 all=1", "m20=1 all=1"},
        {"EA province of an invalid QSO", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeEABoolArrayForMode(0, 0); }, rowOf("B"),
         "m160=0 m80=0 m40=0 m30=0 m20=0 m17=0 m15=1 m12=0 m10=0 m6=0 m2=0 m07=0 all=1", ""},
        // The synced city list needs a prefecture on the QSO and never sets "all".
        {"JCC city without prefecture", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeJccBoolArrayForMode(0, 0, false); },
         rowOf("100101"), "m20=1 all=1", "no row"},
        // US states: the synced logbook also marks "all" for bands off the grid.
        {"US state by entity", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeUsStatesBoolArrayForMode(0, 0); },
         rowOf("Hawaii, HI"), "m160=0 m80=0 m40=0 m30=0 m20=1 m17=0 m15=0 m12=0 m10=0 m6=0 m2=0 m07=0 all=1",
         "m20=1 all=1"},
        {"US state of an invalid QSO", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeUsStatesBoolArrayForMode(0, 0); },
         rowOf("Connecticut, CT"), "m160=0 m80=0 m40=1 m30=0 m20=0 m17=0 m15=0 m12=0 m10=0 m6=0 m2=0 m07=0 all=1", ""},
        {"US state on 60 m", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeUsStatesBoolArrayForMode(0, 0); },
         rowOf("Texas, TX"), "m160=0 m80=0 m40=0 m30=0 m20=0 m17=0 m15=0 m12=0 m10=0 m6=0 m2=0 m07=0 all=0", "all=1"},
        {"US county of an invalid QSO",
         [](AwardDatasets &a, SyncedAwardReceiver &r) {
             // The county dataset is returned directly and not delivered to the receiver. The rows
             // are stored and the call counted by hand, or the wait below would never see an
             // answer.
             r.bandRows = a.makeUsCountiesBoolArrayForMode(0, 0);
             ++r.calls;
         },
         rowOf("Fairfield"), "m40=1", "no row"},
        {"US county on 60 m",
         [](AwardDatasets &a, SyncedAwardReceiver &r) {
             r.bandRows = a.makeUsCountiesBoolArrayForMode(0, 0);
             ++r.calls;
         },
         rowOf("Travis"), "", "all=1"},
        {"WPX prefixes", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makePrefixBoolArray(); },
         [](const SyncedAwardReceiver &r) {
             // The order is checked before the list is sorted for the comparison. If the synced
             // prefixes came unsorted, the word added at the end would make the text differ; the
             // file's may come in any order.
             QStringList p;
             for (const auto &w : r.wpx)
                 p << w.prefix;
             // Only the synced logbook promises an order.
             const bool sorted = !r.synced || std::is_sorted(p.begin(), p.end());
             p.sort();
             return p.join(QLatin1Char(' ')) + (sorted ? QString() : QStringLiteral(" unsorted"));
         },
         "A1 DL1", "A1 D DL1"},
        {"grid squares", [](AwardDatasets &a, SyncedAwardReceiver &) { a.makeGridBoolArrayForFieldsOnly(false); },
         [](const SyncedAwardReceiver &r) {
             // The squares are not sorted here, so the expected text also fixes the order of
             // delivery.
             QStringList g;
             for (const auto &row : r.grids)
                 g << row.grid;
             return g.join(QLatin1Char(' '));
         },
         "JO JO31", "FN31 FN32 FN41 JO31"},
        {"IOTA reference missing from the list", [](AwardDatasets &a, SyncedAwardReceiver &) { a.gelAllIotaArray(); },
         [](const SyncedAwardReceiver &r) {
             for (const auto &i : r.islands)
                 if (i.reference == u"XX-999")
                     return QStringLiteral("%1 worked=%2").arg(i.name).arg(i.worked);
             return QStringLiteral("no row");
         },
         "no row", "??? worked=1"},
    };
    for (const Case &c : cases)
        for (const auto &log : logs) {
            SCOPED_TRACE(std::string(c.what) + (log->isSyncLog() ? " synced" : " file"));
            // Datasets and receiver are made anew for each question, so calls starts at 0 and no
            // rows of an earlier case are left.
            AwardDatasets datasets(log);
            SyncedAwardReceiver receiver;
            receiver.synced = log->isSyncLog();
            datasets.setDelegate(&receiver, &receiver);
            c.ask(datasets, receiver);
            // First the reading jobs have to finish, then waitUntil gives the result time to reach
            // the receiver. The receiver lives on this stack frame, so the answer should be in
            // before the frame is left.
            LogModel::readQueue().waitForDone();
            ASSERT_TRUE(tvk::test::waitUntil([&] { return receiver.calls > 0; }));
            EXPECT_EQ(c.answer(receiver), log->isSyncLog() ? c.synced : c.file);
        }
}

TEST_F(SyncedStoreTest, PrefixRepairFindsSyncedQsosByUuid)
{
    QsoClass q = qsoAt("PR1", "2024-08-02 10:00:00");
    q.prefix = QString();
    save(*synced, q);
    // The fixture's model is handed over to a shared pointer, as AwardDatasets asks for. The
    // member synced is empty from here on, so the rest of the test must use log; resetting the
    // empty member in TearDown does nothing.
    auto log = std::shared_ptr<LogModel>(std::move(synced));
    AwardDatasets datasets(log);
    QsoList missing = datasets.getNilPrefixQs();
    ASSERT_EQ(missing.size(), 1);
    // The list came from the store with rowid 0, so the repair can find the QSO just by its UUID.
    missing[0].prefix = QStringLiteral("PR1");
    EXPECT_TRUE(datasets.updateAllPrefixes(missing));
    EXPECT_EQ(log->getAllQSOsWith("PR1").value(0).prefix, "PR1");
}

TEST_F(SyncedStoreTest, SpotQuestionsFollowEachStoresRules)
{
    // The marathon questions count the current year, so the QSOs are dated in it. A fixed year
    // would make the expected answers wrong as soon as it is over.
    const QString thisYear = QString::number(QDateTime::currentDateTimeUtc().date().year());
    // fullQso() may bring confirmations along. They are removed, so that a "confirmed" below can
    // come just from the credit set by hand.
    auto unconfirmed = [](QsoClass q) {
        q.qsl = q.lotwqsl = q.eqsl = QString();
        q.iotaCredits = QString();
        return q;
    };
    QsoClass ny = unconfirmed(qsoAt("SQ1", thisYear + "-03-01 10:00:00", "20m", "CW", 291));
    ny.state = QStringLiteral("NY");
    ny.cq = QStringLiteral("5");
    ny.iota = QStringLiteral("EU-005");
    // An invalid QSO, entity -6, on 4 m. Asked for entity 6, the file counts it as worked on the
    // band and the synced store does not, while for the marathon both count it.
    const QsoClass alaska4m = unconfirmed(qsoAt("SQ2", thisYear + "-03-01 10:01:00", "4m", "CW", -6));
    for (LogModel *log : both()) {
        save(*log, ny);
        save(*log, alaska4m);
        // A credit as the sponsors' list sets it, without any QSL.
        tvk::test::execSql(log->logFilePath(), QStringLiteral("update logbook set iotacredits='IOTA' where callsign='SQ1'"));
    }
    // A spot on 20 m with entity, zone and state as given. Entity 0 or zone 0 stands for a spot
    // without that information, which the two stores answer differently for the marathon.
    auto spot = [](qint64 adif, qint64 cq, const char *state) {
        tvk::common::OneDxSpotClass s;
        s.adif = adif;
        s.dxCQ = cq;
        s.state = QLatin1String(state);
        s.band = QStringLiteral("20m");
        s.xBand = 9;
        return s;
    };
    auto fourMetres = [](qint64 adif) {
        tvk::common::OneDxSpotClass s;
        s.adif = adif;
        s.band = QStringLiteral("4m");
        s.xBand = 21;
        return s;
    };
    struct Case {
        const char *what;
        std::function<bool(LogModel &)> ask;
        bool file, synced;
    };
    const Case cases[] = {
        {"state in small letters", [&](LogModel &l) { return l.stateWkd(spot(291, 5, "ny")); }, false, true},
        {"state as logged", [&](LogModel &l) { return l.stateBandWkd(spot(291, 5, "NY")); }, true, true},
        {"zone", [&](LogModel &l) { return l.cqWkd(spot(291, 5, "")); }, true, true},
        {"IOTA in small letters", [](LogModel &l) { return l.iotaWkd("eu-005"); }, false, true},
        {"IOTA credit alone", [](LogModel &l) { return l.iotaCfd("EU-005"); }, true, false},
        {"4 m of an invalid QSO", [&](LogModel &l) { return l.bandWkd(fourMetres(6)); }, true, false},
        {"marathon without entity", [&](LogModel &l) { return l.dxWkdForMarathon(spot(0, 5, "")); }, true, false},
        {"marathon without zone", [&](LogModel &l) { return l.cqWkdForMarathon(spot(291, 0, "")); }, true, false},
        {"marathon zone worked", [&](LogModel &l) { return l.cqWkdForMarathon(spot(291, 5, "")); }, true, true},
        {"marathon entity of an invalid QSO", [&](LogModel &l) { return l.dxWkdForMarathon(spot(6, 1, "")); }, true,
         true},
    };
    for (const Case &c : cases)
        for (LogModel *log : both())
            EXPECT_EQ(c.ask(*log), log->isSyncLog() ? c.synced : c.file) << c.what << (log->isSyncLog() ? " synced" : " file");
}

// Whichever road a QSO comes by (a single save, a list save as imports and
// transfers make, an edit, one changed field), the logbook holds the
// program's own continent texts, in both stores; texts it has no own form
// for are kept.
TEST_F(SyncedStoreTest, ContinentsAreStoredInTheProgramsOwnForm)
{
    struct Case {
        const char *given, *stored;
    } const cases[] = {
        {"EU", "Eu"}, {"AS", "As"}, {"AF", "Af"}, {"AN", "An"}, {"OC", "Oc"},
        {"NA", "NA"}, {"SA", "SA"}, {"Eu", "Eu"}, {"eu", "eu"}, {"", ""}, {"??", "??"},
    };
    enum class Road { Single, List, Edit, Field };
    int minute = 0;
    for (LogModel *log : both()) {
        for (Road road : {Road::Single, Road::List, Road::Edit, Road::Field}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(c.given) + " road " + std::to_string(int(road)) +
                             (log->isSyncLog() ? " synced" : " file"));
                // The counter runs on over both stores, four roads and eleven texts, 88 QSOs in
                // all, so no call is used twice. It also makes the time: 75 gives 11:15:00, as the
                // hour goes up after 60.
                const QString call = QStringLiteral("CT%1").arg(++minute);
                QsoClass q = qsoAt(call, QStringLiteral("2024-10-01 %1:%2:00")
                                             .arg(10 + minute / 60, 2, 10, QLatin1Char('0'))
                                             .arg(minute % 60, 2, 10, QLatin1Char('0')));
                const QString given = QString::fromLatin1(c.given);
                switch (road) {
                case Road::Single:
                    q.cnt = given;
                    save(*log, q);
                    break;
                // The braces are needed: without them, the jump to a later case would skip the
                // initialisation of list, which C++ does not allow.
                case Road::List: {
                    q.cnt = given;
                    QsoList list{q};
                    ASSERT_EQ(log->saveAllQSOsToLog(list, false), 1);
                    break;
                }
                case Road::Edit: {
                    // The QSO is first stored with "NA", which has the same form in the program,
                    // and then changed. The text found at the end therefore comes from the edit
                    // and not from the save before it.
                    q.cnt = QStringLiteral("NA");
                    const QsoClass before = save(*log, q);
                    QsoClass after = log->getAllQSOsWith(call).value(0);
                    after.cnt = given;
                    ASSERT_TRUE(log->updateQSO(before, after));
                    break;
                }
                case Road::Field:
                    q.cnt = QStringLiteral("NA");
                    save(*log, q);
                    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("cnt"), log->getAllQSOsWith(call).value(0), given));
                    break;
                }
                // Waits for writes still in the queue, so that the text read next is the final one
                // on each road.
                MyCoreData::waitForQueuedWrites();
                const QsoList back = log->getAllQSOsWith(call);
                ASSERT_EQ(back.size(), 1);
                EXPECT_EQ(back.first().cnt, QString::fromLatin1(c.stored));
            }
        }
    }
}
