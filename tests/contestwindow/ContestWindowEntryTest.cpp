// The contest window with the real CQ WPX module, used as an operator would:
// typing, Return to save, a refusal, a frequency typed into the call field,
// a dupe, a band edit in the sheet, a deletion, and the log reopened. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of each stage.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QTimer>
#include <QMenu>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <sqlite3.h>

#include "common/OneDxSpotClass.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestPartialCheck.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::NotificationCenter;
using tvk::platform::UserDefaults;

namespace {

class ContestWindowEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
        path = dir.filePath(QStringLiteral("wpx.vexl"));
    }
    // The log as the new-contest dialog makes it; the open window takes it up.
    void createLogAsTheDialogDoes()
    {
        const NewContestForm form = tvk::test::germanContestForm(contest);
        const NewContestResult made =
            createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
        ASSERT_TRUE(made.created);
    }
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey, QStringLiteral("ESMisOn")})
            defaults().removeObject(key);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    std::unique_ptr<C_WInMain_Controller> openWindow()
    {
        return tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
    }
    void logQso(C_WInMain_Controller &w, const QString &call, const QString &band)
    {
        w.popBand->setCurrentText(band);
        tvk::test::typeContestQso(w, call, QStringLiteral("007"));
    }
    void shoot(QWidget &w, const char *name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        w.grab().save(QDir(folder).filePath(QLatin1String(name)));
    }
    static QString cell(C_WInMain_Controller &w, int row, const char *column)
    {
        const int c = int(ContestLogTableModel::columnIdentifiers().indexOf(QLatin1String(column)));
        return w.logTableModel()->data(w.logTableModel()->index(row, c)).toString();
    }
    static int rowOf(C_WInMain_Controller &w, qint64 rowid)
    {
        for (int r = 0; r < w.logTableModel()->rowCount(); ++r)
            if (w.logTableModel()->qsos().at(r).rowid == rowid)
                return r;
        return -1;
    }

    static bool loaded(C_WInMain_Controller &w) { return tvk::test::contestWindowLoaded(w); }

    ModuleRegistry registry;
    tvk::test::TempFolder dir;
    QString contest = QStringLiteral("CQ WPX CW/SSB");
    QString path;
    QList<Alert> alerts;
    QStringList refusals;
};

TEST_F(ContestWindowEntry, LogsEditsDeletesAndKeepsTheScoreRight)
{
    // ESM stored on from earlier: without ESM sending, Return must still save.
    defaults().setBool(QStringLiteral("ESMisOn"), true);
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("No open contest file"));
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - CQ WPX CW/SSB"));
    ASSERT_TRUE(w->textCallsign->isEnabled());
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));
    shoot(*w, "contest-entry-1-empty.png");

    // A call too short is refused with the entry kept.
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("dl"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("No Callsign given!")});
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("DL"));
    w->cleanUp();

    // A frequency typed into the call field tunes the radio and logs nothing.
    QList<double> tuned;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, tvk::notif::SetTrx, [&](const QVariant &v) {
        tuned << v.value<tvk::common::OneDxSpotClass>().qrg;
    });
    QTest::keyClicks(w->textCallsign, QStringLiteral("14025"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(tuned, QList<double>{14025.0});
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
    EXPECT_TRUE(w->allQSOs().isEmpty());

    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("20m"));
    ASSERT_EQ(w->allQSOs().size(), 1);
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("002"));
    logQso(*w, QStringLiteral("k1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("20m"));  // the dupe
    ASSERT_EQ(w->allQSOs().size(), 3);
    const RecordingContestUdp &udp = static_cast<RecordingContestUdp &>(w->udp());
    // Each logged QSO is reported (the band picked first moved the frequency, which is reported too).
    EXPECT_EQ(std::count_if(udp.events.begin(), udp.events.end(),
                            [](const RecordingContestUdp::Event &e) { return e.kind == RecordingContestUdp::Event::Logged; }),
              3);
    EXPECT_EQ(w->logTableModel()->rowCount(), 3);
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_FALSE(stored[0].dupe);
    EXPECT_TRUE(stored[2].dupe);
    EXPECT_EQ(stored[0].numAllTx.isEmpty() ? stored[0].num1Tx : stored[0].numAllTx, QStringLiteral("001"));
    EXPECT_EQ(stored[2].timeString.size(), 8);
    const int dupeRow = rowOf(*w, stored[2].rowid);
    EXPECT_TRUE(w->logTableModel()->data(w->logTableModel()->index(dupeRow, 2), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_2->text().startsWith(QStringLiteral("= ")); }));
    const QString scoreBefore = w->labelScoreLine_2->text();
    shoot(*w, "contest-entry-2-three-qsos.png");

    // The first DL1ABC moves to 40 m in the edit sheet: both groups are repaired.
    w->tableLog->selectRow(rowOf(*w, stored[0].rowid));
    w->menuQsoEdit();
    ASSERT_TRUE(w->winEditQso->isVisible());
    EXPECT_EQ(w->textEditCallsign->text(), QStringLiteral("DL1ABC"));
    shoot(*w->winEditQso, "contest-entry-3-edit-sheet.png");
    w->popEditBand->setCurrentText(QStringLiteral("40m"));
    w->buttonEditSave->click();
    EXPECT_FALSE(w->winEditQso->isVisible());
    C_QsoList now = w->myLog()->getAllQsos().value();
    EXPECT_EQ(now[0].band, QStringLiteral("40m"));
    EXPECT_FALSE(now[0].dupe);
    EXPECT_FALSE(now[2].dupe);
    EXPECT_GT(now[2].points1, 0);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_2->text() != scoreBefore; }));

    // An empty call in the sheet is refused and changes nothing.
    w->tableLog->selectRow(rowOf(*w, now[1].rowid));
    w->menuQsoEdit();
    w->textEditCallsign->clear();
    w->buttonEditSave->click();
    EXPECT_EQ(refusals.last(), QStringLiteral("No Callsign given!"));
    EXPECT_TRUE(w->winEditQso->isVisible());
    w->buttonEditCancelPushed();
    EXPECT_EQ(w->myLog()->getAllQsos().value()[1].callsign, QStringLiteral("K1ABC"));

    // K1ABC is deleted.
    w->tableLog->selectRow(rowOf(*w, now[1].rowid));
    w->menuQsoDelete();
    EXPECT_EQ(w->logTableModel()->rowCount(), 2);
    EXPECT_EQ(w->allQSOs().size(), 2);
    EXPECT_EQ(udp.events.last().kind, RecordingContestUdp::Event::Deleted);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !w->labelLast10->text().isEmpty(); }));
    shoot(*w, "contest-entry-4-after-delete.png");
    const QString scoreAfter = [&] {
        tvk::test::waitUntil([&] { return false; }, 300);
        return w->labelScoreLine_2->text();
    }();
    w->close();
    w.reset();

    // Reopened: the same two QSOs, numbered 1 and 2, and the same score.
    auto again = openWindow();
    ASSERT_TRUE(loaded(*again));  // the log of last time opens at set-up
    ASSERT_EQ(again->allQSOs().size(), 2);
    EXPECT_EQ(cell(*again, 0, "qso"), QStringLiteral("1"));
    EXPECT_EQ(cell(*again, 1, "qso"), QStringLiteral("2"));
    EXPECT_EQ(cell(*again, 0, "callsign"), QStringLiteral("DL1ABC"));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return again->labelScoreLine_2->text() == scoreAfter; }));
    EXPECT_EQ(again->textNumTx->text(), QStringLiteral("004"));
    shoot(*again, "contest-entry-5-reopened.png");

    // The note sheet writes the selected QSO's note; the store keeps it encoded.
    again->tableLog->selectRow(1);
    again->menuContestEditNote();
    ASSERT_TRUE(again->winNote->isVisible());
    again->textEditNote->setPlainText(QStringLiteral("tnx 100% \"fb\""));
    again->pushEditNoteSavePushed();
    EXPECT_EQ(again->myLog()->getAllQsos().value()[1].note, QStringLiteral("tnx 100% \"fb\""));
    EXPECT_TRUE(again->myLog()->getAllQsos().value()[0].note.isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ContestWindowEntry, EndingTheCallShowsItsEarlierQsosAndPutsOnlyACallOnTheBandMap)
{
    auto w = openWindow();
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("k1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("40m"));
    ASSERT_EQ(w->allQSOs().size(), 3);

    QSet<QString> on{QStringLiteral("menuLogShowPrevQsos"), QStringLiteral("menuContestAddQsoToMap")};
    ContestWindowServices::shared().menuState = [&on](const QString &item) { return on.contains(item); };
    int splits = 0;
    ContestWindowServices::shared().radioSplitOn = [&splits] { ++splits; };
    QStringList mapped;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, tvk::notif::C_NewDxSpot_Logged, [&](const QVariant &v) {
        mapped << v.value<tvk::common::OneDxSpotClass>().dxCall;
    });
    w->buttonRunningPushed();  // searching: the calls entered go on the band map
    ASSERT_FALSE(w->isRunningStn);

    const auto endCall = [&](const QString &text) {
        w->cleanUp();
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, text);
        w->textNumRx->setFocus();  // the call field loses the focus
    };
    endCall(QStringLiteral("dl1abc"));
    EXPECT_EQ(w->logTableModel()->rowCount(), 2);
    EXPECT_TRUE(w->logTableIsInUse);
    // A frequency in the call field is no call: nothing is shown or mapped for it.
    endCall(QStringLiteral("14025"));
    EXPECT_EQ(w->logTableModel()->rowCount(), 3);
    endCall(QStringLiteral("sp9xyz"));
    EXPECT_EQ(w->logTableModel()->rowCount(), 3);
    EXPECT_EQ(mapped, QStringList({QStringLiteral("DL1ABC"), QStringLiteral("SP9XYZ")}));

    // Without the menu item the table keeps the whole log.
    on.remove(QStringLiteral("menuLogShowPrevQsos"));
    endCall(QStringLiteral("k1abc"));
    EXPECT_EQ(w->logTableModel()->rowCount(), 3);

    // "-" and Return: split at the active radio, the field emptied, nothing logged.
    w->cleanUp();
    QTest::keyClicks(w->textCallsign, QStringLiteral("-"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    EXPECT_EQ(splits, 1);
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
    EXPECT_EQ(w->allQSOs().size(), 3);
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(ContestWindowEntry, AnEditShowsAtOnceAndTheLogIsReadAgainOffTheMainThread)
{
    auto w = openWindow();
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("20m"));  // the dupe
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    ASSERT_TRUE(stored[1].dupe);
    w->tableLog->selectRow(rowOf(*w, stored[0].rowid));
    w->menuQsoEdit();
    w->popEditBand->setCurrentText(QStringLiteral("40m"));
    w->buttonEditSave->click();
    // The edited row at once; a QSO saved before the log was read again is not lost by the reading.
    EXPECT_EQ(cell(*w, rowOf(*w, stored[0].rowid), "band"), QStringLiteral("40m"));
    logQso(*w, QStringLiteral("k1abc"), QStringLiteral("20m"));
    EXPECT_TRUE(tvk::test::waitUntil([&] {
        const C_QsoList all = w->allQSOs();
        return all.size() == 3 && std::none_of(all.begin(), all.end(), [](const C_QsoClass &q) { return q.dupe; });
    }));
    QTest::qWait(100);
    EXPECT_EQ(w->allQSOs().size(), 3);
    EXPECT_EQ(w->logTableModel()->rowCount(), 3);
}

TEST_F(ContestWindowEntry, TheContextMenuDeletesTheRowItWasOpenedOnWhileAnotherStationLogs)
{
    auto w = openWindow();
    w->show();
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    logQso(*w, QStringLiteral("dl1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("k1abc"), QStringLiteral("20m"));
    w->confirmDeletion = [] { return true; };
    w->tableLog->sortByColumn(0, Qt::DescendingOrder);  // the newest on top: a new QSO moves every row
    const int row = rowOf(*w, w->allQSOs().last().rowid);
    ASSERT_EQ(cell(*w, row, "callsign"), QStringLiteral("K1ABC"));

    // While the menu is open, a QSO of another station comes in; then "Delete" is chosen.
    C_QsoClass peer;
    peer.callsign = QStringLiteral("SP1NEW");
    peer.band = QStringLiteral("20m");
    peer.mode = QStringLiteral("CW");
    peer.rstRx = peer.rstTx = QStringLiteral("599");
    peer.numAllRx = QStringLiteral("005");
    peer.dateTime = QDateTime::currentDateTimeUtc().addSecs(60);
    QTimer::singleShot(100, w.get(), [&] {
        NotificationCenter::defaultCenter().post(tvk::notif::SaveContestQsoFromNet,
                                                 QVariantList{QStringLiteral("tent"), QVariant::fromValue(peer)});
        QTimer::singleShot(100, w.get(), [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
                    menu->setActiveAction(menu->actions().at(1));
                    QTest::keyClick(menu, Qt::Key_Return);
                }
        });
    });
    const QRect at = w->tableLog->visualRect(w->logTableModel()->index(row, 0));
    emit w->tableLog->customContextMenuRequested(at.center());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->myLog()->getAllQsos().value().size() == 2; }));
    QStringList left;
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    for (const C_QsoClass &q : stored)
        left << q.callsign;
    EXPECT_EQ(left, QStringList({QStringLiteral("DL1ABC"), QStringLiteral("SP1NEW")}));
}

TEST_F(ContestWindowEntry, RttyContestRefusesTheWrongModeAndAnnouncesANewState)
{
    contest = QStringLiteral("CQ WW DX Contest RTTY");
    auto w = openWindow();
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - CQ WW DX Contest RTTY"));

    // A CW QSO on 20 m: the typing check refuses the mode in red.
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("g3abc"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->labelLogInfo->text().isEmpty(); }));
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** RTTY QSOs only ***"));
    EXPECT_EQ(w->labelLogInfo->palette().color(QPalette::WindowText), contestThemeColour(Colour::Red));
    shoot(*w, "contest-rtty-1-cw-refused.png");
    w->cleanUp();

    // A US station in RTTY sends zone and state: the state joins the hint in green.
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("k1abc"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().startsWith(QStringLiteral("*** New")); }));
    QTest::keyClick(w->textCallsign, Qt::Key_Space);  // on to the received exchange
    QTest::qWait(400);  // the suggestion (the looked-up zone) arrives first; the operator types over it
    w->textNumRx->clear();
    QTest::keyClicks(w->textNumRx, QStringLiteral("5 OH"));
    QTest::keyClick(w->textNumRx, Qt::Key_Tab);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("new State")); }));
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** New country and new zone and new State ***"));
    EXPECT_EQ(w->labelLogInfo->palette().color(QPalette::WindowText), contestThemeColour(Colour::Green));
    shoot(*w, "contest-rtty-2-new-state.png");
    // The log was made without an exchange to send: the operator types the own zone.
    w->textNumTx->setFocus();
    QTest::keyClicks(w->textNumTx, QStringLiteral("14"));
    w->textNumRx->setFocus();
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << qPrintable(refusals.join(u'/'));
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].m2, QStringLiteral("5"));
    EXPECT_EQ(stored[0].m3, QStringLiteral("OH"));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text() == QStringLiteral("3 QSO points x 3 multipliers"); }));
    shoot(*w, "contest-rtty-3-saved.png");
}

TEST_F(ContestWindowEntry, WaedcRttyShowsTheQtcStateAndWritesQtcLines)
{
    contest = QStringLiteral("WAEDC RTTY Contest");
    auto w = openWindow();
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - WAEDC RTTY Contest"));
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    logQso(*w, QStringLiteral("k1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("w1aw"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("dl1xy"), QStringLiteral("20m"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 3; })) << qPrintable(refusals.join(u'/'));

    // Three QTCs received from K1ABC, recorded through the store as the QTC window will.
    QtcList qtcs;
    for (int i = 0; i < 3; ++i)
        qtcs << QtcClass{.fromCallsign = QStringLiteral("K1ABC"),
                         .sqlDateTime = QStringLiteral("2024-03-05 11:0%1:00").arg(i),
                         .qtcCall = QStringLiteral("JA%1AA").arg(i + 1),
                         .qtcTime = QStringLiteral("0900"),
                         .qtcNumber = QString::number(i + 1),
                         .seriesNumber = QStringLiteral("1/3"),
                         .band = QStringLiteral("20m"),
                         .mode = QStringLiteral("RTTY"),
                         .qtcWasSent = false};
    ASSERT_TRUE(w->myLog()->saveQtcArray(qtcs).allStored());
    ASSERT_TRUE(w->myLog()->updateQtcPointsFor(QStringLiteral("K1ABC"), QStringLiteral("DL9ME")));
    // The score lines are counted again after a QTC exchange, as after a QSO.
    w->makeInfosAfterLogging();

    // W1AW is the same call area as K1ABC: 20 m holds K1 and DL, 2 x 2.
    // K1ABC again on 40 m: needed, seven QTCs left and two QSOs to pass on (orange).
    w->popBand->setCurrentText(QStringLiteral("40m"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("k1abc"));
    QTest::keyClick(w->textCallsign, Qt::Key_Space);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("QTCs")); }));
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** Needed station    7/2 QTCs available ***"));
    EXPECT_EQ(w->labelLogInfo->palette().color(QPalette::WindowText), contestThemeColour(Colour::Orange));
    shoot(*w, "contest-waedc-rtty-1-qtc-state.png");
    w->cleanUp();

    // A European station in a European log: no QTCs, whether or not the
    // country look-up has answered when the call field is left.
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("dl2zz"));
    QTest::keyClick(w->textCallsign, Qt::Key_Space);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("station")); }));
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** Needed station    QTCs are not allowed ***"));
    EXPECT_EQ(w->labelLogInfo->palette().color(QPalette::WindowText), contestThemeColour(Colour::Blue));
    w->cleanUp();

    // The Cabrillo body: the three QSO lines, then the QTC lines, each ended by CR LF.
    const QString body = w->myContest()->makeCabrilloFromQsos(w->allQSOs(), QStringLiteral("DL9ME"));
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("QSO: 14000 RY "))) << qPrintable(lines[i]);
    EXPECT_EQ(lines[3], QStringLiteral("QTC: 14000 RY 2024-03-05 1100 DL9ME         1/3        K1ABC         0900 JA1AA         1"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("QTC: ")));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text() == QStringLiteral("(3 QSOs + 3 QTCs) x 4 multipliers"); }))
        << qPrintable(w->labelScoreLine_1->text());
}

// The partial-call list as the window shows it: the log's calls red (a dupe
// on this band) or green, the calls only the SCP list holds in the secondary
// label colour, a half-transparent text colour that must reach the view.
TEST_F(ContestWindowEntry, PartialCallListShowsEachStyleInItsOwnColour)
{
    const QString scpPath = ContestPartialCheck::programScpPath();
    ASSERT_FALSE(scpPath.isEmpty());
    QFile::remove(scpPath);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(scpPath.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE data (callsign TEXT); INSERT INTO data VALUES ('QX1ABC'), ('QX1QQ')", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    auto w = openWindow();
    createLogAsTheDialogDoes();
    ASSERT_TRUE(loaded(*w));
    logQso(*w, QStringLiteral("qx1abc"), QStringLiteral("20m"));
    logQso(*w, QStringLiteral("qx1xyz"), QStringLiteral("40m"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 2; })) << qPrintable(refusals.join(u'/'));

    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("qx1"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->textSimilarCalls->toPlainText().contains(QStringLiteral("QX1QQ")); }));
    QMap<QString, QColor> colours;
    for (QTextBlock b = w->textSimilarCalls->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString text = it.fragment().text().trimmed();
            if (!text.isEmpty())
                colours.insert(text, it.fragment().charFormat().foreground().color());
        }
    EXPECT_EQ(w->textSimilarCalls->toPlainText().simplified(), QStringLiteral("QX1ABC QX1XYZ QX1QQ"));
    // Compared as 8-bit channels: that is what the view keeps.
    EXPECT_EQ(colours.value(QStringLiteral("QX1ABC")).rgba(), contestThemeColour(Colour::Red).rgba());
    EXPECT_EQ(colours.value(QStringLiteral("QX1XYZ")).rgba(), contestThemeColour(Colour::Green).rgba());
    EXPECT_EQ(colours.value(QStringLiteral("QX1QQ")).rgba(), contestSecondaryLabelColour().rgba());
    w.reset();
    QFile::remove(scpPath);
}

} // namespace
