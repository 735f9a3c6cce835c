// The contest window, offscreen: opening logs and what each contest's name
// changes, the column menu and its saved layout, Escape, and a close that
// leaves no timer or observer behind and waits for no job.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QElapsedTimer>

#include <atomic>

#include "contest/harness/RecordingContest.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestLogTableLayout.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_BandMap_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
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

// The layouts saved by these tests go under a name of their own, whose key TearDown removes.
const QString kWindowTestAutoSave = QStringLiteral("LogTable_WindowTest_Autosave");

// Gives each test a registry of recording contests, the collected alerts and the temporary logs.
// The windows are locals of the test bodies, so they are gone before the registry and the files
// they refer to.
class ContestWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        // A new window opens the stored log at set-up, so a path left in the settings would make a
        // test start with a log already open.
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        setup.autoSaveName = kWindowTestAutoSave;
        setup.statsColumns = {{QStringLiteral("0"), QStringLiteral("Band")}, {QStringLiteral("1"), QStringLiteral("QSOs")}};
        for (const char *cls : {"Contest_General", "Contest_DX_Ped", "Contest_Moon", "Contest_WPX"})
            registry.registerClass(QLatin1String(cls), tvk::test::recordingCreator(setup, calls));
    }
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey, logTableLayoutKey(kWindowTestAutoSave),
                                   QStringLiteral("C_UdbN1mmScoreEnable"), QStringLiteral("C_AutoCqIdx")})
            defaults().removeObject(key);
        // The services are shared by the whole process. A fresh object drops callbacks such as
        // broadcastScore, which refer to locals of a test that has ended.
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // A contest log of that display name (none: no name row) with some QSOs.
    QString makeLog(const std::optional<QString> &name, int qsos = 3)
    {
        auto file = std::make_unique<tvk::test::TempContestLog>();
        const QString path = file->path;
        C_LogModel log(path);
        // A missing row is a case of its own, different from a name that is unknown.
        if (name) {
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), *name));
        }
        EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
        for (int i = 0; i < qsos; ++i) {
            // The index goes into both the call and the minute: QX1A0 at 12:00, QX1A1 at 12:01, so
            // no call comes twice.
            C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1A%1").arg(i), QStringLiteral("20m"),
                                                 QStringLiteral("CW"), i);
            EXPECT_TRUE(log.saveNewQSOtoLog(q));
        }
        // The folder is deleted with its TempContestLog, so the fixture keeps it until the test is
        // over; otherwise the returned path would lead nowhere.
        files.push_back(std::move(file));
        return path;
    }
    std::unique_ptr<C_WInMain_Controller> makeWindow()
    {
        auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
        // Alerts land in a list instead of a message box, so tests can count them and no box takes
        // the focus.
        w->showAlertSheet = [this](const Alert &a) { alerts.append(a); };
        return w;
    }
    static bool loaded(C_WInMain_Controller &w)
    {
        // Opening returns before the log is fully read. The save button, disabled while no log is
        // open, becomes enabled when the window is ready, so tests wait for it before they look at
        // rows.
        return tvk::test::waitUntil([&] { return w.buttonSaveQso->isEnabled(); });
    }

    ModuleRegistry registry;
    tvk::test::RecordingContestSetup setup;
    std::shared_ptr<tvk::test::ContestCallLog> calls = std::make_shared<tvk::test::ContestCallLog>();
    QList<Alert> alerts;
    std::vector<std::unique_ptr<tvk::test::TempContestLog>> files;
};

TEST_F(ContestWindow, StartsWithoutALogAndOpensOneWithItsModule)
{
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("No open contest file"));
    EXPECT_FALSE(w->buttonSaveQso->isEnabled());
    EXPECT_EQ(w->labelCwSpeed->text(), QStringLiteral("-"));

    const QString path = makeLog(QStringLiteral("CQ WPX CW/SSB"), 25);
    EXPECT_TRUE(w->tryOpenFile(path));
    EXPECT_EQ(w->windowTitle(), path + QStringLiteral(" - CQ WPX CW/SSB"));
    ASSERT_TRUE(loaded(*w));
    EXPECT_EQ(w->allQSOs().size(), 25);
    EXPECT_EQ(w->tableLog->model()->rowCount(), 25);
    EXPECT_EQ(w->labelMyCall->text(), QStringLiteral("QX9ME"));
    // The log holds 25 QSOs and the number is still 001, so the proposal is not simply the row
    // count plus one.
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));
    EXPECT_EQ(w->activeQSO.numAllTx, QStringLiteral("001"));
    ASSERT_EQ(w->tableStatistic->columnCount(), 2);
    EXPECT_EQ(w->tableStatistic->horizontalHeaderItem(1)->text(), QStringLiteral("QSOs"));
    EXPECT_GE(calls->indexOf(QStringLiteral("adifNameForMode")), 0);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(w->labelLastQso->text().endsWith(QStringLiteral(" h")));

    // Not a contest log: the alert, and the open log stays.
    QTemporaryFile other;
    // Closing writes the text out but keeps the file on disk until the object goes, so the window
    // has a real file to refuse.
    ASSERT_TRUE(other.open());
    other.write("no database");
    other.close();
    EXPECT_FALSE(w->tryOpenFile(other.fileName()));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().message, QStringLiteral("Not a Contest file!"));
    EXPECT_EQ(w->windowTitle(), path + QStringLiteral(" - CQ WPX CW/SSB"));

    // The log left goes to the recent menu; choosing it opens it again.
    const QString second = makeLog(QStringLiteral("General Contest"), 1);
    EXPECT_TRUE(w->tryOpenFile(second));
    // SetUp emptied the recent list, and the refused file did not enter it, so the one entry is
    // the log just left.
    ASSERT_EQ(w->recentFilesMenu()->actions().size(), 1);
    EXPECT_EQ(w->recentFilesMenu()->actions().first()->text(), path);
    w->recentFilesMenu()->actions().first()->trigger();
    EXPECT_EQ(w->windowTitle(), path + QStringLiteral(" - CQ WPX CW/SSB"));
}

TEST_F(ContestWindow, EachDisplayNameSetsTitleBandsPointsLayoutAndAlerts)
{
    // One row for each contest name, with what the window must show once a log of that name is
    // open.
    struct Case {
        std::optional<QString> name;
        bool titled;
        int bandItems;     // with separators
        bool centred;
        EntryLayout layout;
        bool alert;
    };
    // The first two names differ only in upper and lower case, yet one gives 28 band items and
    // centred points and the other 12 and right-aligned points: the name is matched exactly.
    const Case cases[] = {
        {QStringLiteral("MOON Contest"), true, 28, true, EntryLayout::Contest, false},
        {QStringLiteral("Moon Contest"), true, 12, false, EntryLayout::Contest, false},
        {QStringLiteral("Dx-Pedition"), true, 28, false, EntryLayout::DxPedition, false},
        {QStringLiteral("General Contest"), true, 12, false, EntryLayout::General, false},
        {QStringLiteral("No Such Contest"), true, 12, false, EntryLayout::Contest, true},
        {std::nullopt, false, 12, false, EntryLayout::Contest, false},
    };
    // One window opens all the logs in turn, so each case also checks that the settings of the one
    // before are undone, as with General after Dx-Pedition.
    auto w = makeWindow();
    const int points = int(w->logTableColumns().indexOf(QStringLiteral("points1")));
    for (const Case &c : cases) {
        const std::string at = c.name ? c.name->toStdString() : "(none)";
        // Emptied for each case, so the count at the end of the loop covers this log alone.
        alerts.clear();
        const QString path = makeLog(c.name, 1);
        ASSERT_TRUE(w->tryOpenFile(path)) << at;
        EXPECT_EQ(w->windowTitle(), c.titled ? path + QStringLiteral(" - ") + *c.name
                                             : QStringLiteral("No open contest file"))
            << at;
        if (!c.name)
            continue;  // the window stops after its title
        ASSERT_TRUE(loaded(*w)) << at;
        EXPECT_EQ(w->popBand->count(), c.bandItems) << at;
        EXPECT_EQ(w->popEditBand->count(), c.bandItems) << at;
        QList<int> separators;
        // QComboBox marks a separator row by this text in the accessible description. Separators
        // at 12, 20 and 24 among 28 items leave 25 real bands.
        for (int i = 0; i < w->popBand->count(); ++i)
            if (w->popBand->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
                separators << i;
        EXPECT_EQ(separators, c.bandItems == 28 ? QList<int>({12, 20, 24}) : QList<int>()) << at;
        const Qt::Alignment alignment =
            w->tableLog->model()->index(0, points).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(bool(alignment & Qt::AlignHCenter), c.centred) << at;
        EXPECT_EQ(bool(alignment & Qt::AlignRight), !c.centred) << at;
        const bool dxPed = c.layout == EntryLayout::DxPedition;
        EXPECT_EQ(w->labelNumberRx->text(), dxPed ? QStringLiteral("Note") : QStringLiteral("Number rcvd")) << at;
        // The window is never shown in this test, so isVisible() would be false for every field;
        // isVisibleTo() tells whether the field itself is hidden.
        EXPECT_EQ(w->textNumTx->isVisibleTo(w.get()), !dxPed) << at;
        // The rectField values hold the normal places of the fields. Comparing with them after the
        // Dx-Pedition case proves that the moved fields went back.
        EXPECT_EQ(w->textNumRx->geometry().x(), dxPed ? 274 : w->rectFieldNumRx.x()) << at;
        EXPECT_EQ(w->textNumRx->geometry().width(), dxPed ? 275 : w->rectFieldNumRx.width()) << at;
        EXPECT_EQ(w->textRstRx->geometry().x(), dxPed ? 206 : w->rectFieldRstRx.x()) << at;
        EXPECT_EQ(w->viewOverStatBox->currentWidget(),
                  c.layout == EntryLayout::Contest ? w->viewContest : w->viewDxPed)
            << at;
        ASSERT_EQ(alerts.size(), c.alert ? 1 : 0) << at;
        if (c.alert) {
            EXPECT_EQ(alerts.first().message, QStringLiteral("This logfile can not be used!"));
            EXPECT_EQ(alerts.first().informative, QStringLiteral("It was created by a newer Tavrik version."));
        }
    }
}

// The boxes the window puts up: informational or warning as the alert says,
// and the notes of a log (a QSO party's opening note) go when the next log
// opens: they never stand over another contest's window.
TEST_F(ContestWindow, ALogsNotesGoWhenTheNextLogOpens)
{
    // A changed copy: the General Contest module keeps the plain setup and has no opening note, so
    // a note seen after the switch could only be the old one.
    tvk::test::RecordingContestSetup party = setup;
    party.implemented.insert(Op::ShowAlertAfterStart);
    party.startAlert = Alert{QStringLiteral("Please note:"),
                             QStringLiteral("County line stations are not supported. You have to log the QSO twice!")};
    // Registering the class name again replaces the creator from SetUp, so the next WPX log gets
    // the party's note.
    registry.registerClass(QStringLiteral("Contest_WPX"), tvk::test::recordingCreator(party, calls));
    C_WInMain_Controller w(registry, defaults());  // the window's own boxes
    w.show();
    const auto shown = [&w] {
        QStringList out;
        // A closed box may still be a child of the window, so only the visible ones count.
        for (QMessageBox *b : w.findChildren<QMessageBox *>())
            if (b->isVisible())
                out << b->informativeText();
        return out;
    };
    ASSERT_TRUE(w.tryOpenFile(makeLog(QStringLiteral("CQ WPX CW/SSB"), 1)));
    ASSERT_TRUE(loaded(w));
    EXPECT_EQ(shown(), QStringList{party.startAlert->informative});
    // value(0) gives null on an empty list, which the next check reports, where first() would not
    // be allowed.
    QMessageBox *note = w.findChildren<QMessageBox *>().value(0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->icon(), QMessageBox::Information);

    ASSERT_TRUE(w.tryOpenFile(makeLog(QStringLiteral("General Contest"), 1)));
    ASSERT_TRUE(loaded(w));
    EXPECT_TRUE(shown().isEmpty());

    w.showAlertSheet(Alert{QStringLiteral("Can't save QSO:"), QStringLiteral("Database error"), Alert::Style::Warning});
    QMessageBox *warning = nullptr;
    for (QMessageBox *b : w.findChildren<QMessageBox *>())
        if (b->isVisible())
            warning = b;
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->icon(), QMessageBox::Warning);
    EXPECT_EQ(warning->text(), QStringLiteral("Can't save QSO:"));
    warning->close();
}

// A note that comes while a question of the program is open (a station name
// in use, at start) waits for its answer: it would take the keys typed there.
TEST_F(ContestWindow, ANoteWaitsForAnOpenQuestion)
{
    C_WInMain_Controller w(registry, defaults());  // the window's own boxes
    w.show();
    QDialog question;
    question.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, unlike exec(), so the test goes on while the dialog blocks the other
    // windows.
    question.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    const auto note = [&w]() -> QMessageBox * {
        for (QMessageBox *b : w.findChildren<QMessageBox *>())
            if (b->isVisible())
                return b;
        return nullptr;
    };

    w.showAlertSheet(Alert{QStringLiteral("Please note:"), QStringLiteral("Log the QSO twice.")});
    // Events must run for a while here: a box put up a moment late would escape a check made at
    // once.
    QTest::qWait(50);
    EXPECT_EQ(note(), nullptr);
    question.accept();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return note() != nullptr; }));
    EXPECT_EQ(note()->informativeText(), QStringLiteral("Log the QSO twice."));
    note()->close();
}

// An entry cleared while a question is open (the log read at start, a QSY)
// leaves the keys with the question: the window it blocks takes none.
TEST_F(ContestWindow, AnEntryClearedUnderAnOpenQuestionLeavesItTheKeys)
{
    C_WInMain_Controller w(registry, defaults());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QDialog question;
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    question.activateWindow();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QApplication::activeWindow() == &question; }));
    // Counts how often the watched window is activated. It returns false, so every event still
    // reaches its receiver.
    struct Activations : QObject {
        QWidget *watched = nullptr;
        int count = 0;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (o == watched && e->type() == QEvent::WindowActivate)
                ++count;
            return false;
        }
    } activations;
    activations.watched = &w;
    // Installed once the question is active, so the activation of the window at its first showing
    // is not counted.
    qApp->installEventFilter(&activations);

    w.cleanUp();
    QTest::qWait(100);
    // The count catches a window that took the activation briefly and gave it back, which the
    // check of the active window alone would miss.
    EXPECT_EQ(activations.count, 0);
    EXPECT_EQ(QApplication::activeWindow(), &question);
    qApp->removeEventFilter(&activations);
    // Once answered, a cleared entry brings its window to the keys again.
    question.accept();
    w.cleanUp();
    EXPECT_TRUE(tvk::test::waitUntil([&] { return QApplication::activeWindow() == &w; }));
}

TEST_F(ContestWindow, EscapeAbortsAllTransmissions)
{
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    int aborts = 0;
    QObject spy;
    NotificationCenter::defaultCenter().addObserver(&spy, tvk::notif::AbortAllTransmissions,
                                                    [&](const QVariant &) { ++aborts; });
    // The key goes to the table and not to the window, so Escape has to work while a child widget
    // has the focus. Exactly one abort may follow.
    QTest::keyClick(w->tableLog, Qt::Key_Escape);
    EXPECT_EQ(aborts, 1);
}

TEST_F(ContestWindow, ClosingStopsEveryTimerAndObserverAndWaitsForNoJob)
{
    const QStringList names = {tvk::notif::MinorPrefsHaveChanged, tvk::notif::NewContestSelected,
                               tvk::notif::StatCountFinished, tvk::notif::TablePrefsHaveChanged};
    // Taken before the window exists: the counts after closing are compared with these and not
    // with zero, as others may be observing too.
    QList<int> before;
    for (const QString &n : names)
        before << NotificationCenter::defaultCenter().observerCount(n);

    // A minute job that stays on the statistics queue until the test lets it go.
    setup.implemented = OpSet{Op::SbName};
    registry.registerClass(QStringLiteral("Contest_WPX"), tvk::test::recordingCreator(setup, calls));
    defaults().setBool(QStringLiteral("C_UdbN1mmScoreEnable"), true);
    QSemaphore entered, release;
    std::atomic<int> broadcasts{0};
    ContestWindowServices::shared().broadcastScore = [&](const std::shared_ptr<Contests> &, const C_QsoList &) {
        // The old value is compared, so the first call (0) passes, the second (1) blocks its
        // thread until release, and later ones pass again.
        if (broadcasts++ == 1) {
            entered.release();
            release.acquire();
        }
    };

    auto w = makeWindow();
    w->show();
    const QString path = makeLog(QStringLiteral("CQ WPX CW/SSB"), 2);
    ASSERT_TRUE(w->tryOpenFile(path));
    ASSERT_TRUE(loaded(*w));
    // Settings are read again when they change.
    defaults().setInteger(QStringLiteral("C_AutoCqIdx"), 45);
    NotificationCenter::defaultCenter().post(tvk::notif::MinorPrefsHaveChanged);
    // The stored 45 reads back as 4.5. Nothing waits in between, so the observer has to run within
    // post().
    EXPECT_DOUBLE_EQ(w->autoCqInterval, 4.5);

    w->oneMinuteActions();
    // Closing before the job has started would prove nothing, so the test first waits until the
    // job is held inside the broadcast.
    ASSERT_TRUE(entered.tryAcquire(1, 5000));
    QList<QTimer *> timers{w->timerClock, w->timerOneMinute, w->timerOneHour};
    for (QTimer *t : timers)
        EXPECT_TRUE(t->isActive());

    QElapsedTimer clock;
    clock.start();
    // Closing keeps the object alive, so its timers can still be asked here; that has to happen
    // before reset() destroys the window.
    w->close();
    for (QTimer *t : timers)
        EXPECT_FALSE(t->isActive());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(names.at(i)), before.at(i)) << names.at(i).toStdString();
    w.reset();
    // The job is still held at this point. A close or destructor that waited for it without a
    // limit would hang, and one with a long limit would break the two seconds.
    EXPECT_LT(clock.elapsed(), 2000);
    // Lets the job finish while the semaphores it refers to still exist.
    release.release();
    QTest::qWait(50);  // the job's hand-back finds no window
}

TEST_F(ContestWindow, ClosingPutsItsPanelsAwayAndTheBandMapComesBackAsItWasLeft)
{
    const QString key = QStringLiteral("C_Win_BandMap_is_open");
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(w->tryOpenFile(makeLog(QStringLiteral("CQ WPX CW/SSB"), 1)));
    ASSERT_TRUE(loaded(*w));
    w->menuContestBandMap();
    w->menuContestShowMemPad();
    w->winWsjt->show();
    // A QPointer turns null when its widget is destroyed, so the deletion can be seen without
    // touching a dead object.
    QPointer<QWidget> map = w->bandMapWindow(), pad = w->memPadWindow();
    ASSERT_TRUE(map && pad);
    w->close();
    EXPECT_FALSE(w->winWsjt->isVisible());
    EXPECT_TRUE(defaults().boolForKey(key));
    // Band map and spot list go with the window, not only out of sight.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !map && !pad; }));
    w.reset();

    // The next window opens the band map at once; closed without it, the one after does not.
    auto again = makeWindow();
    ASSERT_NE(again->bandMapWindow(), nullptr);
    EXPECT_TRUE(again->bandMapWindow()->isVisible());
    // The map is closed by itself before the window this time, so the window stores false, and the
    // one after it has no map.
    again->bandMapWindow()->close();
    again->close();
    EXPECT_FALSE(defaults().boolForKey(key));
    again.reset();
    EXPECT_EQ(makeWindow()->bandMapWindow(), nullptr);
    // TearDown does not clear this key, and a value left behind would open the band map in other
    // tests.
    defaults().removeObject(key);
}

TEST_F(ContestWindow, EachMinuteTheHourFiguresAreMadeAgain)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->tryOpenFile(makeLog(QStringLiteral("CQ WPX CW/SSB"), 2)));
    ASSERT_TRUE(loaded(*w));
    // The first figures have to be in before the label is overwritten; if they came later, they
    // would replace "stale" and the test would pass without the minute's work.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->labelAllOn->text().isEmpty(); }));
    w->labelAllOn->setText(QStringLiteral("stale"));
    // Called directly, so the test need not wait a minute for the timer.
    w->oneMinuteActions();
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelAllOn->text() != QStringLiteral("stale"); }));
}

TEST_F(ContestWindow, ColumnMenuChoiceSurvivesReopeningAndABadLayoutIsIgnored)
{
    const QString path = makeLog(QStringLiteral("General Contest"), 1);
    // The same index serves the table section and the menu action, since the menu has one action
    // for each column in the same order.
    const int band = int(ContestLogTableModel::columnIdentifiers().indexOf(QStringLiteral("band")));
    {
        auto w = makeWindow();
        ASSERT_TRUE(w->tryOpenFile(path));
        ASSERT_TRUE(loaded(*w));
        QMenu *menu = w->logTableHeaderMenu();
        ASSERT_EQ(menu->actions().size(), w->logTableColumns().size());
        EXPECT_EQ(menu->actions().at(band)->text(), QStringLiteral("Band"));
        EXPECT_TRUE(menu->actions().at(band)->isChecked());
        // Triggering the action unticks it and hides the column; closing the window then stores
        // the layout for the next block.
        menu->actions().at(band)->trigger();
        EXPECT_TRUE(w->tableLog->horizontalHeader()->isSectionHidden(band));
        EXPECT_FALSE(menu->actions().at(band)->isChecked());
        w->close();
    }
    {
        auto w = makeWindow();
        ASSERT_TRUE(loaded(*w));  // the stored log opens at set-up
        EXPECT_TRUE(w->tableLog->horizontalHeader()->isSectionHidden(band));
        EXPECT_FALSE(w->logTableHeaderMenu()->actions().at(band)->isChecked());
        w->close();
    }
    // The first value is no packed layout at all. The second is packed properly but names a single
    // column and carries a header state that is none. Both must leave every column visible.
    for (const QByteArray &bad : {QByteArray("damaged"),
                                  packLogTableLayout({QStringLiteral("callsign")}, QByteArray("state"))}) {
        // Written before the window is made, as the layout is read at set-up; it also replaces
        // what the window of the round before stored on closing.
        defaults().setData(logTableLayoutKey(kWindowTestAutoSave), bad);
        auto w = makeWindow();
        ASSERT_TRUE(loaded(*w));
        for (int column = 0; column < w->logTableColumns().size(); ++column)
            EXPECT_FALSE(w->tableLog->horizontalHeader()->isSectionHidden(column)) << column;
        w->close();
    }
}

} // namespace
