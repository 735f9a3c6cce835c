// The contest window as the serial-number coordinator of an RSGB IOTA log:
// the module reserves through the window, and as multiplier station the
// number is released when the call field is emptied and reserved again at
// the first character typed, a digit as well as a letter.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "contestwindow/C_Udp.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

class ContestWindowMultiStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
        path = dir.filePath(QStringLiteral("iota.vexl"));
    }
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }
    // An RSGB IOTA log from England; the open window takes it up.
    bool createIotaLog()
    {
        NewContestForm form;
        form.contest = QStringLiteral("RSGB IOTA Contest");
        form.call = QStringLiteral("G3ABC");
        form.entityTitle = QStringLiteral("G");
        form.dxccAdif = 223;
        form.continentIndex = 0;
        return createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created;
    }

    ModuleRegistry registry;
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(ContestWindowMultiStation, TheWindowCoordinatesTheIotaSerials)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    QList<Alert> alerts;
    w->showAlertSheet = [&](const Alert &a) { alerts.append(a); };
    w->show();
    ASSERT_TRUE(createIotaLog());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    std::shared_ptr<Contests> module = w->myContest();
    ASSERT_TRUE(module && module->implements(Op::IsMultiStation));
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(),
                            [](const Alert &a) { return a.message == QStringLiteral("Please note:"); }));

    // The module reserves what it proposes with the window.
    const std::shared_ptr<MultiStationDelegeate> coordinator = module->multiStnDelegate().lock();
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));
    EXPECT_TRUE(coordinator->serialNumberIsBlocked(1));

    // As multiplier station: an emptied call releases the number, a first
    // character (here a digit) reserves it again.
    module->setIsMultiStation(true);
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("K"));
    QTest::keyClick(w->textCallsign, Qt::Key_Backspace);
    EXPECT_FALSE(coordinator->serialNumberIsBlocked(1));
    EXPECT_TRUE(w->textNumTx->text().isEmpty());
    QTest::keyClicks(w->textCallsign, QStringLiteral("9"));
    EXPECT_TRUE(coordinator->serialNumberIsBlocked(1));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));
}

TEST_F(ContestWindowMultiStation, QsosFromElsewhereAndTheMultiStationSwitch)
{
    QSet<QString> menusOn;
    ContestWindowServices &s = ContestWindowServices::shared();
    s.stationName = [] { return QStringLiteral("shack"); };
    s.menuState = [&](const QString &item) { return menusOn.contains(item); };
    s.setMenuState = [&](const QString &item, bool on) {
        if (on)
            menusOn.insert(item);
        else
            menusOn.remove(item);
    };
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    w->showAlertSheet = [](const Alert &) {};
    QStringList netLines;
    w->postNetworkLine = [&](const QString &line) { netLines << line; };
    int askedForBlocked = 0;
    w->askForBlockedSN = [&] { ++askedForBlocked; };
    auto *udp = new RecordingContestUdp;
    w->setUdp(std::unique_ptr<C_Udp>(udp));
    w->show();
    ASSERT_TRUE(createIotaLog());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    EXPECT_EQ(w->textStation->text(), QStringLiteral("shack"));
    // The module's reservation went to the other stations.
    ASSERT_FALSE(udp->events.isEmpty());
    EXPECT_EQ(udp->events.last().kind, RecordingContestUdp::Event::Blocked);
    EXPECT_EQ(udp->events.last().number, 1);

    const auto qsoAt = [](const char *call, int minute) {
        C_QsoClass q;
        q.callsign = QString::fromLatin1(call);
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("SSB");
        q.rstRx = q.rstTx = QStringLiteral("59");
        q.numAllRx = QStringLiteral("005");
        q.dateTime = QDateTime(QDate(2024, 7, 27), QTime(12, minute), QTimeZone::utc());
        return q;
    };
    struct Case {
        const char *source;
        const char *call;
        const char *station;  // stored
        bool broadcast;
        const char *wsjtLabel;
    } cases[] = {
        {"JTDX", "DL1ABC", "shack", true, "QSO finished with DL1ABC"},
        {"tent", "F5XYZ", "tent", false, ""},
        {"shack", "G4OWN", nullptr, false, ""},  // our own QSO never comes back
    };
    int minute = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        w->labelWsjtInfo->clear();
        const qsizetype before = w->allQSOs().size();
        const qsizetype events = udp->events.size();
        tvk::platform::NotificationCenter::defaultCenter().post(
            tvk::notif::SaveContestQsoFromNet, QVariantList{QString::fromLatin1(c.source), QVariant::fromValue(qsoAt(c.call, minute++))});
        if (!c.station) {
            tvk::test::settleEvents(200);
            EXPECT_EQ(w->allQSOs().size(), before);
            continue;
        }
        // Stored on the window's network queue.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == before + 1; }));
        EXPECT_EQ(w->allQSOs().last().station, QString::fromLatin1(c.station));
        EXPECT_FALSE(w->allQSOs().last().dateString.isEmpty());  // the table shows it in this station's style
        EXPECT_EQ(netLines.last(), QStringLiteral("[Local] Contest QSO imported: %1").arg(QString::fromLatin1(c.call)));
        EXPECT_EQ(udp->events.size() > events && udp->events.last().kind == RecordingContestUdp::Event::Logged, c.broadcast);
        EXPECT_EQ(w->labelWsjtInfo->text(), QString::fromLatin1(c.wsjtLabel));
    }
    // Not a pair: ignored.
    tvk::platform::NotificationCenter::defaultCenter().post(tvk::notif::SaveContestQsoFromNet, QVariantList{QStringLiteral("tent")});
    tvk::test::settleEvents(200);
    EXPECT_EQ(w->allQSOs().size(), 2);

    // The peers hear about this station's numbers; a peer's report stays here.
    const qsizetype events = udp->events.size();
    w->blockSerialNumberFrom(7, QStringLiteral("tent"));
    EXPECT_EQ(udp->events.size(), events);
    EXPECT_EQ(w->getAllBlockedSerialNumbers()->contains(7), true);

    // The switch: on while running turns running off and asks the peers.
    ASSERT_TRUE(w->isRunningStn);
    w->menuContestIsMultiStn();
    // With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the window as multiplier station.
    if (const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS"); !folder.isEmpty()) {
        w->labelWsjtInfo->setText(QStringLiteral("QSO finished with DL1ABC"));
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-multi-station.png")));
    }
    EXPECT_TRUE(menusOn.contains(QStringLiteral("menuContestAllowMultiStn")));
    EXPECT_FALSE(w->isRunningStn);
    EXPECT_EQ(askedForBlocked, 1);
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** Multiplier station ***"));
    EXPECT_TRUE(w->myContest()->isMultiStation());
    w->menuContestIsMultiStn();
    EXPECT_TRUE(w->labelLogInfo->text().isEmpty());
    EXPECT_FALSE(w->myContest()->isMultiStation());
}
