// The contest window of the running program as an operator drives it, with
// a sound server of the test's own (pulseaudio with the null sinks
// "Speakers", its default, and "Radio"): the contest preferences' voice
// keyer tab plays memory 1 on the sink chosen and the contest window's F1
// then plays through the card saved; a click on the heading needle sends the
// rotator request on the broadcast socket; the spot list sorts by its
// header; the Windows menu opens the side panel and the RTTY panel. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures (run under Xvfb with
// QT_QPA_PLATFORM=xcb, as CTest's app.contest_operator_xvfb does, for real windows).
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/ui/MainWindow.h"
#include "audio/engine/AFManager.h"
#include "audio/engine/AFInputSoundcard.h"
#include "audio/engine/PulseAudioBackend.h"
#include "audio/engine/RecordingFiles.h"
#include "audio/engine/AudioEngineTestSupport.h"
#include "common/OneDxSpotClass.h"
#include "common/ui/Widgets.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ui/C_WIn_Prefs_Controller.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;
using audio::test::MonitorCapture;
using audio::test::PrivatePulseServer;

namespace {

void contestOperatorShot(QWidget *window, const QString &name)
{
    // Without the variable the function returns before it shows or raises the window, so a run
    // without pictures leaves the windows as they were.
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    window->show();
    window->raise();
    // qWait keeps the event loop running, which lets the window be laid out and painted before it
    // is grabbed.
    QTest::qWait(400);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Runs the program against a private sound server and a local UDP socket. Backend, recording and
// settings are in place before the delegate launches; TearDown takes the program down first and
// then what it was using.
class ContestOperator : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        // A skip returns from SetUp at once, yet GoogleTest still runs TearDown, which therefore
        // has to cope with members that were not made.
        if (!audio::test::haveTool(QStringLiteral("sox")))
            GTEST_SKIP() << "sox is not installed";
        QString why;
        if (!server.start({"sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
                           "sink_name=radio rate=48000 channels=2 sink_properties=device.description=Radio"},
                          &why))
            GTEST_SKIP() << why.toStdString();
        // With "Speakers" as the default, sound heard on "Radio" shows that the card chosen was
        // used and not the default one.
        ASSERT_EQ(server.pactl({"set-default-sink", "speakers"}).exitCode, 0);
        backend = std::make_shared<audio::PulseAudioBackend>(server.address());
        if (!backend->isConnected())
            GTEST_SKIP() << "cannot connect to the private sound server";
        audio::setDefaultAudioBackend(backend);
        monitors = std::make_unique<audio::AFManager>(backend);
        // The folder is redirected before it is asked for, so that the recording is written below
        // the temporary folder.
        audio::setRecordingsDocumentsFolder(documents.path());
        const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
        // One second of a 700 Hz tone; the test later measures that length at the sink. The file
        // name must match the C_AudioMemory_1 setting below.
        ASSERT_EQ(audio::test::runTool("sox", {"-n", "-r", "44100", "-c", "1", QDir(folder).filePath("cq test.wav"),
                                               "synth", "1.0", "sine", "700", "vol", "0.5"})
                      .exitCode,
                  0);
        // The broadcasts of the contest station go to a socket of the test.
        ASSERT_TRUE(broadcast.bind(QHostAddress::LocalHost, 0));
        platform::UserDefaults &d = platform::UserDefaults::standard();
        d.setBool("C_UdbN1mmInfoEnable", true);
        // This computer's station name belongs to the stations an operator (or
        // another test) runs on it: a test's own name keeps it free.
        d.setString("LocalStationName", QStringLiteral("tests-%1").arg(QCoreApplication::applicationPid()));
        d.setString("C_UdpN1mmInfoHost", "127.0.0.1");
        // The socket was bound to port 0, which lets the system pick a free port; the number can
        // be read only after the bind.
        d.setInteger("C_UdpN1mmInfoPort", broadcast.localPort());
        d.setString("C_AudioMemory_1", "cq test.wav");
        d.setBool("SwitchPttForAudio", false);
        d.setBool("C_UseTrxVoicePlayer", false);
        delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    }
    void TearDown() override
    {
        // The program goes first, while the backend and folders it uses are still set. Resetting
        // an empty pointer does nothing, so this also holds after a skipped SetUp.
        delegate.reset();
        monitors.reset();
        audio::setDefaultAudioBackend(nullptr);
        audio::setRecordingsDocumentsFolder(QString());
        // The services are one object shared in the process; a fresh one drops the slots and
        // pointers set for the program just destroyed.
        contest::ContestWindowServices::shared() = contest::ContestWindowServices();
        test::clearDefaults();
    }
    // Makes a contest log in the temporary folder and returns its path. The checks are EXPECT
    // because an ASSERT returns without a value, which a function returning QString does not
    // allow.
    QString makeContestLog()
    {
        const QString path = dir.filePath(QStringLiteral("field day.vexl"));
        EXPECT_TRUE(contest::C_LogModel::createNewContestLog(path));
        contest::C_LogModel log(path);
        EXPECT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest")));
        EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
        // The own locator is one end of the heading read from the needle later; the JO31 typed
        // there is the other.
        EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyLocator"), QStringLiteral("JO62QM")));
        return path;
    }
    contest::C_WInMain_Controller *contestWindow() const
    {
        // The cast gives null when there is no such window or it has another type, so the caller
        // checks the result before using it.
        return qobject_cast<contest::C_WInMain_Controller *>(delegate->window(QStringLiteral("win_C_Main")));
    }
    // A card listening to the "Radio" sink's monitor.
    std::unique_ptr<audio::AFInputSoundcard> listenToRadio(const std::shared_ptr<MonitorCapture> &capture)
    {
        // The caller owns the card and stops it. The capture is shared, so its counts can still be
        // read after that. Call this before the playing starts, or the beginning of the tone is
        // missed.
        auto monitor = monitors->newInputSoundcard();
        monitor->setDelegate(capture);
        EXPECT_NE(monitor->selectDeviceName(QStringLiteral("Monitor of Radio")), nullptr);
        EXPECT_TRUE(monitor->start());
        return monitor;
    }
    static QAction *item(QWidget *window, const char *name)
    {
        return window->findChild<QAction *>(QLatin1String(name));
    }
    // The rotator request among what reached the broadcast socket.
    QByteArray rotorRequest()
    {
        // Datagrams are taken off the socket one by one and others are dropped until a request
        // turns up. An empty result means none has come yet, so the caller can poll; a request
        // returned once is not found again.
        while (broadcast.hasPendingDatagrams()) {
            const QByteArray data = broadcast.receiveDatagram().data();
            if (data.contains("RotorCommand"))
                return data;
        }
        return {};
    }

    // Members are destroyed in reverse order, so the server, declared first, goes last, after the
    // backend and the managers connected to it.
    PrivatePulseServer server;
    std::shared_ptr<audio::PulseAudioBackend> backend;
    QTemporaryDir dir, documents;
    QUdpSocket broadcast;
    std::unique_ptr<app::AppDelegate> delegate;
    std::unique_ptr<audio::AFManager> monitors;
};

TEST_F(ContestOperator, VoiceKeyerRotatorSpotListAndPanelsOfTheContestWindow)
{
    // trigger() bypasses opening the menu, so the menu items are brought up to date by hand first.
    delegate->mainWindow()->validateMenus();
    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(makeContestLog()));
    // openFile returning true is not taken as the window being ready; the Save button becoming
    // enabled is.
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }, 120000));
    w->show();
    // The F1 step further down depends on this mode: there menuCwMemory_1 has to play the voice
    // memory.
    w->popMode->setCurrentText(QStringLiteral("SSB"));

    // ---- Contest > Contest Preferences..., the voice keyer tab
    QAction *prefs = item(w, "menuContestpreferences");
    ASSERT_NE(prefs, nullptr);
    prefs->trigger();
    contest::C_WIn_Prefs_Controller *sheet = w->prefsSheet();
    ASSERT_NE(sheet, nullptr);
    QTabBar *tabs = sheet->tabAll->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    ASSERT_EQ(sheet->tabAll->currentIndex(), 3);
    // The sheet's sound card may appear some time after the tab is opened, so the device lists are
    // not read before it is there.
    ASSERT_TRUE(test::waitUntil([&] { return sheet->soundcardForTest() != nullptr; }, 120000));
    // Both cards list the private server's two sinks; "Radio" is chosen for both.
    for (QComboBox *pop : {sheet->popAudioRadioDevice, sheet->popAudioTestDevice}) {
        ASSERT_TRUE(test::waitUntil([&] { return pop->findText(QStringLiteral("Radio")) >= 0; }, 120000));
        // findText matches the whole text by default, so an entry such as "Monitor of Radio" would
        // not be taken for "Radio".
        pop->setCurrentIndex(pop->findText(QStringLiteral("Radio")));
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted here.
        emit pop->activated(pop->currentIndex());
    }
    auto *memory1 = qobject_cast<QComboBox *>(sheet->viewWithTag(501));
    ASSERT_NE(memory1, nullptr);
    EXPECT_EQ(memory1->currentText(), QStringLiteral("cq test.wav"));
    auto heard = std::make_shared<MonitorCapture>();
    auto monitor = listenToRadio(heard);
    auto *play = qobject_cast<QPushButton *>(sheet->viewWithTag(521));
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton);
    // Checked right after the click: the wait below ends when the output is inactive, which alone
    // could also mean that it had not begun.
    ASSERT_TRUE(sheet->audioOutIsActive());
    contestOperatorShot(sheet, QStringLiteral("contest-prefs-voice-keyer"));
    // The second of tone reaches the sink and the playing ends by itself.
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->audioOutIsActive() && heard->framesWithSound() > 0; }, 120000));
    monitor->stop();
    // Frames are counted at the sink's 48,000 a second, not at the file's 44,100. 48,000 frames
    // with sound make 1.0 s; the tolerance accepts about 40,800 to 55,200.
    EXPECT_NEAR(heard->framesWithSound() / 48000.0, 1.0, 0.15);
    // Saving closes the sheet, so the sheet pointer and its widgets are not used after this click.
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("buttonSave")), Qt::LeftButton);
    EXPECT_EQ(w->prefsSheet(), nullptr);
    // The saved text joins the sink's description, "Radio", with its name, "radio", in brackets.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("C_AudioSoundcardForRadio"), QStringLiteral("Radio (radio)"));

    // ---- F1 in SSB: the voice keyer plays memory 1 through the card saved.
    auto keyed = std::make_shared<MonitorCapture>();
    // A new capture counts from zero, so the tone played from the preferences cannot satisfy the
    // wait below. The assignment also destroys the previous card, already stopped.
    monitor = listenToRadio(keyed);
    QAction *f1 = item(w, "menuCwMemory_1");
    ASSERT_NE(f1, nullptr);
    f1->trigger();
    // 24,000 frames are half a second at 48,000 a second, so half of the one-second tone is enough
    // here.
    ASSERT_TRUE(test::waitUntil([&] { return keyed->framesWithSound() > 24000; }, 120000));
    monitor->stop();

    // ---- a station with a locator in its exchange; a click on the needle turns the rotator
    w->textCallsign->setFocus();
    // Key events are sent one by one, so the field's typing handlers run as they do for an
    // operator.
    QTest::keyClicks(w->textCallsign, QStringLiteral("DL1ABC"));
    w->textNumRx->setFocus();
    QTest::keyClicks(w->textNumRx, QStringLiteral("JO31"));
    ASSERT_GE(w->needlePosition, 0);
    // Copied before the click, so that the request is compared with the heading shown when the
    // needle was clicked.
    const int heading = w->needlePosition;
    QTest::mouseClick(w->imageNeedle, Qt::LeftButton);
    QByteArray rotor;
    // The request is kept from inside the condition, because reading it removes it from the socket
    // and a second call would not return it.
    ASSERT_TRUE(test::waitUntil([&] { return !(rotor = rotorRequest()).isEmpty(); }, 120000));
    // The tags on both sides make the number match whole: a heading of 26 is not found in
    // <TurnTo>260</TurnTo>.
    EXPECT_TRUE(rotor.contains(QStringLiteral("<TurnTo>%1</TurnTo>").arg(heading).toUtf8())) << rotor.constData();
    EXPECT_TRUE(rotor.contains(QStringLiteral("<UsedBand>%1</UsedBand>").arg(w->popBand->currentText()).toUtf8()))
        << rotor.constData();

    // ---- Windows > Side Panel and RTTY
    QAction *sidePanel = item(w, "menuContestSidePanel");
    QAction *rtty = item(w, "menuContestRtty");
    ASSERT_TRUE(sidePanel && rtty);
    ASSERT_TRUE(sidePanel->isEnabled() && rtty->isEnabled());
    // The item toggles the panel, which may be open already. If it was, the first trigger hides it
    // and the second below shows it again for the picture.
    const bool wasShown = w->winQrz->isVisible();
    sidePanel->trigger();
    EXPECT_NE(w->winQrz->isVisible(), wasShown);
    if (!w->winQrz->isVisible())
        sidePanel->trigger();
    ASSERT_TRUE(w->winQrz->isVisible());
    contestOperatorShot(w->winQrz, QStringLiteral("contest-side-panel"));
    rtty->trigger();
    EXPECT_TRUE(w->winRtty->isVisible());
    contestOperatorShot(w->winRtty, QStringLiteral("contest-rtty-panel"));

    // ---- spots as the cluster hands them over; the list sorted by frequency
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The ages and frequencies give different orders: by time F5ABC (10 s), OK1XY (20 s), SP2AB
    // (30 s); by frequency SP2AB (7012), F5ABC (14021), OK1XY (14030). The order of posting is
    // neither, so a list left unsorted is noticed.
    const struct {
        const char *call;
        double kHz;
        int secondsAgo;
    } spots[] = {{"OK1XY", 14030.0, 20}, {"SP2AB", 7012.0, 30}, {"F5ABC", 14021.0, 10}};
    for (const auto &s : spots) {
        common::OneDxSpotClass spot;
        spot.dxCall = QString::fromLatin1(s.call);
        spot.dxDe = QStringLiteral("DL8XYZ-#");
        spot.qrg = s.kHz;
        // The band is derived from the frequency: 7012 is below 8000 and gives 40m with xBand 3,
        // while the two 14 MHz spots give 20m with 5.
        spot.band = s.kHz < 8000 ? QStringLiteral("40m") : QStringLiteral("20m");
        spot.xBand = s.kHz < 8000 ? 3 : 5;
        spot.mode = QStringLiteral("CW");
        spot.xMode = 1;
        spot.spotTimeStamp = now.addSecs(-s.secondsAgo);
        // The spots are posted before the list is opened from the menu, so its three rows include
        // spots that came earlier.
        platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(spot));
    }
    QAction *spotList = item(w, "menuContestShowDxSpots");
    ASSERT_NE(spotList, nullptr);
    spotList->trigger();
    contest::C_Win_MemPad_Dx_Controller *pad = w->memPadWindow();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return pad->tableDxSpots->rowCount() == 3; }, 120000));
    // Reads the first column from top to bottom at the time of the call, so it is called again
    // after each click on the header.
    const auto calls = [&] {
        QStringList out;
        for (int r = 0; r < pad->tableDxSpots->rowCount(); ++r)
            out << pad->tableDxSpots->item(r, 0)->text();
        return out;
    };
    EXPECT_EQ(calls(), QStringList({"F5ABC", "OK1XY", "SP2AB"}));  // newest first
    QHeaderView *header = pad->tableDxSpots->horizontalHeader();
    // The column is looked up by its identifier, so the test does not depend on its place in the
    // table.
    const int qrg = int(contest::C_Win_MemPad_Dx_Controller::columnIdentifiers().indexOf(QStringLiteral("qrg")));
    const QStringList up{"SP2AB", "F5ABC", "OK1XY"}, down{"OK1XY", "F5ABC", "SP2AB"};
    // The click goes to the header's viewport, which receives its mouse events, 5 pixels right of
    // the section's left edge and at half height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(qrg) + 5, header->height() / 2));
    const QStringList first = calls();
    // The direction of the first sort is left open; an order by time would match neither list and
    // fail.
    EXPECT_TRUE(first == up || first == down) << first.join(u' ').toStdString();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(qrg) + 5, header->height() / 2));
    // The second click must reverse the first: after SP2AB, F5ABC, OK1XY it has to show OK1XY,
    // F5ABC, SP2AB, and the other way round.
    EXPECT_EQ(calls(), first == up ? down : up);
    contestOperatorShot(pad, QStringLiteral("contest-spot-list"));
    contestOperatorShot(w, QStringLiteral("contest-window"));
    w->close();
}

} // namespace
