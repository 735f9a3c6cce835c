// Reading, saving, changing and deleting QSOs on real logbook files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>

#include <functional>

#include "LogbookTestSupport.h"
#include "support/TestSupport.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk::logbook;
using namespace tvk::test;
namespace notif = tvk::notif;

namespace {

// The recorder listens to these four names only, and the tests compare what it saw with exact
// lists. A name added here would show up in those lists wherever it is posted.
const QStringList kNames = {notif::LogDataChanged, notif::TcpInfoQsosLogged, notif::TcpInfoQsosDeleted,
                            notif::TcpInfoQsoChanged};

// Gives each test a logbook file of its own, a model opened on it and a recorder of the
// notifications. Tests act through the model, then look at the result twice: by reading through
// the model again, and by asking the file directly with querySingle, which shows the stored form.
class LogModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the model exists, so that every test reads and shows times under the same
        // zone. SaveAndReadEveryField relies on it when it expects "1432" for a QSO at 14:32 UTC.
        tvk::platform::applyProcessTimeZone(false);
        log = std::make_unique<LogModel>(file.path);
        log->openError();  // opened before the tests change the file
        recorder = std::make_unique<NotificationRecorder>(kNames);
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();  // notifications still queued for the main thread
        // The recorder goes first, then the model. The file is a plain member and so is destroyed
        // only after TearDown, when nothing holds it open through the model any more.
        recorder.reset();
        log.reset();
    }
    // Switches immediate Club Log upload on or off. The preferences are saved first and the model
    // is told afterwards, so that it takes up the new values and not the old ones.
    void setRealTime(bool on)
    {
        log->saveClublogPrefs({{"RealTime", on}, {"Callsign", "DK0AA"}});
        log->clublogPrefsChanged();
    }
    // Reads one row through the model's own reader. If the row is not there the check fails
    // without ending the test, and value(0) returns a default QSO instead of reaching past the end
    // of the list.
    QsoClass readBack(qint64 id)
    {
        const auto rows = log->getQSOsFromQueryString("select * from logbook where id=?", {id});
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    // Declared first and therefore destroyed last, after the model and the recorder, even when a
    // test ends early.
    TempLogbook file;
    ClubLogMarks clubLog;  // what the logbook's own Club Log queue takes
    std::unique_ptr<LogModel> log;
    std::unique_ptr<NotificationRecorder> recorder;
};

// Stored fields compare equal; the derived display forms are rebuilt on reading.
void expectStoredFieldsEqual(const QsoClass &a, const QsoClass &b)
{
    EXPECT_EQ(a.callsign, b.callsign);
    EXPECT_EQ(a.band, b.band);
    EXPECT_DOUBLE_EQ(a.qrg, b.qrg);
    // All the text fields are compared through pointers to members, so a new text field needs only
    // one more entry here. The loop cannot name the field that differs, which is why a failure
    // prints both values.
    for (auto f : {&QsoClass::mode, &QsoClass::rsttx, &QsoClass::rstrx, &QsoClass::qsl, &QsoClass::lotwqsl,
                   &QsoClass::eqsl, &QsoClass::dxcc, &QsoClass::cq, &QsoClass::itu, &QsoClass::cnt, &QsoClass::state,
                   &QsoClass::note, &QsoClass::locator, &QsoClass::manager, &QsoClass::qslInDate,
                   &QsoClass::qslOutDate, &QsoClass::sqlDateTime, &QsoClass::iota, &QsoClass::satName,
                   &QsoClass::satMode, &QsoClass::satRxBand, &QsoClass::power, &QsoClass::name, &QsoClass::qth,
                   &QsoClass::prefix, &QsoClass::county, &QsoClass::clublog, &QsoClass::user_1, &QsoClass::user_2,
                   &QsoClass::user_3, &QsoClass::user_4, &QsoClass::credits, &QsoClass::iotaCredits})
        EXPECT_EQ(a.*f, b.*f) << (a.*f).toStdString() << " vs " << (b.*f).toStdString();
    EXPECT_EQ(a.adif, b.adif);
    EXPECT_EQ(a.opIsValid, b.opIsValid);
    EXPECT_EQ(a.colorCode, b.colorCode);
}

} // namespace

TEST_F(LogModelTest, SaveAndReadEveryField)
{
    QsoClass q = fullQso();
    // The save returns the row id and also writes it into the caller's object. Later updates and
    // deletes can therefore be given the same object.
    const qint64 id = log->saveNewQSOtoLog(q);
    ASSERT_GE(id, 1);
    EXPECT_EQ(q.rowid, id);
    QsoClass back = readBack(id);
    // The single save writes no credits (only the list save does) and no IOTA credit.
    QsoClass expected = q;
    expected.credits = "";
    expected.iotaCredits = "";
    expectStoredFieldsEqual(back, expected);
    EXPECT_EQ(back.rowid, id);
    EXPECT_EQ(back.timeString, "1432");
    // Compared in UTC, so this checks the moment itself and does not depend on the zone used for
    // display.
    EXPECT_EQ(back.dateTime.toUTC(), QDateTime(QDate(2024, 3, 5), QTime(14, 32, 0), Qt::UTC));
    // Texts are stored encoded.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select note from logbook where id=%1").arg(id)),
              "100%25%20Zoë%20%F0%9F%8E%89%20%22quoted%22%20O%27Neill%20%26%20Co");
    // A number is stored plainly, without the percent encoding that texts get.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select qrg from logbook where id=%1").arg(id)), "14025.5");
}

TEST_F(LogModelTest, ListSaveRoundTripsCreditsAndSkipsOnlyBadRows)
{
    // RAISE(ABORT) undoes only the insert that fired the trigger and leaves the surrounding
    // transaction open. The rows before and after FAIL can therefore still be stored, which is
    // what the count of 2 shows.
    TempTriggers refuse({"CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.logbook WHEN NEW.callsign='FAIL' "
                         "BEGIN SELECT RAISE(ABORT,'refused'); END;"});
    QsoList list{fullQso("DL1AA", 1), fullQso("FAIL", 2), fullQso("DL1CC", 3)};
    // An empty letter and a set one go through the same list, so both ways of the letter rule are
    // covered by one save.
    list[0].clublog = "";
    list[2].clublog = "W";
    const int stored = log->saveAllQSOsToLog(list, true);
    EXPECT_EQ(stored, 2);
    const auto rows = log->getQSOsFromQueryString("select * from logbook order by id");
    ASSERT_EQ(rows.size(), 2);
    // Copied after the save on purpose: the list save writes the Club Log letter it chose back
    // into the list, so the empty letter of the first QSO has been replaced by now. Credits are
    // expected as given, the IOTA credit as empty.
    QsoClass e0 = list[0], e2 = list[2];
    e0.iotaCredits = e2.iotaCredits = "";
    expectStoredFieldsEqual(rows[0], e0);
    expectStoredFieldsEqual(rows[1], e2);
    EXPECT_EQ(rows[0].credits, "DXCC");
    // Only the stored rows are announced, once.
    EXPECT_EQ(recorder->seen, (QStringList{"LogDataChanged", "TcpInfoQsosLogged:2"}));
    // LogDataChanged brings no list, so two notifications leave one list. It holds the stored rows
    // only: DL1CC was third in the input and is second here.
    ASSERT_EQ(recorder->lists.size(), 1);
    EXPECT_EQ(recorder->lists[0][1].callsign, "DL1CC");
}

TEST_F(LogModelTest, ClubLogLetterRule)
{
    // One line of the rule: the letter given, whether real time is on, whether the list save is
    // used, the letter expected in the row, and whether an upload is expected in the queue.
    struct Case {
        const char *letter;
        bool realTime;
        bool list;
        const char *stored;
        bool queued;
    };
    // An empty letter becomes W without real time and Q with it. A given W stays W in a single
    // save, but a list save with real time turns it into Q. X is left alone in each case here. An
    // upload is queued exactly where the stored letter is Q.
    const Case cases[] = {
        {"", false, false, "W", false}, {"", true, false, "Q", true},  {"W", true, false, "W", false},
        {"X", true, false, "X", false}, {"", false, true, "W", false}, {"", true, true, "Q", true},
        {"W", true, true, "Q", true},   {"X", true, true, "X", false}, {"W", false, true, "W", false},
    };
    int n = 0;
    for (const auto &c : cases) {
        setRealTime(c.realTime);
        // Takes away whatever earlier cases left in the queue, so the check at the end of the loop
        // sees the marks of this save alone.
        clubLog.take(*log);
        // Every case saves under its own call, CASE0 to CASE8, because the row is looked up by
        // call below and the rows of earlier cases are still in the file.
        QsoClass q = fullQso(QStringLiteral("CASE%1").arg(n++));
        q.clublog = QString::fromLatin1(c.letter);
        QString stored;
        if (c.list) {
            QsoList l{q};
            ASSERT_EQ(log->saveAllQSOsToLog(l, false), 1);
            // The chosen letter must be in the caller's object as well as in the row; this takes
            // the first, and the query below checks the second.
            stored = l[0].clublog;
        } else {
            ASSERT_GE(log->saveNewQSOtoLog(q), 1);
            stored = q.clublog;
        }
        const QString what = QStringLiteral("letter '%1' rt %2 list %3").arg(c.letter).arg(c.realTime).arg(c.list);
        EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << what.toStdString();
        EXPECT_EQ(log->getQSOsFromQueryString("select * from logbook where callsign=?", {q.callsign}).value(0).clublog,
                  QString::fromLatin1(c.stored))
            << what.toStdString();
        EXPECT_EQ(clubLog.take(*log), c.queued ? QStringList{"up:" + q.callsign} : QStringList()) << what.toStdString();
    }
}

TEST_F(LogModelTest, SingleSaveNotifiesInOrderAndKeepsEntityInfoCurrent)
{
    QsoClass q = fullQso("OH2XX");
    // Asked once before the save, so that a text kept from this first call would be noticed below
    // if the save did not renew it.
    EXPECT_FALSE(log->getDxInfoStringSatOnly(q.adif).contains('X'));
    const qint64 id = log->saveNewQSOtoLog(q);
    ASSERT_GE(id, 1);
    // The general change comes before the detailed one. The number after the colon is the size of
    // the list sent along, here the one saved QSO.
    EXPECT_EQ(recorder->seen, (QStringList{"LogDataChanged", "TcpInfoQsosLogged:1"}));
    // The receivers get the QSO with its row id already filled in. The value() calls keep an empty
    // list from ending the whole test program.
    EXPECT_EQ(recorder->lists.value(0).value(0).rowid, id);
    // Its entity's worked/confirmed text counts it (a satellite QSO, confirmed both ways).
    EXPECT_TRUE(log->getDxInfoStringSatOnly(q.adif).contains('X')) << log->getDxInfoStringSatOnly(q.adif).toStdString();
}

TEST_F(LogModelTest, NullTextsAndNullMarker)
{
    QsoClass q = fullQso();
    q.cnt = QString();   // no value: stored as "(null)"
    // The null note is saved beside the null cnt, and both must read back as empty text.
    q.note = QString();
    const qint64 id = log->saveNewQSOtoLog(q);
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select cnt from logbook where id=%1").arg(id)), "(null)");
    const QsoClass back = readBack(id);
    // Needs its own check: in Qt a null string compares equal to "", so the comparison below would
    // pass for either.
    EXPECT_FALSE(back.cnt.isNull());
    EXPECT_EQ(back.cnt, "");
    EXPECT_EQ(back.note, "");
    EXPECT_EQ(back.dxcc, "DL");
}

TEST_F(LogModelTest, ReaderRules)
{
    // Rows written by hand, as other versions may have left them.
    ASSERT_TRUE(execSql(file.path,
                        "INSERT INTO logbook (id,callsign,datetime,dxccadif,name,note,clublog,county,cnt,dxcc,qrg) VALUES "
                        "(1,'A','2024-13-40 99:99:99',-230,'O%27Neil','50%','(null)','Kent','(null)','DL','7012.3'),"
                        "(2,'B','2024-01-02 03:04:05',230,NULL,NULL,NULL,NULL,NULL,NULL,NULL),"
                        "(3,'C','(null)',230,NULL,NULL,NULL,NULL,NULL,NULL,NULL)"));
    // Row 1 holds damaged values, row 2 has NULL in most columns, and row 3 has the "(null)"
    // marker as its time. Ordering by id makes the indexes below match them.
    const auto rows = log->getQSOsFromQueryString("select * from logbook order by id");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].dateString, "??");
    EXPECT_EQ(rows[0].timeString, "??");
    EXPECT_FALSE(rows[0].dateTime.isValid());
    EXPECT_EQ(rows[0].sqlDateTime, "2024-13-40 99:99:99");
    // A negative number marks an operation that is not valid. The sign is kept in adif and
    // opIsValid is derived from it: -230 gives false, 230 in the next row gives true.
    EXPECT_EQ(rows[0].adif, -230);
    EXPECT_FALSE(rows[0].opIsValid);
    EXPECT_EQ(rows[0].name, "O'Neil");
    // The reader decodes percent codes. In "50%" nothing follows the percent sign, so the text
    // cannot be decoded and reads as empty, while "O%27Neil" above becomes "O'Neil".
    EXPECT_EQ(rows[0].note, "");
    EXPECT_EQ(rows[0].clublog, "");
    EXPECT_EQ(rows[0].county, "Kent");
    EXPECT_EQ(rows[0].cnt, "");
    EXPECT_EQ(rows[0].dxcc, "DL");
    EXPECT_DOUBLE_EQ(rows[0].qrg, 7012.3);
    EXPECT_TRUE(rows[1].opIsValid);
    // The display form is hours and minutes without seconds, so 03:04:05 gives "0304".
    EXPECT_EQ(rows[1].timeString, "0304");
    EXPECT_EQ(rows[1].name, "");
    // What the writer stores for no date reads as no date.
    EXPECT_EQ(rows[2].sqlDateTime, "");
    EXPECT_FALSE(rows[2].dateTime.isValid());
    EXPECT_EQ(rows[2].dateString, "??");
    // Fewer columns than the table: the rest stay empty.
    const auto partial = log->getQSOsFromQueryString("select id,date,time,callsign from logbook where id=2");
    // Columns are found by what the statement returns, not by their place in the table, so a short
    // select still fills the right fields.
    ASSERT_EQ(partial.size(), 1);
    EXPECT_EQ(partial[0].callsign, "B");
    EXPECT_EQ(partial[0].credits, "");
    // A bad statement gives no rows, not a crash.
    EXPECT_TRUE(log->getQSOsFromQueryString("select * from nowhere").isEmpty());
}

// Reads of thousands of rows, more or fewer than the logbook holds, keep
// every row in the statement's order.
TEST_F(LogModelTest, LongReadsKeepEveryRowInOrder)
{
    constexpr int kRows = 3000;  // a few MB of records: the list grows as a large one
    // The recursive query counts from 1 to 3000 inside SQLite, which avoids thousands of separate
    // inserts. The call repeats the id, as in row 17 with DL17, so a mix-up of columns or rows is
    // visible.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < %1) INSERT INTO logbook (id, callsign, datetime) SELECT "
                                                  "i, 'DL' || i, '2024-01-02 03:04:05' FROM n")
                                       .arg(kRows)));
    struct Case {
        const char *statement;
        qsizetype count;
        std::function<qint64(qsizetype)> idAt;  // the id of row i
    };
    // Ids are 1 to 3000. Ascending, row 0 has id 1. In the second case row 0 has id 3000 and the
    // last, row 2499, has id 501. The union returns each row twice, so rows 0 and 1 have id 1,
    // rows 2 and 3 have id 2, and there are 6000 in all, more than the table holds.
    const Case cases[] = {
        {"select * from logbook order by id", kRows, [](qsizetype i) { return i + 1; }},
        {"select * from logbook where id > 500 order by id desc", kRows - 500, [](qsizetype i) { return kRows - i; }},
        {"select * from logbook union all select * from logbook order by id", 2 * kRows,
         [](qsizetype i) { return i / 2 + 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        const QsoList rows = log->getQSOsFromQueryString(QString::fromLatin1(c.statement));
        ASSERT_EQ(rows.size(), c.count);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Asserted rather than expected, so one shifted row ends the test at the first
            // difference instead of printing thousands of them.
            ASSERT_EQ(rows[i].rowid, c.idAt(i)) << "row " << i;
            ASSERT_EQ(rows[i].callsign, QStringLiteral("DL%1").arg(rows[i].rowid));
        }
        EXPECT_EQ(rows.last().timeString, "0304");
    }
}

// Rows stored without a time, or with a damaged one, say nothing of the
// years the log spans.
TEST_F(LogModelTest, YearsOfTheLogComeFromDatedRowsOnly)
{
    EXPECT_EQ(log->getYearOfFirstQso(), 0);  // empty log
    // Compared as plain text, "(null)" and "" sort before every date and "zz" sorts after them. A
    // simple minimum and maximum over the column would return those instead of 2019 and 2023.
    ASSERT_TRUE(execSql(file.path, "INSERT INTO logbook (id,callsign,datetime) VALUES (1,'A','(null)'),(2,'B',''),"
                                   "(3,'C','2019-05-01 10:00:00'),(4,'D','2023-02-03 04:05:06'),(5,'E','zz'),(6,'F',NULL)"));
    EXPECT_EQ(log->getYearOfFirstQso(), 2019);
    EXPECT_EQ(log->getYearOfLastQso(), 2023);
    EXPECT_EQ(sqlDateTime(log->getLatestQsoDate()), "2023-02-03 04:05:06");
}

TEST_F(LogModelTest, DeleteQueuesClubLogOnlyAfterDeleting)
{
    // With real time on, a delete has something to tell Club Log, so an empty queue after a failed
    // delete means something.
    setRealTime(true);
    QsoClass a = fullQso("K1AA"), b = fullQso("K1BB");
    log->saveNewQSOtoLog(a);
    log->saveNewQSOtoLog(b);
    // The two saves have posted notifications of their own; they are dropped so that the lists
    // below hold only what the deletes cause.
    recorder->seen.clear();
    recorder->lists.clear();
    clubLog.take(*log);

    // An empty list is refused: the call returns false and nobody is notified.
    EXPECT_FALSE(log->deleteQSOs({}));
    EXPECT_TRUE(recorder->seen.isEmpty());

    // The save above wrote the row id into this object, so it stands for a row that exists. One of
    // the two rows remains.
    EXPECT_TRUE(log->deleteQSOs({a}));
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "1");
    EXPECT_EQ(clubLog.take(*log), QStringList{"del:K1AA"});
    EXPECT_EQ(recorder->seen, (QStringList{"LogDataChanged", "TcpInfoQsosDeleted:1"}));

    // A delete that matches no row is no error.
    QsoClass ghost = fullQso("GHOST");
    // No row has this id. The call still returns true, because after it the QSO is not in the log,
    // as was asked.
    ghost.rowid = 999;
    EXPECT_TRUE(log->deleteQSOs({ghost}));

    // A delete that fails queues nothing and reports failure.
    TempTriggers keep({"CREATE TEMP TRIGGER keep BEFORE DELETE ON main.logbook BEGIN SELECT RAISE(ABORT,'kept'); END;"});
    // Drops whatever the delete of the ghost may have left, so the checks below speak of the
    // failing delete alone.
    clubLog.take(*log);
    recorder->seen.clear();
    EXPECT_FALSE(log->deleteQSOs({b}));
    EXPECT_TRUE(clubLog.take(*log).isEmpty());
    EXPECT_TRUE(recorder->seen.isEmpty());
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "1");
}

TEST_F(LogModelTest, DeleteByCallAndExactTime)
{
    QsoClass q = fullQso("N1MM");
    q.sqlDateTime = "2024-03-05 12:00:01";
    log->saveNewQSOtoLog(q);
    // One second off is another QSO, and so is a call that is only the beginning of the stored
    // one. Both give false and leave the row alone; only the exact pair deletes it.
    EXPECT_FALSE(log->deleteN1mmQso("N1MM", "2024-03-05 12:00:00"));
    EXPECT_FALSE(log->deleteN1mmQso("N1M", "2024-03-05 12:00:01"));
    EXPECT_TRUE(log->deleteN1mmQso("N1MM", "2024-03-05 12:00:01"));
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "0");
}

TEST_F(LogModelTest, FullUpdateKeepsClubLogLetterAndColour)
{
    QsoClass q = fullQso("G4ABC");
    q.clublog = "X";
    q.colorCode = 3;
    const qint64 id = log->saveNewQSOtoLog(q);
    QsoClass edited = readBack(id);
    // The edit changes fields the full update must write (call, name, IOTA credit) and two it must
    // leave alone (Club Log letter and colour), so one call shows both.
    edited.callsign = "G4ABD";
    edited.name = "Renée d'Arc";
    edited.clublog = "W";
    edited.colorCode = 9;
    edited.credits = "DXCC";
    edited.iotaCredits = "IOTA";
    recorder->seen.clear();
    EXPECT_TRUE(log->updateQSO(q, edited));
    const QsoClass back = readBack(id);
    EXPECT_EQ(back.callsign, "G4ABD");
    EXPECT_EQ(back.name, "Renée d'Arc");
    // The row keeps the X and the 3 it was saved with, although the edited object asked for W and
    // 9.
    EXPECT_EQ(back.clublog, "X");
    EXPECT_EQ(back.colorCode, 3);
    // Unlike the single save, the full update does write the IOTA credit.
    EXPECT_EQ(back.iotaCredits, "IOTA");
    // Posted later, on the main thread.
    EXPECT_TRUE(waitUntil([&] { return recorder->seen.size() == 2; }));
    EXPECT_EQ(recorder->seen, (QStringList{"LogDataChanged", "TcpInfoQsoChanged:2"}));
}

TEST_F(LogModelTest, RecordUpdateAndSingleField)
{
    QsoClass q = fullQso("VK2AA");
    const qint64 id = log->saveNewQSOtoLog(q);
    // Starts as a copy of the saved QSO, so it has the same row id, and then differs in two
    // columns of the record and one outside it.
    QsoClass fresh = q;
    fresh.qsl = "G";
    fresh.manager = "100% direct";
    fresh.callsign = "CHANGED";  // not one of the record columns
    EXPECT_TRUE(log->updateQsoRecord(q, fresh));
    QsoClass back = readBack(id);
    EXPECT_EQ(back.qsl, "G");
    EXPECT_EQ(back.manager, "100% direct");
    // The changed call was ignored without an error: the update returned true and wrote only its
    // own columns.
    EXPECT_EQ(back.callsign, "VK2AA");

    // The quote, the ampersand and the percent sign must come back unchanged, so these values test
    // both the encoding of texts and the way they are handed to SQLite.
    EXPECT_TRUE(log->updateLogbookField("name", back, "O'Neill & Co"));
    EXPECT_TRUE(log->updateLogbookField("note", back, "100%"));
    EXPECT_TRUE(log->updateLogbookField("qsl", back, "R"));
    back = readBack(id);
    EXPECT_EQ(back.name, "O'Neill & Co");
    EXPECT_EQ(back.note, "100%");
    EXPECT_EQ(back.qsl, "R");
    // Only the logbook's own columns can be named.
    EXPECT_FALSE(log->updateLogbookField("qsl=1; drop table logbook; --", back, "x"));
    // Refused although the table has a column of that name. A changed id would cut the row off
    // from every object that still holds the old one.
    EXPECT_FALSE(log->updateLogbookField("id", back, "5"));
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "1");
}

// A QSO deleted meanwhile (here, or by another station) cannot be changed:
// the change is stored nowhere, so no write says it was and nobody is told.
TEST_F(LogModelTest, ChangesToAQsoThatIsGoneFail)
{
    QsoClass q = fullQso("VK2AA");
    const qint64 id = log->saveNewQSOtoLog(q);
    // Read before the delete, so it is a complete QSO with a row id that was once right. Only the
    // row behind it is gone.
    const QsoClass stored = readBack(id);
    ASSERT_TRUE(log->deleteQSOs({stored}));
    recorder->seen.clear();
    QsoClass edited = stored;
    edited.name = "Edited";
    EXPECT_FALSE(log->updateQSO(stored, edited));
    EXPECT_FALSE(log->updateQsoRecord(stored, edited));
    EXPECT_FALSE(log->updateLogbookField("qsl", stored, "R"));
    // That nothing arrives cannot be waited for as a condition, so the event loop gets five turns
    // with about 50 ms in all, enough for a queued notification to be delivered.
    for (int i = 0; i < 5; ++i) {  // a success would post on the main thread
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(recorder->seen.isEmpty()) << recorder->seen.join(',').toStdString();
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "0");
}

// Every write reports failure, posts nothing and queues nothing when the file refuses it.
static void expectEveryWriteFails(LogModel &log, qint64 id, NotificationRecorder &recorder, ClubLogMarks &clubLog)
{
    // Starts from an empty record, because the caller has saved a QSO through the same recorder
    // and queue.
    recorder.seen.clear();
    clubLog.take(log);
    QsoClass n = fullQso("NEW1");
    // Each write has its own way of reporting failure: the single save returns -1, the list save
    // returns 0 stored rows, and the others return false.
    EXPECT_EQ(log.saveNewQSOtoLog(n), -1);
    QsoList list{fullQso("NEW2"), fullQso("NEW3")};
    EXPECT_EQ(log.saveAllQSOsToLog(list, true), 0);
    const QsoClass stored = log.getQSOsFromQueryString("select * from logbook where id=?", {id}).value(0);
    // Also catches an empty result, which value(0) turns into a default QSO. This assertion leaves
    // only the helper; the test that called it goes on with its remaining checks.
    ASSERT_EQ(stored.rowid, id);  // reading still works
    EXPECT_FALSE(log.deleteQSOs({stored}));
    QsoClass edited = stored;
    edited.callsign = "EDIT";
    EXPECT_FALSE(log.updateQSO(stored, edited));
    EXPECT_FALSE(log.updateQsoRecord(stored, edited));
    EXPECT_FALSE(log.updateLogbookField("qsl", stored, "X"));
    // Settings are in another table than the QSOs, so this write has to be refused separately.
    EXPECT_FALSE(log.updatePrefs("mycall", "X1X"));
    // Delivers anything already queued for the main thread, so that a late notification cannot
    // escape the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.seen.isEmpty()) << recorder.seen.join(',').toStdString();
    EXPECT_TRUE(clubLog.take(log).isEmpty());
}

TEST_F(LogModelTest, WritesToAReadOnlyFileFail)
{
    QsoClass q = fullQso("RO1X");
    const qint64 id = log->saveNewQSOtoLog(q);
    ASSERT_GE(id, 1);
    // The model is closed before the permissions change, since a file that is already open keeps
    // the rights it was opened with. The new model below has to open it read-only.
    log.reset();
    QFile::setPermissions(file.path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Root may write regardless of the permission bits. The writes would then succeed, so the test
    // is skipped rather than failed.
    const bool rootIgnoresPermissions = QFileInfo(file.path).isWritable();
    if (rootIgnoresPermissions)
        GTEST_SKIP() << "running with rights that ignore file permissions (see WritesRefusedByTheFileFail)";
    log = std::make_unique<LogModel>(file.path);
    setRealTime(true);
    expectEveryWriteFails(*log, id, *recorder, clubLog);
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "1");
}

TEST_F(LogModelTest, WritesRefusedByTheFileFail)
{
    // Turned on before the triggers exist, and together with the first save it is done while the
    // file still accepts writes. From here on a successful write could show in the Club Log queue.
    setRealTime(true);
    QsoClass q = fullQso("RO1X");
    const qint64 id = log->saveNewQSOtoLog(q);
    ASSERT_GE(id, 1);
    // Builds six triggers, one for each of the three operations on each of the two tables, such as
    // refuse_INSERT_logbook. The operation is filled in twice, in the name and after BEFORE.
    QStringList refusals;
    for (const char *op : {"INSERT", "UPDATE", "DELETE"})
        for (const char *table : {"logbook", "prefs"})
            refusals << QStringLiteral("CREATE TEMP TRIGGER refuse_%1_%2 BEFORE %1 ON main.%2 "
                                       "BEGIN SELECT RAISE(ABORT,'refused'); END;")
                            .arg(op, table);
    // Triggers fire on writes only, so the helper can still read the stored row. This form works
    // for every user, also where file permissions have no effect.
    TempTriggers refuse(refusals);
    expectEveryWriteFails(*log, id, *recorder, clubLog);
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "1");
    EXPECT_EQ(querySingle(file.path, "select callsign from logbook"), "RO1X");
}

TEST_F(LogModelTest, LogbookFromSettingsAndSyncedForwarding)
{
    // These settings belong to the whole process, not to the fixture. They are set back at the end
    // of the test, as a later LogModel without a path would otherwise pick them up.
    auto &defaults = tvk::platform::UserDefaults::standard();
    defaults.setString("LogFileUrlStringSecured", file.path);
    defaults.setBool("UseSyncedLogbook", false);
    {
        LogModel fromSettings;
        EXPECT_FALSE(fromSettings.isSyncLog());
        // Compared in canonical form, because a temporary directory can be reached through a
        // symbolic link and the two paths would then differ as text.
        EXPECT_EQ(fromSettings.logFilePath(), QFileInfo(file.path).canonicalFilePath());
    }

    // Stands in for the synced store. It notes the calls it is asked to save, refuses the call
    // BAD, keeps settings in a map and answers the rest with success or nothing, so the test can
    // see what the model passes on and what it does itself.
    struct Backend : SyncedLogBackend {
        QString storePath() const override { return QString(); }
        bool usesWal() const override { return false; }
        void writeCommitted(tvk::logbook::sql::Connection &) override {}
        QStringList calls;
        // Leaves the uuid untouched, so any change of it seen below was made by the model.
        bool saveNewQSOtoLog(QsoClass &q) override { calls << "save:" + q.callsign; return q.callsign != "BAD"; }
        void saveAllQSOsToLog(QsoList &qs, bool) override
        {
            for (auto &q : qs)
                q.uuid = QUuid::createUuid();
        }
        bool deleteQSOs(const QsoList &) override { return true; }
        bool deleteN1mmQso(const QString &, const QString &) override { return true; }
        bool updateQSO(const QsoClass &, const QsoClass &) override { return true; }
        void updateQsoRecord(const QsoClass &, const QsoClass &) override {}
        void updateLogbookField(const QString &, const QsoClass &, const QString &) override {}
        QString readSetting(const QString &n) override { return settings.value(n); }
        void writeSetting(const QString &n, const QString &v) override { settings[n] = v; }
        QList<FormerCallsign> getExCallsigns() override { return {}; }
        void saveExCalls(const QList<FormerCallsign> &) override {}
        QMap<QString, QString> settings;
    };
    // The test keeps its own share of the backend, so it can look into the settings map after the
    // model has written to it.
    auto backend = std::make_shared<Backend>();
    // The backend is registered before the switch is turned on and before the model is created, so
    // the model finds it in place.
    LogbookServices::setSyncedBackend(backend);
    defaults.setBool("UseSyncedLogbook", true);
    {
        LogModel synced;
        EXPECT_TRUE(synced.isSyncLog());
        QsoClass q = fullQso("SYNC1");
        // Given an id beforehand to show that saving replaces it with a new one and does not keep
        // the old.
        q.uuid = QUuid::createUuid();
        const QUuid before = q.uuid;
        // A synced save returns 0 for success, as there is no row id in a logbook file to return.
        // Callers must therefore test for a negative result and not for zero.
        EXPECT_EQ(synced.saveNewQSOtoLog(q), 0);
        EXPECT_FALSE(q.uuid.isNull());
        EXPECT_NE(q.uuid, before);
        QsoClass bad = fullQso("BAD");
        EXPECT_EQ(synced.saveNewQSOtoLog(bad), -1);
        // After a refused save the uuid is null, so the object does not look like a stored QSO.
        EXPECT_TRUE(bad.uuid.isNull());
        synced.updatePrefs("mycall", "DL0SYN");
        // The setting is read back through the model and then looked up in the backend itself,
        // which shows that both directions go there.
        EXPECT_EQ(synced.getMyCallsign(), "DL0SYN");
        EXPECT_EQ(backend->settings.value("mycall"), "DL0SYN");
    }
    defaults.setBool("UseSyncedLogbook", false);
    defaults.removeObject("LogFileUrlStringSecured");
    LogbookServices::setSyncedBackend(nullptr);
    // Nothing was written to the file meanwhile.
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), "0");
}

namespace {

// Sorted, so that searches can be compared whatever order their rows arrive in. Capital letters
// sort before small ones, which puts "JA1ABC" before "ja1abc/p" in the expected lists.
QStringList callsOf(const QsoList &rows)
{
    QStringList calls;
    for (const QsoClass &q : rows)
        calls << q.callsign;
    calls.sort();
    return calls;
}

} // namespace

// The search of the whole logbook: through the call index when the calls
// asked for have few rows, in one pass when they have many; both give the
// rows the predicates accept, nothing else, in pages, and stop when cancelled.
TEST(LogModelSearch, FindsTheSameRowsByIndexOrByPass)
{
    TempLogbook file;
    auto log = std::make_unique<LogModel>(file.path);
    // 400 rows of DL1..DL4 (many), one of JA1ABC, ja1abc/p, "(null)" and dä1x.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < 400) INSERT INTO logbook (id, callsign, band, datetime, "
                                                  "dxccadif) SELECT i, 'DL' || (i % 4 + 1), CASE WHEN i % 2 THEN "
                                                  "'20m' ELSE '40m' END, printf('2024-01-01 00:%02d:%02d', i / 60, "
                                                  "i % 60), 230 FROM n")));
    // Row 402 has the only negative entity number and is the one row found as not valid; 0 in the
    // last two rows still counts as valid.
    ASSERT_TRUE(execSql(file.path, "INSERT INTO logbook (id, callsign, band, datetime, dxccadif) VALUES "
                                   "(401, 'JA1ABC', '20m', '2023-05-05 10:00:00', 339), "
                                   "(402, 'ja1abc/p', '40m', '2025-05-05 10:00:00', -339), "
                                   "(403, '(null)', '20m', '2025-06-05 10:00:00', 0), "
                                   "(404, 'dä1x', '20m', '2025-06-05 11:00:00', 0)"));
    struct Case {
        const char *what;
        LogModel::QsoSearch search;
        QStringList calls;  // sorted
    };
    LogModel::QsoSearch ja{"JA1", {}};
    LogModel::QsoSearch ja20{"ja1", [](const QsoClass &q) { return q.band == "20m"; }};
    // The stored marker "(null)" contains this text, but it stands for no call at all and must not
    // be found.
    LogModel::QsoSearch nul{"nul", {}};
    LogModel::QsoSearch dl3{"DL3", {}};  // a quarter of the rows: one pass
    // As an SQL pattern the underscore would stand for any character and match the "1A" in JA1ABC.
    // Taken as text it matches nothing here.
    LogModel::QsoSearch wild{"1_", {}};  // the text, not a pattern
    // The row holds a small "ä". SQLite's own case folding covers ASCII only, so this match has to
    // be made outside it.
    LogModel::QsoSearch umlaut{"Ä", {}};  // not ASCII: every call is looked at
    LogModel::QsoSearch invalid{{}, [](const QsoClass &q) { return !q.opIsValid; }};
    // The call is DL3 where i % 4 is 2, that is for i = 2, 6, 10 up to 398, which makes 100 rows.
    const QStringList hundredDl3(100, "DL3");
    const Case cases[] = {
        {"few rows, by index, any case", ja, {"JA1ABC", "ja1abc/p"}},
        {"call and another field", ja20, {"JA1ABC"}},
        {"a missing call is no text", nul, {}},
        {"many rows, one pass", dl3, hundredDl3},
        {"no call: one pass", invalid, {"ja1abc/p"}},
        {"wildcards are plain characters", wild, {}},
        {"a text that is not ASCII", umlaut, {"dä1x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QsoList rows;
        int pages = 0, done = 0;
        std::atomic_bool cancelled{false};
        log->searchQsos(c.search, cancelled, [&](const QsoList &page, bool last) {
            rows += page;
            ++pages;
            // Counts the pages flagged as last. There must be exactly one in every case, also when
            // nothing is found, since a caller learns from it that the search has ended.
            done += last;
        });
        EXPECT_EQ(callsOf(rows), c.calls);
        EXPECT_EQ(done, 1);
    }

    // Pages: a small first one, then the page size; the pass runs newest rows first.
    LogModel::QsoSearch all;
    all.firstPage = 10;
    all.pageSize = 150;
    QList<qsizetype> sizes;
    qint64 firstId = 0;
    std::atomic_bool cancelled{false};
    log->searchQsos(all, cancelled, [&](const QsoList &page, bool) {
        if (sizes.isEmpty() && !page.isEmpty())
            firstId = page.first().rowid;
        sizes << page.size();
    });
    // The 404 rows split into 10 + 150 + 150 + 94. The small first page lets a caller show
    // something early.
    EXPECT_EQ(sizes, (QList<qsizetype>{10, 150, 150, 94}));
    EXPECT_EQ(firstId, 404);
    QsoList all404;
    log->searchQsos(all, cancelled, [&](const QsoList &page, bool) { all404 += page; });
    // Asserted before the index below is used. With the newest first, index 0 is row 404 and index
    // 1 is row 403, the one with the "(null)" call.
    ASSERT_EQ(all404.size(), 404);
    EXPECT_TRUE(all404[1].callsign.isEmpty());  // "(null)" reads as no call

    // Cancelled from within: no further page, no last one.
    int calls = 0;
    log->searchQsos(all, cancelled, [&](const QsoList &, bool) {
        ++calls;
        // The flag is raised while the first page of 10 rows is being handled. The search must
        // notice it before the next page, so the callback runs once.
        cancelled = true;
    });
    EXPECT_EQ(calls, 1);

    // A pass over more rows than one read takes reaches the oldest row too.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < 6100) INSERT INTO logbook (id, callsign, band, datetime) "
                                                  "SELECT i, 'F' || i, '20m', '2024-02-01 00:00:00' FROM n")));
    // The same flag was left raised by the check above; a new search with it would stop at once.
    cancelled = false;
    QsoList everything;
    log->searchQsos(all, cancelled, [&](const QsoList &page, bool) { everything += page; });
    // 5100 new rows, ids 1001 to 6100, join the 404 old ones, so 5504 are expected. The file is
    // asked for the number instead of having it written here.
    EXPECT_EQ(everything.size(), querySingle(file.path, QStringLiteral("select count(*) from logbook")).toLongLong());
    // Row 1 comes at the far end of a pass that starts with the highest ids, so finding it shows
    // that the later reads were made too.
    EXPECT_TRUE(std::any_of(everything.cbegin(), everything.cend(), [](const QsoClass &q) { return q.rowid == 1; }));
}

// The background form hands its pages to the main thread, and none once cancelled.
TEST(LogModelSearch, InTheBackgroundDeliversOnTheMainThreadUntilCancelled)
{
    tvk::platform::applyProcessTimeZone(false);
    TempLogbook file;
    auto log = std::make_unique<LogModel>(file.path);
    for (const char *call : {"DL1ABC", "DL2ABC", "F5XYZ"}) {
        QsoClass q = fullQso(QString::fromLatin1(call));
        ASSERT_GT(log->saveNewQSOtoLog(q), 0);
    }
    // Lives on the main thread, which is where the pages are to be delivered.
    QObject receiver;
    QsoList rows;
    bool done = false, onMain = true;
    LogModel::QsoSearch dl{"DL", {}};
    log->searchQsosInBg(dl, &receiver, [&](const QsoList &page, bool last) {
        // Stays false once a single page has come on another thread, so every page is covered by
        // the one check after the wait.
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
        rows += page;
        done = last;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(callsOf(rows), (QStringList{"DL1ABC", "DL2ABC"}));

    bool arrived = false;
    auto cancel = log->searchQsosInBg(dl, &receiver, [&](const QsoList &, bool) { arrived = true; });
    // Pages arrive through the main thread's events, and none have been run since the search was
    // started. The flag is therefore set before a page could have been delivered, however fast the
    // job was.
    cancel->store(true);
    // A later search's answer shows the earlier one had its chance to come.
    bool later = false;
    log->searchQsosInBg(dl, &receiver, [&](const QsoList &, bool last) { later = later || last; });
    ASSERT_TRUE(waitUntil([&] { return later; }));
    LogModel::readQueue().waitForDone();  // the cancelled job too, before its file goes
    // Runs whatever the jobs still had queued, so a late page would be seen by the check below,
    // and none is left to touch these local variables after the test.
    QCoreApplication::processEvents();
    EXPECT_FALSE(arrived);
}

// The menu counts of one pass agree with the single counts.
TEST(LogModelSearch, QueueCountsInOnePass)
{
    TempLogbook file;
    auto log = std::make_unique<LogModel>(file.path);
    // Each row sets the four status letters differently. W and R in qsl count as waiting to be
    // printed, Y and N do not, so the first two rows give the 2 expected below.
    const struct {
        const char *qsl, *lotw, *eqsl, *clublog;
    } rows[] = {{"W", "W", "W", "W"}, {"R", "Y", "R", "X"}, {"Y", "W", "Y", "W"}, {"N", "N", "N", "M"}};
    int id = 1;
    // The first arg() puts the id in both places marked %1, the second fills the four letters. The
    // id also ends the time, as in 00:00:03, which works because the ids here have one digit.
    for (const auto &r : rows)
        ASSERT_TRUE(execSql(file.path, QStringLiteral("INSERT INTO logbook (id, callsign, qsl, lotwqsl, eqsl, clublog, "
                                                      "datetime) VALUES (%1, 'DL1ABC', '%2', '%3', '%4', '%5', "
                                                      "'2024-01-01 00:00:0%1')")
                                               .arg(id++)
                                               .arg(r.qsl, r.lotw, r.eqsl, r.clublog)));
    // Row ids far apart are counted too.
    ASSERT_TRUE(execSql(file.path, "INSERT INTO logbook (id, callsign, qsl, clublog, datetime) VALUES "
                                   "(9000000000000000000, 'F5XYZ', 'N', 'W', '2024-01-02 00:00:00'), "
                                   "(-5, 'F6XYZ', 'N', 'N', '2024-01-02 00:00:01')"));
    // The ids now reach from -5 to 9000000000000000000, so the pass cannot step through every
    // number in between. All four rows and these two must be in the total of 6.
    const LogModel::QueueCounts c = log->queueCounts();
    EXPECT_EQ(c.total, log->numberOfTotalQs());
    EXPECT_EQ(c.total, 6);
    EXPECT_EQ(c.qslsToPrint, log->numberOfQslsToPrint());
    EXPECT_EQ(c.qslsToPrint, 2);
    EXPECT_EQ(c.lotwOut, log->numberOfLotwOut());
    EXPECT_EQ(c.eqslOut, log->numberOfEqslOut());
    EXPECT_EQ(c.newForClublog, log->numberOfNewQs4Cl());
    // The two rows with W in the table and the one with the very large id.
    EXPECT_EQ(c.newForClublog, 3);
}

// The menu counts move with this process's own writes, each by what it
// changed, with no count from scratch; a write from outside, or one rolled
// back, makes them unknown until they are counted again.
TEST(LogModelSearch, QueueCountsFollowTheWritesOfThisProcess)
{
    TempLogbook file;
    auto log = std::make_unique<LogModel>(file.path);
    // Makes a QSO with chosen QSL letters, so that each write below moves particular counts by a
    // known amount.
    auto qso = [](const char *call, const char *qsl, const char *lotw, const char *eqsl) {
        QsoClass q = fullQso(QString::fromLatin1(call));
        q.qsl = QString::fromLatin1(qsl);
        q.lotwqsl = QString::fromLatin1(lotw);
        q.eqsl = QString::fromLatin1(eqsl);
        q.clublog = QString();  // the letter rule gives "W"
        return q;
    };
    QsoClass a = qso("DL1ABC", "W", "W", "R");
    ASSERT_GT(log->saveNewQSOtoLog(a), 0);
    // A save alone does not make the counts known. There has to be a full count first, which later
    // writes can then adjust.
    EXPECT_FALSE(LogModel::knownQueueCounts(file.path)) << "never counted";
    log->queueCounts();
    ASSERT_TRUE(LogModel::knownQueueCounts(file.path));
    auto same = [&](const char *what) {
        SCOPED_TRACE(what);
        // An empty job sent through the write queue returns only after the writes queued before
        // it, so the counts compared below include them.
        LogModel::writeQueue().sync([] {});
        const std::optional<LogModel::QueueCounts> known = LogModel::knownQueueCounts(file.path);
        // Empty would mean the write made the counts unknown instead of adjusting them. The
        // assertion leaves only this lambda, and the next step of the test still runs.
        ASSERT_TRUE(known) << "counted again";
        // Counted from scratch on another logbook object: the same.
        const LogModel::QueueCounts fresh = LogModel(file.path).queueCounts();
        EXPECT_EQ(known->total, fresh.total);
        EXPECT_EQ(known->newForClublog, fresh.newForClublog);
        EXPECT_EQ(known->qslsToPrint, fresh.qslsToPrint);
        EXPECT_EQ(known->lotwOut, fresh.lotwOut);
        EXPECT_EQ(known->eqslOut, fresh.eqslOut);
    };
    QsoClass b = qso("F5XYZ", "N", "Y", "W");
    ASSERT_GT(log->saveNewQSOtoLog(b), 0);
    same("a QSO saved");
    QsoList list = {qso("G4AAA", "R", "W", "N"), qso("G4BBB", "N", "N", "N")};
    ASSERT_EQ(log->saveAllQSOsToLog(list, false), 2);
    same("a list saved");
    // Moves two counts in one update: qsl goes from N to R and joins those to print, while eqsl
    // goes from W to X and is no longer waiting to go out.
    QsoClass changed = b;
    changed.qsl = QStringLiteral("R");
    changed.eqsl = QStringLiteral("X");
    ASSERT_TRUE(log->updateQSO(b, changed));
    same("a QSO changed");
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("lotwqsl"), a, QStringLiteral("X")));
    same("one column changed");
    log->markNewQsosAsClublogOkay();
    same("every new QSO marked as uploaded");
    // One statement changes two rows with different effect: G4AAA goes from R to W and was already
    // to be printed, G4BBB goes from N to W and is added. The counts must follow each row, not the
    // statement.
    log->writeJob([](tvk::logbook::sql::Connection &db) { db.exec(QStringLiteral("update logbook set qsl = 'W' where callsign like 'G4%'")); });
    same("a statement of several rows");
    // A write to another table of the same file must neither change the counts nor make them
    // unknown.
    ASSERT_TRUE(log->updatePrefs(QStringLiteral("mycall"), QStringLiteral("QQ9TVK")));
    same("a setting written");
    // This object still says W for lotwqsl, while its row was changed to X above. What is taken
    // off the counts has to come from the row and not from the object passed in.
    ASSERT_TRUE(log->deleteQSOs({a}));
    same("a QSO deleted");

    // Another program writes the file: counted again, then known again.
    ASSERT_TRUE(execSql(file.path, "update logbook set eqsl = 'W'"));
    // The outside write is noticed by the query itself; the model has not been used since.
    EXPECT_FALSE(LogModel::knownQueueCounts(file.path));
    const LogModel::QueueCounts recounted = log->queueCounts();
    ASSERT_TRUE(LogModel::knownQueueCounts(file.path));
    // Every row now has W in eqsl, so the number waiting to go out equals the total.
    EXPECT_EQ(LogModel::knownQueueCounts(file.path)->eqslOut, recounted.total);

    // A list save stopped half-way is rolled back: nothing is trusted.
    QsoList stopped = {qso("K1AAA", "W", "W", "W")};
    // Raised before the save starts, so the save gives up and reports 0 stored rows.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(log->saveAllQSOsToLog(stopped, false, &stop), 0);
    LogModel::writeQueue().sync([] {});
    // After the rollback the counts are unknown rather than set back to their earlier values, and
    // the next queueCounts() has to read the file again.
    EXPECT_FALSE(LogModel::knownQueueCounts(file.path));
}
