// The contest window and the station around it: the radio's frequency, VFO B,
// split and mode; spots rated by the module and handed to the contest band
// map and the spot list; the entry filled from a spot; spots and
// announcements to the cluster; the WSJT-X panel and its auto answer. Spots
// are rated on throw-away QSOs: nothing on these paths writes to the log.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <cmath>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "common/MyFunctions.h"
#include "common/ui/Widgets.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestEntry.h"
#include "contestwindow/ContestStation.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_BandMap_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"

namespace tvk::contest {

using common::OneDxSpotClass;

namespace {

// Options are read through the shared window services. With no menuState function installed the
// left side of the && is false, so each option reads as off and the empty function is not called.
bool menuOn(const QString &item)
{
    auto &s = ContestWindowServices::shared();
    return s.menuState && s.menuState(item);
}

std::optional<double> numberOf(const QVariant &v)
{
    // Two different failures end in the same nullopt: a payload that does not convert to a number,
    // and a number that isUsableRadioFrequency rejects. The observers below therefore need a
    // single test before they call their handler.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !isUsableRadioFrequency(d))
        return std::nullopt;
    return d;
}

// The window's menu of that title, made when missing.
QMenu *menuTitled(QMenuBar *bar, const QString &title)
{
    // The titles are compared as they stand, with the ampersand of the shortcut and in the running
    // language. A caller has to pass the same translated text the menu was made with, or a second
    // menu appears beside the first.
    for (QAction *a : bar->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return bar->addMenu(title);
}

} // namespace

// ---------------------------------------------------------------- wiring

void C_WInMain_Controller::wireStation()
{
    // The rater comes first: makeColors, the spot queue and the windows opened later all share
    // this one object, and refreshSpotRatings takes its absence as the sign that wiring has not
    // happened yet.
    m_spotRater = std::make_shared<SpotRater>();
    // A clock set before wiring is kept; the system's UTC time is just the fallback. Ages and
    // times of spots on these paths are taken from stationClock.
    if (!stationClock)
        stationClock = [] { return QDateTime::currentDateTimeUtc(); };
    // Asks whether older QSOs may be spotted. The answer is true for a click on Yes alone; closing
    // the box or pressing Escape counts as the rejecting button and so as No.
    askSpotOlderQsos = [this] {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrikon"), tr("A QSO is older than ten minutes"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(tr("Should I spot older QSOs?"));
        box.addButton(tr("No"), QMessageBox::RejectRole);
        QPushButton *yes = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
        box.exec();
        return box.clickedButton() == yes;
    };

    checkModeFollowsTrx->setEnabled(true);
    checkModeFollowsTrx->setChecked(true);
    checkVfoB->setEnabled(true);

    auto &c = platform::NotificationCenter::defaultCenter();
    // Only reports of VFO B from 1 kHz up count as VFO B being there.
    c.removeObserver(this, notif::NewVFO_B_FromTrx_1);
    c.addObserver(this, notif::NewVFO_B_FromTrx_1, [this](const QVariant &v) {
        if (const auto f = numberOf(v))
            newVfoBfromTrx_1(*f);
    });
    c.addObserver(this, notif::NewFrequencyFromTrx, [this](const QVariant &v) {
        if (const auto f = numberOf(v))
            newFrequencyFromTrx(*f);
    });
    // A restarted radio link has to be heard again.
    c.addObserver(this, notif::TrxHasChanged, [this](const QVariant &) { m_radioHeard = false; });
    // A split is an offset that may be negative, not a frequency, so it is converted here directly
    // and does not go through the frequency test of numberOf.
    c.addObserver(this, notif::SplitForTrx_1, [this](const QVariant &v) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            splitInfo_1(d);
    });
    c.addObserver(this, notif::NewModeFromTrx, [this](const QVariant &v) {
        if (v.canConvert<QString>())
            newModeFromTrx(v.toString());
    });
    c.addObserver(this, notif::NewDxSpot, [this](const QVariant &v) {
        if (v.canConvert<OneDxSpotClass>())
            newDxSpotArrived(v.value<OneDxSpotClass>());
    });
    c.addObserver(this, notif::SetContestLogWithSpot, [this](const QVariant &v) {
        if (v.canConvert<OneDxSpotClass>())
            setLogWithSpot(v.value<OneDxSpotClass>());
    });
    c.addObserver(this, notif::C_NewQsoWasLogged, [this](const QVariant &v) {
        if (!v.canConvert<C_QsoClass>())
            return;
        const C_QsoClass saved = v.value<C_QsoClass>();
        // The map gets the adif of the saved QSO, while refreshSpotRatings passes an empty
        // optional because no single QSO caused the change.
        if (m_winBandMap)
            m_winBandMap->newQsoLogged(saved.adif);
        if (m_winMemPad)
            m_winMemPad->newQsoLogged(saved, false);
        // Searching with "Add QSOs to Map" on: the worked station goes on the map as a dupe.
        if (!isRunningStn && menuOn(QStringLiteral("menuContestAddQsoToMap"))) {
            // The QSO has just been saved, so the spot takes the dupe colour directly instead of
            // being sent through the rater. The map window gets it by a call, other listeners by
            // the notification.
            OneDxSpotClass spot = spotOfQso(saved, stationClock());
            spot.bandMapColor = spotColours.dupe;
            if (m_winBandMap)
                m_winBandMap->newSpot(spot);
            platform::NotificationCenter::defaultCenter().post(notif::C_NewDxSpot_Logged, QVariant::fromValue(spot));
        }
    });

    // The WSJT-X panel: shown for the FT modes.
    winWsjt = new QWidget(this, Qt::Tool);
    winWsjt->setObjectName(QStringLiteral("winWsjt"));
    winWsjt->setWindowTitle(tr("WSJT-X"));
    common::applyWindowBackground(winWsjt);
    auto *grid = new QGridLayout(winWsjt);
    labelWsjtTxEnabled = new QLabel(tr("TX disabled"), winWsjt);
    labelWsjtOnAir = new QLabel(tr("On Air"), winWsjt);
    labelWsjtOnAir->hide();
    labelWsjtAutoAnswer = new QLabel(tr("Auto answer disabled"), winWsjt);
    labelWsjtInfo = new QLabel(winWsjt);
    labelWsjtInfo->setObjectName(QStringLiteral("labelWsjtInfo"));
    buttonWsjtAutoAnswer = new QPushButton(tr("Auto Answer"), winWsjt);
    buttonWsjtAutoAnswer->setCheckable(true);
    buttonWsjtEnableTx = new QPushButton(tr("TX Enabled"), winWsjt);
    buttonWsjtEnableTx->setCheckable(true);
    buttonWsjtEnableTx->setEnabled(false);  // mirrors WSJT-X
    auto *abort = new QPushButton(tr("Abort TX"), winWsjt);
    common::setTextColour(labelWsjtTxEnabled, QColor(Qt::darkGreen));
    common::setTextColour(labelWsjtAutoAnswer, QColor(Qt::darkGreen));
    common::setTextColour(labelWsjtOnAir, QColor(Qt::red));
    grid->addWidget(labelWsjtTxEnabled, 0, 0);
    grid->addWidget(labelWsjtOnAir, 0, 1);
    grid->addWidget(buttonWsjtEnableTx, 0, 2);
    grid->addWidget(labelWsjtAutoAnswer, 1, 0);
    grid->addWidget(buttonWsjtAutoAnswer, 1, 2);
    grid->addWidget(labelWsjtInfo, 2, 0, 1, 2);
    grid->addWidget(abort, 2, 2);
    connect(buttonWsjtAutoAnswer, &QPushButton::clicked, this, &C_WInMain_Controller::buttonWsjtAutoAnswerPushed);
    connect(abort, &QPushButton::clicked, this, &C_WInMain_Controller::buttonWsjtAbortTxPushed);
    // One shot per start: the info line is cleared once when the time is up. spotRated stops this
    // timer so that an earlier start cannot wipe its "Calling ..." text.
    timerWsjtInfoReset->setSingleShot(true);
    connect(timerWsjtInfoReset, &QTimer::timeout, labelWsjtInfo, &QLabel::clear);
    // The panel follows changes of the mode, and a change to anything but FT8 or FT4 hides it
    // again. The Windows menu entry further down opens it whatever the mode is.
    connect(popMode, &QComboBox::currentIndexChanged, this, [this] {
        const QString mode = popMode->currentText();
        if (mode == u"FT8" || mode == u"FT4") {
            winWsjt->show();
            winWsjt->raise();
        } else {
            winWsjt->hide();
        }
    });

    // Menus: the windows, the cluster and the MemPad.
    QMenu *qso = menuTitled(menuBar(), tr("&QSO"));
    qso->addSeparator();
    // The slot parameter is generic, so pointers to member functions of different types fit the
    // same helper. The object name lets an action be found independently of its translated title.
    const auto add = [this](QMenu *menu, const QString &title, const QString &name, auto slot) {
        QAction *a = menu->addAction(title, this, slot);
        a->setObjectName(name);
        return a;
    };
    add(qso, tr("Spot Selected QSOs to Cluster"), QStringLiteral("ctxMenuQsoSendSpot"),
        &C_WInMain_Controller::ctxMenuQsoSendSpot);
    // The title is taken for a state with one logged QSO, because the window has no real state to
    // ask yet. The dereference relies on announceDxTitle giving a title for that state; the real
    // one is set when the menu opens.
    QAction *announce = add(qso, *announceDxTitle({.logQsos = 1}), QStringLiteral("menuContestAnnounceDx"),
                            &C_WInMain_Controller::menuContestAnnounceDx);
    QAction *toMemPad = add(qso, tr("Add QSO to MemPad"), QStringLiteral("menuContestAddQsoToMemPad"),
                            &C_WInMain_Controller::menuContestAddQsoToMemPad);
    // Titled by what it would spot, and only with something to spot.
    connect(qso, &QMenu::aboutToShow, this, [this, announce, toMemPad] {
        // Both entries are judged afresh at each opening, since the entry field, the selection and
        // the log may have changed in between. Without a title the old text stays on the announce
        // entry, which is then disabled.
        const ContestMenuState s = menuState();
        const std::optional<QString> title = announceDxTitle(s);
        if (title)
            announce->setText(*title);
        announce->setEnabled(title.has_value());
        toMemPad->setEnabled(contestMenuItemEnabled(ContestMenuItem::AddQsoToMemPad, s, m_contest.get()));
    });
    QAction *toMap = add(qso, tr("Add QSOs to Band Map"), QStringLiteral("menuContestAddQsoToBandMap"),
                         &C_WInMain_Controller::menuContestAddQsoToBandMap);
    toMap->setCheckable(true);
    // The stored menu state decides, not the action's own tick. A click makes
    // menuContestAddQsoToBandMap flip the stored value, and the tick is copied from there at the
    // next opening.
    connect(qso, &QMenu::aboutToShow, this,
            [toMap] { toMap->setChecked(menuOn(QStringLiteral("menuContestAddQsoToMap"))); });
    QMenu *windows = menuTitled(menuBar(), tr("&Windows"));
    // The places kept for these windows in the menu now open them.
    for (QAction *a : windows->actions()) {
        // The entries are recognised by their translated titles, so these texts must stay equal to
        // the ones the Windows menu was built with. An entry whose title differs is left
        // untouched.
        if (a->text() == tr("Contest Band Map")) {
            a->setEnabled(true);
            a->setObjectName(QStringLiteral("menuContestBandMap"));
            connect(a, &QAction::triggered, this, &C_WInMain_Controller::menuContestBandMap);
        } else if (a->text() == tr("DX Spots and MemPad")) {
            a->setEnabled(true);
            a->setObjectName(QStringLiteral("menuContestShowDxSpots"));
            connect(a, &QAction::triggered, this, &C_WInMain_Controller::menuContestShowDxSpots);
        } else if (a->text() == tr("WSJT-X")) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] {
                winWsjt->show();
                winWsjt->raise();
            });
        }
    }
    add(windows, tr("MemPad"), QStringLiteral("menuContestShowMemPad"), &C_WInMain_Controller::menuContestShowMemPad);
}

// ---------------------------------------------------------------- radio

RadioAnswer C_WInMain_Controller::radioAnswer() const
{
    // Without a radioConnected service, having heard the radio stands in for being connected, so
    // the result is Answers or NotConnected. Silent needs the service: it says connected, yet no
    // frequency has come in since the last TrxHasChanged.
    const auto &s = ContestWindowServices::shared();
    if (!(s.radioConnected ? s.radioConnected() : m_radioHeard))
        return RadioAnswer::NotConnected;
    return m_radioHeard ? RadioAnswer::Answers : RadioAnswer::Silent;
}

void C_WInMain_Controller::newFrequencyFromTrx(double kHz)
{
    if (!isUsableRadioFrequency(kHz))
        return;
    // A usable frequency is the proof that the radio talks to us; radioAnswer reads this flag and
    // TrxHasChanged clears it. Reports of VFO B do not set it.
    m_radioHeard = true;
    // Stored even when VFO B leads, so the value of VFO A stays current. The test that follows
    // uses isHidden, which tells whether the box itself was hidden; isVisible would also be false
    // while the whole window is not shown.
    qrgA = kHz;
    // The QSO frequency follows VFO B while that box is shown and on.
    if (!checkVfoB->isHidden() && checkVfoB->isChecked())
        return;
    followRadioFrequency(kHz, qsyThreshold(popMode->currentText()));
}

void C_WInMain_Controller::newVfoBfromTrx_1(double kHz)
{
    if (!isUsableRadioFrequency(kHz))
        return;
    // A usable value below 1 kHz is still remembered in qrgB, but it neither brings up the box nor
    // moves the frequency of the QSO.
    qrgB = kHz;
    if (kHz < 1.0)
        return;
    timeLastVfoB = QDateTime::currentDateTimeUtc();
    // Showing the box completes the condition in newFrequencyFromTrx: once it is visible and
    // ticked, reports of VFO A are merely stored and the entry follows this VFO.
    checkVfoB->show();
    if (checkVfoB->isChecked())
        followRadioFrequency(kHz, vfoBQsyThreshold(popMode->currentText()));
}

// The common path for both VFOs. It carries a new frequency into the active QSO, the field, the
// band, the colours and the UDP side, and last decides whether tuning away empties the entry. The
// callers differ in the threshold they pass.
void C_WInMain_Controller::followRadioFrequency(double kHz, double threshold)
{
    // Radios report over and over while nobody turns the dial. Leaving here keeps a repeated
    // report from rewriting the field or running the clearing test again.
    if (!frequencyMoved(activeQSO.qrg, kHz))
        return;
    activeQSO.qrg = kHz;
    activeQrg = kHz;
    textFrequency->setText(QLocale().toString(kHz, 'f', 1));
    const QString band = bandOfFrequency(kHz);
    if (band != QLatin1String("??") && band != popBand->currentText() && popBand->findText(band) >= 0) {
        {
            // With the signals held back, the direct call after this scope is the one run of
            // popBandChanged. The inner braces end the blocking first, so the pop-up sends its
            // signals again while that method works.
            QSignalBlocker block(popBand);
            popBand->setCurrentText(band);
        }
        popBandChanged();
    }
    colourFrequencyField(kHz, popMode->currentText());
    m_udp->setQrg_1(kHz);

    // The decision gets what it needs as plain values. Two of them, autoClearIsInhibited and
    // lastQrgForCallInput, are set by setLogWithSpot so that the radio tuning to a spot does not
    // empty the entry just filled from it.
    QsyAutoClear state;
    state.callFieldEmpty = textCallsign->text().isEmpty();
    state.inhibited = autoClearIsInhibited;
    state.clearOnQsy = menuOn(QStringLiteral("menuLogbookClearQsy"));
    state.lastQrgForCallInput = lastQrgForCallInput;
    // This comes last because cleanUp changes the entry; the frequency and band above are already
    // those of the new spot on the dial.
    if (qsyClearsEntry(state, kHz, threshold)) {
        cleanUp();
        if (esmIsOn && isRunningStn)
            buttonRunningPushed();
    }
}

void C_WInMain_Controller::splitInfo_1(double value)
{
    // The radios post receive minus transmit; the operator reads how far up
    // the transmitter is, as the radios' own windows show it.
    const bool code = value == 9999 || value == 9998 || value == 9997 || !std::isfinite(value);
    // Example: receiving on 14025 and transmitting on 14026 is posted as -1 and shown as 1, one
    // up. 9999, 9998, 9997 and values that are not finite go to splitText unchanged, since turning
    // their sign would make them ordinary offsets.
    labelSplit->setText(splitText(code ? value : -value));
}

void C_WInMain_Controller::newModeFromTrx(const QString &mode)
{
    if (!checkModeFollowsTrx->isChecked() || mode.isEmpty())
        return;
    // The radio's name for the mode is translated first and compared afterwards, so a different
    // name for the mode already shown changes nothing.
    const RadioMode m = radioModeForPopup(mode);
    if (m.text == popMode->currentText())
        return;
    // A mode that cannot be selected, or is missing from the pop-up, leaves both the pop-up and
    // the active QSO as they were. The frequency field is still coloured for what the radio
    // reports.
    if (m.selectable && popMode->findText(m.text) >= 0) {
        popMode->setCurrentText(m.text);  // the pop-up's own change handler runs
        activeQSO.mode = m.text;
    }
    colourFrequencyField(activeQSO.qrg, m.text);
    setESM();
}

// ---------------------------------------------------------------- spots

void C_WInMain_Controller::makeColors(OneDxSpotClass &spot, bool spotIsNew) const
{
    // The rater is shared, so it is given the current module and colours before each use;
    // otherwise it would go on rating with those of the last caller.
    m_spotRater->set(m_contest, spotColours);
    m_spotRater->colour(spot, spotIsNew);
}

std::optional<QColor> C_WInMain_Controller::getWsjtCallsignTextColor(const OneDxSpotClass &spot)
{
    if (!m_contest)
        return std::nullopt;
    return wsjtCallColour(spot, *m_contest, spotColours);
}

void C_WInMain_Controller::newDxSpotArrived(const OneDxSpotClass &arrived)
{
    // Spots from a digital-mode program are dropped unless the user's setting lets them in. This
    // and the next tests run before queueing, so rejected spots cost no rating.
    if (isDigitalProgramSpot(arrived) && !m_defaults.boolForKey(QStringLiteral("C_UdbWsjtFillDx")))
        return;
    if (!isUsableRadioFrequency(arrived.qrg))
        return;
    OneDxSpotClass spot = arrived;
    // The marks go before the test for emptiness, so a call consisting of nothing but marks is
    // dropped as well.
    spot.dxCall = OneDxSpotClass::stripMarks(spot.dxCall);
    if (spot.dxCall.isEmpty())
        return;
    // A skimmer sends hundreds of spots at once: each asks the log two
    // questions, so they are rated on a queue of their own, the spots that
    // came meanwhile in one go.
    m_spotRater->set(m_contest, spotColours);
    {
        // The list size tells whether a job is already waiting. The first spot makes it 1 and
        // queues a job; a second makes it 2 and returns. Once the job has taken the list, the next
        // spot finds it empty, makes it 1 again and queues a new job.
        std::lock_guard g(m_pendingSpots->lock);
        m_pendingSpots->spots.append(spot);
        if (m_pendingSpots->spots.size() > 1)
            return;  // the queued burst takes it along
    }
    if (!m_spotRatingQueue)
        m_spotRatingQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("contestSpotRating"));
    // The window may be gone before the burst is rated. The job merely carries this guarded
    // pointer along and looks at it on the main thread; the rater it works with is held by a
    // shared pointer of its own.
    const QPointer<C_WInMain_Controller> self(this);
    m_spotRatingQueue->async([self, pending = m_pendingSpots, rater = m_spotRater] {
        QList<OneDxSpotClass> burst;
        {
            // Swapping empties the shared list in one short step. The lock is released before the
            // slow rating starts, so spots arriving on the main thread do not wait for it.
            std::lock_guard g(pending->lock);
            burst.swap(pending->spots);
        }
        rater->colourAll(burst, true);
        platform::runOnMain([self, burst] {
            // The pointer is tested again for each spot, because handling one runs observers and
            // window code that could end this window in the middle of the burst.
            for (const OneDxSpotClass &s : burst)
                if (self)
                    self->spotRated(s);
        });
    });
}

void C_WInMain_Controller::waitForSpotRatings()
{
    // The empty job gets its turn after the jobs queued before it, so returning from sync means
    // their ratings are done. The posted events are delivered afterwards, because the results
    // travel back to the main thread; in the other order they would still be pending.
    if (m_spotRatingQueue)
        m_spotRatingQueue->sync([] {});
    QCoreApplication::sendPostedEvents();
}

// Second half of newDxSpotArrived, run on the main thread with the colours already in the spot. It
// passes the spot on over UDP and by notification, considers it for the auto answer, and hands it
// to the map and the spot list.
void C_WInMain_Controller::spotRated(const OneDxSpotClass &spot)
{
    m_udp->newDxSpot(spot);
    platform::NotificationCenter::defaultCenter().post(notif::C_NewDxSpot, QVariant::fromValue(spot));

    AutoAnswerCheck check;
    check.autoAnswerOn = buttonWsjtAutoAnswer->isChecked();
    check.modeTitle = popMode->currentText();
    if (autoAnswerWanted(check, spot)) {
        bool claimed = false;
        {
            // The table of tried calls is shared, so it is claimed under its lock. The scope ends
            // before the notification below is posted, so an observer that needs the same lock
            // does not block.
            std::lock_guard g(*m_lockTried);
            claimed = claimTriedCall(*m_triedCalls, spot, stationClock());
        }
        if (claimed) {
            platform::NotificationCenter::defaultCenter().post(notif::SetWsjtWithSpot, QVariant::fromValue(spot));
            // One push of the button is good for one answer: the next spot of the same burst
            // already finds it off. setChecked does not emit clicked, so the slot is called by
            // hand to bring the label in line.
            buttonWsjtAutoAnswer->setChecked(false);
            buttonWsjtAutoAnswerPushed();
            labelWsjtInfo->setText(tr("Calling %1 ...").arg(spot.dxCall));
            timerWsjtInfoReset->stop();
        }
    }

    if (m_winBandMap)
        m_winBandMap->newSpot(spot);
    // The first spot creates and shows the list window. The call after this block relies on
    // menuContestShowDxSpots having filled m_winMemPad.
    if (!m_winMemPad) {
        menuContestShowDxSpots();
    }
    m_winMemPad->newSpot(spot);
}

void C_WInMain_Controller::setLogWithSpot(const OneDxSpotClass &spot)
{
    if (!isVisible())
        return;
    // The entry is emptied first; everything below fills it again, and a later cleanUp would take
    // the spot's data out.
    cleanUp();
    const QString call = OneDxSpotClass::stripMarks(spot.dxCall);
    // Shorter texts stay out of the call field. That includes the "CQ" marker with its two
    // letters, which is handled on its own further down.
    if (call.size() >= 3)
        textCallsign->setText(call);
    if (spot.qrg > 0 && isUsableRadioFrequency(spot.qrg)) {
        textFrequency->setText(QLocale().toString(spot.qrg, 'f', 1));
        const QString band = bandOfFrequency(spot.qrg);
        // The band's change handler is held back here, so the call check data and the marked
        // statistics row are refreshed explicitly. For a band the pop-up does not offer nothing
        // changes, and the active QSO below takes the band still shown.
        if (band != popBand->currentText() && popBand->findText(band) >= 0) {
            QSignalBlocker block(popBand);
            popBand->setCurrentText(band);
            makeDataForCallCheck();
            markStatisticsBandRow();
        }
        activeQrg = spot.qrg;
        activeQSO.band = popBand->currentText();
        lastQrgForCallInput = spot.qrg;
        // The tuning that follows must not clear what the spot put in.
        timerAutoClear->start();
        autoClearIsInhibited = true;
    }
    // Without a mode class in the spot, the mode and the reports stay as they are. Class 3 is
    // entered as SSB whatever the spot's text says, and "Data" becomes RTTY.
    if (spot.xMode >= 1) {
        QString mode = spot.mode;
        if (spot.xMode == 3)
            mode = QStringLiteral("SSB");
        else if (mode == u"Data")
            mode = QStringLiteral("RTTY");
        if (popMode->findText(mode) >= 0)
            popMode->setCurrentText(mode);
        // The report is derived from the mode now shown in the pop-up, not from the spot. It
        // therefore still fits when the spot's mode was not on offer.
        const QString report = defaultContestReport(popMode->currentText());
        textRstRx->setText(report);
        textRstTx->setText(report);
    }
    // Runs after the fields are filled and before the call is written to the active QSO below; in
    // the other order it could undo that assignment.
    initActiveQso();
    // This is the marker putCqOnBandMap leaves. Going back to it means calling CQ again, so with
    // ESM on the window changes to running, and the lookups for a station are skipped.
    if (call == u"CQ") {
        if (esmIsOn && !isRunningStn)
            buttonRunningPushed();
        labelLogInfo->clear();
        return;
    }
    activeQSO.callsign = call;
    callForDxInfoChanged(call, -9999);
    if (m_contest) {
        BannerReply shown = m_contest->checkForDxccWhileTyping(activeQSO);
        if (shown->text.size() < 2)
            shown = m_contest->checkForCallsign(activeQSO);
        if (shown && !shown->text.isEmpty()) {
            labelLogInfo->setText(shown->text);
            common::setTextColour(labelLogInfo, contestThemeColour(shown->colour));
        } else {
            labelLogInfo->clear();
        }
    }
    showStationLines(call);
    // A number already in the field is not replaced by a suggestion.
    if (textNumRx->text().isEmpty())
        getSuggestedNumber();
    if (menuOn(QStringLiteral("menuLogShowPrevQsos"))) {
        C_QsoList previous;
        // Earlier QSOs must match the call exactly, so one with a portable suffix is not listed
        // with the plain call.
        for (const C_QsoClass &q : std::as_const(m_allQSOs))
            if (q.callsign == call)
                previous.append(q);
        if (!previous.isEmpty())
            showQsosOfBox(previous);
    }
    common::bringToFront(this);
}

// Searching with "Add QSOs to Map" on: the call just entered goes on the band map.
void C_WInMain_Controller::addEnteredCallToBandMap(const QString &call)
{
    if (isRunningStn || call.size() < 4 || !menuOn(QStringLiteral("menuContestAddQsoToMap")))
        return;
    // Works on a copy: the call and frequency are set for the spot alone and the active QSO stays
    // as it is.
    C_QsoClass entered = activeQSO;
    entered.callsign = call;
    entered.qrg = activeQrg;
    OneDxSpotClass spot = spotOfQso(entered, stationClock());
    // A single call from the keyboard is rated right here on the main thread; the queue of
    // newDxSpotArrived is for bursts.
    makeColors(spot, true);
    if (m_winBandMap)
        m_winBandMap->newSpot(spot);
    platform::NotificationCenter::defaultCenter().post(notif::C_NewDxSpot_Logged, QVariant::fromValue(spot));
}

// ---------------------------------------------------------------- WSJT-X entry

void C_WInMain_Controller::setCallField(const QString &call) { textCallsign->setText(call); }

void C_WInMain_Controller::setReportFields(const QString &received, const QString &sent)
{
    textRstRx->setText(received);
    textRstTx->setText(sent);
}

// One text that is too long refuses the whole set, and a text of exactly the field's length still
// passes. The caller tests before it writes, so its fields are either all replaced or all left
// alone.
bool C_WInMain_Controller::refusedAsTooLong(const QList<std::pair<const QLineEdit *, QString>> &texts,
                                            const QString &refusal)
{
    // Cut to the field, a text would be rated and stored as something nobody sent.
    for (const auto &[field, text] : texts)
        if (text.size() > field->maxLength()) {
            labelLogInfo->setText(refusal);
            common::setTextColour(labelLogInfo, contestThemeColour(Colour::Red));
            return true;
        }
    return false;
}

void C_WInMain_Controller::setNumberFields(const QString &received, const QString &sent)
{
    if (refusedAsTooLong({{textNumRx, received}, {textNumTx, sent}},
                         tr("*** The exchange from the digital-mode program is too long: not taken ***")))
        return;
    textNumRx->setText(received);
    textNumTx->setText(sent);
}

// The call changed as if typed: the live checks run on it.
void C_WInMain_Controller::callHasChanged(const QString &) { controlTextDidChange(textCallsign); }

void C_WInMain_Controller::focusReceivedNumber() { textNumRx->setFocus(); }

// ---------------------------------------------------------------- cluster

void C_WInMain_Controller::ctxMenuQsoSendSpot()
{
    const QList<int> rows = selectedLogRows();
    // Empty means not asked yet. The question comes up at the first old QSO and its answer holds
    // for the rest of the selection; after a No, the recent QSOs are still spotted.
    std::optional<bool> olderAllowed;
    const QDateTime now = stationClock();
    for (int r : rows) {
        if (r < 0 || r >= m_tableModel->qsos().size())
            continue;
        // Taken by value, because the question below runs its own event loop and the table may
        // change while the box is open. For the same reason the row is checked against the current
        // size on each pass.
        const C_QsoClass q = m_tableModel->qsos().at(r);
        if (spotNeedsConsent(q.dateTime, now)) {
            if (!olderAllowed)
                olderAllowed = askSpotOlderQsos && askSpotOlderQsos();
            if (!*olderAllowed)
                continue;
        }
        platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster,
                                                           clusterSpotLine(q.qrg, q.callsign, q.mode));
    }
}

void C_WInMain_Controller::menuContestAnnounceDx()
{
    QString call;
    double kHz = 0;
    const QList<int> rows = selectedLogRows();
    // What is announced is looked for in this order: a call of two or more characters in the
    // entry, the one selected row, the last QSO of the log. With several rows selected the last
    // QSO is used. If none applies, the call stays empty and the frequency 0.
    if (textCallsign->text().size() >= 2) {
        call = textCallsign->text();
        kHz = activeQrg;
    } else if (rows.size() == 1 && rows.first() < m_tableModel->qsos().size()) {
        const C_QsoClass &q = m_tableModel->qsos().at(rows.first());
        call = q.callsign;
        kHz = q.qrg;
    } else if (!m_allQSOs.isEmpty()) {
        call = m_allQSOs.last().callsign;
        kHz = m_allQSOs.last().qrg;
    }
    // When no line can be made from the frequency and call, nothing is sent to the cluster.
    if (const std::optional<QString> line = clusterAnnounceLine(kHz, call))
        platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster, *line);
}

// ---------------------------------------------------------------- windows

void C_WInMain_Controller::putCqOnBandMap()
{
    if (!m_winBandMap)
        return;
    // Where the CQ goes out, with no station of the entry in it.
    C_QsoClass here = activeQSO;
    here.callsign = QStringLiteral("CQ");
    here.qrg = activeQrg;
    // The marker starts as a copy of the active QSO, which may already describe a station. Its
    // country and zones are emptied here and the dxcc text on the finished spot, so the marker
    // does not look like that station.
    here.adif = 0;
    here.cq = here.itu = QString();
    OneDxSpotClass marker = spotOfQso(here, stationClock());
    marker.dxcc = QLatin1String("");
    marker.bandMapColor = QColor(175, 82, 222);  // the system's purple
    m_winBandMap->newSpot(marker);
}

void C_WInMain_Controller::refreshSpotRatings()
{
    if (!m_spotRater)
        return;  // before the window is wired
    // The rater gets the new module and colours before the windows are told; told first, they
    // would rate their spots by the old rules.
    m_spotRater->set(m_contest, spotColours);
    if (m_winBandMap)
        m_winBandMap->newQsoLogged(std::nullopt);
    if (m_winMemPad)
        m_winMemPad->newQsoLogged(std::nullopt, false);
}

C_Win_BandMap_Controller *C_WInMain_Controller::bandMapWindow() const
{
    return m_winBandMap;
}

C_Win_MemPad_Dx_Controller *C_WInMain_Controller::memPadWindow() const
{
    return m_winMemPad;
}

void C_WInMain_Controller::menuContestBandMap()
{
    if (!m_winBandMap) {
        m_spotRater->set(m_contest, spotColours);
        m_winBandMap = new C_Win_BandMap_Controller(this, m_spotRater);
        // Closing merely hides the map, so it keeps its spots and the pointer stays valid for the
        // next opening. It is deleted together with the contest window.
        m_winBandMap->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(this, &QObject::destroyed, m_winBandMap.data(), &QObject::deleteLater);
        // The radio may have reported before the map existed.
        if (activeQrg > 0 && (qrgA > 0 || qrgB > 0))
            m_winBandMap->newFrequencyFromTrx(activeQrg);
    }
    m_winBandMap->show();
    m_winBandMap->raise();
}

void C_WInMain_Controller::menuContestAddQsoToBandMap()
{
    // Flips the stored option by writing the opposite of what is read now. Without a setter in the
    // services the option cannot be changed here.
    auto &s = ContestWindowServices::shared();
    if (s.setMenuState)
        s.setMenuState(QStringLiteral("menuContestAddQsoToMap"), !menuOn(QStringLiteral("menuContestAddQsoToMap")));
}

void C_WInMain_Controller::menuContestShowDxSpots()
{
    // Made once and reused afterwards, so m_winMemPad is set when this method returns; spotRated
    // and menuContestShowMemPad count on that. Each call also turns to the first tab, the one with
    // the spots.
    if (!m_winMemPad) {
        m_spotRater->set(m_contest, spotColours);
        m_winMemPad = new C_Win_MemPad_Dx_Controller(this, m_spotRater, m_defaults);
        connect(this, &QObject::destroyed, m_winMemPad.data(), &QObject::deleteLater);
    }
    m_winMemPad->tabView->setCurrentIndex(0);
    m_winMemPad->show();
    m_winMemPad->raise();
}

void C_WInMain_Controller::menuContestShowMemPad()
{
    menuContestShowDxSpots();
    // The MemPad is addressed as the last tab rather than by a fixed number. This has to follow
    // the call above, which makes the window and selects tab 0.
    m_winMemPad->tabView->setCurrentIndex(m_winMemPad->tabView->count() - 1);
}

void C_WInMain_Controller::menuContestAddQsoToMemPad()
{
    menuContestShowMemPad();
    // The call and received number are taken from the fields as they stand, since the active QSO
    // may lag behind the typing. With an empty call the window is open but nothing is added.
    C_QsoClass q = activeQSO;
    q.callsign = textCallsign->text();
    q.numAllRx = textNumRx->text();
    if (q.callsign.isEmpty())
        return;
    m_winMemPad->newQsoForMemPad(q);
}

// ---------------------------------------------------------------- WSJT-X panel

void C_WInMain_Controller::wsjtNewStatus(bool transmitting, bool txEnabled)
{
    labelWsjtOnAir->setVisible(transmitting);
    if (txEnabled) {
        labelWsjtTxEnabled->setText(tr("TX enabled"));
        common::setTextColour(labelWsjtTxEnabled, QColor(Qt::red));
        // Once WSJT-X may transmit, the auto answer is switched off. The slot is called directly
        // because setChecked does not emit clicked, and the label would otherwise go on saying
        // enabled.
        buttonWsjtAutoAnswer->setChecked(false);
        buttonWsjtAutoAnswerPushed();
    } else {
        labelWsjtTxEnabled->setText(tr("TX disabled"));
        common::setTextColour(labelWsjtTxEnabled, QColor(Qt::darkGreen));
    }
    buttonWsjtEnableTx->setChecked(txEnabled);
}

// Brings the label in line with the button and does not change the button itself. That is why it
// serves both as the click handler and as the follow-up after setChecked in the code.
void C_WInMain_Controller::buttonWsjtAutoAnswerPushed()
{
    const bool on = buttonWsjtAutoAnswer->isChecked();
    labelWsjtAutoAnswer->setText(on ? tr("Auto answer enabled") : tr("Auto answer disabled"));
    common::setTextColour(labelWsjtAutoAnswer, on ? QColor(Qt::red) : QColor(Qt::darkGreen));
}

void C_WInMain_Controller::buttonWsjtAbortTxPushed()
{
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    labelWsjtInfo->clear();
}

} // namespace tvk::contest
