// Recalculating entities of logged QSOs: what is rewritten, what is
// reported, and that a cancelled or failed run changes nothing.
#include <gtest/gtest.h>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "app/downloads/DxccRecalcResolver.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/RecalculateDxcc.h"
#include "platform/UserDefaults.h"
#include "reference/CountryFixture.h"

using namespace tvk;
using logbook::DxccAnswer;
using logbook::DxccRecalculation;

namespace {

// A new logbook file per test, read and written here through short connections of its own, so that
// checks see what the file holds and not what a LogModel remembers. The dir member stands before
// path because path is built from it, and the folder goes with the struct.
struct Logbook {
    QTemporaryDir dir;
    QString path = dir.filePath("recalc.tavl");
    Logbook() { EXPECT_TRUE(logbook::LogbookFile::createNewLogbook(path, nullptr)); }

    // Runs one or more statements and closes again, leaving no lock behind for the run under test.
    // Any SQL error, such as a refused insert, gives false.
    bool exec(const QString &sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // The program's own connections may hold the file for a moment (its checks, a checkpoint).
        sqlite3_busy_timeout(db, 10000);
        const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
    // "dxcc|cq|itu|cnt|dxccadif" of the QSO with the call.
    QString row(const QString &call)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *st = nullptr;
        // A NULL in one of the five columns makes the whole joined text NULL, so both that and an
        // unknown call come back as the empty text. With several rows of the same call the first
        // one found is read.
        sqlite3_prepare_v2(db, "SELECT dxcc || '|' || cq || '|' || itu || '|' || cnt || '|' || dxccadif FROM logbook"
                               " WHERE callsign = ?", -1, &st, nullptr);
        const QByteArray c = call.toUtf8();
        sqlite3_bind_text(st, 1, c.constData(), -1, SQLITE_TRANSIENT);
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // The first arg call fills %1 to %6 in one pass and the second puts the number in %7. The
    // texts go between quotes as they are, so they must not hold an apostrophe. A failed assertion
    // leaves this helper only, not the calling test.
    void add(const QString &call, const QString &dxcc, const QString &cq, const QString &itu, const QString &cnt,
             qint64 adif, const QString &when = "2024-03-05 14:32:00")
    {
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO logbook (callsign, datetime, dxcc, cq, itu, cnt, dxccadif)"
                                        " VALUES ('%1', '%2', '%3', '%4', '%5', '%6', %7)")
                             .arg(call, when, dxcc, cq, itu, cnt)
                             .arg(adif)));
    }
};

struct FakeResolver : logbook::DxccResolver {
    QHash<QString, DxccAnswer> answers;
    int calls = 0;
    DxccAnswer resolve(const QString &call, const QDateTime &) override
    {
        ++calls;
        return answers.value(call, DxccAnswer{0, "??", 0, 0, "", true});
    }
};

// An invalid operation can be told in two ways: a positive number with valid false, as for DL1INV,
// or a number that is already negative, as for XX9OWN.
DxccAnswer entity(qint64 adif, const char *prefix, qint64 cq, qint64 itu, const char *cnt, bool valid = true)
{
    return {adif, QString::fromLatin1(prefix), cq, itu, QString::fromLatin1(cnt), valid};
}

} // namespace

TEST(Recalculate, RewritesWhatChangedAndReportsIt)
{
    Logbook lb;
    struct Case {
        const char *call;
        const char *dxcc, *cq, *itu, *cnt;
        // A negative number marks the stored QSO as an invalid operation: -230 is entity 230, not
        // valid.
        qint64 storedAdif;
        DxccAnswer answer;
        const char *after;    // dxcc|cq|itu|cnt|dxccadif
        const char *report;   // the run's line for this call, or ""
    };
    const Case cases[] = {
        {"SV5AAA", "SV", "20", "28", "EU", 236, entity(45, "SV5", 20, 28, "EU"), "SV5|20|28|EU|45",
         "SV5AAA          from: SV      to: SV5\n"},
        {"DL0BAD", "DL", "14", "28", "EU", -230, entity(230, "DL", 14, 28, "EU"), "DL|14|28|EU|230",
         "Valid operation: DL0BAD\n"},
        // Same entity and validity, another prefix text: only the prefix is written.
        {"DA1AAA", "DL0", "14", "28", "EU", 230, entity(230, "DL", 15, 29, "EU"), "DL|14|28|EU|230", ""},
        // Same entity, now invalid: no move line, zones and number written.
        {"DL1INV", "DL", "14", "28", "EU", 230, entity(230, "DL", 15, 28, "EU", false), "DL|15|28|EU|-230",
         "Invalid operation: DL1INV\n"},
        // An own-list answer of an invalid operation keeps its negative number.
        {"XX9OWN", "??", "0", "0", "", 0, entity(-999, "??", 0, 0, "", false), "??|0|0||-999",
         "Invalid operation: XX9OWN\n"},
        {"DL1SAME", "DL", "14", "28", "EU", 230, entity(230, "DL", 14, 28, "EU"), "DL|14|28|EU|230", ""},
        {"VERYLONGCALLSIGN/P", "DL", "14", "28", "EU", 230, entity(291, "K", 5, 8, "NA"), "K|5|8|NA|291",
         "VERYLONGCALLSIG from: DL      to: K\n"},
    };
    FakeResolver r;
    for (const Case &c : cases) {
        lb.add(c.call, c.dxcc, c.cq, c.itu, c.cnt, c.storedAdif);
        r.answers.insert(c.call, c.answer);
    }
    logbook::LogModel log(lb.path);
    QStringList lines;
    // An empty selection means the whole log. The last argument holds the line callback, the
    // progress callback, left out here, and the cancel flag, also left out.
    const auto res = DxccRecalculation::run(log, r, {}, {[&](const QString &l) { lines << l; }, {}, nullptr});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_TRUE(res.wholeLog);
    EXPECT_EQ(res.total, qint64(std::size(cases)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(lb.row(c.call), QString::fromLatin1(c.after));
        if (*c.report) {
            EXPECT_TRUE(lines.contains(QString::fromLatin1(c.report))) << lines.join("|").toStdString();
        }
    }
    // The own-list answer counts as a move too (0 to 999).
    EXPECT_EQ(res.entityChanged, 3);
    // Three moves, one operation that became valid and two that are invalid make six lines: XX9OWN
    // has two of them, DA1AAA and DL1SAME none.
    EXPECT_EQ(lines.size(), 6);
}

TEST(Recalculate, SelectionRenewsEntitiesLeftAndJoinedOnce)
{
    Logbook lb;
    lb.add("SV5AAA", "SV", "20", "28", "EU", 236);
    lb.add("SV9AAA", "SV9", "20", "28", "EU", 40);
    lb.add("DL0BAD", "DL", "14", "28", "EU", -230);
    logbook::LogModel log(lb.path);
    FakeResolver r;
    r.answers.insert("SV5AAA", entity(45, "SV5", 20, 28, "EU"));
    r.answers.insert("SV9AAA", entity(45, "SV5", 20, 28, "EU"));
    r.answers.insert("DL0BAD", entity(248, "I", 15, 28, "EU"));
    // The order by id keeps the QSOs in the order they were added, on which the expected list
    // below depends.
    const logbook::QsoList selection = log.getQSOsFromQueryString("select * from logbook order by id");
    ASSERT_EQ(selection.size(), 3);
    const auto res = DxccRecalculation::run(log, r, selection, {});
    ASSERT_TRUE(res.ok);
    EXPECT_FALSE(res.wholeLog);
    // New before old; an invalid stored QSO adds no old entity.
    const QList<logbook::RecalcEntity> expected = {{45, "SV5"}, {236, "SV"}, {40, "SV9"}, {248, "I"}};
    // SV5AAA brings 45 and 236. SV9AAA brings just 40, since 45 is already listed. DL0BAD is
    // stored as -230 and brings just 248.
    EXPECT_EQ(res.entitiesToRenew, expected);
}

TEST(Recalculate, ProgressEvery100AndCancelOrFailureWritesNothing)
{
    Logbook lb;
    // The recursion counts from 1 to 250 and gives the calls SV5A1 to SV5A250. All are stored as
    // 236 while the resolver says 45, so a full run has to write each row.
    ASSERT_TRUE(lb.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
                        " INSERT INTO logbook (callsign, datetime, dxcc, cq, itu, cnt, dxccadif)"
                        " SELECT 'SV5A' || i, '2024-01-01 00:00:00', 'SV', '20', '28', 'EU', 236 FROM n"));
    logbook::LogModel log(lb.path);
    struct Moving : logbook::DxccResolver {
        DxccAnswer resolve(const QString &, const QDateTime &) override { return entity(45, "SV5", 20, 28, "EU"); }
    } r;

    QList<qint64> steps;
    std::atomic<bool> cancel{false};
    auto res = DxccRecalculation::run(log, r, {}, {{}, [&](qint64 done, qint64 total) {
                                                       steps << done;
                                                       EXPECT_EQ(total, 250);
                                                       if (done == 200)
                                                           cancel = true;
                                                   },
                                                   &cancel});
    EXPECT_TRUE(res.cancelled);
    EXPECT_FALSE(res.ok);
    // One report at the start and one per 100 QSOs. The flag is raised at 200, so the end at 250
    // is not reached.
    EXPECT_EQ(steps, (QList<qint64>{0, 100, 200}));
    EXPECT_EQ(lb.row("SV5A1"), "SV|20|28|EU|236");

    // A write that fails part-way rolls the whole run back.
    ASSERT_TRUE(lb.exec("CREATE TRIGGER no_update BEFORE UPDATE ON logbook WHEN NEW.callsign = 'SV5A250'"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses a single update out of 250. Whatever was written before it must be
    // undone too, so SV5A1 still shows 236 and the count is 0.
    res = DxccRecalculation::run(log, r, {}, {});
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.error.isEmpty());
    EXPECT_EQ(res.rowsWritten, 0);
    EXPECT_EQ(lb.row("SV5A1"), "SV|20|28|EU|236");

    ASSERT_TRUE(lb.exec("DROP TRIGGER no_update"));
    res = DxccRecalculation::run(log, r, {}, {});
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(res.rowsWritten, 250);
    EXPECT_EQ(lb.row("SV5A250"), "SV5|20|28|EU|45");
}

// The real resolver on the small country fixture, at the QSOs' own dates,
// and a log of many QSOs in one run (its speed is measured by recalc_bench).
TEST(Recalculate, RealResolverAtQsoDatesAndLargeLog)
{
    reftest::installCountryFixture();
    platform::UserDefaults::standard().setInteger("CheckForInvalidOperations", 1);
    Logbook lb;
    lb.add("Y21ABC", "DL", "14", "28", "EU", 230, "1989-05-01 10:00:00");  // before reunification: GDR
    lb.add("DL0BAD", "DL", "14", "28", "EU", 230, "2020-06-01 10:00:00");  // invalid in 2020
    logbook::LogModel log(lb.path);
    downloads::DxccRecalcResolver resolver;
    auto res = DxccRecalculation::run(log, resolver, {}, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_TRUE(lb.row("Y21ABC").startsWith("Y2|14|")) << lb.row("Y21ABC").toStdString();
    EXPECT_TRUE(lb.row("DL0BAD").endsWith("|-230")) << lb.row("DL0BAD").toStdString();

    // i % 4 picks the call's shape, so 1 to 4 give SV51, W2X2, UA93 and DL4. The date comes from i
    // as well: 13 gives 2013-02-01 12:00:00.
    ASSERT_TRUE(lb.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                        " INSERT INTO logbook (callsign, datetime, dxcc, cq, itu, cnt, dxccadif)"
                        " SELECT CASE i % 4 WHEN 0 THEN 'DL' || i WHEN 1 THEN 'SV5' || i WHEN 2 THEN 'W' || (i % 10) || 'X' || i"
                        " ELSE 'UA9' || i END, printf('20%02d-%02d-01 12:00:00', i % 24, 1 + i % 12), 'DL', '14',"
                        " '28', 'EU', 230 FROM n"));
    res = DxccRecalculation::run(log, resolver, {}, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    // The 20000 new rows and the two from above.
    EXPECT_EQ(res.total, 20002);
    reftest::clearAppFolder();
}

TEST(Recalculate, ChangeLineWidths)
{
    // The call is padded or cut to 15 characters and the old prefix to 7; the new prefix is not
    // padded. Below, 17 letters become 15 and 9 become 7.
    EXPECT_EQ(DxccRecalculation::changeLine("DL1ABC", "SV", "SV5"), "DL1ABC          from: SV      to: SV5\n");
    EXPECT_EQ(DxccRecalculation::changeLine("ABCDEFGHIJKLMNOPQ", "ABCDEFGHI", "K"),
              "ABCDEFGHIJKLMNO from: ABCDEFG to: K\n");
}
