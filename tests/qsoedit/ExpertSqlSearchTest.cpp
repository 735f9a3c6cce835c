// The operator's own SQL runs read-only, one statement, under a time limit.
#include <gtest/gtest.h>

#include "QsoEditTestSupport.h"
#include "qsoedit/ExpertSqlSearch.h"

using namespace tvk;
using namespace tvk::qsoedit;

namespace {
// The numbers 1 and 2 put K1ABC last by id, which the descending searches below use to tell that
// their order was applied.
logbook::QsoList two()
{
    return {test::fullQso(QStringLiteral("DL1ABC"), 1), test::fullQso(QStringLiteral("K1ABC"), 2)};
}
} // namespace

TEST(ExpertSqlSearchTest, FindsRowsWithDoubleQuotedTexts)
{
    test::StoredLogbook book(two());
    // SQL normally reads double quotes as the name of a column; the search has to take the quoted
    // text as a value all the same.
    const auto r = ExpertSqlSearch::run(*book.log, QStringLiteral("callsign = \"K1ABC\""));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.qsos.size(), 1);
    EXPECT_EQ(r.qsos.first().callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(r.qsos.first().note, test::fullQso().note);  // read through the logbook's own reader
    EXPECT_TRUE(ExpertSqlSearch::run(*book.log, QStringLiteral("band = '20m' order by id desc")).ok);
    // The condition 1 holds for every row, so only the order clause decides which QSO comes first.
    EXPECT_EQ(ExpertSqlSearch::run(*book.log, QStringLiteral("1 order by id desc")).qsos.first().callsign,
              QStringLiteral("K1ABC"));
    // A semicolon followed by nothing but a comment is still one statement and has to be accepted.
    EXPECT_TRUE(ExpertSqlSearch::run(*book.log, QStringLiteral("1; -- trailing comment")).ok);
}

TEST(ExpertSqlSearchTest, FaultyClauseGivesTheDatabaseMessage)
{
    test::StoredLogbook book(two());
    // The column name is misspelled on purpose; the database's own message has to reach the
    // operator.
    const QString msg = ExpertSqlSearch::run(*book.log, QStringLiteral("callsgn = 'x'")).error;
    EXPECT_TRUE(msg.contains(QStringLiteral("no such column"))) << msg.toStdString();
}

TEST(ExpertSqlSearchTest, RefusesEverythingButReading)
{
    test::StoredLogbook book(two());
    const QString attached = book.file.dir->path() + QStringLiteral("/other.db");
    const QStringList before = test::rawRows(book.file.path);
    const char *const clauses[] = {
        "1; DELETE FROM logbook",
        "1; DROP TABLE logbook",
        "1; UPDATE logbook SET callsign = 'X'",
        "1; ATTACH DATABASE 'OTHER' AS other",
        "1; PRAGMA journal_mode = OFF",
        "1; PRAGMA user_version = 7",
        "1; select 1",
        "id = load_extension('libx')",
        "id in (select id from pragma_table_info('logbook'))",
    };
    for (const char *c : clauses) {
        QString clause = QString::fromUtf8(c);
        // The replacement is case-sensitive: it fills in the path for OTHER and leaves the schema
        // name "other" as it is.
        clause.replace(QStringLiteral("OTHER"), attached);
        const auto r = ExpertSqlSearch::run(*book.log, clause);
        EXPECT_FALSE(r.ok) << c;
        EXPECT_FALSE(r.error.isEmpty()) << c;
        EXPECT_TRUE(r.qsos.isEmpty()) << c;
    }
    // These are complete statements for runStatement, without the query that run() puts around a
    // clause, so writing has to be refused there as well.
    const char *const statements[] = {
        "DELETE FROM logbook",
        "UPDATE logbook SET callsign = 'X'",
        "INSERT INTO logbook (callsign) VALUES ('X')",
        "ATTACH DATABASE ':memory:' AS m",
        "PRAGMA user_version = 5",
        "PRAGMA writable_schema = 1",
        "CREATE TABLE t (x)",
        "VACUUM",
    };
    for (const char *s : statements) {
        const auto r = ExpertSqlSearch::runStatement(*book.log, QString::fromUtf8(s), true);
        EXPECT_FALSE(r.ok) << s;
    }
    EXPECT_EQ(test::rawRows(book.file.path), before);
    EXPECT_FALSE(QFile::exists(attached));
}

// The inner query counts up from 1 looking for a number below 0. It never finds one and never ends
// by itself, so only the limit of 200 passed here can stop it.
TEST(ExpertSqlSearchTest, LongQueryIsStoppedAtTheTimeLimit)
{
    test::StoredLogbook book(two());
    const auto r = ExpertSqlSearch::run(
        *book.log,
        QStringLiteral("id in (with recursive c(x) as (select 1 union all select x + 1 from c) select x from c where x < 0)"),
        200);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("too long"))) << r.error.toStdString();
}

TEST(ExpertSqlSearchTest, HistoryIsNewestFirstWithoutRepeatsAtMostFive)
{
    QStringList h;
    for (const char *c : {"a", "b", "c", "d", "e", "f"})
        h = ExpertSqlSearch::historyWith(h, QString::fromLatin1(c));
    // Six entries were added, so the oldest, "a", has dropped out.
    EXPECT_EQ(h, QStringList({"f", "e", "d", "c", "b"}));
    // "c" is already in the list: it moves to the front instead of appearing twice, and the length
    // stays five.
    h = ExpertSqlSearch::historyWith(h, QStringLiteral("c"));
    EXPECT_EQ(h, QStringList({"c", "f", "e", "d", "b"}));
    ExpertSqlSearch::storeHistory(h);
    EXPECT_EQ(ExpertSqlSearch::loadHistory(), h);
}
