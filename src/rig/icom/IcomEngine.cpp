/*
 * Runs one Icom transceiver over CI-V. Command frames wait in two queues, a send timer normally
 * releases one per tick, and received bytes are cut into packets, matched to the frames sent and
 * decoded into m_state. The poll timer refills the queue with reads chosen by model and by that
 * state, so the answers of one cycle shape the next. Decoding also fills a FrameReport, which
 * postReport() turns into notifications for the logbook, while signals tell the panels. initTrx()
 * starts the timers; deinitTrx(), or deinitTrxDied() when the link is gone, stops them.
 */
#include "rig/icom/IcomEngine.h"

#include <QDebug>

#include <cmath>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/CivCodec.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/core/TuningWheel.h"
#include "rig/icom/IcomEngineHooks.h"
#include "rig/icom/IcomPanel.h"

namespace tvk::rig::icom {

namespace {

QByteArray engineHex(const char *hex) { return QByteArray::fromHex(hex); }

// Two BCD digits of a byte (0x12 → 12); a nibble above 9 counts as 9 so that
// junk can never make a value outside the field's range.
int engineBcd(quint8 b) { return std::min(b >> 4, 9) * 10 + std::min(b & 0x0F, 9); }

// Four BCD digits, high pair first: 02 55 gives 255.
int engineBcd2(quint8 hi, quint8 lo) { return engineBcd(hi) * 100 + engineBcd(lo); }

// Five BCD bytes of hertz, least significant first, as kHz; nothing when a
// nibble is not a digit.
std::optional<double> engineQrg(const QByteArray &p, int at)
{
    // A packet too short for five bytes from this offset gives nothing, so callers need no length
    // check of their own for the digits.
    if (p.size() < at + 5)
        return std::nullopt;
    return civ::bcdToKHz(p.constData() + at, 5);
}

// The radio's address from the settings: the low 8 bits of the stored
// number (hexadecimal text such as "A2" is read as well).
quint8 engineAddressFrom(const QVariant &v, quint8 fallback)
{
    if (!v.isValid())
        return fallback;
    // Text is read as hexadecimal even without the prefix: "94" means 0x94, the same address as
    // the stored number 148. Text that does not parse falls back to the factory address.
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            t = t.mid(2);
        bool ok = false;
        const uint a = t.toUInt(&ok, 16);
        return ok ? quint8(a & 0xFF) : fallback;
    }
    bool ok = false;
    const qint64 a = v.toLongLong(&ok);
    return ok ? quint8(a & 0xFF) : fallback;
}

QByteArray engineItem(int item)
{
    // The conversion's result is dereferenced without a check, which is why the item is clamped to
    // four digits first.
    return *civ::zahlTo2BCD(std::clamp(item, 0, 9999));
}

// CW text as the radio takes it: ASCII only; other characters are left out.
QByteArray engineCwAscii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out.append(char(c.unicode()));
    return out;
}

} // namespace

// The hooks start out as the logging-only set and setHooks() puts that set back for a null
// pointer, so the rest of the class calls m_hooks without testing it. The timers are created here
// with their callbacks but are not started.
IcomEngine::IcomEngine(IcomModel model, int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_profile(&profileFor(model)), m_model(model),
      m_hooks(&IcomEngineHooks::loggingOnly()), m_icomAddress(m_profile->factoryAddress), m_modeRepeats(scheduler)
{
    // A number other than 2 is treated as radio 1, which later decides between the two families of
    // notifications.
    m_trxNumber = number == 2 ? 2 : 1;
    m_sendTimer = makeTimer([this] { sendDataToTrx(); });
    m_pollTimer = makeTimer([this] { pollTrx(); });
    m_meterTimer = makeTimer([this] { meterTick(); });
    m_cwTimer = makeTimer([this] { sendCwNext8(true); });
    m_startTimer = makeTimer([this] { startDrain(); });
    m_memoryReadTimer = makeTimer([this] { m_breakPoll = false; });
    m_readAllMemoriesTimer = makeTimer([this] { m_hooks->readAllMemories(); });
    m_timeUpdateTimer = makeTimer([this] { askForTimeUpdate(); });
    m_autoHoldTimer = makeTimer([this] { resetAutoHold(); });
    m_autoHoldSubTimer = makeTimer([this] { resetAutoHold_Sub(); });
    m_autoRefTimer = makeTimer([this] { setAutoReference_2(); });
    m_autoRefSubTimer = makeTimer([this] {
        // Without a span the stored level cannot be scaled. The level is stored as it would be at
        // 50 kHz, hence the old span of 50.
        if (!(m_state.scopeSpanSubKHz > 0))
            return;
        const double r = referenceForNewSpan(m_model, m_state.scopeSpanSubKHz, 50.0, storedReference(m_scopeEdgeXsub));
        sendReference(1, r);
    });
    // Does nothing when it fires: it is used as a time window, and decodeReference() asks whether
    // it is still active.
    m_inhibitRefTimer = makeTimer([] {});
    m_bandChangeTimer = makeTimer([this] { m_bandHasChanged = false; });
    m_satRefreshTimer = makeTimer([this] {
        for (const QByteArray &f : satRefreshFrames(m_icomAddress, m_state.subIsSelected))
            addDataToSend(f);
    });
    // The cutter holds its own copy of the address, so it has to be told again wherever
    // m_icomAddress changes.
    m_cutter.setRadioAddress(m_icomAddress);
}

IcomEngine::~IcomEngine() = default;

void IcomEngine::setHooks(IcomEngineHooks *hooks) { m_hooks = hooks ? hooks : &IcomEngineHooks::loggingOnly(); }

// Names the operations this engine itself adds support for. Setting the other VFO's mode and
// reading its frequency for a client are offered on the IC-9700 and IC-705 alone.
bool IcomEngine::supports(CatOp op) const
{
    switch (op) {
    case CatOp::StartVoicePlayer:
    case CatOp::SendCw:
    case CatOp::SetVfoB:
    case CatOp::ReadVfoB:
    case CatOp::DeinitTrxDied:
    case CatOp::CmdrSetSplitOn:
    case CatOp::CmdrSetSplitOff:
    case CatOp::MainScrolledUpDn:
    case CatOp::SubScrolledUpDn:
    case CatOp::TogglePtt:
        return true;
    case CatOp::CmdrGetFrequencyB:
    case CatOp::CmdrSetModeB:
        return m_model == IcomModel::IC9700 || m_model == IcomModel::IC705;
    default:
        return false;
    }
}

QByteArray IcomEngine::frame(const QByteArray &body) const { return civ::frame(m_icomAddress, civ::kController, body); }

// ------------------------------------------------------------- settings

void IcomEngine::loadPrefs()
{
    auto &d = prefs();
    m_trxName = d.stringForKey(key(QStringLiteral("TrxName")));
    // A missing or unreadable setting leaves the model's factory address in use.
    m_icomAddress = engineAddressFrom(d.objectForKey(key(QStringLiteral("IcomAddress"))), m_profile->factoryAddress);
    m_cutter.setRadioAddress(m_icomAddress);
    // The IC-7610 has its own mode choices in the preferences.
    const bool i7610 = m_model == IcomModel::IC7610;
    const ModePrefs m = i7610 ? loadModePrefs(QStringLiteral("AuxIC7610FskIdx"), QStringLiteral("AuxIC7610PskIdx"),
                                              QStringLiteral("AuxIC7610DataIdx"))
                              : loadModePrefs(QStringLiteral("AuxFskDataRttyModeIdx"),
                                              QStringLiteral("AuxFskDataPskModeIdx"),
                                              QStringLiteral("AuxFskDataDataModeIdx"));
    m_wsjtMode = i7610 ? int(d.integerForKey(key(QStringLiteral("AuxIC7610WsjtIdx")))) : 0;
    m_rttyMode = m.rtty;
    m_pskMode = m.psk;
    m_useForDataMode = m.dataMode;
    // The IC-7610 user's choice to keep the sub receiver out of the logbook.
    m_ignoreSub = m_model == IcomModel::IC7610 && d.boolForKey(QStringLiteral("IgnoreSubVFO"));
    const qint64 f =
        d.integerForKey(key(i7610 ? QStringLiteral("AuxIC7610FilterIdx") : QStringLiteral("AuxFskDataFilterIdx")));
    // The preference is a list index from 0 to 2 and the radio counts filters from 1, so index 0
    // becomes filter 1. A value outside the list selects filter 2.
    m_filterToUse = f >= 0 && f <= 2 ? quint8(f + 1) : quint8(2);
}

void IcomEngine::loadCwPrefs()
{
    // CW goes through the radio only for interface choice 3. When the choice moves away, the text
    // not yet cut into frames is dropped; pieces already in the CW queue still go out.
    m_usedForCW = prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3;
    if (!m_usedForCW) {
        m_textForCwOutput.clear();
        m_cwTimer->stop();
    }
}

IcomModeSettings IcomEngine::modeSettings() const { return {m_rttyMode, m_pskMode, m_useForDataMode, m_wsjtMode}; }

// --------------------------------------------------------------- the queue

void IcomEngine::addDataToSend(const QByteArray &f)
{
    if (!f.isEmpty())
        m_dataToSend.push_back(f);
}

// Several calls in a row leave in reverse order, because each one goes in front of the last.
// Callers that need two frames in sequence queue the second one first.
void IcomEngine::addDataToSendNow(const QByteArray &f)
{
    if (!f.isEmpty())
        m_dataToSend.push_front(f);
}

// Runs once per send tick and writes at most one frame. CW pieces go before the normal queue so
// that polling cannot tear gaps into the keying. A busy link or an empty queue still counts as a
// spare tick, while a tick spent on CW does not.
void IcomEngine::sendDataToTrx()
{
    // A slow line still writing the last frame: wait, so no backlog builds up
    // in the link below us.
    if (TrcvrMaster *t = trxCntrler(); t && t->bytesWaitingOnLink() > 0) {
        ++m_ticker;
        return;
    }
    if (!m_cwDataToSend.empty()) {
        const QByteArray f = std::move(m_cwDataToSend.front());
        m_cwDataToSend.pop_front();
        m_answers.sent(f, scheduler().nowMs());
        sendToTrx(f);
        return;
    }
    // The ticks left for the normal queue: the IC-7610 panel shows them.
    ++m_ticker;
    if (m_dataToSend.empty())
        return;
    const QByteArray f = std::move(m_dataToSend.front());
    m_dataToSend.pop_front();
    // Told first: a radio in the same process may answer inside the write.
    m_answers.sent(f, scheduler().nowMs());
    emit frameSent(f);
    sendToTrx(f);
}

// Frames still waiting plus those sent and not yet answered; zero means the traffic has settled.
int IcomEngine::unsettledFrames() const
{
    return int(m_dataToSend.size() + m_cwDataToSend.size()) + m_answers.open(scheduler().nowMs());
}

int IcomEngine::unansweredFor(int ageMs) const { return m_answers.openFor(scheduler().nowMs(), ageMs); }

// Sends a waiting unkey request at once, wherever it stands in the queue, and leaves the other
// frames waiting. Without such a request nothing happens.
void IcomEngine::sendPendingNow()
{
    // An unkey request waits at the head (or, on the IC-7300, anywhere).
    const QByteArray unkey = frame(engineHex("1C0000"));
    for (auto it = m_dataToSend.begin(); it != m_dataToSend.end(); ++it) {
        if (*it == unkey) {
            m_answers.sent(unkey, scheduler().nowMs());
            sendToTrx(unkey);
            // The erase invalidates the iterator, so the function has to return instead of
            // continuing the loop.
            m_dataToSend.erase(it);
            return;
        }
    }
}

// Writes past both queues and the send tick. This is for start-up, shutdown and the first of the
// repeated mode commands, where waiting in the queue would be too late or the queue is about to be
// dropped.
void IcomEngine::sendDirect(const QByteArray &body)
{
    const QByteArray f = frame(body);
    m_answers.sent(f, scheduler().nowMs());
    sendToTrx(f);
}

// ---------------------------------------------------------- the connection

void IcomEngine::initTrx()
{
    m_deInitDone = false;
    m_cutter.clear();
    m_cutter.setRadioAddress(m_icomAddress);
    m_answers.clear();
    // 255 and 9 mark an unknown mode and filter, so the first real report counts as a change.
    m_state.modeXactive = m_state.modeXinactive = 255;
    m_state.filterXactive = m_state.filterXinactive = 9;
    // With no band known, the first frequency counts as a band change and brings in that band's
    // edges.
    m_scopeEdgeX = m_scopeEdgeXsub = -1;
    m_micButtonToQuery = 0;
    m_vfoBnoDataCntr = 0;
    // Cleared so that deinitTrx() puts back settings read in this session and not those of an
    // earlier one.
    m_echoRead = m_echoWasOn = m_transceiveRead = m_transceiveWasOn = false;
    m_dataToSend.clear();

    // Direct frames leave during this loop, ahead of the queued ones even when they stand later in
    // the list. Head frames end up in reverse order of the list, because each goes in front of the
    // previous one.
    for (const IcomStartFrame &s : m_profile->startFrames) {
        switch (s.way) {
        case IcomStartFrame::Tail: queue(s.body); break;
        case IcomStartFrame::Head: queueNow(s.body); break;
        case IcomStartFrame::Direct: sendDirect(s.body); break;
        }
    }

    m_interfaceIndex = int(prefs().integerForKey(key(QStringLiteral("TrxInterfaceIndex"))));
    // Over Bluetooth the poll slows to one cycle in 5 s, since a whole cycle of reads would not
    // get through in the usual time.
    const bool bluetooth = m_interfaceIndex == 3 || m_interfaceIndex == 6;
    m_pollMs = bluetooth ? 5000 : m_profile->pollMs;
    m_meterMs = m_profile->fastMeterOnNetwork && m_interfaceIndex == 5 ? 100 : 200;
    m_pollTimer->start(m_pollMs, true);
    m_meterTimer->start(m_meterMs, true);
    startCmdrServer();
    // The memory manager's list is filled from the radio once the start-up
    // traffic is through.
    if (m_model == IcomModel::IC7300 || m_model == IcomModel::IC7610)
        m_readAllMemoriesTimer->start(5000, false);
    // The IC-7610 sets its clock from its time server once the link is up.
    if (m_model == IcomModel::IC7610)
        m_timeUpdateTimer->start(15000, false);

    // Stays false until the queue may drain. decodeMenuItem() accepts the transceive setting, and
    // on models other than the IC-7300 the echo setting, only during this phase.
    m_initDone = false;
    if (m_profile->drainDelayMs > 0) {
        // The send timer is held back for the delay, so queued frames collect while direct ones
        // have already gone.
        m_sendTimer->stop();
        m_startTimer->start(m_profile->drainDelayMs, false);
    } else {
        startDrain();
    }
    emit linkStarted();
}

void IcomEngine::startDrain()
{
    // Ends the start-up phase and lets the queue run. A send timer that is already active keeps
    // its rhythm.
    m_initDone = true;
    if (!m_sendTimer->isActive())
        m_sendTimer->start(sendTickMs(), true);
}

int IcomEngine::sendTickMs() const { return m_sendTickOverride > 0 ? m_sendTickOverride : m_profile->sendTickMs; }

// Zero or a negative value removes the override and returns to the profile's tick. An active timer
// is restarted so that the new pace applies at once; a stopped one picks it up when startDrain()
// runs.
void IcomEngine::setSendTickMs(int ms)
{
    m_sendTickOverride = std::max(0, ms);
    if (m_sendTimer->isActive())
        m_sendTimer->start(sendTickMs(), true);
}

void IcomEngine::stopTimers()
{
    m_pollTimer->stop();
    m_meterTimer->stop();
    m_cwTimer->stop();
    m_startTimer->stop();
    m_memoryReadTimer->stop();
    m_readAllMemoriesTimer->stop();
    m_timeUpdateTimer->stop();
    // Mode repeats still pending would otherwise queue frames after the session has ended.
    m_modeRepeats.cancelAll();
    for (const auto *t : {&m_autoHoldTimer, &m_autoHoldSubTimer, &m_autoRefTimer, &m_autoRefSubTimer,
                          &m_inhibitRefTimer, &m_bandChangeTimer, &m_satRefreshTimer})
        (*t)->stop();
    m_satRefresh = false;
    // The timer that clears this flag has just been stopped, so it is cleared by hand; left set,
    // it would keep the next session from storing reference levels.
    m_bandHasChanged = false;
    m_sendTimer->stop();
    m_textForCwOutput.clear();
}

// Runs once per session: a second call, or one after deinitTrxDied(), returns at the top. The
// settings are put back last, after the timers have stopped and the queues are empty, so no poll
// frame can follow them.
void IcomEngine::deinitTrx()
{
    if (m_deInitDone)
        return;
    m_deInitDone = true;
    stopCmdrServer();
    // The radio stops its waveform output and lets go of a scope hold
    // before the link ends (the queue is dropped, so these go at once).
    sendDirect(engineHex("271100"));
    // A running timer is the sign that a scope hold is still on, so these tests have to come
    // before stopTimers().
    if (m_autoHoldTimer->isActive())
        sendDirect(engineHex("2717") + char(m_model == IcomModel::IC9700 && m_state.scopeSubIsActive ? 1 : 0) + char(0));
    if (m_autoHoldSubTimer->isActive())
        sendDirect(engineHex("27170100"));
    stopTimers();
    m_dataToSend.clear();
    m_cwDataToSend.clear();
    // Put back only what we read at the start: an unanswered read says
    // nothing about how the radio was set.
    if (!m_profile->echoItem.isEmpty() && m_echoRead)
        sendDirect(engineHex("1A05") + m_profile->echoItem + char(m_echoWasOn ? 1 : 0));
    if (m_profile->restoreTransceive && m_transceiveRead)
        sendDirect(engineHex("1A05") + m_profile->transceiveItem + char(m_transceiveWasOn ? 1 : 0));
}

// The link is already gone, so nothing is sent and nothing is put back. Setting the flag makes a
// later deinitTrx() return without trying to write.
void IcomEngine::deinitTrxDied()
{
    m_deInitDone = true;
    stopCmdrServer();
    stopTimers();
    m_dataToSend.clear();
    m_cwDataToSend.clear();
}

// -------------------------------------------------------------- receiving

void IcomEngine::newDataFromTrx(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_answers.reading(scheduler().nowMs());
    // Runs parallel to the packet list: entry i goes with packet i.
    QList<bool> toAll;
    const QList<QByteArray> packets = m_cutter.append(bytes, &toAll);
    if (!m_profile->onePostPerChunk) {
        for (qsizetype i = 0; i < packets.size(); ++i)
            newDataFromTrx_2(packets[i], toAll[i]);
        return;
    }
    // One notification set per chunk, with the last values it carried.
    FrameReport chunk;
    // A later packet of the chunk overwrites an earlier one's frequency or mode, so a fast turn of
    // the dial that fills one chunk is posted once, with the last value. A packet without a value
    // leaves the earlier one standing.
    for (qsizetype i = 0; i < packets.size(); ++i) {
        const QByteArray &p = packets[i];
        FrameReport r;
        if (!handlePacket(p, r, toAll[i]))
            continue;
        chunk.post = chunk.post || r.post;
        if (r.frequency > 0)
            chunk.frequency = r.frequency;
        if (!r.mode.isEmpty())
            chunk.mode = r.mode;
    }
    postReport(chunk);
}

void IcomEngine::newDataFromTrx_2(const QByteArray &p, bool toAll)
{
    FrameReport r;
    if (handlePacket(p, r, toAll))
        postReport(r);
}

// Passes a packet through matching, waveform data, sliders and then decoding. It returns false
// when the packet ended before decoding, which tells the caller that there is no report to post.
bool IcomEngine::handlePacket(const QByteArray &p, FrameReport &r, bool toAll)
{
    // Matching comes first so that packets handled elsewhere below still settle the request they
    // answer.
    const IcomAnswer answer = m_answers.match(p, toAll, scheduler().nowMs());
    // The one-byte packets FB and FA are CI-V's accept and refuse. They name no command, so the
    // matching supplies the frame they belong to.
    if (p.size() == 1 && (quint8(p[0]) == 0xFB || quint8(p[0]) == 0xFA))
        emit answered(answer.frame, quint8(p[0]) == 0xFB);
    if (p.size() < 2)
        return false;
    if (quint8(p[0]) == 0x27 && quint8(p[1]) == 0x00) {
        // Waveform data arrives constantly while the scope runs and changes nothing in m_state, so
        // it leaves early.
        m_hooks->newScopeData(p);
        return false;
    }
    // A packet the sliders take is not decoded, so its value does not reach m_state from here.
    if (m_hooks->offerToSliders(p))
        return false;
    decode(p, r);
    return true;
}

void IcomEngine::decode(const QByteArray &p, FrameReport &r)
{
    // Reads past the end give FF instead of failing. FF can also look like data, so cases that
    // store a byte check the length as well.
    const auto at = [&](int i) { return i < p.size() ? quint8(p[i]) : quint8(0xFF); };
    const int n = int(p.size());
    const quint8 cmd = at(0), sub = at(1);
    switch (cmd) {
    case 0x00:
    case 0x03:
        // The IC-705 takes exactly the five frequency bytes.
        if (m_model == IcomModel::IC705 && n != 6)
            return;
        if (const auto f = engineQrg(p, 1))
            decodeFrequency(cmd, *f, r);
        else if (cmd == 0x00 && (m_model == IcomModel::IC7610 || m_model == IcomModel::IC7300))
            armAutoHold();  // the dial moves even when the report is cut short
        return;
    case 0x01:
    case 0x04:
        // The IC-705 and IC-7610 read modes only from 26 replies.
        if (n >= 2 && m_model != IcomModel::IC705 && m_model != IcomModel::IC7610)
            decodeMode(at(1), n >= 3 ? engineBcd(at(2)) : m_state.filterXactive, r);
        return;
    case 0x07:
        // Tells which receiver is selected. Later frequency and mode reports are filed by this
        // flag, which is why the polls of the IC-9700 and IC-7610 ask for it first.
        if (sub == 0xD2 && n >= 3) {
            const bool subSelected = at(2) == 0x01;
            if (subSelected != m_state.subIsSelected) {
                m_state.subIsSelected = subSelected;
                emit frequencyChanged();
            }
        } else if (sub == 0xC2 && n >= 3) {
            m_state.dualWatchIsOn = at(2) == 0x01;
            emit settingsChanged();
        }
        return;
    case 0x0C:
        if (n >= 4) {
            // Three BCD bytes of 100 Hz, least significant first.
            m_state.dupOffset = (engineBcd(at(1)) + 100.0 * engineBcd(at(2)) + 10000.0 * engineBcd(at(3))) / 10.0;
            emit splitChanged();
        }
        return;
    case 0x0F:
        if (n >= 2) {
            // Status 1 is no split, 2 is split, 3 and 4 are the two duplex directions, and 6 is
            // set elsewhere for satellite mode. The polls ask for the duplex offset in states 3
            // and 4.
            switch (sub) {
            case 0x00: setSplitStatus(1, r); break;
            case 0x01: setSplitStatus(2, r); break;
            case 0x11: setSplitStatus(3, r); break;
            case 0x12: setSplitStatus(4, r); break;
            case 0x13:
                // The IC-705 has no repeater-sense mode: 13 is just "not split".
                setSplitStatus(m_model == IcomModel::IC705 ? 1 : 5, r);
                break;
            default:
                // The IC-705 reports any other value as neither split nor duplex;
                // elsewhere 10 (simplex set) changes nothing.
                if (m_model == IcomModel::IC705)
                    setSplitStatus(1, r);
                break;
            }
        }
        return;
    case 0x10:
        if (n >= 2) {
            m_state.tuningStep = engineBcd(sub);
            // A code outside the model's table keeps the last known step, so the wheel still has a
            // usable step size.
            if (const std::optional<double> kHz = tuningStepOfCode(m_state.tuningStep))
                m_state.tuningStepKhz = *kHz;
            emit settingsChanged();
        }
        return;
    case 0x11:
        if (n >= 2) {
            m_state.attenuator = engineBcd(sub);
            emit settingsChanged();
        }
        return;
    case 0x14:
        if (n >= 4) {
            // Levels run 0..255; four BCD digits could say up to 9999.
            const int level = std::min(engineBcd2(at(2), at(3)), 255);
            // The CW speed is converted and passed to the controller, and the raw level is stored
            // below like those of the other controls.
            if (sub == 0x0C) {
                m_state.cwSpeed = civ::wpmForLevel(level);
                if (TrcvrMaster *t = trxCntrler())
                    t->gotNewCwSpeed(m_state.cwSpeed);
            }
            m_state.levels[sub] = level;
            emit levelsChanged();
        }
        return;
    case 0x15:
        if (n >= 4) {
            const int level = std::min(engineBcd2(at(2), at(3)), 255);
            // 11 to 14 are the transmit meters that meterTick() asks for one at a time, so they
            // share one value. For the supply a level of 200 gives about 13.5 V.
            if (sub == 0x02)
                m_state.sMeter = level;
            else if (sub >= 0x11 && sub <= 0x14)
                m_state.txMeter = level;
            else if (sub == 0x15)
                m_state.supplyVolts = level / 14.8;
            emit metersChanged();
        }
        return;
    case 0x16:
        if (n >= 3) {
            if (sub == 0x5A && m_model == IcomModel::IC9700) {
                const bool on = at(2) == 0x01;
                // Set on each "on" report, even without a change, because a split report in
                // between may have overwritten it. After switching off, the 6 remains until the
                // poll, which then asks for the split state again, brings a new one.
                if (on)
                    m_state.splitStatus = 6;
                if (on != m_state.satModeIsOn) {
                    m_state.satModeIsOn = on;
                    // The periodic satellite refresh makes sense only in satellite mode, so it
                    // ends with it.
                    if (!on)
                        setSatRefresh(false);
                    emit splitChanged();
                }
                return;
            }
            // A preamplifier reply of 3 or more names neither preamplifier
            // (IC-705, IC-7610); the IC-7610's AGC speed is 1, 2 or 3.
            if ((m_model == IcomModel::IC705 || m_model == IcomModel::IC7610) && sub == 0x02 && at(2) >= 3)
                return;
            if (m_model == IcomModel::IC7610 && sub == 0x12 && (at(2) < 1 || at(2) > 3))
                return;
            m_state.switches[sub] = at(2);
            emit settingsChanged();
        }
        return;
    case 0x1A:
        switch (sub) {
        case 0x00:
        case 0x01:
        case 0x07:
            m_hooks->gotMemory(p);
            return;
        case 0x02:
            if (n >= 3) {
                // The text starts after the memory number; a reply that ends there gives an empty
                // text.
                QString text = QString::fromUtf8(p.mid(3));
                while (text.endsWith(u' '))
                    text.chop(1);
                // The IC-705's number is taken as a plain byte and the others' as BCD; for
                // memories 1 to 8 both readings agree.
                const int memory = m_model == IcomModel::IC705 ? at(2) : engineBcd(at(2));
                if (TrcvrMaster *t = trxCntrler())
                    t->gotNewCwMemory(text, memory);
            }
            return;
        case 0x03:
            if (m_model == IcomModel::IC705 ? n == 3 : n >= 3) {
                m_state.filterWidthIndex = engineBcd(at(2));
                emit levelsChanged();
            }
            return;
        case 0x04:
            // An index beyond the 14 time constants changes nothing.
            if (n >= 3 && engineBcd(at(2)) <= kAgcTimeIndexMax) {
                m_state.agcTimeIndex = engineBcd(at(2));
                emit levelsChanged();
            }
            return;
        case 0x05:
            decodeMenuItem(p);
            return;
        case 0x06:
            if (n >= 3 && m_model != IcomModel::IC705) {
                // Compares on against off, not the raw values, so a different non-zero value does
                // not trigger another round of reads.
                const bool changed = (m_state.dataActive != 0) != (at(2) != 0);
                m_state.dataActive = at(2);
                emit modeChanged();
                // The IC-7300's mode texts follow the data mode: ask for them again.
                if (changed && m_model == IcomModel::IC7300)
                    askModeAndQrg();
            }
            return;
        case 0x08:
            // The IC-7610's clock from its time server.
            if (n >= 3 && m_model == IcomModel::IC7610 && at(2) <= 2) {
                m_state.timeServerStatus = at(2);
                emit settingsChanged();
            }
            return;
        default:
            return;
        }
    case 0x1B:
        if (n >= 5 && (sub == 0x00 || sub == 0x01)) {
            // Tones in whole tenths of Hz, so look-ups compare integers.
            const int tenths = engineBcd2(at(3), at(4)) + 10000 * engineBcd(at(2));
            (sub == 0x00 ? m_state.toneTenths : m_state.tsqlTenths) = tenths;
            emit settingsChanged();
        } else if (sub == 0x02 && n >= 5) {
            // The high digit is one direction's polarity and the low digit the other's, folded
            // into 0 to 3. Another value gives -1 for unknown.
            const int pol = at(2) == 0x00 ? 0 : at(2) == 0x01 ? 1 : at(2) == 0x10 ? 2 : at(2) == 0x11 ? 3 : -1;
            m_state.dtcsPolarity = pol;
            m_state.dtcsCode = engineBcd2(at(3), at(4));
            emit settingsChanged();
        } else if (sub == 0x07 && n >= 3) {
            m_state.dsqlCode = engineBcd(at(2));
            emit settingsChanged();
        }
        return;
    case 0x1C:
        if (sub == 0x00 && n >= 3) {
            // Values other than 01 count as not transmitting.
            setPtt(at(2) == 0x01);
        } else if (sub == 0x01 && n == 3) {
            m_state.tunerStatus = at(2);
            emit settingsChanged();
        } else if (sub == 0x03 && n >= 7) {
            if (const auto f = engineQrg(p, 2)) {
                // In satellite mode the transmit frequency is kept apart in satSubFrequency, so
                // this one is zeroed.
                m_state.txFrequency = m_state.satModeIsOn ? 0.0 : *f;
                if (m_model == IcomModel::IC9700 && !m_state.satModeIsOn)
                    cmdrPostTxQrg(*f);
                emit frequencyChanged();
            }
        }
        return;
    case 0x29:
        // IC-7610: a reply about one receiver, 29 ss … (ss 00 main, 01 sub):
        // its switches 16 xx v, twin PBT and notch position 14 xx hi lo,
        // filter width 1A 03 x and AGC time constant 1A 04 x.
        if (m_model != IcomModel::IC7610 || sub > 0x01)
            return;
        if (n == 5 && at(2) == 0x16) {
            (sub == 0x01 ? m_state.subSwitches : m_state.switches)[at(3)] = at(4);
            emit settingsChanged();
        } else if (n >= 6 && at(2) == 0x14 && (at(3) == 0x07 || at(3) == 0x08 || at(3) == 0x0D)) {
            (sub == 0x01 ? m_state.subLevels : m_state.levels)[at(3)] = std::min(engineBcd2(at(4), at(5)), 255);
            emit levelsChanged();
        } else if (n >= 5 && at(2) == 0x1A && (at(3) == 0x03 || at(3) == 0x04)) {
            const int x = engineBcd(at(4));
            if (at(3) == 0x03)
                (sub == 0x01 ? m_state.filterWidthIndexSub : m_state.filterWidthIndex) = x;
            else if (x <= kAgcTimeIndexMax)
                (sub == 0x01 ? m_state.agcTimeIndexSub : m_state.agcTimeIndex) = x;
            else
                return;
            emit levelsChanged();
        }
        return;
    case 0x1F:
    case 0x20:
        m_hooks->gotDstar(p);
        return;
    case 0x21:
        if (sub == 0x00 && n >= 5) {
            // The bytes 50 01 give 150 Hz, stored as 0.15 kHz; the third byte is the sign.
            m_state.ritOffset = (engineBcd(at(2)) + 100.0 * engineBcd(at(3))) / 1000.0;
            if (at(4) != 0x00)
                m_state.ritOffset = -m_state.ritOffset;
            emit splitChanged();
        } else if ((sub == 0x01 || sub == 0x02) && n >= 3 && (m_model != IcomModel::IC705 || n <= 4)) {
            (sub == 0x01 ? m_state.ritIsOn : m_state.xitIsOn) = at(2) != 0x00;
            emit splitChanged();
        }
        return;
    case 0x23:
        // The IC-705 takes a status reply only at its exact length.
        if (sub == 0x01 && (m_model == IcomModel::IC705 ? n == 3 : n >= 3)) {
            m_state.gpsStatus = at(2);
            m_state.lastPositionReply = 0x01;
            emit positionChanged();
        } else if (sub == 0x00 && n >= 3) {
            // The decoded position and the raw reply are both kept, and lastPositionReply tells
            // listeners which kind of answer came last.
            m_state.gpsPosition = parsePositionBlock(p.mid(2, 20));
            m_state.gpsReply = p.left(22);
            m_state.lastPositionReply = 0x00;
            emit positionChanged();
        } else if (sub == 0x02 && n >= 3) {
            m_state.trxPosition = parsePositionBlock(p.mid(2, 15));
            m_state.trxReply = p.left(17);
            m_state.lastPositionReply = 0x02;
            emit positionChanged();
        }
        return;
    case 0x25:
        // The IC-705 takes a frequency reply only at its exact length.
        if ((sub == 0x00 || sub == 0x01) && (m_model == IcomModel::IC705 ? n == 7 : n >= 7)) {
            const auto f = engineQrg(p, 2);
            // Digits that are not BCD leave the old frequency in place.
            if (!f)
                return;
            // The selected VFO's frequency is taken from this reply on the IC-7610 and IC-705; the
            // other two models are asked with 03 and leave here unchanged.
            if (sub == 0x00) {
                if (m_model == IcomModel::IC7610 || m_model == IcomModel::IC705) {
                    // While the wheel turns, a report still on its way would pull the display back
                    // to an earlier frequency, so it is not stored.
                    if (!isTuningByWheel(true))
                        m_state.activeFrequency = *f;
                    emit frequencyChanged();
                    if (m_model == IcomModel::IC705) {
                        // The new frequency has to be stored before these two run, as both work
                        // from activeFrequency.
                        checkForBandChange();
                        autoRepeater();
                        cmdrPostRxQrg(*f);
                    }
                    r.post = true;
                    const bool selected = m_model == IcomModel::IC705 || !m_state.subIsSelected || m_ignoreSub;
                    // While the wheel tunes, the logbook hears the tuned frequency.
                    if (selected)
                        r.frequency = m_state.activeFrequency;
                    m_state.noActiveQrg = false;
                }
                return;
            }
            if (!isTuningByWheel(false))
                m_state.inactiveFrequency = *f;
            // Shows poll705() that the other VFO still answers.
            m_vfoBnoDataCntr = 0;
            emit frequencyChanged();
            // In split the IC-705 transmits on the other VFO, otherwise on the active one, so the
            // client is told accordingly.
            if (m_model == IcomModel::IC705)
                cmdrPostTxQrg(isSplitOn() ? *f : m_state.activeFrequency);
            else if (m_model == IcomModel::IC9700 && isSplitOn() && !m_state.satModeIsOn)
                cmdrPostTxQrg(*f);
            r.post = m_model != IcomModel::IC705;
            if (m_model == IcomModel::IC7610 && m_state.subIsSelected) {
                r.frequency = m_state.inactiveFrequency;
                r.ignore = m_ignoreSub;
            }
            m_state.noInactiveQrg = false;
            if (isSplitOn())
                postVfoB(*f);
        } else if (m_model == IcomModel::IC7610 && (sub == 0x00 || sub == 0x01) && (n == 2 || n == 3)) {
            // No frequency: that receiver has none to give.
            (sub == 0x00 ? m_state.activeFrequency : m_state.inactiveFrequency) = 0.0;
            (sub == 0x00 ? m_state.noActiveQrg : m_state.noInactiveQrg) = true;
            r.post = true;
            emit frequencyChanged();
        }
        return;
    case 0x26:
        // A reply carries mode code, data mode and filter in that order after the VFO byte.
        if ((sub == 0x00 || sub == 0x01) && (m_model == IcomModel::IC705 ? n == 5 : n >= 5)) {
            decodeVfoMode(sub == 0x00, at(2), at(3), at(4), r);
        } else if (m_model == IcomModel::IC7610 && sub == 0x00 && (n == 2 || n == 3)) {
            // The main receiver has no mode to tell: its mode, data and filter are unknown.
            m_state.modeXactive = 255, m_state.dataActive = 0, m_state.filterXactive = 9;
            emit modeChanged();
        }
        return;
    case 0x27:
        decodeScope(p);
        return;
    default:
        return;
    }
}

// Files a frequency of commands 00 and 03 by model and selected receiver. These reports do not say
// which receiver they are about, so subIsSelected has to be current.
void IcomEngine::decodeFrequency(quint8 cmd, double kHz, FrameReport &r)
{
    switch (m_model) {
    case IcomModel::IC9700:
        // In satellite mode the sub receiver carries the uplink and the main one the downlink; the
        // two are reported through separate fields.
        if (m_state.satModeIsOn) {
            if (m_state.subIsSelected) {
                m_state.satSubFrequency = kHz;
                // Feeds the watchdog at the end of poll9700(), which clears the uplink after 6 s
                // without a report.
                m_lastSubQrgMs = scheduler().nowMs();
                r.satTx = kHz;
                cmdrPostTxQrg(kHz);
            } else {
                m_state.satMainFrequency = kHz;
                r.satRx = kHz;
            }
        }
        if (!m_state.subIsSelected)
            cmdrPostRxQrg(kHz);
        if (!isTuningByWheel(true))
            m_state.activeFrequency = kHz;
        autoRepeater();
        break;
    case IcomModel::IC7610:
        if (m_state.subIsSelected) {
            if (!isTuningByWheel(false))
                m_state.inactiveFrequency = kHz;
            m_state.noInactiveQrg = false;
            r.ignore = m_ignoreSub;
        } else {
            if (!isTuningByWheel(true))
                m_state.activeFrequency = kHz;
            m_state.noActiveQrg = false;
        }
        break;
    default:
        if (!isTuningByWheel(true))
            m_state.activeFrequency = kHz;
        break;
    }
    r.post = true;
    // While the wheel tunes, the IC-705's logbook hears the tuned frequency.
    r.frequency = m_model == IcomModel::IC705 ? m_state.activeFrequency : kHz;
    emit frequencyChanged();
    // The operator turns the dial: hold the scope picture meanwhile.
    if (cmd == 0x00)
        armAutoHold();
}

// Handles the mode replies of commands 01 and 04. The logbook name goes into the report every
// time, the signal to the panels only on a change.
void IcomEngine::decodeMode(quint8 code, int filter, FrameReport &r)
{
    const bool changed = code != m_state.modeXactive || filter != m_state.filterXactive;
    m_state.modeXactive = code;
    m_state.filterXactive = filter;
    // Wide FM (06) exists only on the IC-705, which reports modes with 26 00.
    const IcomModeNames names = code == 0x06 ? IcomModeNames{} : modeNamesFor(code, m_state.dataActive != 0);
    r.mode = names.logbook;
    postFldigiMode(names.fldigi);
    if (changed)
        emit modeChanged();
}

// Handles the reply of command 26, which names its VFO. The other VFO's mode is stored and
// signalled but not reported to the logbook, except on the IC-7610, where the sub receiver can be
// the selected one.
void IcomEngine::decodeVfoMode(bool mainVfo, quint8 code, int data, int filter, FrameReport &r)
{
    const IcomModeNames names = m_model == IcomModel::IC705 ? modeNames705(code, data != 0) : modeNamesFor(code, data != 0);
    if (m_model == IcomModel::IC7610) {
        // Main and sub receiver; only the selected one goes to the logbook.
        if (mainVfo) {
            m_state.modeXactive = code, m_state.dataActive = data, m_state.filterXactive = filter;
        } else {
            m_state.modeXinactive = code, m_state.dataInactive = data, m_state.filterXinactive = filter;
        }
        emit modeChanged();
        // True when the report concerns the selected receiver: main while main is selected, or sub
        // while sub is selected.
        if (mainVfo != m_state.subIsSelected) {
            r.ignore = !mainVfo && m_ignoreSub;
            r.mode = names.logbook;
            postFldigiMode(names.fldigi);
        }
        return;
    }
    if (!mainVfo) {
        m_state.modeXinactive = code, m_state.dataInactive = data, m_state.filterXinactive = filter;
        emit modeChanged();
        return;
    }
    m_state.modeXactive = code, m_state.dataActive = data, m_state.filterXactive = filter;
    // IC-705 FM, WFM and DV have no passband tuning and a fixed fast AGC;
    // the poll stops asking for them there.
    if (m_model == IcomModel::IC705 && (code == 0x05 || code == 0x06 || code == 0x17)) {
        // 128 is the middle of the 0 to 255 range, so the passband controls read as centred.
        m_state.levels[0x07] = 128, m_state.levels[0x08] = 128;
        m_state.switches[0x12] = 1;
        emit levelsChanged();
    }
    emit modeChanged();
    r.mode = names.logbook;
    // The IC-705 tells the fldigi link on every report.
    if (m_model == IcomModel::IC705) {
        m_fldigiMode = names.fldigi;
        platform::NotificationCenter::defaultCenter().post(
            m_trxNumber == 2 ? notif::NewModeFromTrxForFldigi_2 : notif::NewModeFromTrxForFldigi, names.fldigi);
    } else {
        postFldigiMode(names.fldigi);
    }
}

// Stores a menu value under its item number and then checks whether the item is one this engine
// depends on: echo, transceive, CW side or a scope edge. A reply without a value is stored but
// changes none of the first three.
void IcomEngine::decodeMenuItem(const QByteArray &p)
{
    if (p.size() < 4)
        return;
    const int item = engineBcd2(quint8(p[2]), quint8(p[3]));
    const QByteArray value = p.mid(4);
    m_state.menuItems[item] = value;
    emit menuItemReported(item, value);
    const quint8 v = value.isEmpty() ? 0xFF : quint8(value[0]);
    const auto itemIs = [](const QByteArray &bcd, int n) { return !bcd.isEmpty() && engineBcd2(quint8(bcd[0]), quint8(bcd[1])) == n; };
    if (!m_profile->echoItem.isEmpty() && itemIs(m_profile->echoItem, item) && !value.isEmpty()) {
        if (m_model == IcomModel::IC7300) {
            // Echo on at the start: switch it off, remember to put it back.
            if (!m_echoRead) {
                // The first answer alone is remembered. After echo has been switched off here,
                // later answers say "off" and would otherwise erase what has to be restored.
                m_echoRead = true;
                m_echoWasOn = v == 0x01;
                if (m_echoWasOn)
                    queueNow(engineHex("1A05") + m_profile->echoItem + char(0));
            }
        } else if (!m_initDone) {
            m_echoRead = true;
            m_echoWasOn = v == 0x01;
        }
    } else if (m_profile->restoreTransceive && itemIs(m_profile->transceiveItem, item) && !value.isEmpty() &&
               !m_initDone) {
        m_transceiveRead = true;
        m_transceiveWasOn = v == 0x01;
    }
    // The side of the CW carrier: 0 is LSB.
    const int cwSideItem = m_model == IcomModel::IC9700  ? 67
                           : m_model == IcomModel::IC705 ? 70
                           : m_model == IcomModel::IC7300 ? 53
                                                          : 62;
    if (item == cwSideItem && !value.isEmpty())
        m_state.cwNormalIsLSB = v == 0x00;
    int band = 0;
    // Looks for the band whose edge items contain this one and stops at the first hit. Most menu
    // items belong to no band and leave band at 0.
    for (int b = 1; b <= 17 && !band; ++b) {
        const QList<int> items = scopeEdgeItems(m_model, b);
        if (items.contains(item))
            band = b;
    }
    if (band) {
        decodeEdgeItem(p, item);
        m_hooks->gotEdges(p);
    }
    emit settingsChanged();
}

// Files the scope's settings. Byte 2 usually says which scope is meant, 00 main or 01 sub; packets
// that end early are skipped by the length checks.
void IcomEngine::decodeScope(const QByteArray &p)
{
    const int n = int(p.size());
    const auto at = [&](int i) { return i < n ? quint8(p[i]) : quint8(0xFF); };
    switch (at(1)) {
    case 0x10:
        if (n >= 3)
            m_state.scopeIsOn = at(2) != 0;
        break;
    case 0x12:
        if (n >= 3) {
            m_state.scopeSubIsActive = at(2) == 0x01;
            emit scopeShownReported(m_state.scopeSubIsActive);
        }
        break;
    case 0x13:
        if (n >= 3)
            m_state.scopeDualIsOn = at(2) == 0x01;
        break;
    case 0x14:
        if (n >= 4) {
            // A reference, so that the comparison and the store below work on whichever scope the
            // packet names.
            int &mode = at(2) == 0x01 ? m_state.scopeModeSub : m_state.scopeMode;
            const bool changed = mode != at(3);
            mode = at(3);
            if (changed && at(2) == 0x00 && m_model == IcomModel::IC705)
                setAutoReference();
        }
        break;
    case 0x15:
        if (n >= 8) {
            // The IC-7300's and IC-7610's main scope take a span only while it
            // works around the dial: showing fixed edges, its width is the
            // pair's, and a centre-span answer still on its way (a read queued
            // before the switch) would restore the reference for the wrong span.
            const bool fixedMain = at(2) == 0x00 && (m_state.scopeMode == 1 || m_state.scopeMode == 3) &&
                                   (m_model == IcomModel::IC7300 || m_model == IcomModel::IC7610);
            if (fixedMain)
                break;
            // The radio gives the span as the distance to either side of the centre, so a reported
            // 25 kHz is a span of 50 kHz.
            const auto half = civ::bcdToKHz(p.constData() + 3, 5);
            if (half && at(2) == 0x00 && 2.0 * *half != m_state.scopeSpanKHz) {
                m_state.scopeSpanKHz = 2.0 * *half;
                setAutoReference();
            }
            else if (half && at(2) == 0x01) {
                // The sub scope's reference follows its new span (IC-7610).
                setReferenceSubForNewSpan(2.0 * *half);
                m_state.scopeSpanSubKHz = 2.0 * *half;
            }
        }
        break;
    case 0x16:
        if (n >= 4) {
            // The pair in use; only meaningful while that scope shows fixed edges.
            const bool sub = at(2) == 0x01;
            const int mode = sub ? m_state.scopeModeSub : m_state.scopeMode;
            if (mode != 1 && mode != 3)
                break;
            const int pair = at(3);
            const bool changed = pair != (sub ? m_state.usedEdgePairSub : m_state.usedEdgePair);
            const auto &pairs = sub ? m_state.edgePairsSub : m_state.edgePairs;
            // The pair number comes from the radio and is checked before it is used as an index. A
            // width of 0 means no usable pair and leaves the reference alone.
            const double width = pair >= 1 && pair <= 4 ? pairs[pair - 1].upper - pairs[pair - 1].lower : 0.0;
            if (sub) {
                m_state.usedEdgePairSub = pair;
                if (m_model == IcomModel::IC7610 && width > 0)
                    setReferenceSubForNewSpan(width);
            } else {
                m_state.usedEdgePair = pair;
                if (m_model == IcomModel::IC705 && width > 0)
                    m_state.scopeSpanKHz = width;
                if (changed && (m_model == IcomModel::IC705 || m_model == IcomModel::IC7610))
                    setAutoReference();
            }
        }
        break;
    case 0x19:
        decodeReference(p);
        break;
    case 0x1A:
        // The speeds are 0 to 2; another value is stored as -1 for unknown.
        if (n >= 4 && at(2) == 0x00)
            m_state.scopeSpeed = at(3) <= 2 ? at(3) : -1;
        else if (n >= 4 && at(2) == 0x01 && m_model == IcomModel::IC7610)
            m_state.scopeSpeedSub = at(3) <= 2 ? at(3) : -1;
        break;
    case 0x1E:
        m_hooks->gotEdges(p);
        // Leaves without the scopeChanged signal, since nothing in m_state has changed here.
        return;
    default:
        break;
    }
    emit scopeChanged();
}

// Acts on a change alone. The IC-705 does not ask for a post here; its next frequency report posts
// the split along with the frequencies.
void IcomEngine::setSplitStatus(int status, FrameReport &r)
{
    if (status == m_state.splitStatus)
        return;
    m_state.splitStatus = status;
    if (m_model != IcomModel::IC705)
        r.post = true;
    emit splitChanged();
}

void IcomEngine::setPtt(bool on)
{
    // Poll answers repeat the same state many times, so only the change reaches the controller and
    // the panels.
    if (on == m_state.pttIsOn)
        return;
    m_state.pttIsOn = on;
    if (TrcvrMaster *t = trxCntrler())
        t->pttIsOn(on);
    emit transmitChanged(on);
}

// Turns a decoded report into the logbook's notifications. The frequencies for receive, transmit
// and split come from m_state, so m_state has to be up to date before this runs; the report itself
// decides whether to post and for which frequency and mode.
void IcomEngine::postReport(const FrameReport &r)
{
    auto &nc = platform::NotificationCenter::defaultCenter();
    const bool two = m_trxNumber == 2;
    if (r.post) {
        const double active = m_state.activeFrequency, inactive = m_state.inactiveFrequency;
        const bool split = isSplitOn();
        bool crossBand = false;
        if (m_model == IcomModel::IC7610) {
            if (m_state.subIsSelected && inactive > 0)
                postRadio1(notif::DK_Sub_QRG, inactive);
            if (active > 0)
                postRadio1(notif::DK_VFO_A_QRG, active);
            if (inactive > 0)
                postRadio1(notif::DK_VFO_B_QRG, inactive);
        }
        // The receive, transmit and split values are posted together once both VFOs are known;
        // with one missing, a split difference would be meaningless.
        if (active > 0 && inactive > 0) {
            postRadio1(notif::DK_RX_QRG, active);
            postRadio1(notif::DK_TX_QRG, split ? inactive : active);
            // Without split, 9998 is posted in place of a difference, because 0 could be a real
            // one.
            postSplit(split ? active - inactive : 9998);
            // The logbook's split field shows the other VFO.
            if (split)
                postRadio1(notif::NewVFO_B_FromTrx_1, inactive);
            // IC-705 cross-band split: the logbook works it like a satellite.
            if (m_model == IcomModel::IC705 && split &&
                scopeEdgeBand(IcomModel::IC705, active) != scopeEdgeBand(IcomModel::IC705, inactive)) {
                crossBand = true;
                postRawFrequency(inactive);
                nc.post(two ? notif::NewSatRxFrequencyFromTrx_2 : notif::NewSatRxFrequencyFromTrx, active);
            }
        }
        // The split over (or both VFOs on one band): the downlink band it
        // gave the entry must not stay for the next QSO.
        if (m_model == IcomModel::IC705 && m_crossBand && !crossBand && active > 0)
            nc.post(two ? notif::NewSatRxFrequencyFromTrx_2 : notif::NewSatRxFrequencyFromTrx, -1);
        // With no active frequency the split state cannot be judged, so the memory of a cross-band
        // split is kept for the next report.
        if (m_model == IcomModel::IC705 && active > 0)
            m_crossBand = crossBand;
        const bool sat = m_model == IcomModel::IC9700 && m_state.satModeIsOn;
        if (m_model == IcomModel::IC9700) {
            if (!sat) {
                // -1 takes back a satellite downlink frequency that may still stand in the
                // logbook.
                nc.post(two ? notif::NewSatRxFrequencyFromTrx_2 : notif::NewSatRxFrequencyFromTrx, -1);
            } else {
                if (r.satRx > 0)
                    nc.post(two ? notif::NewSatRxFrequencyFromTrx_2 : notif::NewSatRxFrequencyFromTrx, r.satRx);
                if (r.satTx > 0)
                    postRawFrequency(r.satTx);
            }
        }
        if (r.frequency > 0 && !r.ignore) {
            // The transverter offset turns the radio's frequency into the one on the air; setTrx()
            // subtracts it again on the way back.
            const double shown = r.frequency + xvtrOffset();
            // In satellite and cross-band work the uplink has been posted in this place, and the
            // receive frequency must not overwrite it.
            if (!sat && !crossBand)
                postRawFrequency(shown);
            postRadio1(notif::DK_OP_QRG, shown);
        }
    }
    // Modes without a logbook name give an empty text here, which would clear the entry's mode.
    if (r.mode.size() >= 2 && !r.ignore)
        postMode(r.mode);
}

// ---------------------------------------------------------------- polling

void IcomEngine::pollTrx()
{
    // The IC-7300 looks at its edges even while a transfer holds the poll;
    // the IC-7610 only once its queue is short enough (its own cycle).
    if (m_model == IcomModel::IC7300 || (m_model != IcomModel::IC7610 && !isPollBroken()))
        checkEdges();
    switch (m_model) {
    case IcomModel::IC9700: poll9700(); break;
    case IcomModel::IC705: poll705(); break;
    case IcomModel::IC7300: poll7300(); break;
    case IcomModel::IC7610: poll7610(); break;
    }
}

// Asks for frequency and mode of the selected VFO with the commands the model's decoder accepts:
// 25 and 26 where the profile says so, otherwise 03 and 04.
void IcomEngine::askModeAndQrg()
{
    if (m_profile->selectedVfoBy25) {
        queue(engineHex("2500"));
        queue(engineHex("2600"));
    } else {
        queue(engineHex("03"));
        queue(engineHex("04"));
    }
}

void IcomEngine::ask4Speed()
{
    if (m_isActiveTrx && m_usedForCW)
        queue(engineHex("140C"));
}

// The item goes out as two BCD bytes, so item 200 is asked as 1A 05 02 00.
void IcomEngine::queueMenuRead(int item) { queue(engineHex("1A05") + engineItem(item)); }

void IcomEngine::queueEdgeReads(int band)
{
    for (int item : scopeEdgeItems(m_model, band))
        queueMenuRead(item);
}

// An empty query stands for a slider with nothing to ask at the moment.
void IcomEngine::pollSliders()
{
    for (const QByteArray &q : m_hooks->sliderQueries())
        if (!q.isEmpty())
            queue(q);
}

// One polling cycle of the IC-9700. Most reads go out unconditionally; those that depend on a mode
// use the answers of earlier cycles, so a newly enabled feature is read from the next cycle on.
void IcomEngine::poll9700()
{
    if (isPollBroken())
        return;
    const IcomRadioState &s = m_state;
    // Goes first because the frequency answers that follow are filed under the selected receiver.
    queue(engineHex("07D2"));
    askModeAndQrg();
    queue(engineHex("1A06"));
    // In satellite mode the other VFO and the split state are not asked, which also keeps a split
    // answer from replacing status 6.
    if (!s.satModeIsOn) {
        queue(engineHex("2501"));
        queue(engineHex("2601"));
        queue(engineHex("0F"));
    }
    queue(engineHex("2101"));
    if (s.ritIsOn)
        queue(engineHex("2100"));
    queue(engineHex("165A"));
    queue(engineHex("1C00"));
    queue(engineHex("1646"));
    queue(engineHex("1647"));
    if (!s.satModeIsOn)
        queue(engineHex("1C03"));
    if (s.splitStatus == 3 || s.splitStatus == 4)
        queue(engineHex("0C"));
    for (const char *b : {"11", "1602", "1622", "1641", "1648"})
        queue(engineHex(b));
    // The notch position matters only while its switch, 48, is on.
    if (s.switches.value(0x48) != 0)
        queue(engineHex("140D"));
    for (const char *b : {"1640", "1642", "1643", "1B01", "1B00", "10", "1659", "2301"})
        queue(engineHex(b));
    // The status decides which position is worth asking for: the received one for 2, the one set
    // in the radio for 3, and none for other values.
    if (s.gpsStatus == 2)
        queue(engineHex("2300"));
    else if (s.gpsStatus == 3)
        queue(engineHex("2302"));
    queue(engineHex("2710"));
    const bool subScope = s.scopeSubIsActive;
    if (s.scopeIsOn) {
        queue(engineHex("2712"));
        queue(engineHex("2714") + char(subScope ? 1 : 0));
        queueMenuRead(200);
        queue(engineHex("2719") + char(subScope ? 1 : 0));
        queue(engineHex("271A") + char(subScope ? 1 : 0));
    }
    ask4Speed();
    // The filter width, passband and AGC reads are left out for FM, for codes above 08 and for the
    // unknown mode 255.
    if (s.modeXactive != 0x05 && s.modeXactive <= 0x08) {
        for (const char *b : {"1A03", "1407", "1408", "1A04"})
            queue(engineHex(b));
    }
    // The shown scope's band, when it belongs to the selected receiver.
    if (subScope == s.subIsSelected)
        m_scopeEdgeX = scopeEdgeBand(m_model, s.activeFrequency);
    if (s.scopeMode == 1 || s.scopeMode == 3) {
        if (m_scopeEdgeX >= 1 && m_scopeEdgeX <= 3) {
            queue(engineHex("2716") + char(subScope ? 1 : 0));
            queueEdgeReads(m_scopeEdgeX);
        }
    } else if (s.scopeIsOn) {
        queue(engineHex("2715") + char(subScope ? 1 : 0));
        queueMenuRead(189);
    }
    // Forgotten after use, so that a cycle in which the scope shows the other receiver does not
    // read edges for a band left over from this one.
    m_scopeEdgeX = -1;
    pollSliders();
    // Uplink watchdog: no uplink report for 6 s in satellite mode.
    if (s.satModeIsOn && scheduler().nowMs() - m_lastSubQrgMs > 6000 && m_state.satSubFrequency != 0.0) {
        m_state.satSubFrequency = 0.0;
        emit frequencyChanged();
    }
}

// One polling cycle of the IC-705. The order matters little except that frames queued at the head
// overtake the rest.
void IcomEngine::poll705()
{
    if (isPollBroken())
        return;
    const IcomRadioState &s = m_state;
    askModeAndQrg();
    queue(engineHex("2501"));
    queue(engineHex("2601"));
    for (const char *b : {"1C03", "1C00", "1646", "1647", "2101", "2102"})
        queue(engineHex(b));
    if (s.ritIsOn || s.xitIsOn)
        queue(engineHex("2100"));
    queue(engineHex("0F"));
    if (s.splitStatus == 3 || s.splitStatus == 4)
        queue(engineHex("0C"));
    // decodeVfoMode() fills in fixed values for these three modes, and a poll would overwrite
    // them.
    if (s.modeXactive != 0x05 && s.modeXactive != 0x06 && s.modeXactive != 0x17) {
        for (const char *b : {"1A03", "1407", "1408", "1612", "1A04"})
            queue(engineHex(b));
    }
    for (const char *b : {"1622", "1640", "1641", "1648", "140D", "1602", "11", "271400"})
        queue(engineHex(b));
    queue(engineHex(s.scopeMode == 1 || s.scopeMode == 3 ? "271600" : "271500"));
    queueMenuRead(186);
    queue(engineHex("271900"));
    queue(engineHex("271A00"));
    if (m_isActiveTrx && m_usedForCW)
        queue(engineHex("140C"));
    // Four rarely changing reads spread over four cycles.
    if (m_micButtonToQuery < 1 || m_micButtonToQuery > 4)
        m_micButtonToQuery = 1;
    switch (m_micButtonToQuery) {
    case 1: queue(engineHex("165B")); break;
    case 2: queue(engineHex("1B07")); break;
    case 3: queue(engineHex("1515")); break;
    case 4: queue(engineHex("10")); break;
    }
    // The tone reads are rotated by the same counter but go to the head. With the counter at 2,
    // for example, 1B 07 joins the tail and 1B 01 the head.
    queueNow(engineHex("1B") + char(m_micButtonToQuery == 4 ? 7 : m_micButtonToQuery - 1));
    // After the fourth step the counter becomes 9, which the range test above turns back into 1 in
    // the next cycle.
    m_micButtonToQuery = m_micButtonToQuery == 4 ? 9 : m_micButtonToQuery + 1;
    for (const char *b : {"1645", "165D", "2301"})
        queue(engineHex(b));
    if (s.gpsStatus == 1)
        queue(engineHex("2300"));
    else if (s.gpsStatus == 3)
        queue(engineHex("2302"));
    for (const char *b : {"1642", "1643", "164B", "2710"})
        queue(engineHex(b));
    pollSliders();
    // The other VFO unanswered for five cycles: its values are gone.
    if (m_vfoBnoDataCntr >= 4 && m_state.inactiveFrequency != 0.0) {
        m_state.inactiveFrequency = 0.0;
        emit frequencyChanged();
    }
    // Wraps to 10 and not to 0, because a value below 4 would look as if the other VFO had
    // answered recently.
    m_vfoBnoDataCntr = m_vfoBnoDataCntr > 1999 ? 10 : m_vfoBnoDataCntr + 1;
}

// One polling cycle of the IC-7300. The data mode is asked before the mode, since the mode's text
// depends on it.
void IcomEngine::poll7300()
{
    if (isPollBroken())
        return;
    const IcomRadioState &s = m_state;
    queue(engineHex("1A06"));
    askModeAndQrg();
    for (const char *b : {"2501", "2601", "0F", "2101", "2102"})
        queue(engineHex(b));
    if (s.ritIsOn || s.xitIsOn)
        queue(engineHex("2100"));
    for (const char *b : {"1C00", "1C01", "1646", "1647", "11", "1602", "1622", "1641", "1648"})
        queue(engineHex(b));
    if (s.switches.value(0x48) != 0)
        queue(engineHex("140D"));
    queue(engineHex("1640"));
    queue(engineHex("271400"));
    queueMenuRead(110);
    queue(engineHex("271900"));
    queue(engineHex("10"));
    ask4Speed();
    queue(engineHex(s.scopeMode == 1 || s.scopeMode == 3 ? "271600" : "271500"));
    for (const char *b : {"1A03", "1407", "1408", "1A04"})
        queue(engineHex(b));
    // Fixed edges until the first pair shows the band tuned: a reply lost
    // on the way is asked for again next cycle.
    const int band = scopeEdgeBand(m_model, s.activeFrequency);
    // Compares the band tuned with the band of the first stored pair. The band is noted before the
    // reads go out, because decodeEdgeItem() drops pairs that do not belong to it.
    if (band != scopeEdgeBand(m_model, s.edgePairs[0].lower)) {
        m_scopeEdgeX = band;
        queueEdgeReads(band);
    }
    pollSliders();
}

// One polling cycle of the IC-7610, which has two full receivers. Reads starting with 29 00 or 29
// 01 address one receiver whichever is selected.
void IcomEngine::poll7610()
{
    // The ticks counted since the last cycle and the frames still queued show how much room the
    // line has. The count starts again even if the cycle is skipped below.
    emit performanceChanged(m_ticker, int(m_dataToSend.size()));
    m_ticker = 0;
    // A slow link: skip whole cycles rather than let the queue grow.
    if (m_dataToSend.size() > 10)
        return;
    checkEdges();
    if (isPollBroken())
        return;
    const IcomRadioState &s = m_state;
    for (const char *b : {"07D2", "2500", "2501", "2600", "2601", "29001A03", "29001407", "29001408", "29011A03",
                          "29011407", "29011408", "1612", "29001A04", "29011A04", "0F", "1C00", "1C01", "1646",
                          "1647", "2101", "2102"})
        queue(engineHex(b));
    if (s.ritIsOn || s.xitIsOn)
        queue(engineHex("2100"));
    for (const char *b : {"1640", "1622", "29001641", "29011641", "29001648", "29011648"})
        queue(engineHex(b));
    if (s.switches.value(0x48) != 0)
        queue(engineHex("2900140D"));
    if (s.subSwitches.value(0x48) != 0)
        queue(engineHex("2901140D"));
    for (const char *b : {"07C2", "1602", "11", "1632", "10", "271400"})
        queue(engineHex(b));
    queue(engineHex(s.scopeMode == 1 || s.scopeMode == 3 ? "271600" : "271500"));
    // The sub scope's settings are read only while it can be seen, either beside the main one or
    // alone.
    if (s.scopeDualIsOn || s.scopeSubIsActive) {
        queue(engineHex("271401"));
        queue(engineHex(s.scopeModeSub == 1 || s.scopeModeSub == 3 ? "271601" : "271501"));
    }
    for (const char *b : {"2710", "2712", "2713"})
        queue(engineHex(b));
    queueMenuRead(178);
    // The sweep speed of the scope the radio shows.
    queue(engineHex(s.scopeSubIsActive ? "271A01" : "271A00"));
    queueMenuRead(225);
    queue(engineHex("1409"));
    ask4Speed();
    // Edges are read once per band change here, not in every cycle. The band is stored first, so
    // that the answers are accepted and the reference is restored for the new band.
    const int mainBand = scopeEdgeBand(m_model, s.activeFrequency);
    if (mainBand != m_scopeEdgeX) {
        m_scopeEdgeX = mainBand;
        queueEdgeReads(mainBand);
        setAutoReference();
    }
    const int subBand = scopeEdgeBand(m_model, s.inactiveFrequency);
    // The sub receiver's band is tracked on its own; a pair fits both scopes when the two
    // receivers are on the same band.
    if (subBand != m_scopeEdgeXsub) {
        m_scopeEdgeXsub = subBand;
        queueEdgeReads(subBand);
    }
    pollSliders();
    queue(engineHex("271900"));
    if (s.dualWatchIsOn)
        queue(engineHex("271901"));
    queue(engineHex("2501"));
}

// Meter reads go to the head of the queue, so a long poll cycle does not make the needle lag. In
// receive the S meter is read, in transmit the chosen one of four.
void IcomEngine::meterTick()
{
    if (isPollBroken())
        return;
    if (!m_state.pttIsOn) {
        queueNow(engineHex("1502"));
        return;
    }
    // A meter choice outside the four transmit meters reads nothing.
    if (m_meterSelect < 0 || m_meterSelect > 3)
        return;
    // Choice 0 reads meter 11, choice 3 reads meter 14.
    queueNow(engineHex("15") + char(0x11 + m_meterSelect));
}

void IcomEngine::setSatRefresh(bool on)
{
    // A request to switch on outside satellite mode, or on another model, becomes "off", so the
    // flag cannot be set without a use.
    on = on && m_model == IcomModel::IC9700 && m_state.satModeIsOn;
    if (on == m_satRefresh)
        return;
    m_satRefresh = on;
    if (on) {
        m_satRefreshTimer->start(5000, true);
        // Called by hand so that the first refresh goes out at once and not after 5 s.
        m_satRefreshTimer->onTimeout();
    } else {
        m_satRefreshTimer->stop();
    }
    emit settingsChanged();
}

// ------------------------------------------------------- scope automation

bool IcomEngine::modelFlag(const char *suffix) const
{
    // "IC9700_AutoHold": the panels' check boxes, stored per model.
    QString name = m_profile->name;
    name.remove(u'-');
    return prefs().boolForKey(name + u'_' + QLatin1String(suffix));
}

// Two models have the option, under different names. For the others the answer is no, and
// setAutoReference() then does nothing for them.
bool IcomEngine::autoReferenceOn() const
{
    switch (m_model) {
    case IcomModel::IC705: return modelFlag("SetReference");
    case IcomModel::IC7610: return modelFlag("SetReferenceSpan");
    default: return false;
    }
}

// Takes one pair of fixed scope edges from a menu reply. The item number gives the pair's place
// within its band, and the frequencies decide whether the band is one in use.
void IcomEngine::decodeEdgeItem(const QByteArray &p, int item)
{
    // Lower and upper edge in 100 Hz, least significant pair first: four
    // bytes each on the IC-9700 and IC-705, three on the IC-7300 and IC-7610.
    const int width = m_model == IcomModel::IC9700 || m_model == IcomModel::IC705 ? 4 : 3;
    if (p.size() < 4 + 2 * width)
        return;
    const auto edge = [&](int at) {
        double v = 0, scale = 1;
        // Each byte weighs a hundred times the one before: 00 00 44 01 gives 1440000 steps of 100
        // Hz, which is 144000 kHz.
        for (int i = 0; i < width; ++i, scale *= 100)
            v += engineBcd(quint8(p[at + i])) * scale;
        return v / 10.0;
    };
    const IcomEdgePair pair{edge(4), edge(4 + width)};
    int k = -1;  // the pair's index in its band
    for (int b = 1; b <= 17 && k < 0; ++b)
        k = int(scopeEdgeItems(m_model, b).indexOf(item));
    if (k < 0)
        return;
    // The IC-9700 reads the shown band's edges every cycle; the others take
    // only the band their scope shows.
    const int lowerBand = scopeEdgeBand(m_model, pair.lower);
    bool taken = false;
    if (m_model == IcomModel::IC9700 || lowerBand == m_scopeEdgeX) {
        m_state.edgePairs[k] = pair;
        taken = true;
    }
    // Not an "else": with both receivers on one band the same pair serves both scopes.
    if (m_model == IcomModel::IC7610 && lowerBand == m_scopeEdgeXsub) {
        m_state.edgePairsSub[k] = pair;
        taken = true;
    }
    if (taken)
        emit scopeChanged();
}

void IcomEngine::decodeReference(const QByteArray &p)
{
    if (p.size() < 6)
        return;
    // The bytes 10 50 give 10.5 and a non-zero last byte makes it -10.5.
    double r = (100 * engineBcd(quint8(p[3])) + engineBcd(quint8(p[4]))) / 100.0;
    if (quint8(p[5]) != 0)
        r = -r;
    if (quint8(p[2]) == 0x01 && m_model == IcomModel::IC7610) {
        // The sub scope's level, remembered for the sub receiver's band.
        const bool changed = r != m_state.referenceLevelSub;
        m_state.referenceLevelSub = r;
        const double span = m_state.scopeSpanSubKHz;
        // Stores nothing for an unchanged level, without a band or without a span, as the level
        // could not be scaled or would have no key to go under.
        if (!changed || scopeEdgeBand(m_model, m_state.inactiveFrequency) < 1 || !(span > 0) || m_scopeEdgeXsub < 1)
            return;
        const double r50 = referenceForNewSpan(m_model, 50.0, span, r);
        // Only levels within the IC-7610's range of -30 to 10 are kept.
        if (r50 >= -30.0 && r50 <= 10.0)
            prefs().setDouble(m_profile->referenceKey.arg(m_scopeEdgeXsub), r50);
        return;
    }
    if (quint8(p[2]) != 0x00)
        return;
    const bool changed = r != m_state.referenceLevel;
    m_state.referenceLevel = r;
    if (!changed)
        return;
    const double span = m_state.scopeSpanKHz;
    const int band = scopeEdgeBand(m_model, m_state.activeFrequency);
    // Remember the operator's level for this band, as it would be at 50 kHz.
    if (m_model == IcomModel::IC705) {
        // A level that arrives just after a band change, or while a restore is waiting, may belong
        // to the old band and would overwrite the new band's stored value.
        if (!autoReferenceOn() || band < 1 || !(span > 0) || m_bandHasChanged || m_autoRefTimer->isActive())
            return;
        const double r50 = referenceForNewSpan(m_model, 50.0, span, r);
        if (std::fabs(r50) <= 20.0 && m_scopeEdgeX >= 1)
            prefs().setDouble(m_profile->referenceKey.arg(m_scopeEdgeX), r50);
    } else if (m_model == IcomModel::IC7610) {
        // While this timer runs the level comes from our own restore and not from the operator.
        if (band < 1 || !(span > 0) || m_inhibitRefTimer->isActive() || m_scopeEdgeX < 1)
            return;
        const double r50 = referenceForNewSpan(m_model, 50.0, span, r);
        if (r50 >= -30.0 && r50 <= 10.0)
            prefs().setDouble(m_profile->referenceKey.arg(m_scopeEdgeX), r50);
    }
}

// Converts a reference level between spans by ten times the logarithm of their ratio, held within
// the model's range. From 0 at 50 kHz, a span of 100 kHz gives about -3 and one of 25 kHz about
// +3. An old span that is not positive, or a level out of range, gives 0.
double IcomEngine::referenceForNewSpan(IcomModel model, double newSpan, double oldSpan, double r)
{
    const double low = model == IcomModel::IC7610 ? -30.0 : -20.0;
    const double high = model == IcomModel::IC7610 ? 10.0 : 20.0;
    if (!(oldSpan > 0) || r < low || r > high)
        return 0.0;
    if (newSpan > oldSpan)
        return std::max(r - 10.0 * std::log10(newSpan / oldSpan), low);
    // A new span of 0 gives the upper limit.
    if (!(newSpan > 0))
        return high;
    return std::min(r + 10.0 * std::log10(oldSpan / newSpan), high);
}

// Without a band the result is 0, the neutral level.
double IcomEngine::storedReference(int band) const
{
    if (band < 1)
        return 0.0;
    return prefs().doubleForKey(m_profile->referenceKey.arg(band));
}

void IcomEngine::sendReference(quint8 scope, double dB)
{
    // To the nearest half dB, halves away from zero; sent in hundredths.
    const double half = std::round(2.0 * dB);
    // For -10.3 the doubled value rounds to -21, which gives 1050 hundredths; with the sign byte 1
    // the radio gets 10 50 01, meaning -10.5.
    const int hundredths = int(std::fabs(half) * 50.0);
    const auto bcd = civ::zahlTo2BCD(std::min(hundredths, 9999));
    if (!bcd)
        return;
    (scope == 0 ? m_state.referenceLevel : m_state.referenceLevelSub) = half / 2.0;
    // The state already holds the rounded level by now, so the radio's report of it counts as
    // unchanged in decodeReference() and is not stored as the operator's choice.
    queueNow(engineHex("2719") + char(scope) + *bcd + char(half < 0 ? 1 : 0));
}

void IcomEngine::setAutoReference()
{
    if (!autoReferenceOn())
        return;
    // A burst of band or span changes restores once, after the last one.
    m_autoRefTimer->start(m_model == IcomModel::IC705 ? 1500 : 1100, false);
}

// Runs when the delay is over and uses the band and span valid at that moment, not those that
// started the timer.
void IcomEngine::setAutoReference_2()
{
    if (m_scopeEdgeX < 1)
        return;
    // No span known yet: scaling would only give the range's limit.
    const double span = m_state.scopeSpanKHz;
    if (!(span > 0))
        return;
    // Started before the level is sent, so that the window covers the radio's answer.
    if (m_model == IcomModel::IC7610)
        m_inhibitRefTimer->start(1100, false);
    sendReference(0, referenceForNewSpan(m_model, span, 50.0, storedReference(m_scopeEdgeX)));
}

void IcomEngine::setReferenceSubForNewSpan(double spanKHz)
{
    // The same span again is no reason to restore, and returning here avoids restarting the timer
    // with each poll answer.
    if (m_model != IcomModel::IC7610 || !autoReferenceOn() || spanKHz == m_state.scopeSpanSubKHz)
        return;
    m_state.scopeSpanSubKHz = spanKHz;
    m_autoRefSubTimer->start(1100, false);
}

// Holds the scope picture while the dial turns. Each dial report restarts the 500 ms timer, so the
// hold is released half a second after the last one, by resetAutoHold() or its counterpart for the
// sub scope. A hold is sent only for a scope in mode 0.
void IcomEngine::armAutoHold()
{
    if (!modelFlag("AutoHold"))
        return;
    const IcomRadioState &s = m_state;
    quint8 scope = 0;
    switch (m_model) {
    case IcomModel::IC9700:
        // Only when the running scope shows the selected receiver.
        if (s.scopeMode != 0 || !s.scopeIsOn || s.scopeSubIsActive != s.subIsSelected)
            return;
        scope = s.scopeSubIsActive ? 1 : 0;
        break;
    case IcomModel::IC7610:
        scope = s.subIsSelected ? 1 : 0;
        if ((scope ? s.scopeModeSub : s.scopeMode) != 0)
            return;
        break;
    default:
        if (s.scopeMode != 0)
            return;
        break;
    }
    (scope && m_model == IcomModel::IC7610 ? m_autoHoldSubTimer : m_autoHoldTimer)->start(500, false);
    // Goes to the head so that the hold takes effect while the dial still moves; the release may
    // wait its turn at the tail.
    queueNow(engineHex("2717") + char(scope) + char(1));
}

// The IC-9700 has one timer for both scopes, so the release goes to the scope shown at that
// moment.
void IcomEngine::resetAutoHold()
{
    const bool sub = m_model == IcomModel::IC9700 && m_state.scopeSubIsActive;
    queue(engineHex("2717") + char(sub ? 1 : 0) + char(0));
}

void IcomEngine::resetAutoHold_Sub() { queue(engineHex("27170100")); }

// Switches a scope with fixed edges to another edge pair when the frequency leaves the one in use.
// It works from the pairs and frequencies in m_state, so nothing happens until these have been
// read.
void IcomEngine::checkEdges()
{
    const IcomRadioState &s = m_state;
    if (!modelFlag("SetFixedEdges"))
        return;
    // The pair to use: none while the one in use still holds the frequency,
    // else the first whose edges hold it (edges count as inside).
    const auto holds = [](const IcomEdgePair &p, double f) { return f > 0 && p.lower <= f && f <= p.upper; };
    const auto pairFor = [&](const std::array<IcomEdgePair, 4> &pairs, double f, int used) {
        // A result of 0 means "send nothing", both here, where the pair still fits, and below,
        // where no pair does. Staying with a fitting pair keeps overlapping pairs from
        // alternating.
        if (used >= 1 && used <= 4 && holds(pairs[used - 1], f))
            return 0;
        for (int i = 0; i < 4; ++i)
            if (holds(pairs[i], f))
                return i + 1;
        return 0;
    };
    const auto fixed = [](int mode) { return mode == 1 || mode == 3; };
    if (m_model == IcomModel::IC7610) {
        if (s.scopeMode == 1) {
            const int p = pairFor(s.edgePairs, s.activeFrequency, s.usedEdgePair);
            if (p) {
                queue(engineHex("271600") + char(p));
                // The new pair's width is the new span. It is stored before the restore is armed,
                // because the restore scales by it.
                m_state.scopeSpanKHz = s.edgePairs[p - 1].upper - s.edgePairs[p - 1].lower;
                setAutoReference();
            }
        }
        if ((s.scopeDualIsOn || s.scopeSubIsActive) && s.scopeModeSub == 1) {
            const int p = pairFor(s.edgePairsSub, s.inactiveFrequency, s.usedEdgePairSub);
            if (p) {
                queue(engineHex("271601") + char(p));
                // Passed on without storing it first, since the function compares it with the old
                // sub span.
                setReferenceSubForNewSpan(s.edgePairsSub[p - 1].upper - s.edgePairsSub[p - 1].lower);
            }
        }
        return;
    }
    if (!fixed(s.scopeMode))
        return;
    quint8 scope = 0;
    if (m_model == IcomModel::IC9700) {
        // Edges are sent only when the running scope shows the selected receiver; otherwise
        // activeFrequency would belong to the other picture.
        if (!s.scopeIsOn || s.scopeSubIsActive != s.subIsSelected)
            return;
        scope = s.scopeSubIsActive ? 1 : 0;
    }
    const int p = pairFor(s.edgePairs, s.activeFrequency, s.usedEdgePair);
    if (p)
        queue(engineHex("2716") + char(scope) + char(p));
}

// Called for each new IC-705 frequency and acts when the band differs from the last one. The new
// band is noted before the edge reads go out, as the answers are checked against it.
void IcomEngine::checkForBandChange()
{
    const int band = scopeEdgeBand(m_model, m_state.activeFrequency);
    if (band == m_scopeEdgeX)
        return;
    // Reference reports right after a band change belong to the old band.
    m_bandHasChanged = true;
    m_bandChangeTimer->start(1200, false);
    m_scopeEdgeX = band;
    setAutoReference();
    queueEdgeReads(band);
}

// --------------------------------------------------------------- requests

void IcomEngine::setVFOA(double kHz)
{
    // The IC-705 has no lower bound (the radio refuses what it cannot tune).
    if (!(kHz >= (m_model == IcomModel::IC705 ? 0.0 : 10.0)))
        return;
    const auto bcd = civ::qrgToBCD(kHz, 5);
    if (!bcd)
        return;
    // The two commands reach the same selected VFO; the profile says which one the model is driven
    // with.
    queue((m_profile->selectedVfoBy25 ? engineHex("2500") : engineHex("05")) + *bcd);
}

// The code is an index into the model's own table, so the same code can mean different steps: 6 is
// 10 kHz on the IC-9700 and 8.333 kHz on the IC-705.
std::optional<double> IcomEngine::tuningStepOfCode(int code) const
{
    static const double k9700[] = {0.01, 0.1, 0.5, 1, 5, 6.25, 10, 12.5, 20, 25, 50, 100};
    static const double k705[] = {0.01, 0.1, 0.5, 1, 5, 6.25, 8.333, 9, 10, 12.5, 20, 25, 50, 100};
    static const double kHf[] = {0.01, 0.1, 1, 5, 9, 10, 12.5, 20, 25};
    const auto pick = [code](const double *t, int n) -> std::optional<double> {
        return code >= 0 && code < n ? std::optional<double>(t[code]) : std::nullopt;
    };
    switch (m_model) {
    case IcomModel::IC9700: return pick(k9700, 12);
    case IcomModel::IC705: return pick(k705, 14);
    default: return pick(kHf, 9);
    }
}

double IcomEngine::tuningStepKhz() const { return m_state.tuningStepKhz; }

// True for one second after the last wheel step, separately for the main and the other VFO. During
// that time reports do not overwrite the tuned frequency.
bool IcomEngine::isTuningByWheel(bool main) const { return scheduler().nowMs() < m_wheelUntilMs[main ? 0 : 1]; }

// Tunes by wheel steps from the last known frequency. The frame goes to the head so that the radio
// follows the wheel closely.
void IcomEngine::scrollTuning(float steps, bool main)
{
    double &tuned = main ? m_state.activeFrequency : m_state.inactiveFrequency;
    // The air band's 8.33 kHz channels: the IC-705, and the IC-7300's other VFO.
    const bool thirds = m_model == IcomModel::IC705 || (!main && m_model == IcomModel::IC7300);
    const std::optional<double> f = wheelTarget(tuned, steps, tuningStepKhz(), thirds);
    if (!f)
        return;
    const auto bcd = civ::qrgToBCD(*f, 5);
    if (!bcd)
        return;
    if (main)
        queueNow((m_profile->selectedVfoBy25 ? engineHex("2500") : engineHex("05")) + *bcd);
    else
        queueNow(engineHex("2501") + *bcd);
    // Stored without waiting for the radio, so that the next step builds on this target. Otherwise
    // quick steps would start from the same old frequency and be lost.
    tuned = *f;
    m_wheelUntilMs[main ? 0 : 1] = scheduler().nowMs() + 1000;
    // The IC-7610's sub receiver is the logbook's split frequency: it follows
    // the wheel, as the radio's reports are left alone meanwhile.
    if (!main && m_model == IcomModel::IC7610 && isSplitOn())
        postRadio1(notif::NewVFO_B_FromTrx_1, *f);
    emit frequencyChanged();
}

void IcomEngine::setVfoB(double kHz)
{
    // The IC-7610 takes any frequency for its sub receiver (0 included); the
    // others refuse what no band holds.
    if (!(kHz >= (m_model == IcomModel::IC7610 ? 0.0 : 10.0)))
        return;
    // A frequency that does not fit five BCD bytes is not sent.
    if (const auto bcd = civ::qrgToBCD(kHz, 5))
        queue(engineHex("2501") + *bcd);
}

// Builds 26, VFO, mode, data, filter. A choice without a filter of its own takes the preferred
// one, so mode 01 without data on VFO 0 with filter 2 gives 26 00 01 00 02.
QByteArray IcomEngine::modeFrame(quint8 vfo, const IcomModeChoice &c) const
{
    QByteArray body = engineHex("26");
    body.append(char(vfo)).append(char(c.code)).append(char(c.data)).append(char(c.filter ? c.filter : m_filterToUse));
    return body;
}

// Translates a mode name into the radio's codes, with the frequency and the preferences deciding
// where a name is ambiguous. A name without a translation sends nothing.
void IcomEngine::setMode(const QString &mode, double kHz)
{
    const auto c = m_model == IcomModel::IC7610 ? modeChoice7610For(mode, kHz, modeSettings())
                                                : modeChoiceFor(mode, kHz, modeSettings());
    if (!c)
        return;
    if (m_model == IcomModel::IC7610) {
        sendModeThrice(0, *c);
        return;
    }
    if (m_profile->selectedVfoBy25) {
        queue(modeFrame(0, *c));
        return;
    }
    // The mode, then the data mode switched on or off explicitly.
    QByteArray body = engineHex("06");
    body.append(char(c->code)).append(char(m_filterToUse));
    queue(body);
    // The data mode is also switched off explicitly, since command 06 carries no data byte and an
    // earlier data mode would stay on.
    queue(c->data ? engineHex("1A0601") + char(m_filterToUse) : engineHex("1A060000"));
}

void IcomEngine::sendModeThrice(quint8 vfo, const IcomModeChoice &c)
{
    // The IC-7610 drops a mode command now and then while it is busy: it
    // goes out at once, from the queue, and from the queue again 0.1 s later.
    const QByteArray body = modeFrame(vfo, c);
    sendDirect(body);
    queue(body);
    // The body is copied into the callback because it runs after this function has returned;
    // stopTimers() cancels it.
    m_modeRepeats.after(100, [this, body] { queue(body); });
}

void IcomEngine::setModeB(const QString &mode, double kHz)
{
    // Each model takes its own set of names for the other VFO.
    const QString name = mode == u"Data" ? m_useForDataMode : mode;
    static const QStringList k9700{"Phone", "LSB", "USB", "CW", "FM", "RTTY", "PSK"};
    static const QStringList k7300{"Phone", "CW", "RTTY", "PSK"};
    if ((m_model == IcomModel::IC9700 && !k9700.contains(name)) ||
        (m_model == IcomModel::IC7300 && !k7300.contains(name)) || (m_model == IcomModel::IC705 && name == u"Phone"))
        return;
    const auto c = m_model == IcomModel::IC7610 ? modeChoice7610BFor(mode, kHz, modeSettings())
                                                : modeChoiceFor(mode, kHz, modeSettings(), true);
    if (c)
        queue(modeFrame(1, *c));
}

// Models other than the IC-7610 go through the normal paths for either VFO. The IC-7610 has the
// command repeated for both receivers.
void IcomEngine::setModeForVfo(quint8 vfo, const QString &mode, double kHz)
{
    if (m_model != IcomModel::IC7610) {
        vfo ? setModeB(mode, kHz) : setMode(mode, kHz);
        return;
    }
    if (const auto c = modeChoice7610For(mode, kHz, modeSettings()))
        sendModeThrice(vfo ? 1 : 0, *c);
}

// Selects the channel and then reads its contents, in that order. The flag is set between the two,
// before the answer to the read can arrive.
void IcomEngine::setMemory(int channel)
{
    const auto c = civ::zahlTo2BCD(channel);
    if (channel < 1 || channel > 101 || !c)
        return;
    queue(engineHex("08") + *c);
    m_selectMemoryPushed = true;
    queue(engineHex("1A00") + *c);
}

// Lets the caller record a receiver change ahead of the next poll, so that reports arriving
// meanwhile are filed correctly on the IC-7610.
void IcomEngine::noteReceiverSelected(bool sub)
{
    if (m_model != IcomModel::IC7610 || sub == m_state.subIsSelected)
        return;
    m_state.subIsSelected = sub;
    emit frequencyChanged();
}

void IcomEngine::switchToMain() { queue(engineHex("07D0")); }
void IcomEngine::switchToSub() { queue(engineHex("07D1")); }

// setVFOA() reaches the selected receiver, so the main one is selected first if needed. The
// selection is not turned back afterwards.
void IcomEngine::setSatRxFrequency(double kHz)
{
    if (m_state.subIsSelected)
        queue(engineHex("07D0"));
    setVFOA(kHz);
}

// The uplink is on the sub receiver: select it, set the frequency, then return to main if it was
// selected before. The three frames depend on their order and therefore all go to the tail.
void IcomEngine::setSatTxFrequency(double kHz)
{
    const bool onMain = !m_state.subIsSelected;
    if (onMain)
        queue(engineHex("07D1"));
    setVFOA(kHz);
    if (onMain)
        queue(engineHex("07D0"));
    // Stored and timed like a report from the radio, so the uplink watchdog does not clear it
    // before the next real one.
    m_state.satSubFrequency = kHz;
    m_lastSubQrgMs = scheduler().nowMs();
    emit frequencyChanged();
    postRawFrequency(kHz);
}

// Works like setSatTxFrequency(): the sub receiver is selected around the mode change. No
// frequency is given, so 0 is passed on.
void IcomEngine::setSatTxMode(const QString &mode)
{
    const bool onMain = !m_state.subIsSelected;
    if (onMain)
        queue(engineHex("07D1"));
    setMode(mode, 0.0);
    if (onMain)
        queue(engineHex("07D0"));
}

void IcomEngine::cmdrSetFrequencyA(double kHz)
{
    if (m_model == IcomModel::IC9700 && m_state.satModeIsOn) {
        setSatRxFrequency(kHz);
        // Kept at once so that a client asking back gets the frequency it has just set.
        m_state.satMainFrequency = kHz;
        return;
    }
    setVFOA(kHz);
}

void IcomEngine::cmdrSetFrequencyB(double kHz)
{
    if (m_model == IcomModel::IC9700 && m_state.satModeIsOn) {
        // The client now steers the uplink: the refresh stops.
        setSatRefresh(false);
        setSatTxFrequency(kHz);
    } else {
        setVfoB(kHz);
    }
}

void IcomEngine::cmdrSetSplitOff()
{
    // The IC-9700 goes simplex (its split from a client is satellite mode).
    if (m_model == IcomModel::IC9700)
        queueNow(engineHex("0F10"));
    else
        setSplitOff();
}

void IcomEngine::cmdrSetModeB(const QString &mode)
{
    if (m_model == IcomModel::IC9700 && m_state.satModeIsOn)
        setSatTxMode(mode);
    else
        setModeB(mode, 0.0);
}

// Sets or clears the repeater shift from the active frequency by fixed band segments. It runs on
// each frequency report, so it compares with the known offset and direction and sends only what
// differs.
void IcomEngine::autoRepeater()
{
    const bool i705 = m_model == IcomModel::IC705;
    if (!(i705 || m_model == IcomModel::IC9700) || !modelFlag("AutoRepeater"))
        return;
    // Split and satellite work choose their own transmit frequency.
    if (isSplitOn() || m_state.satModeIsOn)
        return;
    const double f = m_state.activeFrequency;
    const auto in = [f](double low, double high) { return f >= low && f < high; };
    // In these segments the shift is left exactly as it is, neither set nor cleared.
    if (in(144975, 145200) || in(430600, 432000) || in(430410, 430580) || (i705 && in(29520, 29590)))
        return;
    double offset = 0.0;
    if (f >= 144000 && f <= 148000) {
        offset = in(145575, 145800) ? 600.0 : 0.0;
    } else if (f >= 430000 && f <= 450000) {
        offset = in(438200, 439600) ? 7600.0 : in(439810, 439980) ? 9400.0 : 0.0;
    } else if (i705 && f >= 28000 && f <= 29700) {
        offset = f >= 29620 && f <= 29690 ? 100.0 : 0.0;
    } else {
        // Outside the bands handled here nothing is sent, so a shift set by hand stays.
        return;
    }
    const int status = m_state.splitStatus;
    if (offset > 0) {
        // Both at the head: the direction leaves before the offset.
        if (std::fabs(m_state.dupOffset - offset) > 0.05) {
            const int v = int(std::lround(offset * 10));
            QByteArray body = engineHex("0D");
            // Least significant pair first, as in the 0C reply: 7600 kHz is 76000 steps of 100 Hz
            // and goes out as 00 60 07.
            for (int i = 0, rest = v; i < 3; ++i, rest /= 100)
                body.append(char(((rest % 100) / 10) << 4 | (rest % 10)));
            queueNow(body);
        }
        if (status != 3)
            queueNow(engineHex("0F11"));
        return;
    }
    // The IC-705 is set to simplex only out of one of the two duplex states, the IC-9700 from
    // whatever state is not plain "no split".
    if (i705 ? status == 3 || status == 4 : status != 1)
        queueNow(engineHex("0F10"));
}

// The preparing commands have to reach the radio before 0F 01 switches split on, so the three are
// queued in this order.
void IcomEngine::setSplitOn()
{
    queue(m_model == IcomModel::IC7610 ? engineHex("07B1") : engineHex("07A0"));
    queue(engineHex("0700"));
    queue(engineHex("0F01"));
}

void IcomEngine::setSplitOff() { queue(engineHex("0F00")); }

void IcomEngine::cmdrSetSplitOn()
{
    switch (m_model) {
    case IcomModel::IC9700:
        // Split on the IC-9700 is its satellite mode.
        if (!m_state.satModeIsOn)
            queue(engineHex("165A01"));
        break;
    case IcomModel::IC7300: setSplitOn(); break;
    // The IC-705 and IC-7610 get the split command alone, without touching the other VFO.
    default: queue(engineHex("0F01")); break;
    }
}

double IcomEngine::cmdrGetFrequencyA()
{
    if (m_model == IcomModel::IC9700 && m_state.satModeIsOn)
        return m_state.satMainFrequency;
    return m_state.activeFrequency;
}

double IcomEngine::cmdrGetFrequencyB()
{
    if (m_model == IcomModel::IC9700 && m_state.satModeIsOn)
        return m_state.satSubFrequency;
    // Without split the radio transmits on the active VFO, so that frequency is given as the
    // client's B.
    return isSplitOn() ? m_state.inactiveFrequency : m_state.activeFrequency;
}

// The waiting key and unkey frames are removed first, so at most one such frame is in the queue
// and a late "key" cannot follow an "unkey". The profile decides whether the new one overtakes the
// rest.
void IcomEngine::switchPtt(bool on)
{
    // Only the latest request counts: an earlier one still waiting goes.
    const QByteArray keyFrame = frame(engineHex("1C0001")), unkeyFrame = frame(engineHex("1C0000"));
    std::erase_if(m_dataToSend, [&](const QByteArray &f) { return f == keyFrame || f == unkeyFrame; });
    const QByteArray body = on ? engineHex("1C0001") : engineHex("1C0000");
    if (m_profile->pttAtHead)
        queueNow(body);
    else
        queue(body);
}

// Tunes the radio to a clicked spot, if this is the active radio: mode, then frequency, then split
// off.
void IcomEngine::setTrx(const common::OneDxSpotClass &spot)
{
    if (!m_isActiveTrx)
        return;
    const double kHz = spot.qrg - xvtrOffset();
    // A transverter offset larger than the spot: nothing sensible to tune.
    if (!(kHz >= 10.0))
        return;
    if (m_model == IcomModel::IC7610) {
        setTrx7610(spot, kHz);
        return;
    }
    setMode(spot.mode, kHz);
    setVFOA(kHz);
    setSplitOff();
    // Reads the result back right away, so the display need not wait for the next poll cycle.
    askModeAndQrg();
}

void IcomEngine::setTrx7610(const common::OneDxSpotClass &spot, double kHz)
{
    QString mode = spot.mode;
    // A spot counts as WSJT when it has a note and is marked FT8 or FT4, or when the note itself
    // says WSJT with the mode DATA-U.
    if (!spot.note.isEmpty() && ((spot.note == u"WSJT" && mode == u"DATA-U") || mode == u"FT8" || mode == u"FT4"))
        mode = QStringLiteral("WSJT");
    // The spot windows store the keyboard modifiers as Qt gives them.
    constexpr quint64 kControlKey = quint64(Qt::ControlModifier), kOptionKey = quint64(Qt::AltModifier);
    const quint64 keys = spot.doubleClickModifierFlags;
    bool toSub = false;
    // Tested before the Option key, so holding both tunes the main receiver.
    if (keys & kControlKey) {
        // Control: always the main receiver.
        setMode(mode, kHz);
        setVFOA(kHz);
        setSplitOff();
        return;
    }
    if (keys & kOptionKey) {
        // Option: the sub receiver, with dual watch switched on for it.
        if (!m_state.dualWatchIsOn)
            queue(engineHex("07C201"));
        toSub = true;
    } else {
        // Without a modifier the spot follows the selected receiver, but the sub one is used only
        // while dual watch is on.
        toSub = m_state.subIsSelected && m_state.dualWatchIsOn;
    }
    if (toSub) {
        setModeForVfo(1, mode, kHz);
        setVfoB(kHz);
    } else {
        setMode(mode, kHz);
        setVFOA(kHz);
    }
    if (isSplitOn())
        setSplitOff();
}

// ---------------------------------------------------------------------- CW

void IcomEngine::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    QString text = QString::fromUtf8(bytes);
    text.remove(QStringLiteral("<WPM +4>"));
    text.remove(QStringLiteral("<WPM -4>"));
    const QByteArray ascii = engineCwAscii(text);
    if (ascii.isEmpty())
        return;
    m_textForCwOutput += QString::fromLatin1(ascii);
    sendCwNext8(false);
}

// Cuts the waiting text into frames of eight characters, one per call, with a 2 s timer for the
// rest. "CQ CQ TEST" sends "CQ CQ TE" at once and "ST" from the timer, which then stops. Text
// added while the timer runs has its next piece cut immediately.
void IcomEngine::sendCwNext8(bool fromTimer)
{
    bool startedHere = false;
    if (!m_cwTimer->isActive() && !m_textForCwOutput.isEmpty()) {
        m_cwTimer->start(2000, true);
        startedHere = true;
    }
    if (!m_textForCwOutput.isEmpty()) {
        const QString piece = m_textForCwOutput.left(8);
        m_textForCwOutput.remove(0, piece.size());
        m_cwDataToSend.push_back(frame(engineHex("17") + piece.toLatin1()));
    }
    // The call that started the timer leaves it running even when the text is used up; the next
    // call stops it.
    if (m_cwTimer->isActive() && !startedHere && m_textForCwOutput.isEmpty())
        m_cwTimer->stop();
    Q_UNUSED(fromTimer);
}

// Waiting text and CW pieces are dropped first, so the stop command 17 FF is the next CW frame to
// leave. The CW timer is not stopped here; it finds no text at its next tick and stops itself. The
// voice player is stopped in either case.
void IcomEngine::cancelCW()
{
    if (m_usedForCW) {
        m_textForCwOutput.clear();
        m_cwDataToSend.clear();
        m_cwDataToSend.push_back(frame(engineHex("17FF")));
    }
    startVoicePlayer(0);
}

// The speed is converted to the radio's 0 to 255 scale and then to four BCD digits.
void IcomEngine::setCwSpeed(int wpm)
{
    if (!m_usedForCW || !m_isActiveTrx)
        return;
    if (const auto level = civ::zahlTo2BCD(civ::levelForWpm(wpm)))
        queue(engineHex("140C") + *level);
}

// Queues a read for each of the eight memories; the answers come back through decode() as 1A 02.
// The IC-705 has its poll paused for 2 s by m_memoryReadTimer.
void IcomEngine::askForAllCwMemories()
{
    m_breakPoll = true;
    for (int n = 1; n <= 8; ++n)
        queue(engineHex("1A02") + char(n));
    if (m_model == IcomModel::IC705)
        m_memoryReadTimer->start(2000, false);  // the reads go out before polls resume
    else
        m_breakPoll = false;
}

// The text is turned to upper case, stripped of what the radio does not take and then cut to 70
// characters, so dropped characters do not use up room. An empty text is sent on and clears the
// memory.
void IcomEngine::writeCwText(const QString &text, int memory)
{
    if (memory < 1 || memory > 8)
        return;
    const QByteArray ascii = engineCwAscii(text.toUpper()).left(70);
    // Nothing the radio can key is left: keep its memory rather than erase it.
    if (ascii.isEmpty() && !text.isEmpty())
        return;
    const bool pause = m_model != IcomModel::IC705;
    if (pause)
        m_breakPoll = true;
    queue(engineHex("1A02") + char(memory) + ascii);
    if (pause)
        m_breakPoll = false;
}

// Memory 0 stops the player, which is how cancelCW() uses it. The frame goes to the head so that a
// stop is not delayed by polling.
void IcomEngine::startVoicePlayer(quint8 memory)
{
    if (memory > 8)
        return;
    queueNow(engineHex("2800") + char(memory));
}

// Switches the modulation input between the normal source and the one for the voice keyer, for the
// active radio alone. Both have to be chosen in the preferences, or there would be no way back.
void IcomEngine::switchForVoiceKeyer(int value)
{
    if (!m_isActiveTrx)
        return;
    const bool i7610 = m_model == IcomModel::IC7610;
    const qint64 normal = prefs().integerForKey(key(i7610 ? QStringLiteral("IC7610AudioNormal")
                                                          : QStringLiteral("IC7300AudioNormal")));
    const qint64 keyer = prefs().integerForKey(key(i7610 ? QStringLiteral("IC7610AudioKeyer")
                                                         : QStringLiteral("IC7300AudioKeyer")));
    // Index 0 of the preferences' lists is "no switching".
    if (normal < 1 || keyer < 1)
        return;
    const qint64 source = value >= 1 ? keyer : normal;
    // The preference counts from 1 and the radio's menu from 0, so the second entry is sent as 1.
    const QByteArray body = engineHex("1A05") + m_profile->modulationItem + char(source - 1);
    if (i7610)
        queueNow(body);
    else
        queue(body);
}

// ----------------------------------------------------------------- making

std::unique_ptr<IcomEngine> makeIcomEngine(const QString &model, int number, Scheduler &scheduler)
{
    IcomModel m;
    if (!modelForName(model, &m))
        return nullptr;
    auto engine = std::make_unique<IcomEngine>(m, number, scheduler);
    engine->initAsNumber(number);
    return engine;
}

// Registers the factory with the rig services, so that code which knows only the TrxDriver
// interface can create this engine. It has to run before the first driver is requested from there.
void installIcomEngine()
{
    rigServices().makeFullIcomDriver = [](const QString &model, int number,
                                          Scheduler &scheduler) -> std::unique_ptr<TrxDriver> {
        return makeIcomEngine(model, number, scheduler);
    };
}

} // namespace tvk::rig::icom
