// QSO rows of the contest log: inserts, the readers, updates and deletes,
// single columns, counts, history and the worked-before grids.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QThread>

#include "ContestStoreTestSupport.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestLogDelegate.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::test::contestQso;
using tvk::test::execSql;
using tvk::test::querySingle;

namespace {

// The helpers read the file from two sides: column() asks the file itself for the stored text,
// while the tests' own calls go through the store and get decoded records.
class ContestQsoOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        log = std::make_unique<C_LogModel>(file.path);
    }
    // A new store on the file, after the write connection kept open on it
    // (opened before a test's temporary triggers) was closed.
    void reopenLog()
    {
        log.reset();
        // The empty job is a barrier: sync() returns once it has run, so work that the destroyed
        // store left on the write queue is finished before the new store opens the file.
        C_LogModel::writeQueue().sync([] {});
        log = std::make_unique<C_LogModel>(file.path);
    }
    // Gives the text as the file holds it, past the store's decoding: a note read back as "100%
    // QRP" shows here as "100%25%20QRP". The column name is pasted into the SQL because a name
    // cannot be bound as a value, so pass literals only.
    QString column(const char *name, qint64 id)
    {
        return querySingle(file.path, QStringLiteral("select %1 from logbook where id=%2").arg(QLatin1String(name)).arg(id));
    }
    // Takes a copy, so the fields that saveNewQSOtoLog changes on its argument do not reach the
    // test's record. A failed save is reported and gives -1; ASSERT_TRUE cannot be used here
    // because it needs a function that returns void.
    qint64 save(C_QsoClass q)
    {
        const auto id = log->saveNewQSOtoLog(q);
        EXPECT_TRUE(id.has_value());
        return id.value_or(-1);
    }
    // Declared before the store: members are destroyed in reverse order, so the store goes first
    // and the file it works on after it.
    tvk::test::TempContestLog file;
    std::unique_ptr<C_LogModel> log;
};

// Keeps the grids in the order they arrive. The thread flag is overwritten by each call, so it
// tells about the latest grid only.
struct RecordingDelegate : ContestLogDelegate {
    void newDxInfoString(const QString &grid) override
    {
        onMain = QThread::currentThread() == qApp->thread();
        grids << grid;
    }
    QStringList grids;
    bool onMain = false;
};

} // namespace

TEST_F(ContestQsoOps, SingleInsertAndTheFullReader)
{
    C_QsoClass q = tvk::test::fullContestQso(QStringLiteral("QX1ABC"));
    // Both upload marks and the call area start with values the save has to replace; otherwise the
    // checks below could pass without the save having touched them.
    q.clublog = QStringLiteral("X");
    q.lotw = QStringLiteral("X");
    q.callArea = -1;
    // The save changes the record it is given, so it gets a copy and the untouched one stays as
    // the reference for the comparison of fields.
    C_QsoClass sent = q;
    const auto id = log->saveNewQSOtoLog(sent);
    ASSERT_TRUE(id);
    EXPECT_GT(*id, 0);
    EXPECT_EQ(sent.clublog, QStringLiteral("W"));  // set on the caller's record
    EXPECT_EQ(sent.callArea, 1);
    EXPECT_EQ(sent.rowid, q.rowid);  // the caller stores the id itself
    EXPECT_EQ(column("lotw", *id), QStringLiteral("W"));

    const auto all = log->getAllQsos();
    ASSERT_TRUE(all && all->size() == 1);
    const C_QsoClass &r = all->first();
    EXPECT_EQ(r.rowid, *id);
    // Stored fields come back; derived ones are made by the reader; the two
    // fields that only travel in archives are left absent.
    static const QStringList derivedOrNotStored = {
        QStringLiteral("rowid"),    QStringLiteral("dateString"), QStringLiteral("timeString"), QStringLiteral("qrgString"),
        QStringLiteral("clublog"),  QStringLiteral("lotw"),       QStringLiteral("myCallsign"), QStringLiteral("state"),
        QStringLiteral("callArea")};
    // Walks the class's own list of names, so a field added later is compared too unless it is put
    // on the list of exceptions. A failure names the field.
    for (const QString &f : C_QsoClass::fieldNames()) {
        if (!derivedOrNotStored.contains(f)) {
            EXPECT_EQ(r.valueForKey(f), q.valueForKey(f)) << f.toStdString();
        }
    }
    EXPECT_EQ(r.callArea, 1);
    EXPECT_EQ(r.timeString, QStringLiteral("14:32:07"));
    EXPECT_FALSE(r.dateString.isEmpty());
    EXPECT_TRUE(r.myCallsign.isNull());
    EXPECT_TRUE(r.state.isNull());
    EXPECT_EQ(r.clublog, QStringLiteral("W"));
    EXPECT_EQ(r.lotw, QStringLiteral("W"));

    // A row whose time does not parse.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("update logbook set datetime='(null)'")));
    const auto bad = log->getAllQsos();
    ASSERT_TRUE(bad && bad->size() == 1);
    EXPECT_EQ(bad->first().dateString, QStringLiteral("??"));
    EXPECT_EQ(bad->first().timeString, QStringLiteral("??"));
    EXPECT_FALSE(bad->first().dateTime.isValid());
}

TEST_F(ContestQsoOps, ExchangeWordsAreJoinedUpToTheFirstEmptyOne)
{
    struct Case {
        const char *w1, *w2, *w3, *joined;
    };
    // Only an empty second or third word ends the joining: "599", "", "14" gives "599" and the 14
    // is dropped. An empty first word does not, so "", "001", "" gives " 001" with its leading
    // space.
    const Case cases[] = {{"599", "", "14", "599"}, {"599", "001", "", "599 001"}, {"599", "001", "B", "599 001 B"},
                          {"", "001", "", " 001"},  {"", "", "", ""}};
    for (const Case &c : cases) {
        C_QsoClass q = contestQso(QStringLiteral("QX1ABC"));
        // Sent and received words are the same in each case, so one expected text serves both
        // joined fields.
        q.num1Tx = q.num1Rx = QString::fromLatin1(c.w1);
        q.num2Tx = q.num2Rx = QString::fromLatin1(c.w2);
        q.num3Tx = q.num3Rx = QString::fromLatin1(c.w3);
        const qint64 id = save(q);
        // Each case adds a row to the same log, so the row is picked by its id and not by reading
        // the whole log.
        const auto back = log->getQSOsFromQueryString(QStringLiteral("select * from logbook where id=?"), {id});
        ASSERT_TRUE(back && back->size() == 1);
        EXPECT_EQ(back->first().numAllTx, QString::fromLatin1(c.joined)) << c.w1 << "|" << c.w2 << "|" << c.w3;
        EXPECT_EQ(back->first().numAllRx, QString::fromLatin1(c.joined));
    }
}

TEST_F(ContestQsoOps, ReducedReader)
{
    C_QsoList qs = {contestQso(QStringLiteral("QX1ABC"), "20m", "CW", 0), contestQso(QStringLiteral("QX1ABC"), "20m", "CW", 1),
                    contestQso(QStringLiteral("QX2XYZ"), "40m", "SSB", 2)};
    qs[1].dupe = true;
    // Stored but not named by the query below, so it has to come back empty in the third row.
    qs[2].num1Rx = QStringLiteral("R1");
    ASSERT_TRUE(log->saveAllQSOsToLog(qs).allStored());
    // Puts the stored form of a null text into the mode column; the reader has to turn it into an
    // empty mode and not hand out the word itself.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("update logbook set mode='(null)' where callsign='QX2XYZ'")));

    struct Case {
        const char *name;
        const char *query;
        QStringList want;  // "callsign band mode num1Rx dupe" of each row
    };
    // Callsign and num1Rx are not in the query, so they stay empty in the joined text: the third
    // row reads "|40m|||0", that is no callsign, 40m, no mode, no number, not a dupe.
    auto row = [](const C_QsoClass &q) { return QStringList{q.callsign, q.band, q.mode, q.num1Rx, q.dupe ? "1" : "0"}.join('|'); };
    const Case cases[] = {
        {"band mode dupe", "select band, mode, dupe from logbook order by id", {"|20m|CW||0", "|20m|CW||1", "|40m|||0"}},
        {"nothing found", "select band, mode, dupe from logbook where 0", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = log->getQSOsMainDataFromQueryString(QString::fromLatin1(c.query), {});
        ASSERT_TRUE(got.has_value());
        QStringList rows;
        for (const C_QsoClass &q : *got) {
            rows << row(q);
            // The query does not select the id, so a record from this reader cannot be used to
            // update or delete its row.
            EXPECT_EQ(q.rowid, -1);
        }
        EXPECT_EQ(rows, c.want);
    }
    // A failed query is not an empty answer.
    EXPECT_FALSE(log->getQSOsMainDataFromQueryString(QStringLiteral("select * from nosuchtable"), {}).has_value());
    // Valid SQL, but the full reader needs more columns than the callsign. It fails as a whole and
    // does not return records that are partly filled.
    EXPECT_FALSE(log->getQSOsFromQueryString(QStringLiteral("select callsign from logbook")).has_value());
}

TEST_F(ContestQsoOps, CallAreas)
{
    // The first character does not count even if it is a digit: "1Q7QQ" gives 7, and "1Q1QQ" gives
    // 1 from its third character. In "QX/9A1B" the 9 comes before the 1 and wins. Without a digit,
    // or with an empty call, the area is 0.
    const std::pair<const char *, qint64> cases[] = {{"QX1ABC", 1}, {"1Q7QQ", 7}, {"1Q1QQ", 1}, {"A", 0},
                                                     {"ABC", 0},    {"", 0},      {"QX/9A1B", 9}, {"Q1", 1}};
    for (const auto &[call, area] : cases)
        EXPECT_EQ(C_LogModel::getCallArea(QString::fromLatin1(call)), area) << call;
}

TEST_F(ContestQsoOps, CountsAndSums)
{
    // On an empty log every count is a real zero.
    EXPECT_EQ(log->numberOfTotalQSOsWithCallsign(QStringLiteral("QX1ABC")), 0);
    EXPECT_EQ(log->numberOfDupeQSOsWithCallsign(QStringLiteral("QX1ABC")), 0);
    EXPECT_EQ(log->countPoints_1(), 0);
    EXPECT_EQ(log->countPoints_2(), 0);
    EXPECT_EQ(log->isNewDxccInLog(230), true);
    // The reader returns an optional, and an empty optional is not equal to an empty list, so this
    // also fails if the read itself failed.
    EXPECT_EQ(log->getAllQsos(), C_QsoList{});
    // A call that is not in the log gives an empty text, not a grid of dots; WorkedBeforeGrids
    // checks the case where the call is there but marks nothing.
    EXPECT_EQ(log->makeStationInfoString(QStringLiteral("QX1ABC")), QLatin1String(""));

    C_QsoList qs = {contestQso(QStringLiteral("QX1ABC"), "20m"), contestQso(QStringLiteral("QX1ABC"), "40m"),
                    contestQso(QStringLiteral("QX2XYZ"), "20m")};
    qs[0].points1 = 2;
    qs[1].points1 = 3;
    qs[1].points2 = 1;
    // The dupe still counts among the call's two QSOs, and its points are summed as well: 2 + 3 =
    // 5.
    qs[1].dupe = true;
    qs[0].adif = qs[1].adif = 230;
    ASSERT_TRUE(log->saveAllQSOsToLog(qs).allStored());
    EXPECT_EQ(log->numberOfTotalQSOsWithCallsign(QStringLiteral("QX1ABC")), 2);
    EXPECT_EQ(log->numberOfDupeQSOsWithCallsign(QStringLiteral("QX1ABC")), 1);
    EXPECT_EQ(log->countPoints_1(), 5);
    EXPECT_EQ(log->countPoints_2(), 1);
    EXPECT_EQ(log->isNewDxccInLog(230), false);
    EXPECT_EQ(log->isNewDxccInLog(230, QStringLiteral("40m")), false);
    // The entity is worked on 20m and 40m only, so it is new on 15m although it is not new in the
    // log as a whole.
    EXPECT_EQ(log->isNewDxccInLog(230, QStringLiteral("15m")), true);
    // Counts past 32 bits.
    EXPECT_EQ(log->countFromQuery(QStringLiteral("select 5000000000 + count(*) from logbook")), 5000000003LL);
}

TEST_F(ContestQsoOps, UpdateRewritesOnlyItsColumns)
{
    C_QsoClass q = tvk::test::fullContestQso(QStringLiteral("QX1ABC"));
    const qint64 id = save(q);
    // The insert has already stored "W". With the mark moved to "X" first, the "W" found after the
    // edit must have been written by updateQSO.
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("clublog"), id, QStringLiteral("X")));
    C_QsoClass edit = contestQso(QStringLiteral("QX9ZZ"), "40m", "SSB", 30);
    edit.rowid = id;
    edit.iota = QStringLiteral("EU-5");  // fewer than 6 characters: cleared
    edit.locator = QStringLiteral("JO31AB12");
    // Points, dupe flag and note are changed here although updateQSO does not write them: below
    // they have to equal the saved record, not this one.
    edit.points1 = 77;
    edit.dupe = false;
    edit.note = QStringLiteral("changed");
    // Every other column the edit writes gets a value of its own, unlike the
    // saved one and unlike its neighbours, so that a swap shows.
    edit.qrg = 7012.5;
    edit.rstTx = QStringLiteral("57");
    edit.rstRx = QStringLiteral("58");
    edit.dxcc = QStringLiteral("QZ");
    edit.adif = 281;
    edit.cq = QStringLiteral("33");
    edit.itu = QStringLiteral("37");
    edit.cnt = QStringLiteral("Af");
    edit.num1Tx = QStringLiteral("T-1");
    edit.num2Tx = QStringLiteral("T-2");
    edit.num3Tx = QStringLiteral("T-3");
    edit.num1Rx = QStringLiteral("R-1");
    edit.num2Rx = QStringLiteral("R-2");
    edit.num3Rx = QStringLiteral("R-3");
    edit.pm1 = QStringLiteral("P-1");
    edit.pm2 = QStringLiteral("P-2");
    edit.pm3 = QStringLiteral("P-3");
    edit.prefix = QStringLiteral("QX9");
    edit.op = QStringLiteral("QQ7OP");
    ASSERT_TRUE(log->updateQSO(edit));
    // The update works on the caller's record too: the short iota is emptied there, and the call
    // area is made anew from QX9ZZ.
    EXPECT_EQ(edit.iota, QLatin1String(""));
    EXPECT_EQ(edit.callArea, 9);
    const auto back = log->getAllQsos();
    ASSERT_TRUE(back && back->size() == 1);
    const C_QsoClass &r = back->first();
    EXPECT_EQ(r.callsign, QStringLiteral("QX9ZZ"));
    EXPECT_EQ(r.band, QStringLiteral("40m"));
    EXPECT_EQ(r.mode, QStringLiteral("SSB"));
    EXPECT_EQ(r.iota, QLatin1String(""));
    // The eight-character locator of the edit is not stored; the column comes back empty.
    EXPECT_EQ(r.locator, QLatin1String(""));
    EXPECT_EQ(r.clublog, QStringLiteral("W"));
    EXPECT_EQ(r.lotw, QStringLiteral("W"));
    EXPECT_EQ(r.dateTime, edit.dateTime);
    EXPECT_DOUBLE_EQ(r.qrg, 7012.5);
    EXPECT_EQ(r.adif, 281);
    const std::pair<const char *, std::pair<QString, QString>> texts[] = {
        {"rsttx", {r.rstTx, edit.rstTx}},   {"rstrx", {r.rstRx, edit.rstRx}},   {"dxcc", {r.dxcc, edit.dxcc}},
        {"cq", {r.cq, edit.cq}},             {"itu", {r.itu, edit.itu}},         {"cnt", {r.cnt, edit.cnt}},
        {"num1tx", {r.num1Tx, edit.num1Tx}}, {"num2tx", {r.num2Tx, edit.num2Tx}}, {"num3tx", {r.num3Tx, edit.num3Tx}},
        {"num1rx", {r.num1Rx, edit.num1Rx}}, {"num2rx", {r.num2Rx, edit.num2Rx}}, {"num3rx", {r.num3Rx, edit.num3Rx}},
        {"pm1", {r.pm1, edit.pm1}},          {"pm2", {r.pm2, edit.pm2}},         {"pm3", {r.pm3, edit.pm3}},
        {"prefix", {r.prefix, edit.prefix}}, {"op", {r.op, edit.op}},
    };
    // Each pair is the value read back and the value written; the name in front tells which column
    // a failure belongs to.
    for (const auto &[column, values] : texts)
        EXPECT_EQ(values.first, values.second) << column;
    // Points, dupe flag, credited multipliers, note, station and VFOs stay.
    EXPECT_EQ(r.points1, q.points1);
    EXPECT_EQ(r.dupe, q.dupe);
    EXPECT_EQ(r.m1, q.m1);
    EXPECT_EQ(r.note, q.note);
    EXPECT_EQ(r.station, q.station);
    EXPECT_EQ(r.vfoB, q.vfoB);

    C_QsoClass gone = edit;
    // The log holds a single row, so this id matches none. An update that changes no row counts as
    // a failure, unlike a delete of a missing row.
    gone.rowid = id + 100;
    EXPECT_FALSE(log->updateQSO(gone));
}

TEST_F(ContestQsoOps, SingleColumns)
{
    const qint64 id = save(contestQso(QStringLiteral("QX1ABC")));
    // Notes are stored percent-encoded: "%" becomes "%25" and the space "%20". Encoding the
    // percent sign itself is what lets the reader tell a typed "%20" from an encoded space.
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("note"), id, QStringLiteral("100% QRP")));
    EXPECT_EQ(column("note", id), QStringLiteral("100%25%20QRP"));
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("stn"), id, QStringLiteral("Run 2")));
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("m1"), id, QStringLiteral("K%1")));  // other texts unchanged
    EXPECT_EQ(column("m1", id), QStringLiteral("K%1"));
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("p2"), id, qint64(3)));
    // A null string is written as the text "(null)", not as an SQL NULL.
    ASSERT_TRUE(log->updateLogbookField(QStringLiteral("m2"), id, QString()));
    EXPECT_EQ(column("m2", id), QStringLiteral("(null)"));
    const auto r = log->getAllQsos();
    ASSERT_TRUE(r && r->size() == 1);
    EXPECT_EQ(r->first().note, QStringLiteral("100% QRP"));
    EXPECT_EQ(r->first().station, QStringLiteral("Run 2"));
    EXPECT_EQ(r->first().points2, 3);

    // Only names of the fixed list, and only rows that exist.
    tvk::test::LogLines lines;
    // A name goes through only if it is on the list exactly: "P1" fails by its case alone, and
    // "p1=0, callsign" would set a second column if it were pasted into an UPDATE.
    for (const char *bad : {"id", "p1=0, callsign", "nosuchcolumn", "P1", ""})
        EXPECT_FALSE(log->updateLogbookField(QString::fromLatin1(bad), id, qint64(1))) << bad;
    EXPECT_FALSE(log->updateLogbookField(QStringLiteral("p1"), id + 1, qint64(1)));
    EXPECT_EQ(column("p1", id), QStringLiteral("0"));
    // Five refused names and one missing row make six lines.
    EXPECT_EQ(lines.count(QStringLiteral("Error while updating field in logbook")), 6);
}

TEST_F(ContestQsoOps, BulkInsertWithOneFailingRow)
{
    // TEMP triggers belong to a connection, not to the log file, so the store does not refuse the
    // log because of them. ABORT undoes only the statement that raised it, so the batch can go on;
    // ROLLBACK ends the whole transaction.
    tvk::test::TempTriggers refuse({QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.logbook WHEN "
                                                   "NEW.callsign='BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                                    QStringLiteral("CREATE TEMP TRIGGER undo BEFORE INSERT ON main.logbook WHEN "
                                                   "NEW.callsign='UNDO' BEGIN SELECT RAISE(ROLLBACK, 'undone'); END")});
    reopenLog();
    C_QsoList qs = {contestQso(QStringLiteral("QX1ABC")), contestQso(QStringLiteral("BAD")), contestQso(QStringLiteral("QX3C"))};
    qs[0].locator = QStringLiteral("JO31");
    qs[0].vfoA = 14025.5;
    qs[0].vfoB = 14030.25;
    qs[0].clublog = QStringLiteral("X");
    qs[0].lotw = QStringLiteral("S");
    tvk::test::LogLines lines;
    const SaveReport report = log->saveAllQSOsToLog(qs);
    EXPECT_EQ(report.stored, 2);
    // Failures are reported as positions in the list, counted from 0: the BAD row is the second of
    // three.
    EXPECT_EQ(report.failed, QList<qsizetype>{1});
    EXPECT_EQ(lines.count(QStringLiteral("DB Error while saving a new QSO: refused")), 1);
    EXPECT_EQ(qs[2].callArea, 3);
    const auto rows = log->getAllQsos();
    ASSERT_TRUE(rows && rows->size() == 2);
    const C_QsoClass &a = rows->at(0);
    EXPECT_EQ(a.locator, QStringLiteral("JO31"));
    EXPECT_EQ(a.vfoA, 14025.5);   // the bulk insert keeps the split VFOs
    EXPECT_EQ(a.vfoB, 14030.25);
    EXPECT_EQ(a.clublog, QStringLiteral("X"));  // and the record's own upload marks
    EXPECT_EQ(a.lotw, QStringLiteral("S"));
    EXPECT_EQ(rows->at(1).callsign, QStringLiteral("QX3C"));

    // A row that makes SQLite give up the whole transaction: nothing is stored.
    C_QsoList second = {contestQso(QStringLiteral("QX4D")), contestQso(QStringLiteral("UNDO")), contestQso(QStringLiteral("QX5E"))};
    // QX4D was inserted before the trigger fired, but the rollback takes it away too, so all three
    // positions are reported as failed.
    const SaveReport none = log->saveAllQSOsToLog(second);
    EXPECT_EQ(none.stored, 0);
    EXPECT_EQ(none.failed, (QList<qsizetype>{0, 1, 2}));
    // The two rows of the first batch were committed before and are not touched by the rollback.
    EXPECT_EQ(log->getAllQsos()->size(), 2);
    // Nothing to save is a success.
    C_QsoList empty;
    EXPECT_TRUE(log->saveAllQSOsToLog(empty).allStored());
}

// A catch-up's batch has its values made ready on all cores before the
// single writer binds them: each row comes back as the one-by-one batch
// stores it, and a refused row (too long, or refused by the log) is still
// the only one missing.
TEST_F(ContestQsoOps, ALargeBatchStoresEveryRowAsASmallOneDoes)
{
    tvk::test::TempTriggers refuse({QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.logbook WHEN "
                                                   "NEW.callsign='BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END")});
    reopenLog();
    C_QsoList large;
    for (int i = 0; i < 1500; ++i) {
        C_QsoClass q = tvk::test::fullContestQso(QStringLiteral("QX%1A").arg(i));
        // Every third row, beginning with row 0, has a null note; the others differ by their
        // number, so a note bound to the wrong row shows.
        q.note = i % 3 ? QStringLiteral("note %1 \u00e4 <&>").arg(i) : QString();  // null and non-ASCII texts
        q.vfoA = 14000.5 + i;
        large.append(q);
    }
    large[700].callsign = QStringLiteral("BAD");
    // Each space is stored as three bytes, so this is 120,000 bytes against the limit of 65,536.
    large[900].note = QString(40000, QLatin1Char(' '));
    C_QsoList expected = large;
    // The higher position goes first: removing 700 before it would move the overlong row to 899,
    // and the wrong record would be dropped.
    expected.removeAt(900);
    expected.removeAt(700);

    const SaveReport report = log->saveAllQSOsToLog(large);
    EXPECT_EQ(report.stored, 1498);
    EXPECT_EQ(report.failed, (QList<qsizetype>{700, 900}));

    tvk::test::TempContestLog smallFile;
    C_LogModel small(smallFile.path);
    // Stores the 1,498 remaining rows in parts of 500, 500 and 498; mid() cuts the last part
    // short.
    for (qsizetype i = 0; i < expected.size(); i += 500) {
        C_QsoList part = expected.mid(i, 500);
        ASSERT_TRUE(small.saveAllQSOsToLog(part).allStored());
    }
    const std::optional<C_QsoList> got = log->getAllQsos();
    const std::optional<C_QsoList> want = small.getAllQsos();
    ASSERT_TRUE(got && want);
    ASSERT_EQ(got->size(), want->size());
    for (qsizetype i = 0; i < got->size(); ++i) {
        SCOPED_TRACE(i);
        C_QsoClass a = got->at(i), b = want->at(i);
        // Row ids belong to each file and may differ after refused rows, so they are left out of
        // the comparison.
        a.rowid = b.rowid = 0;
        EXPECT_TRUE(a == b) << qPrintable(a.callsign) << " " << qPrintable(b.callsign);
    }
}

// A batch as large as the log (a catch-up into an empty log) is stored with
// the plain indexes built after it: the log keeps every index as it was,
// also when a row fails or the whole batch is undone, and a row the log
// refuses is still the only one missing.
TEST_F(ContestQsoOps, ALargeBatchKeepsTheLogsIndexes)
{
    // Serves two checks: the last case needs it to refuse a repeated note, and as an index beyond
    // the log's own it has to be there unchanged after each batch.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("CREATE UNIQUE INDEX one_per_note ON logbook (note)")));
    tvk::test::TempTriggers refuse({QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.logbook WHEN "
                                                   "NEW.callsign='BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                                    QStringLiteral("CREATE TEMP TRIGGER undo BEFORE INSERT ON main.logbook WHEN "
                                                   "NEW.callsign='UNDO' BEGIN SELECT RAISE(ROLLBACK, 'undone'); END")});
    reopenLog();
    // Lists name and SQL of each index, sorted by name so that the order in which they were built
    // again does not matter. SQLite's automatic indexes have no SQL and are left out.
    const auto indexes = [&] {
        return querySingle(file.path, QStringLiteral("select group_concat(name || ':' || sql, '|') from (select name, sql "
                                                     "from sqlite_master where type = 'index' and sql is not null order by name)"));
    };
    const QString before = indexes();
    // Without this, two empty lists would compare as equal and the test would prove nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("IdxContestCallBand")));
    struct Case {
        const char *what;
        int size;
        QString oddCall;  // at the middle of the batch
        // Rows in the log after this case, counted over all cases so far, since they share one
        // file: 1500 - 1 = 1499, then nothing added, then + 1000 = 2499, then + 2600 - 1 = 5098.
        // The order of the cases therefore matters.
        qsizetype storedAfter;
    } cases[] = {
        {"a batch with a refused row", 1500, QStringLiteral("BAD"), 1499},
        {"a batch SQLite gives up", 1500, QStringLiteral("UNDO"), 1499},
        {"a batch smaller than the log", 1000, QString(), 2499},
        {"a batch with a note the unique index refuses", 2600, QStringLiteral("SAME"), 5098},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        C_QsoList qs;
        for (int i = 0; i < c.size; ++i) {
            // "SAME" is not used as a callsign: it only asks for the middle row to repeat the note
            // of row 0, and that row keeps its ordinary call.
            C_QsoClass q = contestQso(i == c.size / 2 && !c.oddCall.isEmpty() && c.oddCall != u"SAME" ? c.oddCall
                                                                                                   : QStringLiteral("QX%1A").arg(i));
            // The case's name in front keeps the notes of different cases apart; otherwise the
            // unique index would refuse rows because of an earlier batch.
            q.note = QStringLiteral("%1 %2").arg(c.what).arg(i);
            if (c.oddCall == u"SAME" && i == c.size / 2)
                q.note = QStringLiteral("%1 0").arg(c.what);
            qs << q;
        }
        tvk::test::LogLines lines;
        log->saveAllQSOsToLog(qs);
        EXPECT_EQ(log->getAllQsos()->size(), c.storedAfter);
        EXPECT_EQ(indexes(), before);
    }
}

TEST_F(ContestQsoOps, DeletesAndClubLogMarks)
{
    const qint64 a = save(contestQso(QStringLiteral("QX1A")));
    const qint64 b = save(contestQso(QStringLiteral("QX1B")));
    const qint64 c = save(contestQso(QStringLiteral("QX1C")));
    // Only the row ids are filled in: marking and deleting both find their rows by id alone.
    C_QsoClass qa, qc;
    qa.rowid = a;
    qc.rowid = c;
    ASSERT_TRUE(log->setClublogUploadOkay({qa, qc}));
    // The middle row was not in the list and keeps the "W" of its insert.
    EXPECT_EQ(log->getOneFieldFromQueryString(QStringLiteral("select clublog from logbook order by id")),
              (QStringList{"X", "W", "X"}));
    ASSERT_TRUE(log->deleteQSOs({qa, qc}));
    EXPECT_EQ(log->getOneFieldFromQueryString(QStringLiteral("select id from logbook")), QStringList{QString::number(b)});
    EXPECT_TRUE(log->deleteQSOs({qa}));  // already gone
}

TEST_F(ContestQsoOps, HistoryRoundTrip)
{
    C_QsoClass before = tvk::test::fullContestQso(QStringLiteral("QX1ABC"));
    // A null text in the archived record checks that the archive keeps null and empty apart.
    before.op = QString();
    C_QsoClass after = before;
    after.callsign = QStringLiteral("QX1ABD");
    C_QsoClass deleted = tvk::test::fullContestQso(QStringLiteral("QX7DEL"), 3);
    log->saveOldQso(before, after);
    log->saveDeletedQsos({deleted});
    // Queued writes are seen by the next read.
    const auto rows = log->getAllFromHistory(QStringLiteral("select datetime, qso1, qso2 from history order by rowid"));
    ASSERT_TRUE(rows && rows->size() == 2);
    const auto b = C_QsoClass::fromArchive(rows->at(0).qso1);
    const auto a = C_QsoClass::fromArchive(rows->at(0).qso2);
    const auto d = C_QsoClass::fromArchive(rows->at(1).qso1);
    ASSERT_TRUE(b && a && d);
    EXPECT_EQ(*b, before);
    EXPECT_EQ(*a, after);
    EXPECT_EQ(*d, deleted);
    EXPECT_TRUE(b->op.isNull());
    EXPECT_TRUE(rows->at(1).qso2.isEmpty());
    // The reader shows the second record of a deletion as empty; in the file it is a real SQL
    // NULL, not the "(null)" text of the logbook columns.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select typeof(qso2) from history where rowid=2")), "null");
    // The length of "2099-01-01 00:00:00", the form used in the comparison below. Texts of this
    // form sort in time order.
    EXPECT_EQ(rows->at(0).dateTime.size(), 19);
    const auto later = log->getAllFromHistory(QStringLiteral("select * from history where datetime > ?"),
                                              {QStringLiteral("2099-01-01 00:00:00")});
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->isEmpty());

    // An older log without the table: the writes log their error, the read fails.
    tvk::test::TempContestLog old(QStringLiteral("old.vexl"), false);
    C_LogModel oldLog(old.path);
    tvk::test::LogLines lines;
    oldLog.saveDeletedQsos({deleted});
    // This read also waits for the queued write before it, so the write's error line is there when
    // the lines are counted.
    EXPECT_FALSE(oldLog.getAllFromHistory(QStringLiteral("select * from history")).has_value());
    EXPECT_EQ(lines.count(QStringLiteral("saving deleted qso")), 1);
    EXPECT_TRUE(oldLog.addHistoryTable());
    // The table exists by now, so adding it a second time reports a failure.
    EXPECT_FALSE(oldLog.addHistoryTable());
}

TEST_F(ContestQsoOps, WorkedBeforeGrids)
{
    C_QsoList qs = {contestQso(QStringLiteral("QX1ABC"), "20m", "CW"), contestQso(QStringLiteral("QX1ABC"), "40m", "SSB"),
                    contestQso(QStringLiteral("QX1ABC"), "60m", "RTTY"), contestQso(QStringLiteral("QX2EMP"), "20m", "")};
    // The first three characters stand in for the entity: the three QX1ABC rows share "QX1", while
    // QX2EMP falls under "QX2".
    for (C_QsoClass &q : qs)
        q.dxcc = q.callsign.left(3);
    ASSERT_TRUE(log->saveAllQSOsToLog(qs).allStored());
    const auto grid = log->makeStationInfoString(QStringLiteral("QX1ABC"));
    ASSERT_TRUE(grid);
    // Thirteen groups of three characters and twelve spaces between them: 39 + 12 = 51.
    ASSERT_EQ(grid->size(), 51);
    const QStringList groups = grid->split(QLatin1Char(' '));
    ASSERT_EQ(groups.size(), 13);
    for (int i = 0; i < 13; ++i) {
        // One group for each band, with places for CW, RTTY and SSB: 60m RTTY marks the middle of
        // group 2, 40m SSB the end of group 3, and 20m CW the start of group 5.
        const char *want = i == 2 ? ".X." : i == 3 ? "..X" : i == 5 ? "X.." : "...";
        EXPECT_EQ(groups[i], QLatin1String(want)) << i;
    }
    // A QSO without a mode marks no place, but the call is in the log, so the full grid of dots
    // comes back and not the empty text of an unknown call.
    EXPECT_EQ(log->makeStationInfoString(QStringLiteral("QX2EMP")), QStringLiteral("... ").repeated(12) + QStringLiteral("..."));
    EXPECT_EQ(log->makeStationInfoString(QStringLiteral("QX9NEVER")), QLatin1String(""));

    // The entity grid arrives at the delegate on the main thread; a delegate
    // that is gone is not called.
    RecordingDelegate delegate;
    log->setDelegate(&delegate);
    log->makeDxInfoString(QStringLiteral("QX1"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !delegate.grids.isEmpty(); }));
    // All QSOs of entity "QX1" are with QX1ABC, so the entity's grid has to equal the station's.
    EXPECT_EQ(delegate.grids.first(), *grid);
    EXPECT_TRUE(delegate.onMain);
    {
        // The delegate is destroyed at the end of this block, while the grid asked for may still
        // be on its way to it.
        auto shortLived = std::make_unique<RecordingDelegate>();
        log->setDelegate(shortLived.get());
        log->makeDxInfoString(QStringLiteral("QX1"));
    }
    C_LogModel::writeQueue().sync([] {});
    QThread::msleep(100);
    // Delivers what may still be posted to the main thread; the sync and the pause before it give
    // the late grid time to get that far.
    QCoreApplication::processEvents();
    // Still one grid: the second request did not go to the earlier delegate either.
    EXPECT_EQ(delegate.grids.size(), 1);
}
