/*
 * Drives the Elecraft radios with short text commands that end in a semicolon. Incoming bytes are
 * cut into pieces, and analyseInfo turns each piece into remembered state and notifications; many
 * setters just send a command and let the radio's reply update that state. Tuning to a spot runs
 * as a sequence of timed steps, and keyed text waits in a queue that timers, and on the K3 class
 * also replies, drain in small chunks. initTrx clears what an earlier session left behind, and
 * deinitTrx cancels pending steps and stops the timers.
 */
#include "rig/core/Elecraft.h"

#include <algorithm>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/ElecraftText.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {

using platform::NotificationCenter;

namespace {

QString elecraftFreqCommand(const char *prefix, double kHz)
{
    // An empty result means nothing is sent, because sendText drops empty text.
    if (kHz < 10.0)
        return {};
    const auto hz = hzDigits(kHz, 11);
    return hz ? QStringLiteral("%1%2;").arg(QLatin1String(prefix), *hz) : QString();
}

QString elecraftPhone(double kHz)
{
    // Upper sideband from 10000 kHz up and between 5000 and 6000 kHz, else lower: 14200 and 5357
    // give MD2, 7100 gives MD1. A caller that passes 0 for an unknown frequency gets MD1.
    return (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? QStringLiteral("MD2;") : QStringLiteral("MD1;");
}

} // namespace

// ==================================================================== K3

K3::K3(int number, Scheduler &scheduler, QObject *parent) : CatDriver(number, scheduler, parent), m_tuning(scheduler)
{
    // The timers must exist before initAsNumber runs, since loadCwPrefs starts and stops them.
    m_timerCw = makeTimer([this] { sendCwNext8(); });
    m_timerAsk4Speed = makeTimer([this] {
        if (m_isActiveTrx)
            sendText(QStringLiteral("TB;KS;"));
    });
    // The text itself is sent from analyseInfo when the TB reply arrives, not from this timer.
    m_timerSendRtty = makeTimer([this] { sendText(QStringLiteral("TB;")); });
}

K3::~K3() = default;

bool K3::supports(CatOp op) const
{
    switch (op) {
    case CatOp::SendCw: case CatOp::SetVfoB: case CatOp::StartVoicePlayer: case CatOp::CmdrGetFrequencyB:
    case CatOp::CmdrSetSplitOn: case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

void K3::sendText(const QString &text)
{
    if (!text.isEmpty())
        sendToTrx(text.toLatin1());
}

void K3::loadPrefs()
{
    const ModePrefs m = loadModePrefs("K3RttyModeIdx", "K3PskModeIdx", "K3DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
    m_rttySubMode = int(prefs().integerForKey(key(QStringLiteral("K3RttySubModeIdx"))));
    m_pskSubMode = int(prefs().integerForKey(key(QStringLiteral("K3PskSubModeIdx"))));
}

void K3::initTrx()
{
    // A leftover character count would make analyseInfo take the first replies for decoded text,
    // and a leftover full flag would hold back keying.
    m_cwBufferIsFull = false;
    m_missingTbCharacters = 0;
    m_dataFromTrx.clear();
    // The lone semicolon ends any half-received command, so the next one is read from its start.
    sendText(QStringLiteral(";"));
    // FB and IF ask for the present state, as auto-information alone would tell nothing until
    // something changes.
    sendText(m_k4IsUsed ? QStringLiteral("FB;K41;AI2;IF;") : QStringLiteral("FB;K31;AI2;IF;"));
    startCmdrServer();
}

void K3::deinitTrx()
{
    stopCmdrServer();
    // A step still waiting would otherwise send to the radio after the closing commands below.
    m_tuning.cancel();
    m_cwText.clear();
    m_timerCw->stop();
    m_timerAsk4Speed->stop();
    m_timerSendRtty->stop();
    sendText(QStringLiteral("K30;AI0;"));
}

void K3::setCwSpeed(int wpm)
{
    // The command has room for three digits: 25 becomes "KS025;KS;". The second KS asks for the
    // speed, so the reply updates m_cwSpeed and the controller.
    if (wpm >= 0 && wpm <= 999)
        sendText(QStringLiteral("KS%1;KS;").arg(wpm, 3, 10, QLatin1Char('0')));
}

void K3::setSplitOn()
{
    QString prefix;
    if (m_k3IsUsed) prefix = "SWT13;SWT13;";
    else if (m_k4IsUsed) prefix = "AB3;";
    else if (m_kx3IsUsed) prefix = "SWT25;SWT25;";
    else if (m_kx2IsUsed) prefix = "SWH44;SWH44;";
    // The closing "FT;" asks for the split state, and the reply sets m_splitIsOn.
    sendText(prefix + QStringLiteral("FT1;FT;"));
}

void K3::startVoicePlayer(quint8 n)
{
    if (m_k4IsUsed) {
        sendText(QStringLiteral("PB%1;").arg(n));
        return;
    }
    // Slot 0 is a placeholder so that the memory number indexes the tables directly; the range
    // check below must stay ahead of the lookup.
    static const char *k3[7] = {nullptr, "SWT21;", "SWT31;", "SWT35;", "SWT39;", "SWH37;", "SWH37;"};
    static const char *kx[7] = {nullptr, "SWT11;SWT19;", "SWT11;SWT27;", "SWT11;SWT20;",
                                "SWT11;SWT28;", "SWT11;SWT21;", "SWT11;SWT29;"};
    if (n < 1 || n > 6)
        return;
    // The KX2 uses the KX table for memories 1 to 3 only; for 4 to 6 nothing is sent.
    if (m_k3IsUsed)
        sendText(QLatin1String(k3[n]));
    else if (m_kx3IsUsed || (m_kx2IsUsed && n <= 3))
        sendText(QLatin1String(kx[n]));
}

void K3::setVFOA(double kHz) { sendText(elecraftFreqCommand("FA", kHz)); }
void K3::setVfoB(double kHz) { sendText(elecraftFreqCommand("FB", kHz)); }

void K3::setMode(const QString &modeIn, double kHz)
{
    sendText(elecraftModeCommand(modeIn, kHz, {m_useForDataMode, m_rttyMode, m_rttySubMode, m_pskMode, m_pskSubMode}));
}

QString elecraftModeCommand(const QString &modeIn, double kHz, const ElecraftModeSettings &s)
{
    // "Data" is first replaced by the user's choice and then treated like that mode. A name or
    // setting that matches nothing leaves the command empty, and nothing is sent.
    const QString mode = modeIn == u"Data" ? s.useForDataMode : modeIn;
    QString c;
    if (mode == u"CW") c = "MD3;";
    else if (mode == u"LSB") c = "MD1;";
    else if (mode == u"USB") c = "MD2;";
    else if (mode == u"AM") c = "MD5;";
    else if (mode == u"CW-R") c = "MD7;";
    else if (mode == u"RTTY-R") c = "MD9;DT2;";
    else if (mode == u"DATA-L") c = "MD9;DT0;";
    else if (mode == u"DATA-U") c = "MD6;DT0;";
    else if (mode == u"FM" || mode == u"WBFM") c = "MD4;";
    else if (mode == u"Phone") c = elecraftPhone(kHz);
    else if (mode == u"RTTY") {
        // The sub-mode matters only for settings 2 and 3: setting 2 with sub-mode 1 gives
        // "MD6;DT1;", while settings 0 and 1 use a plain sideband whatever the sub-mode is.
        const bool sub = s.rttySubMode >= 0 && s.rttySubMode <= 2;
        if (s.rttyMode == 0) c = "MD1;";
        else if (s.rttyMode == 1) c = "MD2;";
        else if (s.rttyMode == 2 && sub) c = QStringLiteral("MD6;DT%1;").arg(s.rttySubMode);
        else if (s.rttyMode == 3 && sub) c = QStringLiteral("MD9;DT%1;").arg(s.rttySubMode);
    } else if (mode == u"PSK") {
        // The stored index is not the DT number: index 1 stands for DT3, so setting 3 with index 1
        // gives "MD9;DT3;". Any other index sends nothing in settings 2 and 3.
        const QString dt = s.pskSubMode == 0 ? "DT0;" : s.pskSubMode == 1 ? "DT3;" : "";
        if (s.pskMode == 0) c = "MD1;";
        else if (s.pskMode == 1) c = "MD2;";
        else if (s.pskMode == 2 && !dt.isEmpty()) c = "MD6;" + dt;
        else if (s.pskMode == 3 && !dt.isEmpty()) c = "MD9;" + dt;
    }
    return c;
}

void K3::setTrx(const common::OneDxSpotClass &spot)
{
    // The steps run later, when the spot reference may be gone, so they capture copies of its
    // values.
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    std::vector<StepSequence::Step> steps{{0, [this, kHz] { setVFOA(kHz); }}};
    // For a WSJT spot the split state is left alone, and the mode changes only when the spot names
    // one of at least two characters.
    if (spot.note == u"WSJT") {
        if (mode.size() >= 2) {
            steps.push_back({750, [this, mode, kHz] { setMode(mode, kHz); }});
            steps.push_back({0, [this, kHz] { setVFOA(kHz); }});
        }
    } else {
        steps.push_back({750, [this, mode, kHz] { setMode(mode, kHz); }});
        // The frequency is sent again after the mode, so that a shift caused by the mode change
        // does not last.
        steps.push_back({0, [this, kHz] { setVFOA(kHz); }});
        steps.push_back({0, [this] { setSplitOff(); }});
    }
    m_tuning.start(std::move(steps));
}

QString K3::getModeFromNumber(int n, QString &detailed)
{
    // Each call resets the flag, and 6 and 9 set it again and return no name, because only the DT
    // number tells which data mode it is. getSubModeFromNumber therefore has to be called after
    // this one: "MD9" followed by "DT0" ends as PSK31 with the detail PKTLSB.
    m_dataModeIsOn = false;
    switch (n) {
    case 1: detailed = "LSB"; return "SSB";
    case 2: detailed = "USB"; return "SSB";
    case 3: detailed = "CW"; return "CW";
    case 4: detailed = "FM"; return "FM";
    case 5: detailed = "AM"; return "AM";
    case 7: detailed = "CWR"; return "CW";
    case 6: m_dataModeIsOn = true; m_dataModeIsReversed = false; return {};
    case 9: m_dataModeIsOn = true; m_dataModeIsReversed = true; return {};
    default: return {};
    }
}

QString K3::getSubModeFromNumber(int n, QString &detailed) const
{
    if (!m_dataModeIsOn)
        return {};
    if (n == 0 || n == 3) {
        detailed = m_dataModeIsReversed ? "PKTLSB" : "PKTUSB";
        return "PSK31";
    }
    if (n == 1 || n == 2) {
        detailed = m_dataModeIsReversed ? "RTTYR" : "RTTY";
        return "RTTY";
    }
    return {};
}

void K3::newDataFromTrx(const QByteArray &bytes)
{
    for (const QString &a : m_dataFromTrx.append(bytes))
        analyseInfo(a);
}

void K3::analyseInfo(const QString &a)
{
    auto &nc = NotificationCenter::defaultCenter();
    // This test comes before all others, because the rest of a decoded text may look like a
    // command such as "FA".
    if (m_missingTbCharacters >= 1) {
        // The decoded text held a ";": this piece continues it.
        if (m_isActiveTrx)
            nc.post(notif::CwFromTrx, QStringLiteral(";") + a);
        // The extra one counts the semicolon that the splitter took away.
        m_missingTbCharacters -= int(a.size()) + 1;
        if (m_missingTbCharacters < 0)
            m_missingTbCharacters = 0;
        return;
    }
    double kHz = 0.0;
    QString mode, detailed;
    // A missing character or a non-digit gives -1, which matches none of the cases below.
    const auto digitAt = [&](int i) { return i < a.size() && a.at(i).isDigit() ? a.at(i).digitValue() : -1; };
    // The length check covers every position read here, the last being 34. The frequency field is
    // in hertz, hence the division by 1000.
    if (a.startsWith(u"IF") && a.size() >= 35) {
        kHz = a.mid(2, 11).toLongLong() / 1000.0;
        m_qrgA = kHz;
        // The mode goes first because it sets the data flags that the sub-mode lookup on the next
        // lines reads.
        mode = getModeFromNumber(digitAt(29), detailed);
        QString subDetailed;
        m_subMode = getSubModeFromNumber(digitAt(34), subDetailed);
        if (m_dataModeIsOn) {
            mode = m_subMode;
            detailed = subDetailed;
        }
        m_splitIsOn = a.at(32) == u'1';
    } else if (a.size() >= 3 && a.startsWith(u"DT")) {
        mode = getSubModeFromNumber(digitAt(2), detailed);
    } else if (a.size() >= 3 && a.startsWith(u"KY")) {
        const int d = digitAt(2);
        // A reply of 0 or 2 means there is room, so it sends the next chunk at once and the queue
        // drains at the radio's pace. Other digits than 0, 1 and 2 change nothing.
        if (d == 0 || d == 2) {
            m_cwBufferIsFull = false;
            sendCwNext8();
        } else if (d == 1) {
            m_cwBufferIsFull = true;
        }
    } else if (a.size() >= 3 && a.startsWith(u"KS")) {
        const int wpm = a.mid(2).toInt();
        // The speed is polled again and again, so only a change goes to the controller.
        if (wpm != m_cwSpeed) {
            m_cwSpeed = wpm;
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(wpm);
        }
    } else if (a.size() == 3 && a.startsWith(u"MD")) {
        mode = getModeFromNumber(digitAt(2), detailed);
    } else if (a == u"FT0") {
        m_splitIsOn = false;
    } else if (a == u"FT1") {
        m_splitIsOn = true;
    } else if (a.size() >= 9 && a.startsWith(u"FA")) {
        kHz = a.mid(2).toLongLong() / 1000.0;
        m_qrgA = kHz;
    } else if (a.size() >= 9 && a.startsWith(u"FB")) {
        m_qrgB = a.mid(2).toLongLong() / 1000.0;
    } else if (a.size() >= 5 && a.startsWith(u"TB")) {
        if (a.size() >= 6) {
            const int count = a.mid(3, 2).toInt();
            const QString text = a.mid(5);
            // "TB005AB" announces 5 characters but holds 2, so 3 are missing; the next piece,
            // "CD", counts as 2 + 1 and brings that to 0.
            m_missingTbCharacters = text.size() < count ? count - int(text.size()) : 0;
            if (m_isActiveTrx)
                nc.post(notif::CwFromTrx, text);
        }
        // The third character is the radio's count of characters still to be sent. It is used even
        // when the reply carries no decoded text.
        if (!m_rtty.waiting.isEmpty())
            sendRttyWithTb(digitAt(2));
    }
    if (!detailed.isEmpty())
        postFldigiMode(detailed);

    // Radio 2 reports only frequency and mode; the split and display items below belong to radio
    // 1.
    if (m_trxNumber == 2) {
        if (kHz > 0)
            nc.post(notif::NewFrequencyFromTrx_2, kHz);
        if (mode.size() >= 2)
            postMode(mode);
        return;
    }
    if (kHz > 0) {
        nc.post(notif::NewFrequencyFromTrx, kHz);
        nc.post(notif::DK_VFO_A_QRG, kHz);
        nc.post(notif::DK_RX_QRG, kHz);
        // During split the transmit frequency is VFO B, which is posted further down.
        if (!m_splitIsOn)
            nc.post(notif::DK_TX_QRG, kHz);
    }
    if (mode.size() >= 2)
        postMode(mode);
    // This runs for every piece, so it works with remembered values. With A at 14025 and B at
    // 14027 the post is -2; without split it is 9998 instead of a difference, and split with an
    // unknown frequency posts nothing.
    if (m_qrgA > 0 && m_qrgB > 0 && m_splitIsOn)
        postSplit(m_qrgA - m_qrgB);
    else if (!m_splitIsOn)
        postSplit(9998);
    if (m_qrgB > 0)
        nc.post(notif::DK_VFO_B_QRG, m_qrgB);
    if (m_splitIsOn && m_qrgB > 0) {
        nc.post(notif::NewVFO_B_FromTrx_1, m_qrgB);
        nc.post(notif::DK_TX_QRG, m_qrgB);
    } else {
        nc.post(notif::NewVFO_B_FromTrx_1, 0);
    }
}

void K3::loadCwPrefs()
{
    auto &d = prefs();
    // These two keys carry no radio suffix, so both radios read the same choice, and m_isActiveTrx
    // decides which one keys.
    m_usedForCW = d.integerForKey(QStringLiteral("CwInterfaceIdx")) == 3;
    m_usedForRtty = d.integerForKey(QStringLiteral("C_RttyInterface")) == 2;
    if (!m_usedForCW) {
        m_cwText.clear();
        m_cwBufferIsFull = false;
        m_timerCw->stop();
        m_timerAsk4Speed->stop();
    } else if (!m_timerAsk4Speed->isActive()) {
        // A poll that is already running is not restarted, so frequent settings changes cannot
        // keep postponing it.
        m_timerAsk4Speed->start(600, true);
    }
    if (!m_usedForRtty)
        m_timerSendRtty->stop();
    m_rtty.keyThroughRadio(m_usedForRtty, this, [this](const QString &t) { newRttyTextToSend(t); });
}

void K3::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    m_cwText.add(bytes, m_cwSpeed);
    sendCwNext8();
}

// Called for new text, for a KY reply that reports room and by the timer, so keying goes on even
// when a reply is lost.
void K3::sendCwNext8() { sendText(m_cwText.step(m_cwBufferIsFull, *m_timerCw)); }

void K3::cancelCW()
{
    if (!m_usedForCW && !m_usedForRtty)
        return;
    // Both queues are emptied before the radio is told to receive, so no later reply or timer can
    // send the rest.
    m_cwText.clear();
    m_rtty.waiting.clear();
    sendText(QStringLiteral("RX;"));
}

void K3::newRttyTextToSend(const QString &text)
{
    if (m_isActiveTrx && m_usedForRtty)
        m_rtty.take(text, *m_timerSendRtty);
}

void K3::sendRttyWithTb(int waiting)
{
    if (m_rtty.waiting.isEmpty()) {
        m_timerSendRtty->stop();
        return;
    }
    // The radio's own count goes into the choice of chunk. An empty chunk means nothing can go out
    // now, and the next TB reply tries again.
    const QString chars = elecraftRttyChunk(m_rtty.waiting, waiting);
    if (chars.isEmpty())
        return;
    sendText(QStringLiteral("KY ") + chars);
    sendText(QStringLiteral(";"));
    // Only text handed to the radio is announced, so listeners follow the sending chunk by chunk
    // rather than the typing.
    NotificationCenter::defaultCenter().post(notif::SentTextFromTrx, chars);
}

// ==================================================================== K2

K2::K2(int number, Scheduler &scheduler, QObject *parent) : CatDriver(number, scheduler, parent), m_tuning(scheduler)
{
    m_timerCw = makeTimer([this] { sendCwNext8(); });
    m_timerAsk4Speed = makeTimer([this] {
        if (m_isActiveTrx)
            sendText(QStringLiteral("KS;"));
    });
}

K2::~K2() = default;

bool K2::supports(CatOp op) const
{
    return op == CatOp::SendCw || op == CatOp::SetVfoB || op == CatOp::CmdrSetSplitOn || op == CatOp::CmdrSetSplitOff;
}

void K2::sendText(const QString &text)
{
    if (!text.isEmpty())
        sendToTrx(text.toLatin1());
}

void K2::loadPrefs()
{
    const ModePrefs m = loadModePrefs("AuxFskDataRttyModeIdx", "AuxFskDataPskModeIdx", "AuxFskDataDataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
}

void K2::initTrx()
{
    // The frequency is unknown until the radio answers the IF request below.
    m_frequencyA = 0.0;
    m_cwBufferIsFull = false;
    m_dataFromTrx.clear();
    sendText(QStringLiteral(";"));
    // Auto-information reports changes only: ask once for where the radio is.
    sendText(QStringLiteral("K20;AI1;IF;"));
    startCmdrServer();
}

void K2::deinitTrx()
{
    stopCmdrServer();
    // Cancelled first, so that no waiting tuning step sends after the closing command.
    m_tuning.cancel();
    sendText(QStringLiteral("AI0;"));
    m_textForCwOutput.clear();
    m_timerCw->stop();
    m_timerAsk4Speed->stop();
}

void K2::setCwSpeed(int wpm)
{
    if (wpm >= 0 && wpm <= 999)
        sendText(QStringLiteral("KS%1;KS;").arg(wpm, 3, 10, QLatin1Char('0')));
}

void K2::setVFOA(double kHz) { sendText(elecraftFreqCommand("FA", kHz)); }
void K2::setVfoB(double kHz) { sendText(elecraftFreqCommand("FB", kHz)); }

void K2::setMode(const QString &modeIn, double kHz)
{
    // The same idea as elecraftModeCommand, but without DT sub-modes: DATA-L and DATA-U become the
    // plain sidebands.
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    QString c;
    if (mode == u"CW") c = "MD3;";
    else if (mode == u"LSB" || mode == u"DATA-L") c = "MD1;";
    else if (mode == u"USB" || mode == u"DATA-U") c = "MD2;";
    else if (mode == u"AM") c = "MD5;";
    else if (mode == u"CW-R") c = "MD7;";
    else if (mode == u"RTTY-R") c = "MD9;";
    else if (mode == u"FM" || mode == u"WBFM") c = "MD4;";
    else if (mode == u"Phone") c = elecraftPhone(kHz);
    else if (mode == u"RTTY") {
        // The order differs from the K3 settings: 0 means MD6 here but MD1 there, so the two
        // indexes cannot be exchanged.
        static const char *rtty[4] = {"MD6;", "MD9;", "MD1;", "MD2;"};
        if (m_rttyMode >= 0 && m_rttyMode < 4) c = rtty[m_rttyMode];
    } else if (mode == u"PSK") {
        if (m_pskMode == 0) c = "MD1;";
        else if (m_pskMode == 1) c = "MD2;";
    }
    sendText(c);
}

void K2::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    // Unlike the K3, the frequency is sent once and WSJT spots get no special treatment. An empty
    // mode makes setMode send nothing, but the split is still switched off.
    m_tuning.start({{0, [this, kHz] { setVFOA(kHz); }},
                    {1000, [this, mode, kHz] { setMode(mode, kHz); }},
                    {0, [this] { setSplitOff(); }}});
}

void K2::loadCwPrefs()
{
    m_usedForCW = prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3;
    if (m_usedForCW) {
        if (!m_timerAsk4Speed->isActive())
            m_timerAsk4Speed->start(1000, true);
    } else {
        m_textForCwOutput.clear();
        m_cwBufferIsFull = false;
        m_timerCw->stop();
        m_timerAsk4Speed->stop();
    }
}

void K2::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    QString text = QString::fromLatin1(bytes);
    // These speed marks are not text; left in, they would be keyed as characters.
    text.remove(QStringLiteral("<WPM +4>"));
    text.remove(QStringLiteral("<WPM -4>"));
    m_textForCwOutput += text;
    sendCwNext8();
}

void K2::sendCwNext8()
{
    // Twenty characters go out as 8, 8 and 4. The first chunk leaves at once and the timer brings
    // the others, since a KY reply only updates the full flag here.
    if (!m_timerCw->isActive() && (!m_textForCwOutput.isEmpty() || m_cwBufferIsFull))
        m_timerCw->start(2000, true);
    if (m_cwBufferIsFull) {
        // While the buffer is full no text leaves the queue; the request fetches a fresh state for
        // the next round.
        sendText(QStringLiteral("KY;"));
    } else if (!m_textForCwOutput.isEmpty()) {
        sendText(QStringLiteral("KY ") + m_textForCwOutput.left(8) + QStringLiteral(";KY;"));
        m_textForCwOutput.remove(0, 8);
    }
    // The timer runs on while the buffer is full, even with an empty queue, so that the flag gets
    // cleared.
    if (m_textForCwOutput.isEmpty() && !m_cwBufferIsFull)
        m_timerCw->stop();
}

void K2::cancelCW()
{
    if (!m_usedForCW)
        return;
    // The queue is emptied before the stop command, leaving the timer no text to send afterwards.
    m_textForCwOutput.clear();
    sendText(QStringLiteral("KY @;"));
}

void K2::newDataFromTrx(const QByteArray &bytes)
{
    for (const QString &a : m_dataFromTrx.append(bytes))
        analyseInfo(a);
}

void K2::analyseInfo(const QString &a)
{
    double kHz = 0.0;
    QString mode, detailed;
    // Modes 6 and 9 are RTTY and its reverse straight away, with no sub-mode to wait for. An
    // unknown digit leaves both names empty, and then no mode is posted.
    const auto modeOf = [&](QChar c) {
        switch (c.digitValue()) {
        case 1: mode = "SSB", detailed = "LSB"; break;
        case 2: mode = "SSB", detailed = "USB"; break;
        case 3: mode = detailed = "CW"; break;
        case 4: mode = detailed = "FM"; break;
        case 5: mode = detailed = "AM"; break;
        case 6: mode = detailed = "RTTY"; break;
        case 7: mode = "CW", detailed = "CWR"; break;
        case 9: mode = "RTTY", detailed = "RTTYR"; break;
        default: break;
        }
    };
    if (a.startsWith(u"IF") && a.size() >= 33) {
        kHz = a.mid(2, 11).toLongLong() / 1000.0;
        modeOf(a.at(29));
    } else if (a.size() == 3 && a.startsWith(u"MD")) {
        modeOf(a.at(2));
    } else if (a.size() >= 9 && a.startsWith(u"FA")) {
        kHz = a.mid(2).toLongLong() / 1000.0;
    } else if (a.size() >= 3 && a.startsWith(u"KY")) {
        m_cwBufferIsFull = a.at(2) == u'1';
    } else if (a.size() >= 3 && a.startsWith(u"KS")) {
        const int wpm = a.mid(2).toInt();
        // As with the K3, the regular poll would otherwise report the same speed over and over.
        if (wpm != m_cwSpeed) {
            m_cwSpeed = wpm;
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(wpm);
        }
    }
    if (kHz > 0) {
        m_frequencyA = kHz;
        // Posted as the radio gives it, without the transverter offset and without the display
        // items.
        postRawFrequency(kHz);
    }
    if (mode.size() >= 2) {
        postMode(mode);
        postFldigiMode(detailed);
    }
}

} // namespace tvk::rig
