// A write the operator starts from the logging window while another program
// holds the logbook for a moment: the window goes on drawing and its timers
// run while the write waits, and the write lands once the file is free. The
// logbook's own settings, read after a switch or a change of settings while
// it is held, keep the main loop going and arrive once the file is free.
// So do the QSOs the operator asks to list meanwhile, the maps' own
// station, and what an upload, an export or the QSL labels read first.
#include "ReachFixture.h"
#include "services/PaperQsl.h"
#include "services/QslExchange.h"
#include "services/ui/EqslOut_Controller.h"
#include "services/ui/WinClublogUpload_Controller.h"
#include "services/ui/WinQslIn_Controller.h"
#include "services/ui/WinEqslIn_Controller.h"
#include "services/ui/WinLotwIn_Controller.h"
#include "services/ui/WinQslOut_Controller.h"
#include "maps/ui/GrayLine_Controller.h"
#include "maps/ui/WinMap_Controller.h"
#include "maps/ui/Win_Dxcc_Map_Controller.h"
#include "adif/Adif.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogbookFile.h"
#include "services/ClublogLogStuff.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "rig/keyer/ui/WinCW_Controller.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ui/C_WIn_Prefs_Controller.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_WinSelect.h"
#include "network/MultiStationProtocol.h"
#include "network/NetStationClass.h"
#include "network/UdpListener.h"
#include "network/WsjtxDatagrams.h"
#include "prefs/ui/PrefsWindowServices.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "qsoedit/ui/PredicateEditor.h"
#include "qsoedit/ui/QsoTableModel.h"
#include "qsoedit/ui/WinSearch_Controller.h"
#include "services/ClublogTestServer.h"
#include "support/MainLoopWatch.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <QCompleter>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringListModel>
#include <QTableWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QUdpSocket>

#include <sqlite3.h>

#include <mutex>
#include <thread>

namespace tvk::test::reach {

TEST_F(ReachProgram, AWriteFromTheWindowWaitsForAHeldLogbookWithTheWindowGoing)
{
    w->askYes = [](const QString &, const QString &) { return true; };
    select("BB1BB");
    ASSERT_EQ(w->selectedQsos().size(), 1);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    sqlite3_busy_timeout(holder, 30000);  // the window may still be reading the table
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other program lets go after 1.5 s, on a thread of its own.
    std::thread other([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
    });
    clock.start(20);
    choose("menuQslMarkAsRequested");
    longestGap = std::max(longestGap, sinceTick.elapsed());
    clock.stop();
    other.join();
    sqlite3_close(holder);
    EXPECT_GT(ticks, 20) << "the window's timers stopped while the write waited";
    EXPECT_LT(longestGap, 1000) << "the window stood still " << longestGap << " ms";
    EXPECT_EQ(column("BB1BB", "qsl"), "Q");
}

namespace {
// The own station and a user field, as the settings window stores them.
void storeOwnSettings(const QString &path)
{
    logbook::LogModel log(path);
    ASSERT_TRUE(log.updatePrefs("mycall", "DL2TVK"));
    ASSERT_TRUE(log.updatePrefs("mylocator", "jo62qm"));
    ASSERT_TRUE(log.updateUserFieldName("Sota Ref", 1));
    ASSERT_TRUE(log.updatePrefs("TextUserPreset_1", "DL/AM-001\nDL/AM-002"));
}

// A WSJT-X on this machine that announced itself and its dial frequency to
// the program's listener: the port it sends to, 0 when it was not heard in time.
quint16 announceWsjtx(app::AppDelegate &d, DatagramPeer &wsjtx)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setString(QStringLiteral("NetworkListenAddress"), QStringLiteral("127.0.0.1"));
    defaults.setBool(QStringLiteral("UdbWsjtFillDx"), true);
    const quint16 port = freeUdpPort();
    network::UdpListener *listener = wsjtListenerBoundTo(d, port);
    if (!listener)
        return 0;
    wsjtx.send(wsjtxHeartbeat(), port);
    wsjtx.send(wsjtxStatus({}), port);
    const bool heard = waitUntil(
        [&] { return listener->peers().size() == 1 && listener->peers().first().frequency > 14000.0; });
    return heard ? port : 0;
}

// The paper-QSL window lists the call's one QSO, selected.
void listTheQsoOf(services::WinQslIn_Controller &paper, const char *call)
{
    paper.lookUpCall(call);
    ASSERT_TRUE(test::waitUntil([&] { return paper.qsos().size() == 1; }));
    paper.tableQsos()->selectRow(0);
}

// A row of the tables below: what is asked while the file is held, and the
// answer looked for once it is free.
struct HeldAsk {
    const char *what;
    std::function<void()> ask;
    std::function<bool()> done;
};

// An ask made while `other` holds the file (2 s): the main loop keeps
// going meanwhile, and done comes true once it lets go.
void expectGoesOnWhileHeld(OtherProgramHold &other, const std::function<void()> &ask,
                           const std::function<bool()> &done, const std::function<std::string()> &said = {},
                           qint64 holdMs = 2000)
{
    // A wait for the file lasts the hold (or SQLite's 5 s); a loaded machine's moment does not.
    const qint64 gap = other.longestMainLoopGap(holdMs, ask);
    EXPECT_LT(gap, 500) << "the main loop stood still " << gap << " ms";
    EXPECT_TRUE(test::waitUntil(done)) << (said ? said() : std::string());
}

// The texts `line` showed, each change once, while an ask made during the
// hold went on as expectGoesOnWhileHeld checks.
QStringList linesWhileHeld(OtherProgramHold &other, const std::function<QString()> &line,
                           const std::function<void()> &ask, const std::function<bool()> &done,
                           const std::function<std::string()> &said = {}, qint64 holdMs = 2000)
{
    QStringList lines;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString now = line();
        if (!now.isEmpty() && (lines.isEmpty() || lines.last() != now))
            lines << now;
    });
    watch.start(20);
    expectGoesOnWhileHeld(other, ask, done, said, holdMs);
    return lines;
}

// A contest log of the general contest for the own call QX9ME.
void makeGeneralContestLog(const QString &path)
{
    ASSERT_TRUE(contest::C_LogModel::createNewContestLog(path));
    contest::C_LogModel log(path);
    ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest")));
    ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
}

// A change asked for in a window while another program holds the logbook.
struct HeldChange {
    const char *what;
    std::function<void()> before;       // with the file free
    std::function<void()> ask;          // while it is held
    std::function<bool()> done;         // once it is free
    std::function<QString()> heldLine;  // where the window says the hold, once
};

// The lines a window shows about a hold.
QString heldLinesIn(QWidget *window)
{
    QStringList lines;
    for (QLabel *l : window ? window->findChildren<QLabel *>() : QList<QLabel *>())
        if (l->isVisible() && l->text().startsWith("Another program holds the logbook"))
            lines << l->text();
    return lines.join(" / ");
}

// Each change asked for during a hold longer than SQLite's wait: the main
// loop goes on, no alert comes up (a box is read and closed, as the operator
// would; the question before a deletion is answered yes), the hold is said
// once where the window has a line for it, and the change lands once the
// file is free. alerts: what the window told, boxes read here added.
void changesLandOnceFree(const QString &path, const std::vector<HeldChange> &changes, QStringList &alerts)
{
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                if (box->informativeText().startsWith("Do you really want to delete")) {
                    box->done(QMessageBox::Yes);
                    continue;
                }
                alerts << box->text() + " | " + box->informativeText();
                box->done(QMessageBox::Ok);
            }
    });
    boxes.start(50);
    for (const HeldChange &c : changes) {
        SCOPED_TRACE(c.what);
        c.before();
        alerts.clear();
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        const QStringList said = linesWhileHeld(
            other, [&] { return c.heldLine ? c.heldLine() : QString(); }, c.ask, c.done,
            [&] { return alerts.join(" / ").toStdString(); }, 6000);
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" / ").toStdString();
        if (c.heldLine) {
            EXPECT_EQ(said.size(), 1) << said.join(" / ").toStdString();
        }
    }
}

} // namespace

TEST_F(ReachProgram, TheLogbooksOwnSettingsReadWhileAnotherProgramHoldsItKeepTheMainLoopGoing)
{
    struct Case {
        const char *what;
        bool switchLogbook;
    };
    for (const Case &c : {Case{"a change of settings", false}, Case{"a switch to another logbook", true}}) {
        SCOPED_TRACE(c.what);
        QString held = path;
        if (c.switchLogbook) {
            held = dir.filePath(QStringLiteral("other.tavl"));
            QString error;
            ASSERT_TRUE(app::createLogbookFromTemplate(held, &error)) << error.toStdString();
        }
        storeOwnSettings(held);
        ASSERT_TRUE(test::waitUntil([&] { return w->labelUser[0]->text() == "User_1" || c.switchLogbook; }));
        test::OtherProgramHold other;
        if (c.switchLogbook) {
            app::switchToCheckedLogbookFile(platform::UserDefaults::standard(), held);
            // Its opening is done before the other program takes it (this
            // thread waits: the window's wait would be the fault).
            ASSERT_FALSE(logbook::LogModel(held).logFilePath().isEmpty());
            ASSERT_TRUE(other.hold(held));
        } else {
            ASSERT_TRUE(other.hold(held));
            platform::NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
        }
        // The main loop turns while the other program holds the file for 2 s.
        const qint64 longestGap = other.longestMainLoopGap(2000);
        // A wait for the file lasts the hold (or SQLite's 5 s); a loaded machine's moment does not.
        EXPECT_LT(longestGap, 500) << "the main loop stood still " << longestGap << " ms";
        // Once the file is free, the window has the logbook's own settings.
        EXPECT_TRUE(test::waitUntil([&] {
            return w->labelUser[0]->text() == "Sota Ref" && w->comboUser[0]->count() == 2
                   && w->comboUser[0]->currentText().isEmpty() && !w->labelMySunrise->text().isEmpty();
        })) << w->labelUser[0]->text().toStdString() << " / " << w->labelMySunrise->text().toStdString();
        EXPECT_EQ(w->comboUser[0]->lineEdit()->placeholderText(), "Sota Ref");
    }
}


TEST_F(ReachProgram, QsosListedWhileAnotherProgramHoldsTheLogbookArriveWithTheMainLoopGoing)
{
    struct Case {
        const char *what;
        std::function<void()> ask;
        QStringList calls;  // the table's rows once the file is free
        const char *mode;
    };
    const Case cases[] = {
        {"a click on the entity box", [&] { QTest::mouseClick(w->myBoxDxccBox(), Qt::LeftButton); }, {"JA1ABC"},
         "Prev. QSOs"},
        {"a click on the station box", [&] { QTest::mouseClick(w->myBoxStationInfo(), Qt::LeftButton); }, {"JA1ABC"},
         "Prev. QSOs"},
        // The eQSL inbox shows what the logbook holds around a card's time.
        {"a time slot from the eQSL inbox",
         [&] { platform::NotificationCenter::defaultCenter().post(notif::ShowTimeSlot, kReachT0.addDays(30)); },
         {},
         "Search Mode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->clearFields();
        ASSERT_TRUE(test::waitUntil([&] { return w->tableModel()->rowCount() == 3; }));
        QTest::keyClicks(w->textCallsign, "JA1ABC");
        w->callForStationInfoChanged("JA1ABC", QString(), true);
        ASSERT_TRUE(test::waitUntil(
            [&] { return w->labelCallInfo1->text() == "JA1ABC" && w->activeCntry().adif == 339; }))
            << w->labelCallInfo1->text().toStdString() << " / " << w->activeCntry().adif;
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        expectGoesOnWhileHeld(
            other, c.ask,
            [&] {
                QStringList calls;
                for (int r = 0; r < w->tableModel()->rowCount(); ++r)
                    calls << w->tableModel()->qsoAt(r).callsign;
                return calls == c.calls && w->labelLogMode->text() == c.mode;
            },
            [&] {
                return std::to_string(w->tableModel()->rowCount()) + " rows, "
                       + w->labelLogMode->text().toStdString();
            });
    }
}

// The maps' own station after a switch of logbooks and a change of settings
// while another program holds the logbook: read off the main thread, it
// arrives once the file is free.
TEST_F(ReachProgram, TheMapsOwnStationReadWhileAnotherProgramHoldsTheLogbookArrivesWithTheMainLoopGoing)
{
    for (const char *action : {"menuWindowMap", "menuWindowGrayline", "menuWindowDxccMap"})
        choose(action);
    auto *map = qobject_cast<maps::WinMap_Controller *>(delegate->window("winMapCtrler"));
    auto *grayline = qobject_cast<maps::GrayLine_Controller *>(delegate->window("winGrayLineController"));
    auto *entities = qobject_cast<maps::Win_Dxcc_Map_Controller *>(delegate->window("winDxMapCtrlr"));
    ASSERT_TRUE(map && grayline && entities);
    const QString held = dir.filePath(QStringLiteral("other.tavl"));
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(held, &error)) << error.toStdString();
    storeOwnSettings(held);
    app::switchToCheckedLogbookFile(platform::UserDefaults::standard(), held);
    // Its opening is done before the other program takes it (this thread
    // waits: the window's wait would be the fault).
    ASSERT_FALSE(logbook::LogModel(held).logFilePath().isEmpty());
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(held));
    const qint64 gap = other.longestMainLoopGap(
        2000, [] { platform::NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged); });
    // A wait for the file lasts the hold; a loaded machine's moment does not.
    EXPECT_LT(gap, 500) << "the main loop stood still " << gap << " ms";
    EXPECT_TRUE(test::waitUntil([&] {
        return map->myLocator == "JO62QM" && map->myCallsign == "DL2TVK" && grayline->myLocator == "JO62QM"
               && grayline->homeVisible() && entities->homeAnnotation;
    })) << map->myLocator.toStdString() << " / " << grayline->myLocator.toStdString();
}

// The paper-QSL window while another program holds the logbook: a call typed
// and ended with Return (or a card booked from the list) keeps the main loop
// going, the hold is said once in the window, and the calls offered, the QSOs
// and the booking follow once the file is free.
TEST_F(ReachProgram, PaperQslsTypedAndBookedWhileAnotherProgramHoldsTheLogbookFollowOnceItIsFree)
{
    choose("menuQslPaperIn");
    auto *paper = dynamic_cast<services::WinQslIn_Controller *>(delegate->window("winQslInCtrler"));
    ASSERT_NE(paper, nullptr);
    QLineEdit *call = paper->textCallsign();
    struct Case {
        const char *what;
        std::function<void()> before;  // with the file free
        std::function<void()> ask;     // while it is held
        std::function<bool()> done;    // once it is free
    };
    const QString bbBefore = column("BB1BB", "qsl");
    QString aaBefore = column("AA1AA", "qsl");
    const Case cases[] = {
        {"a call typed and ended with Return", [] {},
         [&] {
             call->setFocus();
             QTest::keyClicks(call, "ja1a");
             QTest::keyClicks(call, "bc");
             QTest::keyClick(call, Qt::Key_Return);
         },
         [&] {
             const auto *offered = static_cast<QStringListModel *>(call->completer()->model());
             return paper->qsos().size() == 1 && paper->qsos().first().callsign == "JA1ABC"
                    && offered->stringList().contains("JA1ABC");
         }},
        {"a card booked with Return on the listed QSO",
         [&] {
             paper->buttonResetPushed();
             listTheQsoOf(*paper, "BB1BB");
         },
         [&] { QTest::keyClick(paper->tableQsos(), Qt::Key_Return); },
         [&] {
             return column("BB1BB", "qsl") == services::paperqsl::confirmedLetter(bbBefore)
                    && paper->qsls().size() == 1 && paper->qsos().isEmpty();
         }},
        // The waiting card is booked; the list the next call left is not booked from.
        {"a card booked, then the next call typed before the file is free",
         [&] { listTheQsoOf(*paper, "AA1AA"); },
         [&] {
             QTest::keyClick(paper->tableQsos(), Qt::Key_Return);
             call->setFocus();
             QTest::keyClicks(call, "ja1abc");
             QTest::keyClick(call, Qt::Key_Return);
             QTest::keyClick(paper->tableQsos(), Qt::Key_Return);
         },
         [&] {
             return column("AA1AA", "qsl") == services::paperqsl::confirmedLetter(aaBefore)
                    && paper->qsls().size() == 2 && paper->qsos().size() == 1
                    && paper->qsos().first().callsign == "JA1ABC" && column("JA1ABC", "qsl") == "X";
         }},
        {"a status key on the list of the call before, once the next is entered",
         [&] {
             listTheQsoOf(*paper, "AA1AA");
             aaBefore = column("AA1AA", "qsl");
         },
         [&] {
             call->setFocus();
             call->clear();
             QTest::keyClicks(call, "ja1abc");
             QTest::keyClick(call, Qt::Key_Return);
             QTest::keyClick(paper->tableQsos(), 'q');
         },
         [&] {
             return paper->qsos().size() == 1 && paper->qsos().first().callsign == "JA1ABC"
                    && column("AA1AA", "qsl") == aaBefore && paper->qsls().size() == 2;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        const QStringList said = linesWhileHeld(
            other,
            [&] {
                QLabel *held = paper->labelLogbookHeld();
                return held->isVisible() ? held->text() : QString();
            },
            c.ask, c.done);
        ASSERT_EQ(said.size(), 1) << said.join(" / ").toStdString();
        EXPECT_TRUE(said.first().startsWith("Another program holds the logbook")) << said.first().toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return !paper->labelLogbookHeld()->isVisible(); }));
    }
    EXPECT_EQ(call->text(), "JA1ABC") << "the call typed meanwhile was kept";
    paper->close();
}

// Actions started from the menus while another program holds the logbook:
// what they read of it first (the waiting QSOs, the accounts, the user
// fields, the own calls) is read off the main thread, and each goes on once
// the file is free; so do the marks the QSL labels store.
TEST_F(ReachProgram, ActionsStartedWhileAnotherProgramHoldsTheLogbookGoOnOnceItIsFree)
{
    auto &d = platform::UserDefaults::standard();
    QTemporaryDir tools;
    const QString tqsl = tools.filePath("tqsl");
    ASSERT_TRUE(QFile::copy(test::fixturePath("services/fixtures/fake_tqsl.sh"), tqsl));
    QFile(tqsl).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    d.setString("LotwTqslPath", tqsl);
    qputenv("FAKE_TQSL_RECORD", tools.filePath("record.txt").toLocal8Bit());
    qputenv("FAKE_TQSL_EXIT", "0");
    d.setString(services::qsl::kEqslHostKey, "http://127.0.0.1:1");
    d.setInteger("ActivityLifeTimeIdxMyQs", 20);  // 2^20 hours reach the QSOs of 2024
    test::FakeActivityMap *map = nullptr;
    delegate->registerWindow("winActivity_MyQSOs", [&map] { return map = new test::FakeActivityMap("activity"); });
    QStringList exported;
    w->sotaExportFlow = [&](const logbook::QsoList &qsos) {
        for (const QsoClass &q : qsos)
            exported << q.callsign;
        return QString();
    };
    logbook::LogModel(path).writeJob([](logbook::sql::Connection &db) {
        db.exec("update logbook set lotwqsl='W', eqsl='W', qsl='W' where callsign='BB1BB'");
    });

    QPointer<services::WinClublogUpload_Controller> clublog;
    using Case = HeldAsk;
    const Case cases[] = {
        {"the LoTW upload of the waiting QSOs", [&] { choose("menuQslLotwOut"); },
         [&] { return column("BB1BB", "lotwqsl") == "S" && alerts.join('\n').contains("1 QSOs signed and uploaded"); }},
        {"the QSL labels of the waiting QSOs", [&] { choose("menuQslPaperQslOut"); },
         [&] { return w->winQslOutCtrler() && w->winQslOutCtrler()->isVisible(); }},
        {"the QSL labels' marks after their ADIF file",
         [&] {
             services::WinQslOut_Controller *labels = w->winQslOutCtrler();
             ASSERT_NE(labels, nullptr);
             labels->adifFileHook = [&] { return dir.filePath("labels.adi"); };
             labels->askHook = [](const QString &, const QString &) { return true; };
             labels->buttonAdifPushed();
         },
         [&] { return column("BB1BB", "qsl") == "S" && !column("BB1BB", "qsloutdate").isEmpty(); }},
        {"the SOTA export of the selection",
         [&] {
             select("JA1ABC");
             choose("menuLogbookExportSota");
         },
         [&] { return exported == QStringList{"JA1ABC"}; }},
        {"the map of own QSOs", [&] { delegate->performMenuAction("menuWindowMyQsosMap", 0); },
         [&] { return map && map->calls.size() == 3; }},
        {"the Club Log upload of the whole log",
         [&] {
             choose("menuLogUploadFullClublog");
             clublog = shownWindow<services::WinClublogUpload_Controller>();
             ASSERT_NE(clublog, nullptr);
             clublog->buttonUploadPushed();
         },
         [&] {
             const QString said = clublog ? clublog->labelLine2()->text() : QString();
             return !said.isEmpty() && !said.startsWith("Preparing") && !said.startsWith("Another program");
         }},
        {"the eQSL upload of the waiting QSOs", [&] { choose("menuQslEqslOut"); },
         [&] { return w->winEqslCtrler() != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->tableLog->clearSelection();
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        expectGoesOnWhileHeld(other, c.ask, c.done, [&] { return alerts.join(" / ").toStdString(); });
    }
    if (w->winEqslCtrler())
        w->winEqslCtrler()->reject();
    if (clublog)
        clublog->close();
    if (w->winQslOutCtrler())
        w->winQslOutCtrler()->close();
    w->sotaExportFlow = nullptr;
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// The daily start while another program holds the logbook the settings
// name: the start keeps the main loop going, and what it reads of the
// logbook is there once the file is free: Club Log's account for the
// real-time queue, and the writer of the records it is sent.
TEST_F(ReachProgram, TheDailyStartWhileAnotherProgramHoldsTheLogbookKeepsTheMainLoopGoing)
{
    delegate.reset();  // the fixture's start was the day before
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(log.saveClublogPrefs({{"Username", "me@x.org"}, {"Password", "secret"}, {"Callsign", "DL1XYZ"}}));
    }
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(path));
    bool started = false;
    const qint64 gap = other.longestMainLoopGap(2000, [&] {
        app::installAreaServices();
        delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        started = delegate->applicationWillFinishLaunching();
    });
    ASSERT_TRUE(started);
    // A wait for the file lasts the hold (or SQLite's 5 s); a loaded machine's moment does not.
    EXPECT_LT(gap, 500) << "the main loop stood still " << gap << " ms";
    w = delegate->mainWindow()->controller();
    EXPECT_TRUE(test::waitUntil([&] { return w->tableModel()->rowCount() == 3; }));
    auto *clublog = dynamic_cast<services::ClublogLogStuff *>(delegate->clublog());
    ASSERT_NE(clublog, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return clublog->userName() == "me@x.org" && clublog->callsign() == "DL1XYZ"; }))
        << clublog->userName().toStdString() << " / " << clublog->callsign().toStdString();
    // The record writer set up at start, made with its first record, writes what it wrote before.
    QsoClass q = reachQso("K1AB", kReachT0.addDays(1), "20m", "CW");
    q.adif = 291;
    const auto writer = logbook::LogAnswerServices::clubLogRecordWriter();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->makeOneClublogRecord(q), adif::Adif().makeOneClublogRecord(&q));
}

// Windows opened and actions started while another program holds the
// logbook: the logbook's own call, locator and accounts they need are read
// off the main thread and arrive once the file is free.
TEST_F(ReachProgram, WindowsOpenedWhileAnotherProgramHoldsTheLogbookTakeItsSettingsOnceItIsFree)
{
    auto &d = platform::UserDefaults::standard();
    storeOwnSettings(path);
    logbook::LogModel(path).saveEqslPrefs({{QStringLiteral("eqsluser"), QStringLiteral("dl2tvk")}});
    // Closed ports: each download fails at once, after its account is read.
    d.setString(services::qsl::kLotwHostKey, "http://127.0.0.1:1");
    d.setString(services::qsl::kEqslHostKey, "http://127.0.0.1:1");
    d.setInteger(services::WinLotwIn_Controller::kAutoReadKey, 1);
    d.setInteger(services::WinEqslIn_Controller::kAutoReadKey, 1);
    platform::NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
    ASSERT_TRUE(test::waitUntil([&] { return w->labelUser[0]->text() == "Sota Ref"; }));

    const auto window = [&](const char *name) { return delegate->window(QLatin1String(name)); };
    const auto status = [](QWidget *win) {
        QStringList texts;
        for (QLabel *l : win ? win->findChildren<QLabel *>() : QList<QLabel *>())
            texts << l->text();
        return texts.join('\n');
    };
    using Case = HeldAsk;
    const Case cases[] = {
        {"the LoTW confirmations' download", [&] { choose("menuQslLotwIn"); },
         [&] {
             auto *lotw = dynamic_cast<services::WinLotwIn_Controller *>(window("winLotwInCtrler"));
             return lotw && lotw->buttonReadData()->isEnabled() && !status(lotw).contains("Another program");
         }},
        {"the eQSL inbox's download", [&] { choose("menuQslEqslIn"); },
         [&] {
             auto *inbox = dynamic_cast<services::WinEqslIn_Controller *>(window("winEqslInController"));
             return inbox && inbox->buttonReadData()->isEnabled() && !status(inbox).contains("Another program");
         }},
        {"the keyer window's own call", [&] { delegate->openWindow(QStringLiteral("winCW")); },
         [&] {
             auto *keyer = qobject_cast<rig::keyer::WinCW_Controller *>(window("winCW"));
             return keyer && keyer->myCallsign() == "DL2TVK";
         }},
        {"the cluster window's own locator", [&] { choose("menuWindowTerminal"); },
         [&] {
             auto *cluster = dynamic_cast<cluster::WinDX_Cluster_Controller *>(window("winDXclusterController"));
             return cluster && cluster->intake().myLocator().startsWith("JO62QM");
         }},
        {"the skimmer map's own locator", [&] { choose("menuWindowSkimmerMap"); },
         [&] {
             auto *map = qobject_cast<cluster::Win_Activity_Controller *>(window("winActivity_skimmer"));
             return map && map->model().myLocator() == "JO62QM";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        expectGoesOnWhileHeld(other, c.ask, c.done);
    }
    for (const char *name : {"winLotwInCtrler", "winEqslInController", "winCW", "winDXclusterController",
                             "winActivity_skimmer"})
        if (QWidget *win = window(name))
            win->close();
}

// What the program reads of the logbook beside its windows while another
// program holds it: a WSJT-X decode's completion (the worked marks) and the
// new-contest dialog's proposed station. The main loop goes on; each
// arrives once the file is free.
TEST_F(ReachProgram, ADecodeAndTheContestSelectionWhileAnotherProgramHoldsTheLogbookArriveOnceItIsFree)
{
    storeOwnSettings(path);
    platform::NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
    ASSERT_TRUE(test::waitUntil([&] { return w->labelUser[0]->text() == "Sota Ref"; }));

    test::DatagramPeer wsjtx;
    const quint16 port = announceWsjtx(*delegate, wsjtx);
    ASSERT_NE(port, 0);
    QObject observer;
    QList<common::OneDxSpotClass> spots;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::NewDxSpot, [&](const QVariant &v) {
        spots << v.value<common::OneDxSpotClass>();
    });
    const auto window = [&](const char *name) { return delegate->window(QLatin1String(name)); };

    using Case = HeldAsk;
    const Case cases[] = {
        {"a WSJT-X decode's completion",
         [&] { wsjtx.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42")), port); },
         [&] {
             return spots.size() == 1 && spots.first().bareCall() == "K1ABC" && spots.first().band == "20m"
                    && spots.first().adif == 291;
         }},
        {"the new-contest dialog's proposed station",
         [&] { delegate->performMenuAction(QStringLiteral("menuContestNew"), 0); },
         [&] {
             auto *select = qobject_cast<contest::C_WinSelect *>(window("winContestSelectCtrler"));
             return select && select->textCallsign->text() == "DL2TVK" && select->textLocator->text() == "JO62QM";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        expectGoesOnWhileHeld(other, c.ask, c.done);
    }
    if (QWidget *select = window("winContestSelectCtrler"))
        select->close();
}

// The preferences window and the Club Log clients while another program
// holds the logbook: the window opens at once and fills in the logbook's
// own settings once the file is free, the hold said once in it; a value
// written at once, or a Save, keeps what was typed and says why it was not
// written; a Club Log client made or told of new settings meanwhile reads
// its account off the main thread.
TEST_F(ReachProgram, ThePreferencesWindowAndClubLogWhileAnotherProgramHoldsTheLogbookKeepTheMainLoopGoing)
{
    storeOwnSettings(path);
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(log.saveClublogPrefs({{"Username", "me@x.org"}, {"Password", "secret"}, {"Callsign", "DL1XYZ"}}));
        ASSERT_TRUE(log.saveLotwPrefs({{"lotwuser", "dl2tvk-lotw"}}));
    }
    QList<prefs::PrefsAlert> prefsAlerts;
    test::quietPrefsWindow(&prefsAlerts);
    const auto prefsAlertsText = [&] {
        QStringList texts;
        for (const prefs::PrefsAlert &a : prefsAlerts)
            texts << a.message + " | " + a.informative;
        return texts.join('\n');
    };
    QPointer<prefs::WinPrefs_Controller> prefs;
    const auto heldLine = [&]() -> QString {
        for (QLabel *l : prefs ? prefs->findChildren<QLabel *>() : QList<QLabel *>())
            if (l->isVisible() && l->text().startsWith("Another program holds the logbook"))
                return l->text();
        return QString();
    };
    const auto storedClublog = [&] { return logbook::LogModel(path).getClublogPrefs(); };
    auto *registryClient = dynamic_cast<services::ClublogLogStuff *>(delegate->clublog());
    ASSERT_NE(registryClient, nullptr);
    platform::NotificationCenter::defaultCenter().post(notif::ClublogPrefsChanged);
    ASSERT_TRUE(test::waitUntil([&] { return registryClient->userName() == "me@x.org"; }));

    struct Case {
        const char *what;
        std::function<void()> before;  // with the file free
        std::function<void()> ask;     // while it is held
        std::function<bool()> done;    // once it is free
        bool saysHold;                 // in the preferences window, once
        std::function<void()> after;   // with the file free again
        qint64 holdMs = 2000;          // longer than SQLite's 5 s where a wait there would end in a failure
    };
    const Case cases[] = {
        {"the preferences window opened", [] {},
         [&] {
             delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
             prefs = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
         },
         [&] {
             return prefs && prefs->isVisible() && prefs->textMyCallsign->text() == "DL2TVK"
                    && prefs->textMyCallsign->isEnabled() && prefs->textMyLocator->text() == "JO62QM"
                    && prefs->textGeneralUserFieldName[0]->text() == "Sota Ref"
                    && prefs->textClublogUserName->text() == "me@x.org" && prefs->textClublogUserName->isEnabled()
                    && prefs->textLotwUsername->text() == "dl2tvk-lotw";
         },
         true, {}},
        {"the own call typed, written at the end of its editing", [] {},
         [&] {
             prefs->textMyCallsign->setText("dl3new");
             prefs->textMyCallsign->setModified(true);
             prefs->controlTextDidEndEditing(prefs->textMyCallsign);
         },
         [&] {
             return prefs && prefs->textMyCallsign->text() == "dl3new"
                    && prefsAlertsText().contains("Another program holds the logbook");
         },
         false,
         [&] {
             // Ended again once the file is free, it is written.
             ASSERT_TRUE(prefs);
             EXPECT_TRUE(prefs->controlTextDidEndEditing(prefs->textMyCallsign));
             EXPECT_EQ(logbook::LogModel(path).readPrefsForEntry("mycall"), "DL3NEW");
         },
         6000},
        {"a Save with a Club Log callsign typed",
         [&] {
             ASSERT_TRUE(prefs);
             prefs->textClublogCallsign->setText("dl9new");
             prefs->textClublogCallsign->setModified(true);
             ASSERT_TRUE(prefs->controlTextDidEndEditing(prefs->textClublogCallsign));
         },
         [&] { prefs->pushSavepushed(); },
         [&] {
             return prefs && prefs->isVisible() && prefs->textClublogCallsign->text() == "dl9new"
                    && prefsAlertsText().contains("Another program holds the logbook");
         },
         false,
         [&] {
             // Saved again once the file is free, it is written and the window closes.
             ASSERT_TRUE(prefs);
             prefs->pushSavepushed();
             EXPECT_TRUE(test::waitUntil([&] { return !prefs || !prefs->isVisible(); })) << prefsAlertsText().toStdString();
             EXPECT_EQ(storedClublog().value("Callsign").toString(), "DL9NEW");
             EXPECT_TRUE(test::waitUntil([&] { return registryClient->callsign() == "DL9NEW"; }));
         },
         6000},
        {"the Club Log client told to read its account again",
         [&] { ASSERT_TRUE(logbook::LogModel(path).saveClublogPrefs({{"Username", "again@x.org"}})); },
         [] { platform::NotificationCenter::defaultCenter().post(notif::ClublogPrefsChanged); },
         [&] { return registryClient->userName() == "again@x.org"; }, false, {}},
        {"the callbook's Club Log search of a station's log",
         [&] { w->runNewQrzXmlDataAvailable({{"call", "W1AW"}, {"Search log", "W1AW"}}); },
         [&] { w->doubleClickInQrzTable(1); },
         [&] { return w->popoverClSearchResult->isVisible(); }, false, {}},
    };
    // The first row opens the preferences window; the others use it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        prefsAlerts.clear();
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        const QStringList said = linesWhileHeld(
            other, heldLine, c.ask, c.done, [&] { return prefsAlertsText().toStdString(); }, c.holdMs);
        if (c.saysHold) {
            EXPECT_EQ(said.size(), 1) << said.join(" / ").toStdString();
            EXPECT_TRUE(test::waitUntil([&] { return heldLine().isEmpty(); }));
        }
        if (c.after)
            c.after();
    }
    if (prefs)
        prefs->close();
    prefs::PrefsWindowServices::shared().showAlert = nullptr;
}

} // namespace tvk::test::reach

namespace tvk::test::reach {

// Paper QSL cards that come over the network while another program holds the
// logbook are read (and, when confirmed at once, booked) off the main thread
// and show once the file is free; the window's Club Log records, made at its
// closing, wait for the file on a job; the search window's user fields
// follow its opening meanwhile, and its rows a search; so do the entity
// search window's QSOs, read at its opening.
TEST_F(ReachProgram, CardsFromTheNetworkAndSearchesWhileAnotherProgramHoldsTheLogbookFollowOnceItIsFree)
{
    storeOwnSettings(path);  // the user field the search window names
    app::installAreaServices();
    test::ClublogTestServer clublog;
    auto &d = platform::UserDefaults::standard();
    d.setString("ClublogApiBase", clublog.base());
    storeClublogRealTimeAccount(path);
    d.setInteger(services::WinQslIn_Controller::kPortKey, test::freePort());
    choose("menuQslPaperIn");
    QPointer<services::WinQslIn_Controller> paper =
        dynamic_cast<services::WinQslIn_Controller *>(delegate->window("winQslInCtrler"));
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(paper->boundPort(), 0);
    const quint16 port = paper->boundPort();
    QUdpSocket scanner;
    const auto sendCard = [&](const QByteArray &card) {
        scanner.writeDatagram(card, QHostAddress(QHostAddress::LocalHost), port);
    };
    const auto heldLine = [](QWidget *win) {
        for (QLabel *l : win ? win->findChildren<QLabel *>() : QList<QLabel *>())
            if (l->isVisible() && l->text().startsWith("Another program holds the logbook"))
                return l->text();
        return QString();
    };
    const auto sentToClublog = [&](const QString &call) {
        for (const test::ClublogRequest &r : clublog.requests())
            if (r.path == "realtime.php"
                && r.formValue("adif").contains(QStringLiteral("<call:%1>%2").arg(call.size()).arg(call), Qt::CaseInsensitive))
                return true;
        return false;
    };
    QPointer<qsoedit::WinQsoSearch_Conroller> search;
    const QString aaBefore = column("AA1AA", "qsl");
    const QString bbBefore = column("BB1BB", "qsl");
    struct Case {
        const char *what;
        std::function<void()> before;  // with the file free
        std::function<void()> ask;     // while it is held
        std::function<bool()> done;    // once it is free
        std::function<QWidget *()> saysHold;  // the window that says the hold, if any
    };
    QPointer<qsoedit::WinSearch_Controller> entities;
    const Case cases[] = {
        {"a card listed", [] {}, [&] { sendCard("From: BB1BB\nDate: 01.06.24 Time: 10:02 Band: 40m\n"); },
         [&] { return paper->qsos().size() == 1 && paper->qsos().first().callsign == "BB1BB"; },
         [&] { return paper.data(); }},
        {"a card confirmed at once",
         [&] {
             paper->buttonResetPushed();
             paper->checkAutoCfm()->setChecked(true);
         },
         [&] { sendCard("From: AA1AA\nDate: 01.06.24 Time: 10:00 Band: 2m\n"); },
         [&] {
             return column("AA1AA", "qsl") == services::paperqsl::confirmedLetter(aaBefore)
                    && paper->qsls().size() == 1 && paper->qsosToUpdate().size() == 1;
         },
         [&] { return paper.data(); }},
        // The card confirmed before is sent at the closing; the one booked
        // with Return waits for the file and is sent once booked. Nothing
        // left to say the hold: the window has gone.
        {"the window closed with a card booked and one waiting for the file",
         [&] { listTheQsoOf(*paper, "BB1BB"); },
         [&] {
             QTest::keyClick(paper->tableQsos(), Qt::Key_Return);
             paper->close();
         },
         // Until Club Log's answers are taken, the next hold would meet their marks.
         [&] {
             return column("BB1BB", "qsl") == services::paperqsl::confirmedLetter(bbBefore)
                    && sentToClublog("AA1AA") && sentToClublog("BB1BB")
                    && logbook::LogModel(path).getDataForClublog().isEmpty();
         },
         {}},
        {"the search window opened", [] {},
         [&] {
             choose("menuWindowSearchQsos");
             search = dynamic_cast<qsoedit::WinQsoSearch_Conroller *>(delegate->window("winQsoSearchCtrler"));
         },
         [&] {
             for (QTableView *t : search ? search->findChildren<QTableView *>() : QList<QTableView *>())
                 for (int c = 0; c < t->model()->columnCount(); ++c)
                     if (t->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Sota Ref")
                         return true;
             return false;
         },
         [&] { return search.data(); }},
        {"a search in the search window",
         [&] { search->findChild<qsoedit::PredicateEditor *>()->setPredicateText("callsign ENDSWITH 'BB'"); },
         [&] { search->buttonSearchPushed(); },
         [&] { return search->tableQsos().size() == 1 && search->tableQsos().first().callsign == "BB1BB"; },
         [&] { return search.data(); }},
        {"the entity search window opened",
         [] {},
         [&] {
             choose("menuWindowSearch");
             entities = dynamic_cast<qsoedit::WinSearch_Controller *>(delegate->window("winSearchCtrler"));
         },
         [&] {
             QPushButton *button = nullptr;
             for (QPushButton *b : entities ? entities->findChildren<QPushButton *>() : QList<QPushButton *>())
                 if (b->text() == "Search")
                     button = b;
             if (!button || !button->isEnabled())
                 return false;
             entities->pushDxSearchPushed();
             for (QTableView *t : entities->findChildren<QTableView *>())
                 for (int r = 0; r < t->model()->rowCount(); ++r)
                     for (int col = 0; col < t->model()->columnCount(); ++col)
                         if (t->model()->index(r, col).data().toString() == "JA1ABC")
                             return true;
             return false;
         },
         [&] { return entities.data(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        const QStringList said = linesWhileHeld(
            other, [&] { return c.saysHold ? heldLine(c.saysHold()) : QString(); }, c.ask, c.done);
        if (c.saysHold) {
            EXPECT_EQ(said.size(), 1) << said.join(" / ").toStdString();
            EXPECT_TRUE(test::waitUntil([&] { return heldLine(c.saysHold()).isEmpty(); }));
        }
    }
    for (QWidget *win : {static_cast<QWidget *>(search.data()), static_cast<QWidget *>(entities.data())})
        if (win)
            win->close();
}

} // namespace tvk::test::reach

namespace tvk::test::reach {

namespace {
// A station network that keeps the calls it was told Club Log took.
struct ToldStations : logbook::StationNetworkRelay {
    std::mutex lock;
    QStringList calls;
    void postClubLogStatusChange(const logbook::QsoList &qsos) override
    {
        std::lock_guard g(lock);
        for (const QsoClass &q : qsos)
            calls << q.callsign;
    }
    QStringList told()
    {
        std::lock_guard g(lock);
        return calls;
    }
};
} // namespace

// Club Log's answer to real-time records that lands while another program
// holds the logbook: the marks wait for the file off the main thread (longer
// than SQLite's own wait, which used to end the mark in a failure), the
// records stay on their way meanwhile, so a try then sends none of them
// again, and once the file is free they are marked and leave the queue.
TEST_F(ReachProgram, ClubLogsAnswersThatLandWhileAnotherProgramHoldsTheLogbookAreMarkedOnceItIsFree)
{
    app::installAreaServices();
    test::ClublogTestServer clublog;
    clublog.answer("realtime.php", {200, "OK", true});
    clublog.answer("putlogs.php", {200, "OK", true});
    platform::UserDefaults::standard().setString("ClublogApiBase", clublog.base());
    storeClublogRealTimeAccount(path);
    auto *client = dynamic_cast<services::ClublogLogStuff *>(delegate->clublog());
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return client->userName() == "op@example.org"; }));
    const auto sentTimes = [&](const QString &call) {
        const QString tag = QStringLiteral("<call:%1>%2").arg(call.size()).arg(call);
        int times = 0;
        for (const test::ClublogRequest &r : clublog.requests())
            if ((r.path == "realtime.php" && r.formValue("adif").contains(tag, Qt::CaseInsensitive))
                || (r.path == "putlogs.php" && QString::fromUtf8(r.body).contains(tag, Qt::CaseInsensitive)))
                ++times;
        return times;
    };
    const auto previousRelay = logbook::LogAnswerServices::stationNetworkRelay();
    struct Case {
        const char *what;
        QStringList calls;  // logged together, with the file free
        bool toldStations;
    };
    const Case cases[] = {
        {"one record", {"K1AB"}, false},
        {"one record, told to the station network", {"K2AB"}, true},
        {"records sent as a file", {"K3AB", "K4AB", "K5AB"}, false},
    };
    int day = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto stations = std::make_shared<ToldStations>();
        logbook::LogAnswerServices::setStationNetworkRelay(c.toldStations ? stations : previousRelay);
        {
            logbook::LogModel log(path);
            logbook::QsoList qsos;
            for (const QString &call : c.calls) {
                QsoClass q = reachQso(call, kReachT0.addDays(day++), "20m", "CW");
                q.clublog = "Q";
                ASSERT_GE(log.saveNewQSOtoLog(q), 0);
                qsos << q;
            }
            log.newQsosImported(qsos);
        }
        ASSERT_TRUE(test::waitUntil([&] { return clublog.heldCount() == 1; }));
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        expectGoesOnWhileHeld(
            other,
            [&] {
                clublog.releaseHeld();
                // A QSO logged meanwhile brings a try of the queue.
                logbook::LogAnswerServices::clubLogUploader()->tryToUploadData();
            },
            [&] {
                for (const QString &call : c.calls)
                    if (column(call, "clublog") != "X")
                        return false;
                return logbook::LogModel(path).getDataForClublog().isEmpty()
                       && (!c.toldStations || stations->told() == c.calls);
            },
            [&] {
                return column(c.calls.first(), "clublog").toStdString() + " / "
                       + logbook::LogModel(path).getDataForClublog().left(80).toStdString();
            },
            6000);
        for (const QString &call : c.calls)
            EXPECT_EQ(sentTimes(call), 1) << call.toStdString();
    }
    logbook::LogAnswerServices::setStationNetworkRelay(previousRelay);
    for (const Case &c : cases)
        for (const QString &call : c.calls)
            EXPECT_EQ(sentTimes(call), 1) << call.toStdString() << " sent again later";
}

// The contest preferences' copies of the logbook's accounts and the Search
// QSOs window's expert search while another program holds the logbook: the
// main loop keeps going, and what was asked for arrives once it is free.
TEST_F(ReachProgram, LogbookAccountsCopiedAndExpertSearchesWhileAnotherProgramHoldsTheLogbookFollowOnceItIsFree)
{
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(log.saveClublogPrefs({{"Username", "op@example.org"}, {"Password", "secret"}, {"Callsign", "DL1XYZ"}}));
        ASSERT_TRUE(log.saveLotwPrefs({{"lotwuser", "dl1xyz"}, {"LoTWSigningPW", "cert"}}));
        ASSERT_TRUE(log.updateUserFieldName(QStringLiteral("Serial"), 1));
    }
    // The contest window on a log of its own, and its preferences.
    const QString contestLog = dir.filePath(QStringLiteral("field day.vexl"));
    makeGeneralContestLog(contestLog);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    choose("menuContestWindow");
    auto *contestWindow = qobject_cast<contest::C_WInMain_Controller *>(delegate->window(QStringLiteral("win_C_Main")));
    ASSERT_NE(contestWindow, nullptr);
    ASSERT_TRUE(delegate->openFile(contestLog));
    ASSERT_TRUE(test::waitUntil([&] { return contestWindow->buttonSaveQso->isEnabled(); }, 120000));
    contestWindow->menuContestpreferences();
    QPointer<contest::C_WIn_Prefs_Controller> sheet = contestWindow->prefsSheet();
    ASSERT_NE(sheet, nullptr);
    QList<QPushButton *> copies;  // Club Log's, then LoTW's
    for (QPushButton *b : sheet->findChildren<QPushButton *>())
        if (b->text() == "Copy from the logbook")
            copies << b;
    ASSERT_EQ(copies.size(), 2);
    using Case = HeldAsk;
    const Case cases[] = {
        {"the Club Log account copied", [&] { copies[0]->click(); },
         [&] { return sheet && sheet->textClublogUser->text() == "op@example.org" && sheet->clublogHasChanged(); }},
        {"the LoTW account copied", [&] { copies[1]->click(); },
         [&] { return sheet && sheet->textLotwSigningPassword->text() == "cert" && sheet->lotwChanged(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        expectGoesOnWhileHeld(other, c.ask, c.done);
    }
    sheet->reject();

    // The expert search: its sheet is modal, so the other program lets go
    // from a timer while the sheet waits.
    choose("menuWindowSearchQsos");
    QPointer<qsoedit::WinQsoSearch_Conroller> search =
        dynamic_cast<qsoedit::WinQsoSearch_Conroller *>(delegate->window("winQsoSearchCtrler"));
    ASSERT_NE(search, nullptr);
    // The window reads its user fields as it opens; under load that read may
    // not have run yet, and would meet the hold below with a line of its own.
    const auto userFieldsRead = [&] {
        const QTableView *view = search ? search->findChild<QTableView *>() : nullptr;
        for (int c = 0; view && c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == "Serial")
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(userFieldsRead, 30000));
    const auto heldLine = [&] {
        for (QLabel *l : search ? search->findChildren<QLabel *>() : QList<QLabel *>())
            if (l->isVisible() && l->text().startsWith("Another program holds the logbook"))
                return l->text();
        return QString();
    };
    struct Expert {
        const char *what;
        const char *clause;
        QStringList calls;   // the table's rows once the file is free
        const char *error;   // or the alert then
    };
    const Expert searches[] = {
        {"a query that finds a QSO", "callsign = \"BB1BB\"", {"BB1BB"}, nullptr},
        {"a query with an error", "no_such_column = 1", {}, "no such column"},
    };
    for (const Expert &e : searches) {
        SCOPED_TRACE(e.what);
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        QStringList said, alertsSeen;
        QElapsedTimer sinceHeld;
        sinceHeld.start();
        bool asked = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            const QString line = heldLine();
            if (!line.isEmpty() && (said.isEmpty() || said.last() != line))
                said << line;
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                alertsSeen << box->informativeText();
                box->done(QMessageBox::Ok);
            } else if (modal && modal->windowTitle() == "Expert search" && !asked) {
                asked = true;
                modal->findChild<QLineEdit *>()->setText(QString::fromUtf8(e.clause));
                for (QPushButton *b : modal->findChildren<QPushButton *>())
                    if (b->text() == "Search")
                        b->click();
            }
            if (sinceHeld.elapsed() > 2000)
                other.letGo();
            // The sheet stays open after an alert, or when no answer came at all.
            if (modal && modal->windowTitle() == "Expert search" && (!alertsSeen.isEmpty() || sinceHeld.elapsed() > 20000))
                qobject_cast<QDialog *>(modal)->reject();
        });
        driver.start(20);
        const MainLoopWatch watch;
        // Runs until the sheet closes.
        QTimer::singleShot(0, search, [&] { search->buttonExpertSearchPushed(); });
        const bool answered = test::waitUntil(
            [&] {
                if (e.error)
                    return !alertsSeen.isEmpty();
                QStringList calls;
                for (const QsoClass &q : search->tableQsos())
                    calls << q.callsign;
                return calls == e.calls && !QApplication::activeModalWidget();
            },
            30000);
        const qint64 gap = qint64(watch.longestStallMs());
        if (QWidget *modal = QApplication::activeModalWidget())
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        EXPECT_TRUE(answered) << alertsSeen.join(" / ").toStdString();
        EXPECT_LT(gap, 500) << "the main loop stood still " << gap << " ms";
        if (e.error) {
            EXPECT_TRUE(alertsSeen.join('\n').contains(QString::fromUtf8(e.error))) << alertsSeen.join(" / ").toStdString();
        }
        EXPECT_EQ(said.size(), 1) << said.join(" / ").toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return heldLine().isEmpty() && !QApplication::activeModalWidget(); }));
    }
    if (search)
        search->close();
}

} // namespace tvk::test::reach

namespace tvk::test::reach {

// A WSJT-X decode that waits for a file another program holds longer than
// the listener gives a quiet WSJT-X (20 s) keeps the datagrams behind it
// waiting: the QSO WSJT-X logged meanwhile is stored once the file is free,
// not refused as coming from a program that no longer announced itself.
TEST_F(ReachProgram, AQsoWsjtxLoggedBehindADecodeWaitingForAHeldLogbookIsStoredOnceItIsFree)
{
    auto &d = platform::UserDefaults::standard();
    d.setInteger(QStringLiteral("UdbWsjtSaveQs"), 1);
    test::DatagramPeer wsjtx;
    const quint16 port = announceWsjtx(*delegate, wsjtx);
    ASSERT_NE(port, 0);
    const QDateTime off = QDateTime::currentDateTimeUtc().addSecs(-60);
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(path));
    expectGoesOnWhileHeld(
        other,
        [&] {
            wsjtx.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42")), port);
            wsjtx.send(test::wsjtxQsoLogged(QStringLiteral("K1ABC"), off, off.addSecs(-90)), port);
        },
        [&] { return column("K1ABC", "callsign") == "K1ABC"; },
        [&] { return alerts.join(" / ").toStdString(); }, 32000);
}

} // namespace tvk::test::reach

namespace tvk::test::reach {

// What the preferences window writes of the logbook at once (a user field's
// kind or Remember box, the presets, the last LoTW confirmation of an own
// call) while another program holds it is kept and said once, and a Save
// once the file is free writes it; the last LoTW confirmation of an own call
// the window has not read yet (typed, or of a TQSL folder chosen meanwhile)
// is read off the main thread and shown once the file is free.
TEST_F(ReachProgram, ThePreferencesWindowsAtOnceWritesAndLotwDatesWhileAnotherProgramHoldsTheLogbook)
{
    storeOwnSettings(path);
    const auto tqslFolder = [&](const char *name, const char *call) {
        const QString folder = dir.filePath(QLatin1String(name) + "/.tqsl");
        QDir().mkpath(folder);
        QFile data(QDir(folder).filePath(QStringLiteral("station_data")));
        EXPECT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(QStringLiteral("<StationDataFile><StationData name=\"Home\"><CALL>%1</CALL></StationData>"
                                  "</StationDataFile>")
                       .arg(QLatin1String(call))
                       .toUtf8());
        return folder;
    };
    platform::UserDefaults::standard().setString("tqslFolderUrlStringSecured", tqslFolder("tqsl-a", "DL2TVK"));
    const QString secondFolder = tqslFolder("tqsl-b", "DL5NEW");
    const QDateTime typedDate(QDate(2024, 3, 4), QTime(5, 6, 0), Qt::UTC);
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(log.updateLastLotwQslDate("2023-01-02 03:04:00", "DL5NEW"));
        ASSERT_TRUE(log.updateLastLotwQslDate("2022-05-06 07:08:00", "DL7TYP"));
    }
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    auto &services = prefs::PrefsWindowServices::shared();
    const auto realChooser = services.chooseFiles;
    services.chooseFiles = [&](QWidget *, prefs::FileChoice choice, const QString &, const QString &) {
        return choice == prefs::FileChoice::TqslFolder ? QStringList{secondFolder} : QStringList();
    };
    const auto heldAlerts = [&] {
        QStringList texts;
        for (const prefs::PrefsAlert &a : alerts)
            if (a.message.startsWith("Another program holds the logbook"))
                texts << a.message + " | " + a.informative;
        return texts;
    };
    QPointer<prefs::WinPrefs_Controller> prefs;
    const auto open = [&] {
        delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
        prefs = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
        ASSERT_TRUE(prefs);
        ASSERT_TRUE(test::waitUntil([&] { return prefs->textLotwUsername->isEnabled(); }));
    };
    const auto heldLine = [&] {
        return prefs && prefs->labelLogbookHeld->isVisible() ? prefs->labelLogbookHeld->text() : QString();
    };
    const auto stored = [&](const char *entry) { return logbook::LogModel(path).readPrefsForEntry(entry); };
    const auto chooseLotwCall = [&](const QString &call) {
        const int i = prefs->comboLotwCallsign->findText(call);
        ASSERT_GT(i, 0) << call.toStdString();
        prefs->comboLotwCallsign->setCurrentIndex(i);
        emit prefs->comboLotwCallsign->activated(i);
    };
    const auto pickerShows = [&](const char *date) {
        return prefs && prefs->pickerLotwLastQsl->dateTime() == logbook::dateFromSqlDateTime(date);
    };
    // The presets sheet, its second text replaced and taken with OK.
    const auto presetsTaken = [&](const QString &text) {
        QTimer sheetWatch;
        QObject::connect(&sheetWatch, &QTimer::timeout, [&] {
            for (QDialog *sheet : prefs->findChildren<QDialog *>())
                if (sheet->isVisible() && sheet->windowTitle() == "User field presets") {
                    sheet->findChildren<QPlainTextEdit *>().value(1)->setPlainText(text);
                    sheet->accept();
                }
        });
        sheetWatch.start(20);
        for (QPushButton *b : prefs->findChildren<QPushButton *>())
            if (b->text() == "Presets…")
                b->click();
    };
    const auto savedOnceFree = [&](const char *entry, const QString &value) {
        return [&, entry, value] {
            ASSERT_TRUE(prefs);
            prefs->pushSavepushed();
            EXPECT_TRUE(test::waitUntil([&] { return !prefs || !prefs->isVisible(); }))
                << heldAlerts().join('\n').toStdString();
            EXPECT_EQ(stored(entry), value);
            open();
        };
    };

    struct Case {
        const char *what;
        std::function<void()> before;  // with the file free
        std::function<void()> ask;     // while it is held
        std::function<bool()> done;    // once it is free
        bool saysHoldInLine;           // else in one alert
        std::function<void()> after;   // with the file free again
        // Longer than SQLite's 5 s: a write that waited there would end in a failure.
        qint64 holdMs = 2000;
    };
    const Case cases[] = {
        {"a user field's kind chosen", [] {},
         [&] {
             prefs->popGeneralAdifMap[1]->setCurrentIndex(2);
             emit prefs->popGeneralAdifMap[1]->activated(2);
         },
         [&] { return !heldAlerts().isEmpty() && prefs->popGeneralAdifMap[1]->currentIndex() == 2; }, false,
         savedOnceFree("UserFieldAdifIdx_2", "2"), 6000},
        {"a user field's Remember box", [] {}, [&] { prefs->checkGeneralRememberUser[2]->setChecked(true); },
         [&] { return !heldAlerts().isEmpty() && prefs->checkGeneralRememberUser[2]->isChecked(); }, false,
         savedOnceFree("UserFieldRemember_3", "1"), 6000},
        {"the presets sheet's OK", [] {}, [&] { presetsTaken("P1\nP2"); },
         [&] { return !heldAlerts().isEmpty(); }, false,
         savedOnceFree("TextUserPreset_2", "P1\nP2"),
         6000},
        {"the last LoTW confirmation of an own call", [&] { chooseLotwCall("DL2TVK"); },
         [&] {
             prefs->pickerLotwLastQsl->setDateTime(typedDate);
             emit prefs->pickerLotwLastQsl->editingFinished();
         },
         [&] { return !heldAlerts().isEmpty(); }, false,
         savedOnceFree("LastLotwQsl_DL2TVK", logbook::sqlDateTime(typedDate)), 6000},
        {"a LoTW own call typed that the TQSL data lack", [] {},
         [&] {
             prefs->comboLotwCallsign->lineEdit()->setText("DL7TYP");
             emit prefs->comboLotwCallsign->lineEdit()->editingFinished();
         },
         [&] { return pickerShows("2022-05-06 07:08:00"); }, true, {}},
        {"an own call of a TQSL folder chosen meanwhile",
         [&] {
             for (QPushButton *b : prefs->findChildren<QPushButton *>())
                 if (b->text() == "Choose…" && b->parentWidget() == prefs->labelLotwTqslFolderPath->parentWidget())
                     b->click();
             ASSERT_GT(prefs->comboLotwCallsign->findText("DL5NEW"), 0);
         },
         [&] { chooseLotwCall("DL5NEW"); }, [&] { return pickerShows("2023-01-02 03:04:00"); }, true, {}},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        alerts.clear();
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(path));
        const QStringList said = linesWhileHeld(
            other, heldLine, c.ask, [&] { return prefs && c.done(); },
            [&] { return heldAlerts().join('\n').toStdString(); }, c.holdMs);
        if (c.saysHoldInLine) {
            EXPECT_EQ(said.size(), 1) << said.join(" / ").toStdString();
            EXPECT_TRUE(test::waitUntil([&] { return heldLine().isEmpty(); }));
        } else {
            EXPECT_EQ(heldAlerts().size(), 1) << heldAlerts().join('\n').toStdString();
        }
        if (c.after)
            c.after();
    }
    if (prefs)
        prefs->close();
    services.chooseFiles = realChooser;
    services.showAlert = nullptr;
}

} // namespace tvk::test::reach

namespace tvk::test::reach {

// A deletion from the logging window, a save from the Edit QSO window (also
// one whose window is closed before the file is free) and the marks of the
// Club Log upload of new QSOs told to a station network, while another
// program holds the logbook longer than SQLite's own wait: the main loop
// keeps going, the hold is said once where the window has a line for it,
// and each change is written once the file is free and shown in the table.
TEST_F(ReachProgram, DeletesEditsAndNewQsoMarksWhileAnotherProgramHoldsTheLogbookLandOnceItIsFree)
{
    app::installAreaServices();
    test::ClublogTestServer clublog;
    clublog.answer("putlogs.php", {200, "OK", true});
    platform::UserDefaults::standard().setString("ClublogApiBase", clublog.base());
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(log.saveClublogPrefs({{"Username", "op@example.org"}, {"Password", "secret"}, {"Callsign", "DL1XYZ"}}));
    }
    platform::NotificationCenter::defaultCenter().post(notif::ClublogPrefsChanged);
    w->askYes = [](const QString &, const QString &) { return true; };
    const auto previousRelay = logbook::LogAnswerServices::stationNetworkRelay();
    auto stations = std::make_shared<ToldStations>();
    QPointer<services::WinClublogUpload_Controller> upload;
    QPointer<qsoedit::EditQSO_WinController> edit;
    const auto shownName = [&](const QString &call) {
        const int row = rowOf(call);
        return row < 0 ? QString() : w->tableModel()->qsoAt(row).name;
    };
    const auto openEditOf = [&](const QString &call, const QString &name) {
        select(call);
        choose("menuQsoEdit");
        edit = shownWindow<qsoedit::EditQSO_WinController>();
        ASSERT_NE(edit, nullptr);
        edit->takeCallbookValue(qsoedit::EditField::Name, name);
    };
    const std::vector<HeldChange> changes = {
        {"the Club Log upload of new QSOs, told to the station network",
         [&] {
             logbook::LogAnswerServices::setStationNetworkRelay(stations);
             choose("menuLogUploadNewQsosToClublog");
             upload = shownWindow<services::WinClublogUpload_Controller>();
             ASSERT_NE(upload, nullptr);
             upload->buttonUploadPushed();
             ASSERT_TRUE(test::waitUntil([&] { return clublog.heldCount() == 1; }));
         },
         [&] { clublog.releaseHeld(); },
         [&] {
             for (const char *call : {"AA1AA", "JA1ABC", "BB1BB"})
                 if (column(call, "clublog") != "X")
                     return false;
             QStringList told = stations->told();
             told.sort();
             return told == QStringList{"AA1AA", "BB1BB", "JA1ABC"} && upload
                    && upload->labelLine2()->text().startsWith("Finished");
         },
         {}},
        {"a deletion from the logging window",
         [&] {
             logbook::LogAnswerServices::setStationNetworkRelay(previousRelay);
             select("BB1BB");
         },
         [&] { choose("menuQsoDelete"); },
         [&] {
             return rowOf("BB1BB") < 0 && logbook::LogbookFile::numberOfQsInLogbook(path) == 2
                    && w->tableModel()->rowCount() == 2;
         },
         [&] { return heldLinesIn(w); }},
        {"a save from the Edit QSO window", [&] { openEditOf("JA1ABC", "Taro"); },
         [&] { edit->pushSavePushed(); },
         [&] { return !edit && column("JA1ABC", "name") == "Taro" && shownName("JA1ABC") == "Taro"; },
         [&] { return heldLinesIn(edit); }},
        {"a save from the Edit QSO window, the window closed before the file is free",
         [&] { openEditOf("AA1AA", "Hana"); },
         [&] {
             edit->pushSavePushed();
             if (edit)
                 edit->reject();
         },
         [&] { return !edit && column("AA1AA", "name") == "Hana" && shownName("AA1AA") == "Hana"; }, {}},
    };
    changesLandOnceFree(path, changes, alerts);
    logbook::LogAnswerServices::setStationNetworkRelay(previousRelay);
    if (upload)
        upload->close();
    // Each change was written once: the deleted QSO stays gone, the names stay.
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 2);
    EXPECT_EQ(column("JA1ABC", "name"), "Taro");
    EXPECT_EQ(column("AA1AA", "name"), "Hana");
}

// The edit of several QSOs at once and a deletion from the Search QSOs
// window while another program holds the logbook longer than SQLite waits:
// the main loop keeps going, the window says the hold once, and the change
// is written once the file is free, also when its window closed meanwhile.
TEST_F(ReachProgram, MultiQsoEditsAndSearchWindowDeletesWhileAnotherProgramHoldsTheLogbookLandOnceItIsFree)
{
    app::installAreaServices();
    QPointer<qsoedit::WinEditMultiQso_WinController> multi;
    QPointer<qsoedit::WinQsoSearch_Conroller> search;
    const auto userField = [&](const char *value) {
        for (const char *call : {"AA1AA", "JA1ABC", "BB1BB"})
            if (column(call, "user_1") != value)
                return false;
        return true;
    };
    const auto openMultiEdit = [&](const QString &value) {
        w->tableLog->selectAll();
        choose("menuQsoEdit");
        multi = dynamic_cast<qsoedit::WinEditMultiQso_WinController *>(w->editWindow());
        ASSERT_NE(multi, nullptr);
        multi->model().textChanged(qsoedit::MultiField::User1, value);
        multi->model().textDidEndEditing(qsoedit::MultiField::User1);
    };
    const auto searchTable = [&]() -> QTableView * {
        const auto views = search ? search->findChildren<QTableView *>() : QList<QTableView *>();
        for (QTableView *t : views)
            if (dynamic_cast<qsoedit::QsoTableModel *>(t->model()))
                return t;
        return nullptr;
    };
    const std::vector<HeldChange> changes = {
        {"a save from the multi-QSO edit window", [&] { openMultiEdit("first"); },
         [&] { multi->pushSavePushed(); },
         [&] { return !multi && userField("first") && w->tableModel()->qsoAt(rowOf("BB1BB")).user_1 == "first"; },
         [&] { return heldLinesIn(multi); }},
        {"a save from the multi-QSO edit window, the window closed before the file is free",
         [&] { openMultiEdit("second"); },
         [&] {
             multi->pushSavePushed();
             if (multi)
                 multi->reject();
         },
         [&] { return !multi && userField("second") && w->tableModel()->qsoAt(rowOf("BB1BB")).user_1 == "second"; },
         {}},
        {"a deletion from the Search QSOs window",
         [&] {
             choose("menuWindowSearchQsos");
             search = dynamic_cast<qsoedit::WinQsoSearch_Conroller *>(delegate->window("winQsoSearchCtrler"));
             ASSERT_NE(search, nullptr);
             search->findChild<qsoedit::PredicateEditor *>()->setPredicateText("callsign ENDSWITH 'BB'");
             search->buttonSearchPushed();
             ASSERT_TRUE(test::waitUntil([&] { return search->tableQsos().size() == 1; }));
             ASSERT_NE(searchTable(), nullptr);
             searchTable()->selectAll();
         },
         [&] { search->menuQsoDelete(); },
         [&] {
             return search && search->tableQsos().isEmpty() && logbook::LogbookFile::numberOfQsInLogbook(path) == 2
                    && rowOf("BB1BB") < 0;
         },
         [&] { return heldLinesIn(search); }},
    };
    changesLandOnceFree(path, changes, alerts);
    if (search)
        search->close();
    // Each change was written once.
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 2);
    EXPECT_EQ(column("AA1AA", "user_1"), "second");
    EXPECT_EQ(column("JA1ABC", "user_1"), "second");
}

namespace {

// A contest QSO as a peer station sends it.
contest::C_QsoClass peerContestQso(const QString &call, const QString &band, int minute, const QString &station)
{
    contest::C_QsoClass q;
    q.callsign = call;
    q.band = band;
    q.mode = QStringLiteral("CW");
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.dateTime = QDateTime(QDate(2024, 6, 1), QTime(12, minute), Qt::UTC);
    q.station = station;
    return q;
}

QByteArray peerDocument(const QString &station, const std::function<void(network::XmlElement &)> &fill)
{
    network::XmlElement root = network::protocol::documentRoot(QStringLiteral("Tavrikon 1.2"), station);
    fill(root);
    return network::protocol::frameDocument(root);
}

network::XmlElement pairElement(const QString &name, const contest::C_QsoClass &before, const contest::C_QsoClass &after)
{
    network::XmlElement e(name);
    e.add(QStringLiteral("QSO_Data_Old"), network::protocol::encodePayload(before));
    e.add(QStringLiteral("QSO_Data_New"), network::protocol::encodePayload(after));
    return e;
}

network::XmlElement qsosElement(const QString &name, const QList<contest::C_QsoClass> &qsos)
{
    network::XmlElement e(name);
    for (const contest::C_QsoClass &q : qsos)
        e.add(QStringLiteral("QSO_Data"), network::protocol::encodePayload(q));
    return e;
}

} // namespace

// Two peer stations send their contest changes at the same moment while the
// contest log is busy with a long job of ours, or held by another program,
// or while another program holds the logbook: the main loop keeps going, and
// once the file is free each peer's pieces are applied in the order sent (a
// QSO, then its edit, then a deletion; history rows, then a live edit), each
// once, also those of the peer that went away meanwhile; the contest
// window's table shows the result.
TEST_F(ReachProgram, ContestChangesOfTwoPeersWhileTheContestLogIsBusyOrHeldFollowInOrderOnceItIsFree)
{
    const QString contestLog = dir.filePath(QStringLiteral("multi op.vexl"));
    makeGeneralContestLog(contestLog);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    choose("menuContestWindow");
    QPointer<contest::C_WInMain_Controller> contestWindow =
        qobject_cast<contest::C_WInMain_Controller *>(delegate->window(QStringLiteral("win_C_Main")));
    ASSERT_NE(contestWindow, nullptr);
    ASSERT_TRUE(delegate->openFile(contestLog));
    ASSERT_TRUE(test::waitUntil([&] { return contestWindow->buttonSaveQso->isEnabled(); }, 120000));
    const auto rows = [&] {
        QStringList out;
        for (const contest::C_QsoClass &q : contestWindow ? contestWindow->allQSOs() : contest::C_QsoList())
            out << q.callsign + QLatin1Char(' ') + q.band;
        out.sort();
        return out;
    };
    const auto rowsOfFile = [&] {
        QStringList out;
        contest::C_LogModel log(contestLog);
        for (const contest::C_QsoClass &q : log.getAllQsos().value_or(contest::C_QsoList()))
            out << q.callsign + QLatin1Char(' ') + q.band;
        out.sort();
        return out;
    };
    QStringList heldLines;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::PostMsgInWinNet, [&](const QVariant &v) {
        if (v.toString().contains(QLatin1String("Another program holds the contest log")))
            heldLines << v.toString();
    });

    enum class Hold { BusyQueue, ContestLogHeld, LogbookHeld };
    const struct Case {
        const char *what;
        Hold hold;
        qint64 ms;  // longer than SQLite's 5 s where a file is held
    } cases[] = {
        {"the contest log's writes busy with a long job of ours", Hold::BusyQueue, 3000},
        {"another program holds the contest log", Hold::ContestLogHeld, 7000},
        {"another program holds the logbook", Hold::LogbookHeld, 3000},
    };
    QStringList expected = rows();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const QString alpha = QStringLiteral("alpha"), bravo = QStringLiteral("bravo");
        const auto call = [&](const char *tail) { return QStringLiteral("K%1%2").arg(n).arg(QLatin1String(tail)); };
        const contest::C_QsoClass a0 = peerContestQso(call("AZ"), "20m", n * 10, alpha);
        const contest::C_QsoClass a1 = peerContestQso(call("AA"), "20m", n * 10 + 1, alpha);
        contest::C_QsoClass a1Moved = a1;
        a1Moved.band = QStringLiteral("40m");
        const contest::C_QsoClass b0 = peerContestQso(call("BA"), "20m", n * 10 + 2, bravo);
        const contest::C_QsoClass b1 = peerContestQso(call("BB"), "20m", n * 10 + 3, bravo);
        const contest::C_QsoClass b2 = peerContestQso(call("BC"), "20m", n * 10 + 4, bravo);
        contest::C_QsoClass b0Moved = b0, b2Moved = b2;
        b0Moved.band = QStringLiteral("15m");
        b2Moved.band = QStringLiteral("10m");

        auto linkA = std::make_unique<network::NetStationClass>();
        linkA->stationName = alpha;
        linkA->isContest = true;
        network::NetStationClass linkB;
        linkB.stationName = bravo;
        linkB.isContest = true;
        // What each peer logged before, while the file is free.
        linkA->handleReceived(peerDocument(alpha, [&](network::XmlElement &r) {
            r.add(qsosElement(QStringLiteral("ContestQsoLogged"), {a0}));
        }));
        linkB.handleReceived(peerDocument(bravo, [&](network::XmlElement &r) {
            r.add(qsosElement(QStringLiteral("ContestQsoLogged"), {b0, b1, b2}));
        }));
        expected << a0.callsign + " 20m" << b0.callsign + " 20m" << b1.callsign + " 20m" << b2.callsign + " 20m";
        expected.sort();
        ASSERT_TRUE(test::waitUntil([&] { return rows() == expected; }, 30000)) << rows().join(", ").toStdString();

        // Alpha logs a QSO, moves it to 40 m and deletes the one before;
        // bravo's history moves one QSO and deletes another, and it edits a
        // third live.
        const QByteArray fromAlpha =
            peerDocument(alpha, [&](network::XmlElement &r) { r.add(qsosElement(QStringLiteral("ContestQsoLogged"), {a1})); })
            + peerDocument(alpha, [&](network::XmlElement &r) { r.add(pairElement(QStringLiteral("ContestQsoEdited"), a1, a1Moved)); })
            + peerDocument(alpha, [&](network::XmlElement &r) { r.add(qsosElement(QStringLiteral("ContestQsosDeleted"), {a0})); });
        const QByteArray fromBravo =
            peerDocument(bravo,
                         [&](network::XmlElement &r) {
                             network::XmlElement moved = pairElement(QStringLiteral("ContestQsosUpdateHistory"), b0, b0Moved);
                             moved.add(QStringLiteral("QSO_Update_Date"), QStringLiteral("2024-06-01 13:00:00"));
                             r.add(moved);
                             network::XmlElement gone(QStringLiteral("ContestQsosUpdateHistory"));
                             gone.add(QStringLiteral("QSO_Update_Date"), QStringLiteral("2024-06-01 13:00:01"));
                             gone.add(QStringLiteral("QSO_Data_Old"), network::protocol::encodePayload(b1));
                             r.add(gone);
                         })
            + peerDocument(bravo, [&](network::XmlElement &r) { r.add(pairElement(QStringLiteral("ContestQsoEdited"), b2, b2Moved)); });
        expected.removeAll(a0.callsign + " 20m");
        expected.removeAll(b0.callsign + " 20m");
        expected.removeAll(b1.callsign + " 20m");
        expected.removeAll(b2.callsign + " 20m");
        expected << a1.callsign + " 40m" << b0.callsign + " 15m" << b2.callsign + " 10m";
        expected.sort();

        const auto sendBoth = [&] {
            linkA->handleReceived(fromAlpha);
            linkB.handleReceived(fromBravo);
            // Alpha goes away once its pieces are read.
            QTimer::singleShot(50, [&] { linkA->stopService(); });
        };
        heldLines.clear();
        qint64 gap = 0;
        QElapsedTimer sinceFree;
        if (c.hold == Hold::BusyQueue) {
            std::atomic<bool> running{false}, ended{false};
            std::thread job([&] {
                contest::C_LogModel(contestLog).writeJob([&](logbook::sql::Connection &) {
                    running = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.ms));
                    return true;
                });
                ended = true;
            });
            ASSERT_TRUE(test::waitUntil([&] { return running.load(); }));
            const MainLoopWatch watch;
            QTimer::singleShot(0, sendBoth);
            test::waitUntil([&] { return false; }, int(c.ms) - 300);
            EXPECT_NE(rows(), expected) << "applied before the job ended";
            EXPECT_TRUE(test::waitUntil([&] { return ended.load(); }));
            job.join();
            test::settleEvents(100);  // the watch's tick after a stall sees it
            gap = qint64(watch.longestStallMs());
        } else {
            test::OtherProgramHold other;
            ASSERT_TRUE(other.hold(c.hold == Hold::ContestLogHeld ? contestLog : path));
            gap = other.longestMainLoopGap(c.ms, sendBoth);
        }
        sinceFree.start();
        EXPECT_LT(gap, 500) << "the main loop stood still " << gap << " ms";
        const MainLoopWatch afterwards;
        EXPECT_TRUE(test::waitUntil([&] { return rows() == expected; }, 30000))
            << rows().join(", ").toStdString() << " / " << expected.join(", ").toStdString();
        const qint64 applying = qint64(afterwards.longestStallMs());
        EXPECT_LT(applying, 500) << "the main loop stood still " << applying << " ms while the changes were taken";
        std::printf("%s: longest main-loop stall %lld ms while held, %lld ms after; applied %lld ms after the release\n",
                    c.what, qlonglong(gap), qlonglong(applying), qlonglong(sinceFree.elapsed()));
        EXPECT_TRUE(test::waitUntil([&] { return !linkA->readsPending() && !linkB.readsPending(); }, 30000));
        EXPECT_EQ(rowsOfFile(), expected);
        EXPECT_EQ(heldLines.size(), c.hold == Hold::ContestLogHeld ? 1 : 0) << heldLines.join(" / ").toStdString();
    }
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

} // namespace tvk::test::reach
