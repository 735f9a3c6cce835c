// The contest window's messages: memory keys, ESM, the exchange start while
// the call is keyed, auto-CQ in CW and phone, and the keyer's reports. The
// rules are in ContestMessages; this file hands their results to the
// keyer, fldigi, microHAM, the decoder link and the voice keyer.
#include <QStatusBar>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "common/ui/Widgets.h"
#include "contest/framework/Contests.h"
#include "contest/store/ContestSettings.h"
#include "contestwindow/ContestMessages.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// Turns memory keys and the ESM button into text or audio on the way out that fits the mode. A key
// goes through menuCwMemory to sendMemory, which picks the CW keyer, an RTTY route or voice.
// setESM works out esmAction from the focus, the fields and the mode, and runEsm carries it out.
// CW and RTTY texts are expanded from messageFields, and the expansion can itself switch
// isRunningStn or change the sent number. Reports such as newStatus, characterSent and
// paddleBreakIn keep the labels, the auto-CQ flag and the ID reminder in step with the keyer.
bool messagesModeIsPhone(const QString &mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }
bool messagesModeIsRtty(const QString &mode) { return mode == QLatin1String("RTTY") || mode == QLatin1String("PSK"); }

bool messagesMenuOn(const QString &item)
{
    auto &s = ContestWindowServices::shared();
    // Without a menuState service the switch reads as off.
    return s.menuState && s.menuState(item);
}

void messagesShowAutoCq(QLabel *label)
{
    label->setText(QObject::tr("*** Auto CQ ***"));
    label->setAlignment(Qt::AlignCenter);
    common::setTextColour(label, contestThemeColour(Colour::Red));
}

} // namespace

void C_WInMain_Controller::buildMessageMenu()
{
    QMenu *messages = menuBar()->addMenu(tr("&Messages"));
    messages->setObjectName(QStringLiteral("menuMessages"));
    QList<QAction *> memories;
    for (int n = 1; n <= 8; ++n) {
        QAction *item = messages->addAction(tr("Memory %1").arg(n), this, [this, n] { menuCwMemory(n); });
        item->setObjectName(QStringLiteral("menuCwMemory_%1").arg(n));
        // Qt's codes for the function keys are consecutive, so memory 1 gets F1 and memory 8 gets
        // F1 + 7, which is F8.
        item->setShortcut(QKeySequence(Qt::Key_F1 + (n - 1)));
        memories << item;
    }
    // The open menu shows whether the mode has a way out; the F-keys stay
    // live, so that a key pressed without one is told why nothing went out.
    connect(messages, &QMenu::aboutToShow, this, [this, memories] {
        auto &s = ContestWindowServices::shared();
        const bool can = memoryKeysCanSend(popMode->currentText(), hasCwInterface(), rttyInterfaceIdx,
                                           s.hasFldigi && s.hasFldigi());
        for (QAction *item : memories)
            item->setEnabled(can);
    });
    // Qt does not fire the shortcut of a disabled action, so the items have to be enabled again as
    // the menu closes, or F1 to F8 would stay dead after a look at the menu.
    connect(messages, &QMenu::aboutToHide, this, [memories] {
        for (QAction *item : memories)
            item->setEnabled(true);
    });
    messages->addSeparator();
    for (const int step : {2, -2}) {
        QAction *item = messages->addAction(step > 0 ? tr("CW Speed +2") : tr("CW Speed -2"), this, [step] {
            if (auto &s = ContestWindowServices::shared(); s.cwSpeedStep)
                s.cwSpeedStep(step);
        });
        item->setObjectName(step > 0 ? QStringLiteral("menuCwPlus2") : QStringLiteral("menuCwMinus2"));
    }
    messages->addSeparator();
    menuAutoCqCw = messages->addAction(tr("Auto CQ (CW)"), this, &C_WInMain_Controller::menuCwAutoCq);
    menuAutoCqCw->setCheckable(true);
    menuAutoCqPhone = messages->addAction(tr("Auto CQ (Phone)"), this, &C_WInMain_Controller::menuPhoneAutoCq);
    menuAutoCqPhone->setCheckable(true);
    // The application keeps the two switches; its own menu may have changed them.
    connect(messages, &QMenu::aboutToShow, this, [this] {
        menuAutoCqCw->setChecked(messagesMenuOn(QStringLiteral("menuContestAutoCq")));
        menuAutoCqPhone->setChecked(messagesMenuOn(QStringLiteral("menuContestAutoCqPhone")));
    });

    // setESM treats ESM as off until this flag is set, whatever the button says.
    esmAvailable = true;
    buttonEsm->setEnabled(true);
    buttonRunning->setEnabled(true);
    buttonRunning->setChecked(isRunningStn);
    connect(buttonEsm, &QPushButton::clicked, this, &C_WInMain_Controller::buttonEsmPushed);
    connect(buttonRunning, &QPushButton::clicked, this, &C_WInMain_Controller::buttonRunningPushed);
    // The ESM action depends on the focus, the two fields and the mode, so a change in one of them
    // recomputes it. Without these connections runEsm would carry out the action of an earlier
    // state.
    connect(qApp, &QApplication::focusChanged, this, [this] { setESM(); });
    for (QLineEdit *f : {static_cast<QLineEdit *>(textCallsign), static_cast<QLineEdit *>(textNumRx)})
        connect(f, &QLineEdit::textChanged, this, [this] { setESM(); });
    connect(popMode, &QComboBox::currentIndexChanged, this, [this] { setESM(); });
    // playAudioMemory stops this timer and starts it again with a period that fits the recording
    // it has just begun.
    timerAutoCqPhone->setSingleShot(false);
    connect(timerAutoCqPhone, &QTimer::timeout, this, &C_WInMain_Controller::repeatCq);
}

bool C_WInMain_Controller::hasCwInterface() const
{
    auto &s = ContestWindowServices::shared();
    // The speed doubles as the sign of a keyer: a missing service and an answer without a value
    // both count as no CW interface.
    return s.cwSpeed && s.cwSpeed().has_value();
}

// ---------------------------------------------------------------- texts

MessageFields C_WInMain_Controller::messageFields() const
{
    MessageFields f;
    f.myCall = mycallsign;
    f.call = textCallsign->text();
    f.sentCall = sentCall;
    f.rstTx = textRstTx->text();
    f.numTx = textNumTx->text();
    f.lastSendNumTx = lastSendNumTx;
    // A module that does not declare the operation is not asked, and serial keeps its default.
    if (m_contest && m_contest->implements(Op::NextSerialForBand))
        f.serial = m_contest->nextSerialNumberFor(popBand->currentText());
    f.isRunning = isRunningStn;
    return f;
}

// A message may carry a wish to be running or not. buttonRunningPushed toggles, so it is called
// only if the wish differs from the present state: true while already running does nothing, true
// while in S&P flips once. No value leaves the state alone.
void C_WInMain_Controller::applyRunSwitch(const std::optional<bool> &running)
{
    if (running && *running != isRunningStn)
        buttonRunningPushed();
}

// Memories count from 1, so n = 1 reads cw_memories.at(0), and a number out of range gives an
// empty text. This is more than a lookup: a memory with a run switch in it changes the running
// state.
QString C_WInMain_Controller::getTextForCwMemory(int n)
{
    if (n < 1 || n > cw_memories.size())
        return QString();
    ContestNumberRules rules;
    rules.nineToN = checkNeunZuEn;
    rules.oneToA = checkEinsZuAh;
    rules.leadZeroToT = checkLeadNullZuTee;
    // The two zero rules exclude each other here: with both switches on, leadZeroToT is passed as
    // true and zeroToT as false.
    rules.zeroToT = checkNullZuTee && !checkLeadNullZuTee;
    rules.rstNineToN = checkrstNeunZuEn;
    // The fields are collected before the message's own run switch is applied, so the text is
    // expanded with the running state as it was until now.
    const ExpandedMessage m = expandCwMessage(cw_memories.at(n - 1), messageFields(), rules);
    applyRunSwitch(m.running);
    return m.text;
}

QString C_WInMain_Controller::getTextForRttyMemory(int n)
{
    if (n < 1 || n > rtty_memories.size())
        return QString();
    const ExpandedMessage m = expandRttyMessage(rtty_memories.at(n - 1), messageFields(), QTime::currentTime());
    // When the expansion yields a sent number, the field and activeQSO take it together, so that
    // both agree with the text about to go out.
    if (m.numTx) {
        textNumTx->setText(*m.numTx);
        activeQSO.numAllTx = *m.numTx;
    }
    applyRunSwitch(m.running);
    return m.text;
}

// ---------------------------------------------------------------- sending

bool C_WInMain_Controller::sendOnRttyRoute(const QString &text)
{
    auto &s = ContestWindowServices::shared();
    const RttyRouteKind route = rttyRouteFor(rttyInterfaceIdx, popMode->currentText(), s.hasFldigi && s.hasFldigi());
    // No text for the route ends the attempt before a service is called.
    const std::optional<QString> out = rttyRouteText(route, text);
    if (!out)
        return false;
    // The result says whether there was a way out. Fldigi passes on its service's own answer, the
    // radio text is posted as a notification and counts as sent, and the remaining routes report
    // whether their service is set.
    switch (route) {
    case RttyRouteKind::Fldigi: return s.fldigiSendText && s.fldigiSendText(*out);
    case RttyRouteKind::RadioText:
        platform::NotificationCenter::defaultCenter().post(notif::NewRttyTextToSend, *out);
        return true;
    case RttyRouteKind::MicroHam:
        if (s.microHamSendRtty)
            s.microHamSendRtty(*out);
        return bool(s.microHamSendRtty);
    case RttyRouteKind::CwKeyer:
        if (s.cwSendRttyText)
            s.cwSendRttyText(*out);
        return bool(s.cwSendRttyText);
    case RttyRouteKind::Sdc:
        if (s.sdcSendText)
            s.sdcSendText(*out);
        return bool(s.sdcSendText);
    case RttyRouteKind::None: break;
    }
    return false;
}

// Tries CW, then an RTTY route, then voice, and stops at the first that fits. A mode that fits
// none of them sends nothing.
void C_WInMain_Controller::sendMemory(int n)
{
    auto &s = ContestWindowServices::shared();
    const QString mode = popMode->currentText();
    if (mode == QLatin1String("CW")) {
        // A message that cannot go out is told, not dropped in silence.
        const QString line =
            unsentCwMessageLine(hasCwInterface(), s.cwWayClosedReason ? s.cwWayClosedReason() : QString(), n);
        if (!line.isEmpty())
            statusBar()->showMessage(line, kUnansweredLineMs);
    }
    if (mode == QLatin1String("CW") && hasCwInterface()) {
        // The keyer plays its own memory by number here. No text is expanded, so the entry fields,
        // run switches and the auto-CQ branch below play no part.
        if (s.cwTrx1MemoriesOnly && s.cwTrx1MemoriesOnly()) {
            if (s.cwSendKeyerMemory)
                s.cwSendKeyerMemory(n);
            return;
        }
        const QString text = keyerSafeText(getTextForCwMemory(n), false);
        // With the auto-CQ switch on, memory 1 is handed over as a repeating message instead of
        // going out once. An empty text is dropped on both branches.
        if (n == 1 && messagesMenuOn(QStringLiteral("menuContestAutoCq")))
            startAutoCq(text);
        else if (!text.isEmpty() && s.cwSendText)
            s.cwSendText(text);
        return;
    }
    if (rttyRouteFor(rttyInterfaceIdx, mode, s.hasFldigi && s.hasFldigi()) != RttyRouteKind::None) {
        const QString text = getTextForRttyMemory(n);
        if (!text.isEmpty())
            sendOnRttyRoute(text);
        return;
    }
    if (messagesModeIsPhone(mode))
        playAudioMemory(n);
}

void C_WInMain_Controller::menuCwMemory(int n)
{
    // A CQ marks the frequency on the band map, in every mode, and makes the
    // station a running one.
    if (n == 1) {
        putCqOnBandMap();
        // Done before sendMemory, so that the text of memory 1 is expanded with isRunning already
        // true.
        if (!isRunningStn)
            buttonRunningPushed();
    }
    sendMemory(n);
}

void C_WInMain_Controller::menuCwAutoCq()
{
    auto &s = ContestWindowServices::shared();
    if (s.setMenuState)
        s.setMenuState(QStringLiteral("menuContestAutoCq"), !messagesMenuOn(QStringLiteral("menuContestAutoCq")));
    // Qt has already flipped the check mark by the time this runs. Reading the switch back puts
    // the mark right if there was no service to store the change.
    menuAutoCqCw->setChecked(messagesMenuOn(QStringLiteral("menuContestAutoCq")));
}

void C_WInMain_Controller::menuPhoneAutoCq()
{
    auto &s = ContestWindowServices::shared();
    if (s.setMenuState)
        s.setMenuState(QStringLiteral("menuContestAutoCqPhone"),
                       !messagesMenuOn(QStringLiteral("menuContestAutoCqPhone")));
    menuAutoCqPhone->setChecked(messagesMenuOn(QStringLiteral("menuContestAutoCqPhone")));
}

// ---------------------------------------------------------------- ESM

void C_WInMain_Controller::buttonEsmPushed()
{
    esmIsOn = !esmIsOn;
    buttonEsm->setChecked(esmIsOn);
    setESM();
}

// A toggle that code calls as well as the button, so a caller that wants a certain state has to
// compare isRunningStn first; two calls cancel out. The button, m_udp and the ESM action follow
// the new value here and would be left behind if the flag were set directly. setChecked does not
// emit clicked, so this does not call itself.
void C_WInMain_Controller::buttonRunningPushed()
{
    lastQrgForCallInput = 0;
    isRunningStn = !isRunningStn;
    buttonRunning->setChecked(isRunningStn);
    buttonRunning->setText(isRunningStn ? tr("Running") : tr("S&&P"));
    m_udp->setIsRunning(isRunningStn);
    setESM();
}

// Works out what runEsm will do next and what the save button says. It sends nothing itself, which
// is why it can run on each keystroke and focus change.
void C_WInMain_Controller::setESM()
{
    if (!buttonSaveQso)
        return;
    EsmInput in;
    in.on = esmIsOn && esmAvailable;
    // QWidget::focusWidget gives the child that has the focus or would get it back, so moving to
    // another window does not by itself turn the ESM focus into None.
    QWidget *focused = focusWidget();
    in.focus = focused == textCallsign ? EsmFocus::Callsign
               : focused == textNumRx  ? EsmFocus::NumRx
               : focused               ? EsmFocus::Other
                                       : EsmFocus::None;
    in.callText = textCallsign->text();
    in.numRxText = textNumRx->text();
    in.mode = popMode->currentText();
    in.contestName = contestName;
    in.isRunning = isRunningStn;
    const EsmState state = esmStateFor(in);
    esmAction = state.action;
    buttonSaveQso->setText(buttonText(state.saveTitle));
}

// A button takes "&" as the mark of its shortcut letter: "S&P" is written "S&&P".
QString C_WInMain_Controller::buttonText(const QString &title)
{
    return QString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString C_WInMain_Controller::saveButtonTitle() const
{
    // Undoes buttonText: "S&&P" on the button comes back as "S&P".
    return buttonSaveQso->text().replace(QLatin1String("&&"), QLatin1String("&"));
}

// These conditions mirror the branches of runEsm. If one is changed without the other, this answer
// no longer matches what runEsm does.
bool C_WInMain_Controller::esmCanSend() const
{
    const QString mode = popMode->currentText();
    return (mode == QLatin1String("CW") && hasCwInterface()) || (messagesModeIsRtty(mode) && rttyInterfaceIdx > 0) ||
           messagesModeIsPhone(mode);
}

// False means that no branch fitted and nothing was sent or saved. True means that a branch ran,
// even if its step had no message in it.
bool C_WInMain_Controller::runEsm()
{
    const QString mode = popMode->currentText();
    if (mode == QLatin1String("CW") && hasCwInterface())
        sendESM();
    else if (messagesModeIsRtty(mode) && rttyInterfaceIdx > 0)
        sendRttyESM();
    else if (messagesModeIsPhone(mode))
        sendAudioESM();
    else
        return false;
    return true;
}

void C_WInMain_Controller::afterEsmSave()
{
    saveQSO();
    doNotContinue = false;
}

// The order is message, CQ mark, save: the message is built from the entry fields, so it has to be
// made before saveQSO works on them. An exchange start takes precedence over a memory number.
void C_WInMain_Controller::sendESM()
{
    const EsmStep step = esmStepFor(int(esmAction), SendingKind::Cw);
    if (step.startExchange)
        startExchange();
    else if (step.memory > 0)
        sendMemory(step.memory);
    // sendMemory is called directly and not through menuCwMemory, so the mark is set here, and
    // memory 1 does not make the station a running one.
    if (step.cqMarker)
        putCqOnBandMap();
    if (step.save)
        afterEsmSave();
}

void C_WInMain_Controller::sendRttyESM()
{
    const EsmStep step = esmStepFor(int(esmAction), SendingKind::Rtty);
    // The focus can move on at once, as the whole text is handed over in one go. In CW it moves
    // when characterForCallPosition runs out of characters or fullCallSent reports.
    if (step.startExchange) {
        startRttyExchange();
        if (step.focusNumRx)
            textNumRx->setFocus();
    } else if (step.memory > 0) {
        sendOnRttyRoute(getTextForRttyMemory(step.memory));
    }
    if (step.cqMarker)
        putCqOnBandMap();
    if (step.save)
        afterEsmSave();
}

void C_WInMain_Controller::sendAudioESM()
{
    // step.startExchange is not looked at for voice; a message is sent only through its memory
    // number.
    const EsmStep step = esmStepFor(int(esmAction), SendingKind::Voice);
    if (step.memory > 0)
        playAudioMemory(step.memory);
    if (step.cqMarker)
        putCqOnBandMap();
    if (step.save)
        afterEsmSave();
}

// ---------------------------------------------------------------- exchange start

void C_WInMain_Controller::startExchange()
{
    auto &s = ContestWindowServices::shared();
    const QString call = textCallsign->text();
    if (!hasCwInterface() || !s.cwStartCall || call.size() < 2)
        return;
    // Set before memory 2 is expanded, because messageFields passes sentCall on. For K1ABC it
    // starts as "K", and characterForCallPosition adds the rest as it is asked for.
    sentCall = call.left(1);
    s.cwStartCall(sentCall, keyerSafeText(getTextForCwMemory(2), false), keyerSafeText(call, false));
}

// Positions count from 1. With K1ABC in the field, position 2 gives "1", and position 6 is past
// the end and gives no value, which ends the call. sentCall grows by what is handed out, so it
// holds the call as keyed, even if an earlier character has since been edited in the field.
std::optional<QString> C_WInMain_Controller::characterForCallPosition(int position)
{
    // The field as it is now: a correction typed while the call goes out is keyed.
    const QString call = textCallsign->text();
    if (position >= 1 && position <= call.size()) {
        const QString c = keyerSafeText(call.mid(position - 1, 1), false);
        sentCall += c;
        return c;
    }
    doNotContinue = false;
    // The focus moves 100 ms after this answer has gone back. With this as the context, Qt drops
    // the call if the window is destroyed first.
    QTimer::singleShot(100, this, [this] { textNumRx->setFocus(); });
    return std::nullopt;
}

void C_WInMain_Controller::fullCallSent(const QString &call)
{
    doNotContinue = false;
    // The reported call replaces what characterForCallPosition collected piece by piece.
    sentCall = call;
    textNumRx->setFocus();
}

void C_WInMain_Controller::startRttyExchange()
{
    auto &s = ContestWindowServices::shared();
    // Settled before memory 2 is expanded, so that the field, activeQSO and the message carry the
    // same number.
    const QString numTx = numberWithTime(textNumTx->text(), QTime::currentTime());
    if (numTx != textNumTx->text()) {
        textNumTx->setText(numTx);
        activeQSO.numAllTx = numTx;
    }
    const QString call = textCallsign->text();
    const RttyRouteKind route = rttyRouteFor(rttyInterfaceIdx, popMode->currentText(), s.hasFldigi && s.hasFldigi());
    // Fldigi gets its text straight from here, with ".. " ahead of the call, and needs at least
    // two characters. The other routes accept a single character and go through sendOnRttyRoute.
    if (route == RttyRouteKind::Fldigi) {
        if (call.size() < 2 || !s.fldigiSendText)
            return;
        sentCall = call;
        s.fldigiSendText(keyerSafeText(QStringLiteral(".. ") + call + QLatin1Char(' ') + getTextForRttyMemory(2), true));
        return;
    }
    if (route == RttyRouteKind::None || call.isEmpty())
        return;
    sentCall = call;
    sendOnRttyRoute(call + QLatin1Char(' ') + getTextForRttyMemory(2));
}

// ---------------------------------------------------------------- auto-CQ

void C_WInMain_Controller::startAutoCq(const QString &text)
{
    auto &s = ContestWindowServices::shared();
    if (!s.cwRepeatMessage || text.isEmpty())
        return;
    // The repeating is left to the service. The window keeps only the flag and the line, which
    // newStatus and paddleBreakIn take down.
    s.cwRepeatMessage(text, autoCqInterval);
    autoCqIsActive = true;
    messagesShowAutoCq(labelLogInfo);
}

// Playing a memory first ends a phone CQ that is waiting to repeat. Only memory 1 with the switch
// on starts the timer again, so if the switch is turned off during the pause, one more CQ plays
// and the repeating ends there.
void C_WInMain_Controller::playAudioMemory(int n)
{
    if (timerAutoCqPhone->isActive()) {
        timerAutoCqPhone->stop();
        labelLogInfo->clear();
    }
    auto &s = ContestWindowServices::shared();
    const std::optional<double> seconds = s.playVoiceMemory ? s.playVoiceMemory(n) : std::nullopt;
    // No length means that nothing is playing, and the index is then -1.
    audioOutIsActive = seconds.has_value();
    playingSoundfileIdx = seconds ? n : -1;
    if (!seconds || n != 1 || !messagesMenuOn(QStringLiteral("menuContestAutoCqPhone")))
        return;
    messagesShowAutoCq(labelLogInfo);
    // The period comes from the pause set and the length of the recording in seconds; 7.5 seconds
    // become 7500 ms.
    timerAutoCqPhone->start(int(phoneAutoCqPeriod(contestAutoCqPhonePause(m_defaults), *seconds) * 1000.0));
}

void C_WInMain_Controller::repeatCq() { playAudioMemory(1); }

// ---------------------------------------------------------------- keyer reports

void C_WInMain_Controller::newStatus(int status)
{
    // Only a change counts: a repeated report of status 1 would add one more space to the sent
    // line.
    if (status == cwStatus)
        return;
    if (status == 1 || status == 2 || status == 4) {
        auto &s = ContestWindowServices::shared();
        const std::optional<int> speed = s.cwSpeed ? s.cwSpeed() : std::nullopt;
        // A missing speed, or one below 1, is shown as "-".
        labelCwSpeed->setText(speed && *speed >= 1 ? QStringLiteral("%1 wpm").arg(*speed) : QStringLiteral("-"));
        if (status == 1)
            labelCwSent->setText(labelCwSent->text() + QLatin1Char(' '));
    } else if (status == 3) {
        labelCwSpeed->setText(QStringLiteral("-"));
        // A keyer gone repeats nothing, and keys nothing when it comes back.
        if (autoCqIsActive) {
            labelLogInfo->clear();
            autoCqIsActive = false;
        }
        if (timerSixSeconds->isActive()) {
            timerSixSeconds->stop();
            labelLastId->setText(tr("Don't forget!"));
            common::setTextColour(labelLastId, std::nullopt);
        }
    }
    cwStatus = status;
}

void C_WInMain_Controller::resetIdReminder()
{
    // An ID keyed in the other mode no longer counts, nor do the lines of it.
    timerSixSeconds->stop();
    labelLastId->setText(tr("Don't forget!"));
    common::setTextColour(labelLastId, std::nullopt);
    labelCwSent->clear();
    m_skimmerLine = SkimmerLine();
    labelCwRcvd->setText(QStringLiteral(" "));
}

void C_WInMain_Controller::newSpeed(int wpm) { labelCwSpeed->setText(QStringLiteral("%1 wpm").arg(wpm)); }

void C_WInMain_Controller::characterSent(const QString &text)
{
    QString line = labelCwSent->text() + text;
    // A line of 91 characters stays, one of 92 is cut to its last 90. The cut takes from the
    // front, so the end that detectOwnCall looks at is kept.
    if (line.size() >= 92)
        line = line.right(90);
    labelCwSent->setText(line);
    detectOwnCall(line);
}

void C_WInMain_Controller::detectOwnCall(const QString &line)
{
    if (line.size() < 10 || mycallsign.isEmpty())
        return;
    // Spaces are dropped before the search, so a call keyed with gaps is still found: "DE K1ABC"
    // becomes "DEK1ABC", which contains K1ABC. Just the last eight characters are searched, so
    // that a call sent long ago does not count again.
    QString tail = line.right(8);
    tail.remove(QLatin1Char(' '));
    if (!tail.contains(mycallsign))
        return;
    if (!timerSixSeconds->isActive())
        timerSixSeconds->start();
    lastId = QDateTime::currentDateTimeUtc();
    timerSixSecondsActions();
}

void C_WInMain_Controller::paddleBreakIn()
{
    if (!autoCqIsActive)
        return;
    // Takes down the line and the flag; nothing is sent to the keyer from here.
    labelLogInfo->clear();
    autoCqIsActive = false;
}

} // namespace tvk::contest
