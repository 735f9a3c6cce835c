// QTC lines of the WAE contests, and the chart data point.
#include <gtest/gtest.h>

#include <QThread>

#include "ContestStoreTestSupport.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestCharts.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/Process.h"

using namespace tvk::contest;
using tvk::test::execSql;
using tvk::test::querySingle;

namespace {

// Gives each test a temporary log of its own, with a model opened on it and the QTC table added.
// Tests write through the model and may check the rows by SQL on the same path. The file is
// declared before the model because members are destroyed in reverse order: the model has to go
// while its file still exists.
class ContestQtc : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        log = std::make_unique<C_LogModel>(file.path);
        // A fatal failure here makes gtest skip the test body, so no test runs against a log that
        // lacks the table.
        ASSERT_TRUE(log->addWaedcTable());
    }
    tvk::test::TempContestLog file;
    std::unique_ptr<C_LogModel> log;
};

// Line n of a series received from `from`, recorded n minutes after 10:00
// (saved in reverse order, so that only the time decides which lines score).
QtcList receivedLines(const QString &from, int count, int ownCallAt = -1)
{
    QtcList lines;
    // Counting down puts the latest line at index 0: a count of 3 gives 10:02, 10:01, 10:00.
    for (int n = count - 1; n >= 0; --n) {
        QtcClass q;
        q.fromCallsign = from;
        // Minutes are padded to two digits so that sorting the text also sorts by time. This holds
        // for counts up to 60.
        q.sqlDateTime = QStringLiteral("2024-08-10 10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
        // ownCallAt is compared with the minute, not with the list index: with 11 lines and a
        // value of 2, the own call lands at index 8. The default of -1 matches no line.
        q.qtcCall = n == ownCallAt ? QStringLiteral("QQ9TVK") : QStringLiteral("QX%1AB").arg(n);
        q.qtcTime = QStringLiteral("09%1").arg(n, 2, 10, QLatin1Char('0'));
        q.qtcNumber = QString::number(100 + n);
        q.seriesNumber = QStringLiteral("1/%1").arg(count);
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.trx = QStringLiteral("Run 1");
        lines << q;
    }
    return lines;
}

} // namespace

TEST_F(ContestQtc, TenEarliestLinesOfAStationScore)
{
    ASSERT_TRUE(log->saveQtcArray(receivedLines(QStringLiteral("W1XYZ"), 12)).allStored());
    ASSERT_TRUE(log->saveQtcArray(receivedLines(QStringLiteral("K2ABC"), 11, 2)).allStored());
    // Scoring is a step of its own, run per station after its lines are stored. The second
    // argument is the own call, whose line must stay at 0.
    ASSERT_TRUE(log->updateQtcPointsFor(QStringLiteral("W1XYZ"), QStringLiteral("QQ9TVK")));
    ASSERT_TRUE(log->updateQtcPointsFor(QStringLiteral("K2ABC"), QStringLiteral("QQ9TVK")));
    EXPECT_EQ(log->countValidQtcsFrom(QStringLiteral("W1XYZ")), 10);
    // One digit per line in time order: ones for 10:00 to 10:09, zeros for 10:10 and 10:11,
    // although those two were stored first.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select group_concat(points, '') from (select points from qtc where "
                                                    "callsign='W1XYZ' order by datetime)")),
              QStringLiteral("111111111100"));
    // The line that reports the own call never scores and uses up none of the ten.
    EXPECT_EQ(log->countValidQtcsFrom(QStringLiteral("K2ABC")), 10);
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select points from qtc where dxcall='QQ9TVK'")), "0");
    EXPECT_EQ(log->countAllQtcPoints(), 20);
    // A station without lines gives a count of zero; an empty result is kept for a query that
    // fails.
    EXPECT_EQ(log->countValidQtcsFrom(QStringLiteral("N0NE")), 0);
    // Running it again changes nothing.
    ASSERT_TRUE(log->updateQtcPointsFor(QStringLiteral("W1XYZ"), QStringLiteral("QQ9TVK")));
    EXPECT_EQ(log->countAllQtcPoints(), 20);
}

TEST_F(ContestQtc, NextSeriesNumber)
{
    EXPECT_EQ(log->getNextQtcSeriesNumber(), 1);
    QtcList received = receivedLines(QStringLiteral("W1XYZ"), 2);
    received[0].seriesNumber = QStringLiteral("40/10");
    ASSERT_TRUE(log->saveQtcArray(received).allStored());
    EXPECT_EQ(log->getNextQtcSeriesNumber(), 1);  // received series do not count
    QtcList sent = receivedLines(QStringLiteral("K2ABC"), 2);
    sent[0].seriesNumber = QStringLiteral("3/10");
    // The part before the slash has to be compared as a number: 12 beats 3 and the next is 13.
    // Compared as text, "3/10" would rank above "12/5" and give 4.
    sent[1].seriesNumber = QStringLiteral("12/5");
    for (QtcClass &q : sent)
        q.qtcWasSent = true;
    ASSERT_TRUE(log->saveQtcArray(sent).allStored());
    EXPECT_EQ(log->getNextQtcSeriesNumber(), 13);
}

TEST_F(ContestQtc, AvailableQtcsCountUnmarkedQsos)
{
    C_QsoList qs;
    for (int i = 0; i < 30; ++i)
        qs << tvk::test::contestQso(i < 4 ? QStringLiteral("W1XYZ") : QStringLiteral("QX%1AB").arg(i), "20m", "CW", i);
    for (int i = 4; i < 10; ++i)
        qs[i].m3 = QStringLiteral("X");
    ASSERT_TRUE(log->saveAllQSOsToLog(qs).allStored());
    // Rows never marked may hold NULL or the absent text: they are not reported yet.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("update logbook set m3=NULL where id in (11, 12)")));
    ASSERT_TRUE(execSql(file.path, QStringLiteral("update logbook set m3='(null)' where id in (13, 14)")));
    // Of 30 contacts, 6 are marked X, which leaves 24. The 4 with W1XYZ itself cannot be reported
    // to W1XYZ, so 20 remain for it, while a station not in the log gets all 24. The four rows
    // altered by SQL are among the unmarked ones and must still count.
    EXPECT_EQ(log->countAvailQtcsTo(QStringLiteral("W1XYZ")), 20);
    EXPECT_EQ(log->countAvailQtcsTo(QStringLiteral("N0NE")), 24);
}

TEST_F(ContestQtc, LinesComeBackInTheirOrder)
{
    QtcList lines = receivedLines(QStringLiteral("W1XYZ"), 3);
    lines[1].qtcWasSent = true;
    lines[2].qtcNumber = QString();  // NULL in the table, empty when read
    ASSERT_TRUE(log->saveQtcArray(lines).allStored());
    const auto back = log->getAllQtcs();
    ASSERT_TRUE(back && back->size() == 3);
    for (int i = 0; i < 3; ++i) {
        QtcClass want = lines[i];
        // The table assigns the row id, so it is copied over before the whole line is compared.
        want.rowId = back->at(i).rowId;
        if (want.qtcNumber.isNull())
            want.qtcNumber = QLatin1String("");
        EXPECT_EQ(back->at(i), want) << i;
    }
    // Ids rise in saving order although the times fall, which shows that lines come back as saved
    // and not sorted by time.
    EXPECT_LT(back->at(0).rowId, back->at(1).rowId);
    EXPECT_TRUE(back->at(1).qtcWasSent);
    EXPECT_FALSE(back->at(0).qtcWasSent);
}

// A line with a field longer than the log can be opened with is refused, the others stored.
TEST_F(ContestQtc, ALineWithAnOverlongFieldIsRefusedAlone)
{
    QtcList lines = receivedLines(QStringLiteral("W1XYZ"), 3);
    // Each ä takes two bytes in UTF-8, so the text has only 32,769 characters. A length check that
    // counted characters would judge it by half its stored size.
    lines[1].qtcCall = QString(32768, QChar(u'ä')) + QLatin1Char('a');  // 65,537 bytes
    const SaveReport report = log->saveQtcArray(lines);
    EXPECT_EQ(report.stored, 2);
    // Failed lines are reported by their index in the list passed in, so a caller can find them
    // again.
    EXPECT_EQ(report.failed, QList<qsizetype>{1});
    QString refusal;
    EXPECT_TRUE(C_LogModel::checkIfContestLogFile(file.path, &refusal)) << refusal.toStdString();
}

TEST_F(ContestQtc, LogWithoutQtcTableFails)
{
    tvk::test::TempContestLog plain(QStringLiteral("plain.vexl"));
    C_LogModel other(plain.path);
    // Starts collecting before the first failing call, so that the messages counted below are all
    // seen.
    tvk::test::LogLines lines;
    const QtcList two = receivedLines(QStringLiteral("W1XYZ"), 2);
    const SaveReport report = other.saveQtcArray(two);
    EXPECT_EQ(report.stored, 0);
    EXPECT_EQ(report.failed.size(), 2);
    EXPECT_FALSE(other.updateQtcPointsFor(QStringLiteral("W1XYZ"), QStringLiteral("QQ9TVK")));
    // Without the table the counts come back empty rather than 0, so a caller can tell a failed
    // query from a log with no points.
    EXPECT_FALSE(other.countValidQtcsFrom(QStringLiteral("W1XYZ")).has_value());
    EXPECT_FALSE(other.countAllQtcPoints().has_value());
    EXPECT_FALSE(other.getNextQtcSeriesNumber().has_value());
    EXPECT_FALSE(other.getAllQtcs().has_value());
    EXPECT_EQ(lines.count(QStringLiteral("QTC Query Error:  no such table: qtc")), 1);
    // Two lines were refused, yet the save logs one message for the whole list.
    EXPECT_EQ(lines.count(QStringLiteral("DB Error while saving a new QTC")), 1);
    // The table is made once; a second try reports both statements.
    EXPECT_TRUE(other.addWaedcTable());
    // Cleared so that the counts below cover the second attempt alone.
    lines.clear();
    EXPECT_FALSE(other.addWaedcTable());
    EXPECT_EQ(lines.count(QStringLiteral("Error adding QTC table")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Error creating index in QTC table")), 1);
}

TEST(ContestChartPoint, DatesInCreationOrderAndCopiesKeepThem)
{
    const ContestCharts first;
    // The pause lets a clock that counts milliseconds move on; without it both points could carry
    // the same date and the strict comparison would fail.
    QThread::msleep(2);
    ContestCharts second;
    second.band = QStringLiteral("20m");
    second.mode = QStringLiteral("CW");
    second.count = 7;
    EXPECT_LT(first.date, second.date);
    EXPECT_EQ(first.count, 0);
    EXPECT_TRUE(first.op.isNull());
    // Without this pause, a copy that wrongly took a new date could still match by chance.
    QThread::msleep(2);
    const ContestCharts copy = second;
    EXPECT_EQ(copy.date, second.date);
    EXPECT_EQ(copy.count, 7);
}
