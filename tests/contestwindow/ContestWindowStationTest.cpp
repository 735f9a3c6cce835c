// The contest window with the station around it, through the notifications
// the radio, the cluster and the spot windows post: the entry follows the
// radio, spots are rated without touching the log and reach the band map and
// the spot list, a spot fills the entry, the cluster gets safe lines and the
// WSJT-X auto answer calls once. Real CQ WPX module on a log of its own. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of the band map and MemPad.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QEnterEvent>
#include <QTest>

#include <cmath>
#include <limits>

#include "cluster/ui/BandMapView.h"
#include "common/MyCommonFucs.h"
#include "common/OneDxSpotClass.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestStation.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ui/C_Win_BandMap_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

using namespace tvk::contest;
using tvk::common::OneDxSpotClass;
using tvk::platform::NotificationCenter;
using tvk::test::waitUntil;

namespace {

// What the window posts to the rest of the program.
struct Posted {
    // Serves as the key for the registrations below, so the destructor can drop them together with
    // one call.
    QObject owner;
    // Values per notification name, in the order they were posted. Tests that filled the list
    // before must clear it, or count from the size they found.
    QHash<QString, QList<QVariant>> items;
    explicit Posted(const QStringList &names)
    {
        // The name is captured by value, since the loop variable is only a reference that ends
        // with its pass. The lambda also holds this, so the object has to stay at its address
        // while it listens.
        for (const QString &n : names)
            NotificationCenter::defaultCenter().addObserver(&owner, n,
                                                            [this, n](const QVariant &v) { items[n].append(v); });
    }
    // Without this a later post would still run the lambdas and write into items after the
    // recorder has gone out of scope.
    ~Posted() { NotificationCenter::defaultCenter().removeObserver(&owner); }
    // A name that was never posted gives an empty list, so size and isEmpty work without a check.
    // Calling first or at on it needs a size assertion before, which the tests make with ASSERT.
    QList<QVariant> of(const QString &name) const { return items.value(name); }
};

void post(const QString &name, const QVariant &v)
{
    NotificationCenter::defaultCenter().post(name, v);
}

// Builds a spot as the cluster would post it, stamped with the present time. Band text and band
// number are derived from the frequency with one limit at 8000 kHz: 7010.0 gives 40m and 3,
// 14030.0 gives 20m and 5. A test that wants another band has to set both fields itself.
OneDxSpotClass clusterSpot(const QString &call, double kHz, const QString &mode = QStringLiteral("CW"))
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.dxDe = QStringLiteral("DL8XYZ-#");
    s.qrg = kHz;
    s.band = kHz < 8000 ? QStringLiteral("40m") : QStringLiteral("20m");
    s.xBand = kHz < 8000 ? 3 : 5;
    s.mode = mode;
    // Derived from the same text as the mode above, so that number and text cannot disagree.
    s.xMode = tvk::common::MyCommonFucs::mode2xMode(mode);
    s.spotTimeStamp = QDateTime::currentDateTimeUtc();
    return s;
}

// Fingerprint of the log on disk. SQLite in write-ahead mode puts new pages into the -wal file
// first, so a hash of the main file alone could miss a write. A file that cannot be opened is left
// out without an error, which means a missing -wal hashes the same as an empty one.
QByteArray fileHash(const QString &path)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &p : {path, path + QStringLiteral("-wal")}) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    return h.result();
}

// Fixture for the tests below. It replaces the menu state with a plain hash and keeps three
// settings from leaking between tests; openLoaded then gives a window on a fresh contest log.
class ContestWindowStation : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowStation() : ContestWindowWalkFixture("station.vexl") {}
    void SetUp() override
    {
        // The base is set up first and torn down last, so the settings touched here are changed
        // while its environment stands.
        ContestWindowWalkFixture::SetUp();
        // The band plan the frequency-to-band rules read.
        defaults().registerShippedDefaults();
        // Settings outlive a window, so a value left from an earlier run could decide whether
        // decodes are taken or a mode goes to the radio. They are removed before and after the
        // test; a test that needs one sets it itself.
        for (const char *k : {"C_UdbWsjtFillDx", "C_UsefulSpotsOnly", "C_NoModeToTrx"})
            defaults().removeObject(QString::fromLatin1(k));
        // The window asks for a menu item by name at the time it needs it, so a test can flip an
        // entry of menus while the window is open. An item nobody has set reads as off. Both
        // lambdas hold this and are good only as long as the fixture lives.
        ContestWindowServices::shared().menuState = [this](const QString &item) { return menus.value(item); };
        ContestWindowServices::shared().setMenuState = [this](const QString &item, bool on) { menus[item] = on; };
    }
    void TearDown() override
    {
        for (const char *k : {"C_UdbWsjtFillDx", "C_UsefulSpotsOnly", "C_NoModeToTrx"})
            defaults().removeObject(QString::fromLatin1(k));
        ContestWindowWalkFixture::TearDown();
    }
    // Creates the log file first and opens the window on it afterwards, then waits until it has
    // loaded. The caller owns the window, which goes away at the end of the test.
    std::unique_ptr<C_WInMain_Controller> openLoaded()
    {
        const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
        // EXPECT and not ASSERT here: the fatal form returns without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        auto w = tvk::test::openQuietContestWindow(registry, defaults());
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        return w;
    }
    // Stands in for the menu's check marks, item name to on or off. The window writes here too,
    // through setMenuState.
    QHash<QString, bool> menus;
};

TEST_F(ContestWindowStation, EntryFollowsTheRadioAndClearsAHalfTypedCallOnQsy)
{
    // The first half of the test needs the clearing on; it is turned off again near the end to
    // show the opposite.
    menus[QStringLiteral("menuLogbookClearQsy")] = true;
    auto w = openLoaded();
    w->popMode->setCurrentText(QStringLiteral("CW"));
    // Starting on 40 m makes sure that the 20 m seen below comes from the radio's report and was
    // not there before.
    w->popBand->setCurrentText(QStringLiteral("40m"));

    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    // One report has to reach both the window's own frequency and the QSO being entered, and the
    // band has to follow in the pop-up as well as in the QSO.
    EXPECT_DOUBLE_EQ(w->activeQrg, 14025.0);
    EXPECT_DOUBLE_EQ(w->activeQSO.qrg, 14025.0);
    EXPECT_EQ(w->popBand->currentText(), QStringLiteral("20m"));
    EXPECT_EQ(w->activeQSO.band, QStringLiteral("20m"));
    EXPECT_FALSE(w->textFrequency->text().isEmpty());

    // Radio values from outside that are no frequency change nothing.
    for (const QVariant &bad : {QVariant(std::numeric_limits<double>::quiet_NaN()), QVariant(4.0e8), QVariant(-3.0), QVariant(0.0),
                                QVariant(QStringLiteral("abc"))})
        post(tvk::notif::NewFrequencyFromTrx, bad);
    EXPECT_DOUBLE_EQ(w->activeQrg, 14025.0);

    // A report 5 Hz away changes nothing; 20 Hz away does.
    w->textFrequency->setText(QStringLiteral("marker"));
    // Frequencies are in kHz, so 0.005 is 5 Hz. The marker text shows whether the field was
    // written at all; comparing numbers could miss a rewrite with the same display.
    post(tvk::notif::NewFrequencyFromTrx, 14025.005);
    EXPECT_EQ(w->textFrequency->text(), QStringLiteral("marker"));
    post(tvk::notif::NewFrequencyFromTrx, 14025.02);
    EXPECT_NE(w->textFrequency->text(), QStringLiteral("marker"));
    // Back to a round value, because the next typed call takes the current frequency as its
    // reference.
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);

    // CW: 100 Hz keeps the call, 300 Hz from where it was typed clears it.
    w->textCallsign->setFocus();
    // Typed key by key, as the operator would, because the input itself records the frequency
    // checked on the next line. The field turns the letters into capitals.
    QTest::keyClicks(w->textCallsign, QStringLiteral("dl1abc"));
    // The reference for the clearing distance. It is not moved by later reports: 14025.3 is only
    // 0.2 kHz from the report before it, but 0.3 kHz from this value, and that is what counts.
    ASSERT_DOUBLE_EQ(w->lastQrgForCallInput, 14025.0);
    post(tvk::notif::NewFrequencyFromTrx, 0.0);  // a radio that lost its link keeps the call
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("DL1ABC"));
    post(tvk::notif::NewFrequencyFromTrx, 14025.1);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("DL1ABC"));
    post(tvk::notif::NewFrequencyFromTrx, 14025.3);
    EXPECT_TRUE(w->textCallsign->text().isEmpty());

    // Without the clear-on-QSY item nothing is cleared.
    menus[QStringLiteral("menuLogbookClearQsy")] = false;
    QTest::keyClicks(w->textCallsign, QStringLiteral("ok1xy"));
    // Five kHz away, far more than the 300 Hz that cleared the call above. The window has stayed
    // open, so the menu item is seen to work without a restart.
    post(tvk::notif::NewFrequencyFromTrx, 14030.0);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XY"));
}

// Three things the radio reports besides its main frequency: the mode, the split and the second
// VFO. Each has its own condition under which the entry follows or stays.
TEST_F(ContestWindowStation, ModeSplitAndVfoB)
{
    auto w = openLoaded();
    w->popMode->setCurrentText(QStringLiteral("CW"));
    // The mode reports that follow have an effect only with this box on; with it off, as tried
    // further down, the pop-up stays as it is.
    ASSERT_TRUE(w->checkModeFollowsTrx->isChecked());
    // The radio's name for the mode is not an entry of the pop-up and is mapped to one: PSK31
    // becomes PSK, in the QSO too.
    post(tvk::notif::NewModeFromTrx, QStringLiteral("PSK31"));
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("PSK"));
    EXPECT_EQ(w->activeQSO.mode, QStringLiteral("PSK"));
    post(tvk::notif::NewModeFromTrx, QStringLiteral("AM"));  // not a radio mode of the pop-up
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("PSK"));
    post(tvk::notif::NewModeFromTrx, QStringLiteral("SSB"));
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("SSB"));
    // The report sent goes with the mode, so the change to SSB has to bring 59 along.
    EXPECT_EQ(w->textRstTx->text(), QStringLiteral("59"));
    w->checkModeFollowsTrx->setChecked(false);
    post(tvk::notif::NewModeFromTrx, QStringLiteral("CW"));
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("SSB"));

    // 9997, 9998 and 9999 are markers and not kHz, each with a fixed text, the last an empty one.
    // Any other value here is shown with its sign turned and one decimal: the whole number 1
    // becomes -1.0 kHz.
    const struct {
        QVariant value;
        const char *text;
    } splits[] = {// receive minus transmit: -2.5 is the transmitter 2.5 kHz up
                  {9998, "Split is off"}, {-2.5, "Split: +2.5 kHz"}, {1, "Split: -1.0 kHz"}, {9999, ""},
                  {9997, "No info about split"}};
    for (const auto &s : splits) {
        post(tvk::notif::SplitForTrx_1, s.value);
        EXPECT_EQ(w->labelSplit->text(), QString::fromLatin1(s.text)) << s.text;
    }

    // VFO B under 1 kHz is no VFO B; from 1 kHz the box shows, and when on the QSO follows it.
    post(tvk::notif::NewFrequencyFromTrx, 14200.0);
    post(tvk::notif::NewVFO_B_FromTrx_1, 0.5);
    // isHidden looks at the box itself. isVisible would also be false whenever the window around
    // it is not shown, and would prove nothing.
    EXPECT_TRUE(w->checkVfoB->isHidden());
    post(tvk::notif::NewVFO_B_FromTrx_1, 14210.0);
    EXPECT_FALSE(w->checkVfoB->isHidden());
    // VFO B is known by now, but its box is still off, so the entry stays with VFO A.
    EXPECT_DOUBLE_EQ(w->activeQrg, 14200.0);
    w->checkVfoB->setChecked(true);
    post(tvk::notif::NewVFO_B_FromTrx_1, 14215.0);
    EXPECT_DOUBLE_EQ(w->activeQrg, 14215.0);
    post(tvk::notif::NewFrequencyFromTrx, 14250.0);  // VFO A only recorded
    EXPECT_DOUBLE_EQ(w->activeQrg, 14215.0);
    // The value has to be kept although the entry ignores it, since the entry belongs to VFO B
    // while the box is on.
    EXPECT_DOUBLE_EQ(w->qrgA, 14250.0);
}

// Compares the full sequence of recorded events as text. The expected list is therefore built in
// the order of the steps, beginning with the state the window passes on when the broadcaster is
// handed over.
TEST_F(ContestWindowStation, TheBroadcasterHearsFrequencyModeRunningAndSpots)
{
    auto w = openLoaded();
    auto recording = std::make_unique<RecordingContestUdp>();
    // The window takes ownership further down, so this plain pointer is the way to read the events
    // afterwards. It is valid only while the window keeps the recorder.
    RecordingContestUdp *udp = recording.get();
    // A broadcaster that comes later first hears the state the window is in.
    QStringList expected = {QStringLiteral("running %1").arg(w->isRunningStn), "mode " + w->popMode->currentText()};
    // With no frequency known yet no such event is sent, so the expectation has to depend on the
    // state found.
    if (w->activeQrg > 0.0)
        expected << QStringLiteral("qrg %1").arg(w->activeQrg);
    w->setUdp(std::move(recording));
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    // The button flips the state, so the value before it is kept and the expectation is its
    // opposite, whichever way the window opened.
    const bool wasRunning = w->isRunningStn;
    w->buttonRunningPushed();
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("OK1XY"), 14030.0)));
    // The spot is passed on after its rating, which is not finished when post returns. Without the
    // wait its event could be missing or come too late.
    w->waitForSpotRatings();
    // A value that is no frequency reaches nobody.
    post(tvk::notif::NewFrequencyFromTrx, -3.0);
    QStringList got;
    for (const RecordingContestUdp::Event &e : udp->events) {
        switch (e.kind) {
        case RecordingContestUdp::Event::Qrg: got << QStringLiteral("qrg %1").arg(e.kHz); break;
        case RecordingContestUdp::Event::Mode: got << QStringLiteral("mode ") + e.text; break;
        case RecordingContestUdp::Event::Running: got << QStringLiteral("running %1").arg(e.isRunning); break;
        case RecordingContestUdp::Event::Spot: got << QStringLiteral("spot %1 %2").arg(e.text).arg(e.kHz); break;
        // Kinds this test does not ask about are skipped and cannot upset the comparison.
        default: break;
        }
    }
    // Equality covers the order and any surplus event too: the -3.0 posted above would show up as
    // a fifth entry here. Whole kHz values print without decimals, so 14025.0 reads as 14025.
    expected << QStringList({"qrg 14025", "mode SSB", QStringLiteral("running %1").arg(!wasRunning),
                             "spot OK1XY 14030"});
    EXPECT_EQ(got, expected);
    w->close();
}

// Rating has to compare a spot with the log without writing to it. The log is captured after one
// saved QSO, then a burst of spots is rated and the log compared in three ways: QSOs read back,
// bytes on disk and the window's list.
TEST_F(ContestWindowStation, SpotsAreRatedWithoutTouchingTheLog)
{
    auto w = openLoaded();
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    tvk::test::typeContestQso(*w, QStringLiteral("DL1ABC"), QStringLiteral("001"));
    // Saving finishes later than the key press. Reading the log or hashing the file before that
    // would compare against a state without the QSO.
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().size() == 1; }));
    const C_QsoList before = w->myLog()->getAllQsos().value_or(C_QsoList());
    const QByteArray hashBefore = fileHash(path);

    // Raw spots come in as NewDxSpot and leave the window rated as C_NewDxSpot, and this listens
    // to the second. Created after the QSO, it hears just what the spots cause.
    Posted posted({tvk::notif::C_NewDxSpot});
    // The worked station on its band is a dupe; a new prefix is a multiplier.
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("DL1ABC."), 14025.0)));
    // Waiting after each spot fixes the order of the two results, which are told apart below by
    // their position.
    w->waitForSpotRatings();
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("OK1XY"), 14030.0)));
    w->waitForSpotRatings();
    ASSERT_EQ(posted.of(tvk::notif::C_NewDxSpot).size(), 2);
    const OneDxSpotClass dupe = posted.of(tvk::notif::C_NewDxSpot).at(0).value<OneDxSpotClass>();
    const OneDxSpotClass mult = posted.of(tvk::notif::C_NewDxSpot).at(1).value<OneDxSpotClass>();
    // The full stop at the end of the posted call must be gone; with it the call would not match
    // the one in the log.
    EXPECT_EQ(dupe.dxCall, QStringLiteral("DL1ABC"));
    EXPECT_TRUE(dupe.stnWkdB4);
    EXPECT_EQ(dupe.bandMapColor, w->spotColours.dupe);
    EXPECT_TRUE(mult.newMulti);
    EXPECT_EQ(mult.bandMapColor, w->spotColours.multi);

    // The first spot opened the spot list.
    ASSERT_NE(w->memPadWindow(), nullptr);
    // The list is filled on its own queue after the rating, hence a wait and not a plain check.
    EXPECT_TRUE(waitUntil([&] { return w->memPadWindow()->shownSpots().size() == 2; }));

    // The calls S0X to S499X all differ, while the frequencies run from 14000.0 to 14029.9 and
    // start over at the 301st spot.
    for (int i = 0; i < 500; ++i)
        post(tvk::notif::NewDxSpot,
             QVariant::fromValue(clusterSpot(QStringLiteral("S%1X").arg(i), 14000.0 + (i % 300) * 0.1)));
    w->waitForSpotRatings();
    // Both the rating and the spot list must have finished, or a late write could land after the
    // comparison.
    w->memPadWindow()->waitForQueue();
    EXPECT_EQ(w->myLog()->getAllQsos().value_or(C_QsoList()), before);
    // The bytes are compared as well, because a write that leaves the QSOs equal would pass the
    // check before.
    EXPECT_EQ(fileHash(path), hashBefore);
    EXPECT_EQ(w->allQSOs().size(), 1);

    // Decodes of WSJT-X are taken only when the setting says so.
    OneDxSpotClass decode = clusterSpot(QStringLiteral("SP1AB"), 14075.0, QStringLiteral("FT8"));
    // The sender is what marks a decode. An FT8 spot from the cluster is taken without the
    // setting, as the spot list test further down shows.
    decode.dxDe = QStringLiteral("WSJT-X");
    const qsizetype n = posted.of(tvk::notif::C_NewDxSpot).size();
    post(tvk::notif::NewDxSpot, QVariant::fromValue(decode));
    w->waitForSpotRatings();
    // The wait before this matters: a missing notification proves something only after the rating
    // has had its turn.
    EXPECT_EQ(posted.of(tvk::notif::C_NewDxSpot).size(), n);
    // Set while the window is open, so the setting has to be read for the next spot and not once
    // at opening.
    defaults().setBool(QStringLiteral("C_UdbWsjtFillDx"), true);
    post(tvk::notif::NewDxSpot, QVariant::fromValue(decode));
    w->waitForSpotRatings();
    EXPECT_EQ(posted.of(tvk::notif::C_NewDxSpot).size(), n + 1);
}

// A spot writes call, band, mode, report and frequency into the entry. The radio is then tuned to
// it, and those reports would look like a QSY and wipe the call, so the clearing is held back for
// a while.
TEST_F(ContestWindowStation, ASpotFillsTheEntryAndTheFollowingTuningKeepsIt)
{
    menus[QStringLiteral("menuLogbookClearQsy")] = true;
    auto w = openLoaded();
    w->popMode->setCurrentText(QStringLiteral("CW"));
    // Entry on 40 m in CW before the spot, so that band, mode and report must each change for the
    // checks to pass.
    post(tvk::notif::NewFrequencyFromTrx, 7010.0);
    // The comma has to be stripped from the call, and Phone is not a pop-up entry: it has to turn
    // into SSB.
    OneDxSpotClass spot = clusterSpot(QStringLiteral("OK1XY,"), 14030.0, QStringLiteral("Phone"));
    post(tvk::notif::SetContestLogWithSpot, QVariant::fromValue(spot));
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XY"));
    EXPECT_EQ(w->popBand->currentText(), QStringLiteral("20m"));
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("SSB"));
    EXPECT_EQ(w->textRstRx->text(), QStringLiteral("59"));
    EXPECT_DOUBLE_EQ(w->activeQrg, 14030.0);
    EXPECT_EQ(w->activeQSO.callsign, QStringLiteral("OK1XY"));
    EXPECT_EQ(w->labelCallsignInfo1->text(), QStringLiteral("OK1XY"));
    // While this is set, a frequency report leaves the call alone. The next lines use it with
    // 14100.0, which is 70 kHz off and would otherwise clear the field.
    EXPECT_TRUE(w->autoClearIsInhibited);
    // The radio passes another frequency on its way to the spot.
    post(tvk::notif::NewFrequencyFromTrx, 14100.0);
    post(tvk::notif::NewFrequencyFromTrx, 14030.0);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XY"));
    // After the 3 s the auto-clear works again.
    ASSERT_TRUE(waitUntil([&] { return !w->autoClearIsInhibited; }));
    // Ten kHz from the spot and with the hold over, so the usual rule applies and the call goes.
    post(tvk::notif::NewFrequencyFromTrx, 14040.0);
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
}

TEST_F(ContestWindowStation, ClusterLinesAreSafeAndOlderQsosNeedConsent)
{
    auto w = openLoaded();
    Posted posted({tvk::notif::SendTextToCurrentCluster});
    // Nothing to announce yet.
    w->menuContestAnnounceDx();
    // With an empty call field no line goes out at all.
    EXPECT_TRUE(posted.of(tvk::notif::SendTextToCurrentCluster).isEmpty());

    // Just under the 160 m band, where nothing may be announced. With the same call still in the
    // field, 1800.1 gets through, so the frequency alone makes the difference.
    post(tvk::notif::NewFrequencyFromTrx, 1799.9);
    w->textCallsign->setText(QStringLiteral("DL1ABC"));
    w->menuContestAnnounceDx();
    EXPECT_TRUE(posted.of(tvk::notif::SendTextToCurrentCluster).isEmpty());
    post(tvk::notif::NewFrequencyFromTrx, 1800.1);
    w->menuContestAnnounceDx();
    ASSERT_EQ(posted.of(tvk::notif::SendTextToCurrentCluster).size(), 1);
    // A cluster reads line by line, so the text must end in one CR LF and have none inside. The
    // frequency has one decimal.
    EXPECT_EQ(posted.of(tvk::notif::SendTextToCurrentCluster).first().toString(),
              QStringLiteral("dx 1800.1 DL1ABC \r\n"));
    // Empties the entry, so the QSO typed next does not start with the announced call.
    w->cleanUp();

    // Two QSOs, one of them an hour old: "No" sends only the recent one.
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    tvk::test::typeContestQso(*w, QStringLiteral("DL1ABC"), QStringLiteral("001"));
    tvk::test::typeContestQso(*w, QStringLiteral("OK1XY"), QStringLiteral("002"));
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().size() == 2; }));
    // A QSO's age is measured against the window's clock. It has to run with the real time,
    // because the hour below is counted back from that.
    w->stationClock = [] { return QDateTime::currentDateTimeUtc(); };
    // The first row is DL1ABC; it becomes the old one, and OK1XY has to be the one that is sent.
    const qint64 oldId = w->allQSOs().first().rowid;
    ASSERT_TRUE(tvk::test::setQsoTimeInEditSheet(*w, oldId, QDateTime::currentDateTime().addSecs(-3600)));
    int asked = 0;
    // Takes the place of the question to the operator and answers No, counting how often it is
    // asked.
    w->askSpotOlderQsos = [&] {
        ++asked;
        return false;
    };
    w->tableLog->selectAll();
    // The list still holds the 1800.1 line from the first half; without clearing it the count
    // below would be wrong.
    posted.items.clear();
    w->ctxMenuQsoSendSpot();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(posted.of(tvk::notif::SendTextToCurrentCluster).size(), 1);
    // Spots made from logged QSOs carry the mode after the call, unlike the line announced from
    // the entry above.
    EXPECT_EQ(posted.of(tvk::notif::SendTextToCurrentCluster).first().toString(),
              QStringLiteral("dx 14025.0 OK1XY CW \r\n"));
}

// The auto answer is a one-shot: it calls a station, then switches its own button off, and has to
// be turned on again for the next. A call just made is also barred for a time, which the test
// walks through with a clock of its own.
TEST_F(ContestWindowStation, WsjtAutoAnswerCallsOnceAndSwitchesItselfOff)
{
    // Without this the decodes would be dropped before the auto answer sees them.
    defaults().setBool(QStringLiteral("C_UdbWsjtFillDx"), true);
    auto w = openLoaded();
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Bound by reference, so moving now forward lets minutes pass for the window without any
    // waiting.
    w->stationClock = [&] { return now; };
    w->popMode->setCurrentText(QStringLiteral("FT8"));
    EXPECT_FALSE(w->winWsjt->isHidden());
    w->buttonWsjtAutoAnswer->click();
    EXPECT_EQ(w->labelWsjtAutoAnswer->text(), QStringLiteral("Auto answer enabled"));

    Posted posted({tvk::notif::SetWsjtWithSpot});
    OneDxSpotClass decode = clusterSpot(QStringLiteral("SP1AB"), 14075.0, QStringLiteral("FT8"));
    decode.dxDe = QStringLiteral("WSJT-X");
    // The decode is a CQ from the station named in the spot, the case in which an answer makes
    // sense.
    decode.note = QStringLiteral("CQ TEST SP1AB KO02");
    decode.wsjtData = QByteArray("reply");
    post(tvk::notif::NewDxSpot, QVariant::fromValue(decode));
    w->waitForSpotRatings();
    // Exactly one answer, and the checks after it show the button back up and the labels telling
    // what happened.
    ASSERT_EQ(posted.of(tvk::notif::SetWsjtWithSpot).size(), 1);
    EXPECT_FALSE(w->buttonWsjtAutoAnswer->isChecked());
    EXPECT_EQ(w->labelWsjtAutoAnswer->text(), QStringLiteral("Auto answer disabled"));
    EXPECT_EQ(w->labelWsjtInfo->text(), QStringLiteral("Calling SP1AB ..."));

    // On again: the same call within 180 s is not called again; later it is.
    w->buttonWsjtAutoAnswer->click();
    // 120 s after the call the station is still barred. The refused decode neither restarts the
    // time nor uses up the button: 61 s later, at 181 s, the call goes out without another click.
    now = now.addSecs(120);
    post(tvk::notif::NewDxSpot, QVariant::fromValue(decode));
    w->waitForSpotRatings();
    EXPECT_EQ(posted.of(tvk::notif::SetWsjtWithSpot).size(), 1);
    now = now.addSecs(61);
    post(tvk::notif::NewDxSpot, QVariant::fromValue(decode));
    w->waitForSpotRatings();
    EXPECT_EQ(posted.of(tvk::notif::SetWsjtWithSpot).size(), 2);

    // Transmission enabled in WSJT-X switches the auto answer off.
    w->buttonWsjtAutoAnswer->click();
    // The button was just turned on again, so the check that follows can only pass if this status
    // switches it off. Both flags go up and later down together; the test does not tell them
    // apart.
    w->wsjtNewStatus(true, true);
    EXPECT_FALSE(w->buttonWsjtAutoAnswer->isChecked());
    EXPECT_EQ(w->labelWsjtTxEnabled->text(), QStringLiteral("TX enabled"));
    EXPECT_FALSE(w->labelWsjtOnAir->isHidden());
    w->wsjtNewStatus(false, false);
    EXPECT_EQ(w->labelWsjtTxEnabled->text(), QStringLiteral("TX disabled"));
    EXPECT_TRUE(w->labelWsjtOnAir->isHidden());

    w->popMode->setCurrentText(QStringLiteral("CW"));
    // The panel belongs to the FT8 mode and has to disappear when the entry leaves it.
    EXPECT_TRUE(w->winWsjt->isHidden());
}

// ---- the contest band map

TEST_F(ContestWindowStation, BandMapFollowsTheRadioAndKeepsItsScalePerBand)
{
    // The map stores its scale per band number under these keys. Leftovers would change the index
    // 0 expected at opening, so they are removed here and once more at the end.
    for (qint64 b : {3, 5, 20})
        defaults().removeObject(QStringLiteral("C_BandMapPpkForBand_%1").arg(b));
    auto w = openLoaded();
    w->menuContestBandMap();
    C_Win_BandMap_Controller *map = w->bandMapWindow();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->viewSpots()->isForContest());
    // Before a radio reports: 20 m, needle at 14195.
    EXPECT_EQ(map->activeXband(), 5);
    EXPECT_DOUBLE_EQ(map->activeQRG(), 14195.0);
    EXPECT_EQ(map->popPPK()->currentIndex(), 0);  // full band
    // Four frequencies in kHz, of which the first and the last are the ends of the drawn range.
    // The checks below take the band's width from them.
    const QList<double> row = map->qrgArray();
    ASSERT_EQ(row.size(), 4);
    // "Full band" fills the visible height less 60 points, also after a resize.
    map->resize(280, 640);
    // Lets the resize reach the scroll area before its height is read.
    QTest::qWait(50);
    // Called by hand because no user drags the window here; a plain resize does not stand for the
    // end of a drag.
    map->windowDidEndLiveResize();
    const double visible = map->scrollView()->height();
    // With 640 points visible and a range 350 kHz wide, for example, the scale would be 580 / 350,
    // about 1.66 points per kHz.
    EXPECT_NEAR(map->ppk(), (visible - 60) / (row.at(3) - row.at(0)), 1e-6);
    // The highest frequency is at the top, so the needle moves down as the frequency falls. At 10
    // points per kHz and 5 kHz below the upper end it would sit at 20 + 50 + 9 = 79.
    EXPECT_NEAR(map->needleY(), 20 + map->ppk() * (row.at(3) - 14195.0) + 9, 1e-6);

    post(tvk::notif::NewFrequencyFromTrx, 7010.0);
    EXPECT_EQ(map->activeXband(), 3);
    map->popPPK()->setCurrentIndex(7);  // 10 px/kHz
    // The handler is called directly, so the test does not depend on which signal of the pop-up is
    // connected to it.
    map->popPpkChanged();
    EXPECT_DOUBLE_EQ(map->ppk(), 10.0);
    // One point of tolerance, because a widget's height is a whole number while the product need
    // not be.
    EXPECT_NEAR(map->scrollViewContent()->height(), (map->qrgArray().at(3) - map->qrgArray().at(0)) * 10 + 60, 1);
    EXPECT_NEAR(map->needleY(), 20 + 10 * (map->qrgArray().at(3) - 7010.0) + 9, 1e-6);

    // 70 cm and 0 leave band and needle where they were.
    for (double f : {432100.0, 0.0}) {
        post(tvk::notif::NewFrequencyFromTrx, f);
        EXPECT_EQ(map->activeXband(), 3) << f;
        EXPECT_DOUBLE_EQ(map->activeQRG(), 7010.0) << f;
    }
    post(tvk::notif::NewFrequencyFromTrx, 14020.0);
    // The choice made on 40 m must not carry over: 20 m still has its full band scale.
    EXPECT_EQ(map->popPPK()->currentIndex(), 0);
    post(tvk::notif::NewFrequencyFromTrx, 7020.0);
    EXPECT_EQ(map->popPPK()->currentIndex(), 7);  // 40 m's own scale comes back
    post(tvk::notif::NewFrequencyFromTrx, 5354.0);
    EXPECT_EQ(map->activeXband(), 20);
    ASSERT_EQ(map->qrgArray().size(), 4);
    // The band must come with a range of its own that encloses the frequency, or the needle would
    // lie outside the picture.
    EXPECT_LE(map->qrgArray().at(0), 5354.0);
    EXPECT_GE(map->qrgArray().at(3), 5354.0);

    // Rated spots of the shown band, and a click fills the entry.
    post(tvk::notif::NewFrequencyFromTrx, 14020.0);
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("OK1XY"), 14030.0)));
    w->waitForSpotRatings();
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("SP2AB"), 14012.0)));
    w->waitForSpotRatings();
    // The map takes rated spots in through its own queue, so waiting for the rating alone is not
    // enough before counting.
    map->viewSpots()->waitForQueue();
    EXPECT_EQ(map->viewSpots()->getAllSpots().size(), 2);
    // The log is empty, so both prefixes are new and both spots have the multiplier colour.
    for (const OneDxSpotClass &s : map->viewSpots()->getAllSpots())
        EXPECT_EQ(s.bandMapColor, w->spotColours.multi) << s.dxCall.toStdString();
    map->resize(280, 520);
    map->show();
    tvk::test::shootWalkPicture(*map, "contest-band-map.png");

    // Closing releases the map.
    map->close();
    // The release comes some time after the close. Once the window returns null, the local map
    // pointer is no longer valid and must not be used.
    EXPECT_TRUE(waitUntil([&] { return w->bandMapWindow() == nullptr; }));
    for (qint64 b : {3, 5, 20})
        defaults().removeObject(QStringLiteral("C_BandMapPpkForBand_%1").arg(b));
}

// ---- spot list and MemPad

TEST_F(ContestWindowStation, SpotListAndMemPad)
{
    auto w = openLoaded();
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    w->menuContestShowDxSpots();
    C_Win_MemPad_Dx_Controller *pad = w->memPadWindow();
    ASSERT_NE(pad, nullptr);
    // Tab 0 holds the spots and tab 1 the MemPad; adding an entry further down switches to the
    // second.
    EXPECT_EQ(pad->tabView->currentIndex(), 0);
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("OK1XY"), 14030.0)));
    w->waitForSpotRatings();
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("SP2AB"), 14075.0, QStringLiteral("FT8"))));
    w->waitForSpotRatings();
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("F5ABC"), 14250.0, QStringLiteral("SSB"))));
    w->waitForSpotRatings();
    // One spot each in CW, FT8 and SSB, so every filter box below decides about exactly one of
    // them.
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 3; }));

    // Data without FT8 hides the FT8 window; the table shows what passes.
    pad->checkShowCw->setChecked(false);
    pad->checkShowPhone->setChecked(false);
    pad->checkShowFT8->setChecked(false);
    EXPECT_TRUE(waitUntil([&] { return pad->shownSpots().isEmpty(); }));
    pad->checkShowFT8->setChecked(true);
    EXPECT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 1; }));
    EXPECT_EQ(pad->tableDxSpots->rowCount(), 1);
    for (QCheckBox *c : {pad->checkShowCw, pad->checkShowPhone})
        c->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 3; }));

    // A double click on the frequency column tunes, then fills the entry; on the call it only fills.
    Posted posted({tvk::notif::SetTrx, tvk::notif::SetContestLogWithSpot});
    // The row is searched by call, since the table has its own order and does not keep the one of
    // arrival.
    int row = -1;
    for (int r = 0; r < pad->shownSpots().size(); ++r)
        if (pad->shownSpots().at(r).dxCall == u"OK1XY")
            row = r;
    ASSERT_GE(row, 0);
    // Looked up by identifier, so the test survives a change in the order of the columns.
    const int qrgColumn = int(C_Win_MemPad_Dx_Controller::columnIdentifiers().indexOf(QStringLiteral("qrg")));
    pad->doubleClickInLogTable(0, row, 0);
    EXPECT_TRUE(posted.of(tvk::notif::SetTrx).isEmpty());
    EXPECT_EQ(posted.of(tvk::notif::SetContestLogWithSpot).size(), 1);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XY"));
    // With this on, the spot sent to the radio has an empty mode. The choice is also stored in the
    // settings, which is checked after the double click.
    pad->checkNoModeToTrx->setChecked(true);
    pad->doubleClickInLogTable(0, row, qrgColumn);
    ASSERT_EQ(posted.of(tvk::notif::SetTrx).size(), 1);
    EXPECT_TRUE(posted.of(tvk::notif::SetTrx).first().value<OneDxSpotClass>().mode.isEmpty());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("C_NoModeToTrx")), 1);
    // A row past the end must be ignored: neither a crash nor a second SetTrx.
    pad->doubleClickInLogTable(0, 99, qrgColumn);  // no such row
    EXPECT_EQ(posted.of(tvk::notif::SetTrx).size(), 1);

    // The entry onto the MemPad; saving it on its band and mode takes it off.
    w->cleanUp();
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("DL1ABC"));
    w->menuContestAddQsoToMemPad();
    EXPECT_EQ(pad->tabView->currentIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return pad->memPad().size() == 1; }));
    EXPECT_EQ(pad->tableMemPad->rowCount(), 1);
    pad->resize(640, 360);
    tvk::test::shootWalkPicture(*pad, "contest-mempad.png");
    pad->tabView->setCurrentIndex(0);
    tvk::test::shootWalkPicture(*pad, "contest-spot-list.png");
    QTest::keyClick(w->textCallsign, Qt::Key_Space);
    QTest::keyClicks(w->textNumRx, QStringLiteral("001"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().size() == 1; }));
    // Call, band and mode of the saved QSO match the entry, so it has been dealt with and leaves
    // the MemPad by itself.
    EXPECT_TRUE(waitUntil([&] { return pad->memPad().isEmpty(); }));

    // Ageing: an entry of over an hour leaves the MemPad, spots stay for two.
    QTest::keyClicks(w->textCallsign, QStringLiteral("OK2AA"));
    w->menuContestAddQsoToMemPad();
    ASSERT_TRUE(waitUntil([&] { return pad->memPad().size() == 1; }));
    // The time is passed in, so no one has to wait: 3700 s is 100 s over the hour and drops the
    // entry, while the three spots stay. 7300 s is 100 s over two hours and empties the spot list
    // too.
    pad->ageLists(QDateTime::currentDateTimeUtc().addSecs(3700));
    pad->waitForQueue();
    EXPECT_TRUE(waitUntil([&] { return pad->memPad().isEmpty() && pad->shownSpots().size() == 3; }));
    pad->ageLists(QDateTime::currentDateTimeUtc().addSecs(7300));
    EXPECT_TRUE(waitUntil([&] { return pad->shownSpots().isEmpty(); }));
}

// A flood from a cluster: the list is filtered and the table refilled once per
// burst, not once per spot (each run held a copy of the whole list).
TEST_F(ContestWindowStation, SpotFloodRefillsTheSpotListOncePerBurst)
{
    auto w = openLoaded();
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    w->menuContestShowDxSpots();
    C_Win_MemPad_Dx_Controller *pad = w->memPadWindow();
    ASSERT_NE(pad, nullptr);
    int fills = 0;
    // Rows added in one step raise this signal once, however many they are, so it counts refills
    // and not spots.
    QObject::connect(pad->tableDxSpots->model(), &QAbstractItemModel::rowsInserted, pad, [&] { ++fills; });
    constexpr int kSpots = 1500;
    for (int i = 0; i < kSpots; ++i)
        post(tvk::notif::NewDxSpot,
             QVariant::fromValue(clusterSpot(QStringLiteral("F%1AB").arg(i), 14000.0 + (i % 300) * 0.1)));
    w->waitForSpotRatings();
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == kSpots; }));
    EXPECT_EQ(pad->tableDxSpots->rowCount(), kSpots);
    // One refill per spot would give about 1500; the limit is 150. An exact number would depend on
    // timing.
    EXPECT_LT(fills, kSpots / 10);

    // One spot more after the burst still reaches the table.
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("OK1LAST"), 14100.0)));
    // Bundling must not swallow what comes after the last refill, so a single late spot is
    // followed up to the table.
    w->waitForSpotRatings();
    EXPECT_TRUE(waitUntil([&] { return pad->tableDxSpots->rowCount() == kSpots + 1; }));
}

TEST_F(ContestWindowStation, SpotListSortsByItsHeaderAndStaysStillUnderThePointer)
{
    auto w = openLoaded();
    post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    w->menuContestShowDxSpots();
    C_Win_MemPad_Dx_Controller *pad = w->memPadWindow();
    ASSERT_NE(pad, nullptr);
    // Kept low on purpose, because the scrolling part needs more rows than fit.
    pad->resize(640, 260);
    pad->show();
    // Taken once, so the ages below keep their distances however long the test runs.
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    // Order of arrival, of time and of frequency all differ in these three, so a wrong sort key
    // cannot pass by chance.
    const struct {
        const char *call;
        double kHz;
        int secondsAgo;
    } spots[] = {{"OK1XY", 14030.0, 20}, {"DL1ABC", 7010.0, 30}, {"F5ABC", 14020.0, 10}};
    for (const auto &sp : spots) {
        OneDxSpotClass s = clusterSpot(QString::fromLatin1(sp.call), sp.kHz);
        s.spotTimeStamp = t0.addSecs(-sp.secondsAgo);
        post(tvk::notif::NewDxSpot, QVariant::fromValue(s));
    }
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 3; }, 120000));
    // Reads the cells themselves and not the list behind them, since the order on the screen is
    // what is tested.
    const auto shownCalls = [&] {
        QStringList out;
        for (int r = 0; r < pad->tableDxSpots->rowCount(); ++r)
            out << pad->tableDxSpots->item(r, 0)->text();
        return out;
    };
    // Newest first at opening.
    EXPECT_EQ(shownCalls(), QStringList({"F5ABC", "OK1XY", "DL1ABC"}));

    // A click on the frequency's header sorts by it, a second one turns the order.
    QHeaderView *header = pad->tableDxSpots->horizontalHeader();
    const int qrgColumn = int(C_Win_MemPad_Dx_Controller::columnIdentifiers().indexOf(QStringLiteral("qrg")));
    // Mouse events of a header arrive at its viewport, so the click goes there: 5 points into the
    // section, at half height.
    const auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickHeader(qrgColumn);
    const QStringList byQrg = shownCalls();
    clickHeader(qrgColumn);
    const QStringList byQrgDown = shownCalls();
    // The direction of the first click is left open. Whichever it is, one of the two results must
    // be ascending and the other its reverse.
    EXPECT_EQ(byQrg.first() == u"DL1ABC" ? byQrg : byQrgDown, QStringList({"DL1ABC", "F5ABC", "OK1XY"}));
    EXPECT_EQ(byQrg.first() == u"DL1ABC" ? byQrgDown : byQrg, QStringList({"OK1XY", "F5ABC", "DL1ABC"}));
    // The double click takes the row as sorted.
    Posted posted({tvk::notif::SetContestLogWithSpot});
    // Row 0 is the top row after sorting. If the row number were applied to the unsorted list,
    // another station would fill the entry.
    pad->doubleClickInLogTable(0, 0, 0);
    ASSERT_EQ(posted.of(tvk::notif::SetContestLogWithSpot).size(), 1);
    EXPECT_EQ(posted.of(tvk::notif::SetContestLogWithSpot).first().value<OneDxSpotClass>().dxCall,
              shownCalls().first());

    // The header's menu hides and shows columns.
    QMenu *menu = pad->headerMenu(pad->tableDxSpots);
    // One action per column, and the loop below finds them all ticked, as nothing is hidden at the
    // start.
    ASSERT_EQ(menu->actions().size(), C_Win_MemPad_Dx_Controller::columnIdentifiers().size());
    QAction *note = nullptr;
    for (QAction *a : menu->actions()) {
        EXPECT_TRUE(a->isChecked()) << a->text().toStdString();
        if (a->text() == u"Note")
            note = a;
    }
    ASSERT_NE(note, nullptr);
    const int noteColumn = int(C_Win_MemPad_Dx_Controller::columnIdentifiers().indexOf(QStringLiteral("note")));
    note->trigger();
    EXPECT_TRUE(header->isSectionHidden(noteColumn));
    note->trigger();
    EXPECT_FALSE(header->isSectionHidden(noteColumn));

    // Sorted oldest first with more rows than fit: a new spot scrolls the list
    // to the bottom, unless the pointer is over it.
    const int agoColumn = int(C_Win_MemPad_Dx_Controller::columnIdentifiers().indexOf(QStringLiteral("ago")));
    // Ascending goes by the time of the spot and not by the age shown, so the newest is in the
    // last row, as the end of the test checks.
    header->setSortIndicator(agoColumn, Qt::AscendingOrder);
    for (int i = 0; i < 30; ++i) {
        OneDxSpotClass s = clusterSpot(QStringLiteral("OH%1AA").arg(i), 14000.0 + i);
        // From 100 s down to 71 s before t0, all older than the three spots above. Together that
        // makes 33 rows.
        s.spotTimeStamp = t0.addSecs(-100 + i);
        post(tvk::notif::NewDxSpot, QVariant::fromValue(s));
    }
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 33; }, 120000));
    QScrollBar *bar = pad->tableDxSpots->verticalScrollBar();
    // The maximum must be above 0 as well, or a list that fits without scrolling would pass with 0
    // equal to 0.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 120000));
    // Moved to the top, so a jump to the bottom would be noticed.
    bar->setValue(0);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // Sent straight to the table, because the test has no real pointer. sendEvent returns after
    // the event is handled, so the state can be checked at once.
    QCoreApplication::sendEvent(pad->tableDxSpots, &enter);
    ASSERT_TRUE(pad->pointerIsOverSpots());
    // Gives the leave event below something to deselect.
    pad->tableDxSpots->selectRow(2);
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("YL2AA"), 14090.0)));
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 34; }, 120000));
    // The spot is in the list, yet the view has not moved from the top while the pointer is over
    // it.
    EXPECT_EQ(bar->value(), 0);
    // Leaving it deselects; the next spot brings the newest into sight again.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pad->tableDxSpots, &leave);
    EXPECT_FALSE(pad->pointerIsOverSpots());
    EXPECT_TRUE(pad->tableDxSpots->selectedItems().isEmpty());
    post(tvk::notif::NewDxSpot, QVariant::fromValue(clusterSpot(QStringLiteral("YL3AA"), 14091.0)));
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 35; }, 120000));
    EXPECT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }, 120000));
    // Its time stamp is the latest of all, so it has to be in the last row, the one just scrolled
    // into view.
    EXPECT_EQ(pad->tableDxSpots->item(pad->tableDxSpots->rowCount() - 1, 0)->text(), QStringLiteral("YL3AA"));
    tvk::test::shootWalkPicture(*pad, "contest-spot-list-sorted.png");
}

} // namespace

namespace {

// A spot keeps the rating it got on arrival until the log changes. Saving and deleting a QSO must
// both rate the shown spots again, in the list and on the map, which hold their own copies.
TEST_F(ContestWindowStation, ASavedQsoRatesItsSpotsAnewInBothWindows)
{
    auto w = openLoaded();
    post(tvk::notif::NewFrequencyFromTrx, 14030.0);
    w->menuContestBandMap();
    w->menuContestShowDxSpots();
    OneDxSpotClass spot = clusterSpot(QStringLiteral("OK1XY"), 14030.0);
    spot.adif = 503;  // Czech Republic
    post(tvk::notif::NewDxSpot, QVariant::fromValue(spot));
    w->waitForSpotRatings();
    C_Win_MemPad_Dx_Controller *pad = w->memPadWindow();
    C_Win_BandMap_Controller *map = w->bandMapWindow();
    ASSERT_TRUE(waitUntil([&] { return pad->shownSpots().size() == 1; }));
    // The state before the QSO, without which the change to dupe below would prove little.
    EXPECT_TRUE(pad->shownSpots().first().newMulti);

    tvk::test::typeContestQso(*w, QStringLiteral("OK1XY"), QStringLiteral("001"));
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().size() == 1; }));
    // Pins the country number set on the spot to the one the log finds for the same call.
    ASSERT_EQ(w->allQSOs().first().adif, 503);
    // The worked station is a dupe now, in the spot list and on the band map.
    EXPECT_TRUE(waitUntil([&] { return !pad->shownSpots().isEmpty() && pad->shownSpots().first().stnWkdB4; }));
    EXPECT_EQ(pad->shownSpots().first().bandMapColor, w->spotColours.dupe);
    // The map has its own queue, which is emptied at each try. The size is checked too: a new
    // rating has to replace the spot and not add a second one.
    EXPECT_TRUE(waitUntil([&] {
        map->viewSpots()->waitForQueue();
        const auto spots = map->viewSpots()->getAllSpots();
        return spots.size() == 1 && spots.first().stnWkdB4;
    }));

    // Deleted again, the station is a multiplier once more.
    w->tableLog->selectRow(0);
    // Works on the row selected just before, the single QSO in the log.
    w->menuQsoDelete();
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return pad->shownSpots().first().bandMapColor == w->spotColours.multi; }));
    EXPECT_TRUE(waitUntil([&] {
        map->viewSpots()->waitForQueue();
        return map->viewSpots()->getAllSpots().first().bandMapColor == w->spotColours.multi;
    }));
}

} // namespace

namespace {

// Leaving the call field puts the station on the map, provided that the menu item is on and the
// operator is searching. The test tries the item off, then on, and at the end the running state.
TEST_F(ContestWindowStation, SearchingPutsWorkedStationsOnTheBandMapWhenAsked)
{
    auto w = openLoaded();
    post(tvk::notif::NewFrequencyFromTrx, 14030.0);
    w->menuContestBandMap();
    C_Win_BandMap_Controller *map = w->bandMapWindow();
    w->buttonRunningPushed();  // search and pounce
    // The button only flips the state, so the result is confirmed before anything relies on it.
    ASSERT_FALSE(w->isRunningStn);
    Posted posted({tvk::notif::C_NewDxSpot_Logged});
    // Empties the map's queue before reading, so each call gives the spots as they stand now.
    const auto spotsOnMap = [&] {
        map->viewSpots()->waitForQueue();
        return map->viewSpots()->getAllSpots();
    };

    // Off: nothing goes on the map.
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("SP2XYZ"));
    // Leaving the call field is the trigger. With the menu item still off it has to stay without
    // effect.
    w->textNumRx->setFocus();
    EXPECT_TRUE(posted.of(tvk::notif::C_NewDxSpot_Logged).isEmpty());
    w->cleanUp();

    // Turns the item on; the window stores that through setMenuState, which is why it can be read
    // from menus.
    w->menuContestAddQsoToBandMap();
    ASSERT_TRUE(menus.value(QStringLiteral("menuContestAddQsoToMap")));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("SP2XYZ"));
    w->textNumRx->setFocus();  // leaves the call field
    ASSERT_EQ(posted.of(tvk::notif::C_NewDxSpot_Logged).size(), 1);
    EXPECT_EQ(posted.of(tvk::notif::C_NewDxSpot_Logged).first().value<OneDxSpotClass>().dxCall,
              QStringLiteral("SP2XYZ"));
    ASSERT_TRUE(waitUntil([&] { return spotsOnMap().size() == 1; }));
    EXPECT_EQ(spotsOnMap().first().bandMapColor, w->spotColours.multi);

    // Saved, it stays on the map in the dupe colour.
    QTest::keyClicks(w->textNumRx, QStringLiteral("001"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto spots = spotsOnMap();
        return spots.size() == 1 && spots.first().bandMapColor == w->spotColours.dupe;
    }));
    // The second post comes from saving. It replaced the first spot, as there is still one on the
    // map, now in the dupe colour.
    EXPECT_EQ(posted.of(tvk::notif::C_NewDxSpot_Logged).size(), 2);

    // Running: the map is left alone; a CQ sent in CW puts the purple marker where it goes out.
    auto &services = ContestWindowServices::shared();
    // A keyer speed and a send function of the test's own, so the CW memory can run without a
    // keyer and its text lands in a list.
    services.cwSpeed = [] { return std::optional<int>(28); };
    QStringList keyed;
    services.cwSendText = [&](const QString &t) { keyed << t; };
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->menuCwMemory(1);
    // The station was searching until now, so sending this memory is what has switched it to
    // running.
    ASSERT_TRUE(w->isRunningStn);
    EXPECT_TRUE(waitUntil([&] {
        // The marker is a spot like the others, with CQ in place of a call, so it is found by that
        // text. Its frequency is the one the radio reported last.
        for (const OneDxSpotClass &s : spotsOnMap())
            if (s.dxCall == u"CQ")
                return s.bandMapColor == QColor(175, 82, 222) && s.qrg == 14030.0;
        return false;
    }));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("OK1XY"));
    w->textNumRx->setFocus();
    // The same steps as in the searching part, but the count stays at the two from before.
    EXPECT_EQ(posted.of(tvk::notif::C_NewDxSpot_Logged).size(), 2);
}

} // namespace
