// The contest window when the log fails it: a QSO the log refuses, a look
// into the log that fails while the QSO is rated, a deletion the log
// refuses, a re-rating after an edit that the log refuses, and the reads of
// the multi-station catch-up timing out. Nothing typed or received is lost,
// no other station hears of what did not happen, and the operator is told
// why. The failures are real ones: the log file refuses through a trigger,
// or its reads fail as ones that time out do.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include "contest/store/C_LogModel.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestSaveRoad.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/NotificationNames.h"

using namespace tvk::contest;
using tvk::test::querySingle;

namespace {

class ContestWindowFaults : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowFaults() : ContestWindowWalkFixture("faults.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        ContestWindowServices::shared().stationName = [] { return QStringLiteral("shack"); };
        w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        w->postNetworkLine = [this](const QString &line) { netLines << line; };
        const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
        w->popBand->setCurrentText(QStringLiteral("20m"));
    }
    void TearDown() override
    {
        w.reset();
        ContestWindowWalkFixture::TearDown();
    }
    RecordingContestUdp &udp() { return static_cast<RecordingContestUdp &>(w->udp()); }
    // The log refuses statements of a kind until the trigger is dropped.
    void refuse(const char *when) { ASSERT_TRUE(w->myLog()->exec(QStringLiteral("CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(QLatin1String(when)))); }
    void stopRefusing() { ASSERT_TRUE(w->myLog()->exec(QStringLiteral("DROP TRIGGER refuse"))); }
    void type(const QString &call, const QString &exchange)
    {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, call);
        QTest::keyClick(w->textCallsign, Qt::Key_Space);
        QTest::keyClicks(w->textNumRx, exchange);
    }
    void logQso(const QString &call, const QString &exchange)
    {
        const qsizetype before = w->allQSOs().size();
        type(call, exchange);
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == before + 1; }))
            << refusals.join(u'/').toStdString();
    }
    qsizetype storedCount() const { return w->myLog()->getAllQsos().value().size(); }
    int rowOf(qint64 rowid) const
    {
        for (int r = 0; r < w->logTableModel()->rowCount(); ++r)
            if (w->logTableModel()->qsos().at(r).rowid == rowid)
                return r;
        return -1;
    }
    static C_QsoClass peerQso(const char *call, int minute)
    {
        C_QsoClass q;
        q.callsign = QString::fromLatin1(call);
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.rstRx = q.rstTx = QStringLiteral("599");
        q.numAllRx = QStringLiteral("015");
        q.numAllTx = QStringLiteral("020");
        q.station = QStringLiteral("tent");
        q.dateTime = QDateTime(QDate(2024, 7, 27), QTime(12, minute), QTimeZone::utc());
        return q;
    }
    static void fromPeer(const C_QsoClass &q)
    {
        tvk::platform::NotificationCenter::defaultCenter().post(
            tvk::notif::SaveContestQsoFromNet, QVariantList{QStringLiteral("tent"), QVariant::fromValue(q)});
    }

    std::unique_ptr<C_WInMain_Controller> w;
    QList<Alert> alerts;
    QStringList refusals, netLines;
};

TEST_F(ContestWindowFaults, AQsoTheLogDoesNotTakeStaysInTheEntry)
{
    struct Case {
        const char *what;
        const char *call;
        std::function<std::unique_ptr<C_LogModel::FailingReadsForTesting>()> fail;
        QString why;
    } cases[] = {
        {"the log refuses the new row", "k1abc",
         [this] {
             refuse("BEFORE INSERT ON main.logbook");
             return nullptr;
         },
         QStringLiteral("Database error")},
        {"the looks of the rating fail", "dl1xyz",
         [this] { return std::make_unique<C_LogModel::FailingReadsForTesting>(path); }, contestRatingReadFailedText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        const qsizetype stored = storedCount();
        const qsizetype events = udp().events.size();
        type(QString::fromLatin1(c.call), QStringLiteral("015"));
        {
            auto failing = c.fail();
            QTest::keyClick(w->textNumRx, Qt::Key_Return);
        }
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first(), (Alert{QStringLiteral("Can't save QSO:"), c.why, Alert::Style::Warning}));
        // Nothing stored, nobody told, and the entry as it was typed.
        EXPECT_EQ(storedCount(), stored);
        EXPECT_EQ(w->allQSOs().size(), stored);
        EXPECT_EQ(udp().events.size(), events);
        EXPECT_EQ(w->textCallsign->text(), QString::fromLatin1(c.call).toUpper());
        EXPECT_EQ(w->textNumRx->text().toStdString(), "015");
        // Once the log takes it again, Return saves the same entry, rated.
        ASSERT_TRUE(w->myLog()->exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
        ASSERT_TRUE(tvk::test::waitUntil([&] { return storedCount() == stored + 1; }));
        const C_QsoClass saved = w->myLog()->getAllQsos().value().last();
        EXPECT_EQ(saved.callsign, QString::fromLatin1(c.call).toUpper());
        EXPECT_EQ(saved.numAllRx.toStdString(), "015");
        EXPECT_GT(saved.points1, 0);
        EXPECT_EQ(udp().events.last().kind, RecordingContestUdp::Event::Logged);
    }
}

TEST_F(ContestWindowFaults, ADeletionTheLogRefusesIsToldToNobody)
{
    logQso(QStringLiteral("k1abc"), QStringLiteral("015"));
    logQso(QStringLiteral("dl1xyz"), QStringLiteral("016"));
    const C_QsoClass first = w->allQSOs().first();
    const qsizetype events = udp().events.size();
    refuse("BEFORE DELETE ON main.logbook");
    w->tableLog->selectRow(rowOf(first.rowid));
    w->menuQsoDelete();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().message, QStringLiteral("Can't delete QSO(s):"));
    EXPECT_EQ(udp().events.size(), events);
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(w->logTableModel()->rowCount(), 2);
    // No history row: a catch-up of another station finds nothing to repeat.
    EXPECT_EQ(querySingle(path, QStringLiteral("SELECT count(*) FROM history")), QStringLiteral("0"));

    stopRefusing();
    w->tableLog->selectRow(rowOf(first.rowid));
    w->menuQsoDelete();
    EXPECT_EQ(storedCount(), 1);
    ASSERT_EQ(udp().events.size(), events + 1);
    EXPECT_EQ(udp().events.last().kind, RecordingContestUdp::Event::Deleted);
    EXPECT_EQ(querySingle(path, QStringLiteral("SELECT count(*) FROM history")), QStringLiteral("1"));
}

TEST_F(ContestWindowFaults, AReratingTheLogRefusesIsToldAndCountedAgain)
{
    logQso(QStringLiteral("k1abc"), QStringLiteral("015"));
    logQso(QStringLiteral("k1abc"), QStringLiteral("016"));  // the dupe
    ASSERT_TRUE(w->myLog()->getAllQsos().value().at(1).dupe);
    const C_QsoClass first = w->allQSOs().first();

    // The first moves to 40 m; the log takes the edit but not the new points and dupe flags.
    refuse("BEFORE UPDATE OF dupe, p1 ON main.logbook");
    w->tableLog->selectRow(rowOf(first.rowid));
    w->menuQsoEdit();
    ASSERT_TRUE(w->winEditQso->isVisible());
    w->popEditBand->setCurrentText(QStringLiteral("40m"));
    w->buttonEditSave->click();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.first().message, QStringLiteral("The score could not be updated:"));
    EXPECT_TRUE(alerts.first().informative.contains(QStringLiteral("K1ABC")));
    EXPECT_EQ(w->myLog()->getAllQsos().value().at(0).band, QStringLiteral("40m"));
    EXPECT_TRUE(w->myLog()->getAllQsos().value().at(1).dupe) << "the re-rating was rolled back";

    // Counted again once the log takes it; told once, however often it is tried.
    tvk::test::waitUntil([] { return false; }, C_WInMain_Controller::kReratingRetryMs + 1000);
    EXPECT_EQ(alerts.size(), 1);
    stopRefusing();
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !w->myLog()->getAllQsos().value().at(1).dupe; }, 60000));
    EXPECT_GT(w->myLog()->getAllQsos().value().at(1).points1, 0);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(ContestWindowFaults, PeerQsosWaitForALogThatCanBeRead)
{
    const C_QsoClass q = peerQso("F5XYZ", 1);
    {
        C_LogModel::FailingReadsForTesting failing(path);
        fromPeer(q);
        // The same QSO again by the catch-up while the first still waits.
        fromPeer(q);
        // Each is looked for on the window's network queue.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->netQsosWaiting() == 2; }));
    }
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(w->netQsosWaiting(), 2);
    EXPECT_EQ(netLines.value(0).toStdString(),
              "[Local] Contest QSO not stored yet, the contest log could not be read: F5XYZ");
    // Stored once when the log can be read again, with its points.
    ASSERT_TRUE(tvk::test::waitUntil(
        [&] {
            return w->netQsosWaiting() == 0
                   && netLines.contains(QStringLiteral("[Local] Contest QSO already in the log: F5XYZ"));
        },
        60000));
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().station, QStringLiteral("tent"));
    EXPECT_GT(stored.first().points1, 0);
    EXPECT_TRUE(netLines.contains(QStringLiteral("[Local] Contest QSO imported: F5XYZ")));
    EXPECT_TRUE(netLines.contains(QStringLiteral("[Local] Contest QSO already in the log: F5XYZ")));
    EXPECT_EQ(w->allQSOs().size(), 1);

    // A catch-up batch, a live edit and a live deletion on a log that cannot
    // be read: nothing changes here and the link is told to ask again.
    C_QsoClass moved = stored.first();
    moved.band = QStringLiteral("40m");
    {
        C_LogModel::FailingReadsForTesting failing(path);
        EXPECT_FALSE(w->saveImportedQsos({peerQso("G4AAA", 2), peerQso("G4AAA", 2)}, QStringLiteral("tent")));
        EXPECT_FALSE(w->changeContestQsoFromNet(QStringLiteral("tent"), stored.first(), moved));
        EXPECT_FALSE(w->deleteContestQsosFromNet(QStringLiteral("tent"), stored));
        EXPECT_FALSE(w->getDateOfLastQsoForStn(QStringLiteral("tent")).has_value());
    }
    const C_QsoList after = w->myLog()->getAllQsos().value();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().band, QStringLiteral("20m"));
    // Asked again, the batch is stored; its repeat inside the batch once.
    EXPECT_TRUE(w->saveImportedQsos({peerQso("G4AAA", 2), peerQso("G4AAA", 2)}, QStringLiteral("tent")));
    EXPECT_EQ(storedCount(), 2);
}

// A catch-up stored by the network queue: on a log that cannot be read it
// answers that nothing was stored (the link asks again); a peer's live QSO
// that comes meanwhile waits for it, and is then found in the log, not
// stored twice.
TEST_F(ContestWindowFaults, ACatchUpStoredInTheBackgroundAnswersOnTheMainThread)
{
    const C_QsoList batch = {peerQso("G4AAA", 2), peerQso("G4AAA", 2), peerQso("EA1BB", 3)};
    std::optional<bool> answer;
    auto done = [&answer](bool stored) {
        EXPECT_TRUE(tvk::platform::isMainThread());
        answer = stored;
    };
    {
        C_LogModel::FailingReadsForTesting failing(path);
        w->saveImportedQsosInBackground(batch, QStringLiteral("tent"), done);
        ASSERT_TRUE(tvk::test::waitUntil([&] { return answer.has_value(); }, 60000));
    }
    EXPECT_FALSE(*answer);
    EXPECT_EQ(storedCount(), 0);

    answer.reset();
    w->saveImportedQsosInBackground(batch, QStringLiteral("tent"), done);
    EXPECT_EQ(w->importsRunning(), 1);
    fromPeer(peerQso("EA1BB", 3));
    EXPECT_EQ(w->netQsosWaiting(), 1);
    ASSERT_TRUE(tvk::test::waitUntil(
        [&] {
            return answer.has_value() && w->netQsosWaiting() == 0
                   && netLines.contains(QStringLiteral("[Local] Contest QSO already in the log: EA1BB"));
        },
        60000));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(w->importsRunning(), 0);
    EXPECT_EQ(storedCount(), 2);
    EXPECT_TRUE(netLines.contains(QStringLiteral("[Local] tent: Contest QSOs (2) imported")));
    EXPECT_TRUE(netLines.contains(QStringLiteral("[Local] Contest QSO already in the log: EA1BB")));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 2; }));
}

// A digital-mode program's exchange longer than the field is not taken:
// cut, it would be rated as something nobody sent.
TEST_F(ContestWindowFaults, AnExchangeTooLongForTheFieldIsNotTaken)
{
    w->textNumRx->setText(QStringLiteral("015"));
    w->setNumberFields(QString(w->textNumRx->maxLength() + 1, u'7'), QStringLiteral("001"));
    EXPECT_EQ(w->textNumRx->text().toStdString(), "015");
    EXPECT_EQ(w->labelLogInfo->text().toStdString(),
              "*** The exchange from the digital-mode program is too long: not taken ***");
    w->setNumberFields(QString(w->textNumRx->maxLength(), u'7'), QStringLiteral("001"));
    EXPECT_EQ(w->textNumRx->text(), QString(w->textNumRx->maxLength(), u'7'));
    EXPECT_EQ(w->textNumTx->text().toStdString(), "001");
}

} // namespace

// A peer's edit that comes while a catch-up is being stored waits for it and
// finds the QSO the catch-up brought; a deletion still waiting when the
// window closes is handed back as not applied, so the link asks again.
TEST_F(ContestWindowFaults, PeerChangesBehindACatchUpFollowItOrComeBackWhenTheWindowCloses)
{
    std::optional<bool> imported;
    std::optional<tvk::network::PeerContestOutcome> outcome;
    const auto answered = [&](const tvk::network::PeerContestOutcome &o) {
        EXPECT_TRUE(tvk::platform::isMainThread());
        outcome = o;
    };
    w->saveImportedQsosInBackground({peerQso("G4AAA", 2)}, QStringLiteral("tent"), [&](bool s) { imported = s; });
    ASSERT_EQ(w->importsRunning(), 1);
    tvk::network::PeerContestChanges edit;
    edit.station = QStringLiteral("tent");
    C_QsoClass moved = peerQso("G4AAA", 2);
    moved.band = QStringLiteral("40m");
    edit.edit.emplace(peerQso("G4AAA", 2), moved);
    w->applyPeerChanges(edit, answered);
    EXPECT_FALSE(outcome.has_value());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return imported.has_value() && outcome.has_value(); }, 60000));
    EXPECT_TRUE(*imported);
    EXPECT_FALSE(outcome->editFailed);
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().band, QStringLiteral("40m"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1 && w->allQSOs().first().band == "40m"; }));

    imported.reset();
    outcome.reset();
    w->saveImportedQsosInBackground({peerQso("EA1BB", 3)}, QStringLiteral("tent"), [&](bool s) { imported = s; });
    tvk::network::PeerContestChanges deletion;
    deletion.station = QStringLiteral("tent");
    deletion.deleted = {moved};
    w->applyPeerChanges(deletion, answered);
    w.reset();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return imported.has_value() && outcome.has_value(); }, 60000));
    EXPECT_TRUE(outcome->deletionFailed);
    EXPECT_FALSE(outcome->editFailed);
    EXPECT_EQ(C_LogModel(path).getAllQsos().value().size(), 2);
}
