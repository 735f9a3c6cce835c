/*
 * Turns tuning, mode, split, keying and contest calls into text commands, and turns the radio's
 * messages back into driver state and notifications. Commands leave through sendText; messages
 * enter through newDataFromTrx, which hands whole ones to analyseInfo. Frequencies set here are
 * stored at once, while split, PTT and keyer speed change only when the radio reports them. The
 * knob flag ties both directions together: scroll raises it, and VFO reports are dropped until its
 * timer clears it. Until loadPrefs has run, commands address transmitter 0.
 */
#include "rig/core/TCI.h"

#include <cmath>

#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {

namespace {

// Rounding matters because a product such as 7074.01 * 1000 can land just below the whole hertz,
// and truncation would then lose one. 14025.5 becomes "14025500".
QString tciHz(double kHz) { return QString::number(qint64(std::llround(kHz * 1000.0))); }

// A field from outside (call, note): no separators, no control characters, bounded.
QString tciField(QString text)
{
    QString out;
    for (const QChar c : text)
        if (c != u':' && c != u',' && c != u';' && c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
    return out.left(200);
}

// For fields that are copied into a command without tciField: digits alone cannot hold a
// separator. Empty text and more than 15 characters are refused.
bool tciDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

TCI::TCI(int number, Scheduler &scheduler, QObject *parent) : CatDriver(number, scheduler, parent)
{
    m_timerMouseScroll = makeTimer([this] { m_qrgScrollingActive = false; });
    m_timerPoll = makeTimer([this] { pollTrx(); });
}

TCI::~TCI() = default;

bool TCI::supports(CatOp op) const
{
    switch (op) {
    case CatOp::SendCw: case CatOp::SetVfoB: case CatOp::UseTCI: case CatOp::StartExchange:
    case CatOp::NewCallSet: case CatOp::SendSpot2Sun: case CatOp::MainScrolledUpDn:
    case CatOp::SubScrolledUpDn: case CatOp::TogglePtt: case CatOp::CmdrGetFrequencyB:
    case CatOp::CmdrSetSplitOn: case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

void TCI::loadPrefs()
{
    // "Data" is not a mode of the radio; setMode replaces it with the mode chosen here and then
    // applies the RTTY or PSK choice to the result.
    const ModePrefs m = loadModePrefs("TciRttyModeIdx", "TciPskModeIdx", "TciDataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
    // Kept as text because it is pasted into commands and compared character by character with the
    // first argument of incoming messages.
    m_txNumber = QString::number(prefs().integerForKey(key(QStringLiteral("AuxTciTxIdx"))));
}

void TCI::loadCwPrefs() { m_usedForCW = prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3; }

void TCI::sendText(const QString &text)
{
    if (text.isEmpty())
        return;
    // One character outside ASCII drops the whole command, so none goes out with a character
    // replaced or missing.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return;  // not ASCII: not sent
    sendToTrx(text.toLatin1());
}

void TCI::initTrx()
{
    // Half a message left from an earlier connection would otherwise be joined to the first one of
    // the new connection.
    m_dataFromTrx.clear();
    m_timerPoll->start(1000, true);
    startCmdrServer();
}

void TCI::deinitTrx()
{
    m_timerPoll->stop();
    stopCmdrServer();
}

void TCI::pollTrx()
{
    // A command without its value is a question. The answers arrive later through analyseInfo, so
    // nothing here waits for them.
    sendText(QStringLiteral("VFO:%1,0;").arg(m_txNumber));
    sendText(QStringLiteral("MODULATION:%1;").arg(m_txNumber));
    if (m_isActiveTrx)
        sendText(QStringLiteral("CW_MACROS_SPEED;"));
}

// The frequency asked for is where the knob goes on from: while it turns the
// radio's reports are ignored, and a spot taken meanwhile must not be undone
// by the next step.
void TCI::setVFOA(double kHz)
{
    if (kHz > 0) {
        sendText(QStringLiteral("vfo:%1,0,%2;").arg(m_txNumber, tciHz(kHz)));
        // Stored without waiting for the radio's report, so that setSplitOn and the next knob step
        // start from the new value.
        m_qrgA = kHz;
    }
}

void TCI::setVFOB(double kHz)
{
    if (kHz > 0) {
        sendText(QStringLiteral("vfo:%1,1,%2;").arg(m_txNumber, tciHz(kHz)));
        m_qrgB = kHz;
    }
}

void TCI::setMode(const QString &modeIn, double kHz)
{
    // Must come before the comparisons below: with "Data" set to "RTTY", the RTTY setting still
    // decides between DIGL, DIGU and RTTY.
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    QString tci;
    if (mode == u"CW") tci = "CW";
    else if (mode == u"RTTY") tci = m_rttyMode == 0 ? "DIGL" : m_rttyMode == 1 ? "DIGU" : "RTTY";
    else if (mode == u"PSK") tci = m_pskMode == 0 ? "DIGU" : m_pskMode == 1 ? "DIGL" : "PSK";
    else if (mode == u"Phone") tci = (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? "USB" : "LSB";
    else if (mode == u"DATA-U") tci = "DIGU";
    else if (mode == u"DATA-L") tci = "DIGL";
    else tci = tciField(mode);
    // Phone has taken its sideband from the frequency: 7100 gives LSB, 14200 gives USB, and 5357
    // gives USB through the exception between 5000 and 6000. A name not in the list goes out as it
    // is, minus separators; if nothing is left, no command is sent.
    if (!tci.isEmpty())
        sendText(QStringLiteral("MODULATION:%1,%2;").arg(m_txNumber, tci));
}

void TCI::setTrx(const common::OneDxSpotClass &spot)
{
    setVFOA(spot.qrg);
    setMode(spot.mode, spot.qrg);
    setSplitOff();
}

void TCI::switchPtt(bool on) { sendText(QStringLiteral("trx:%1,%2;").arg(m_txNumber, on ? "true" : "false")); }

void TCI::setSplitOn()
{
    // VFO B is put on VFO A's frequency first, so split starts with no offset. With m_qrgA still
    // 0, setVFOB sends nothing. m_splitIsOn waits for the radio's SPLIT_ENABLE message.
    setVFOB(m_qrgA);
    sendText(QStringLiteral("split_enable:%1,true;").arg(m_txNumber));
}

void TCI::setSplitOff() { sendText(QStringLiteral("split_enable:%1,false;").arg(m_txNumber)); }

void TCI::setCwSpeed(int wpm)
{
    if (wpm < 1)
        return;
    sendText(QStringLiteral("CW_MACROS_SPEED:%1;").arg(wpm));
    sendText(QStringLiteral("cw_keyer_speed:%1;").arg(wpm));
}

void TCI::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    QString text = QString::fromLatin1(bytes);
    // The speed marks are commands to a keyer, not text, and would otherwise be sent as
    // characters.
    text.remove(QStringLiteral("<WPM +4>"));
    text.remove(QStringLiteral("<WPM -4>"));
    text.replace(u':', u'^').replace(u',', u'~').replace(u';', u'*');
    if (!text.isEmpty())
        sendText(QStringLiteral("cw_macros:%1,%2;").arg(m_txNumber, text));
}

void TCI::cancelCW() { sendText(QStringLiteral("TRX:%1,false;").arg(m_txNumber)); }

void TCI::startExchange(const QString &exchange, const QString &call)
{
    // Kept because CALLSIGN_SEND brings back only the call; analyseInfo needs the exchange to
    // rebuild the full text that was sent.
    m_lastSentExchange = exchange;
    sendText(QStringLiteral("cw_msg:%1,_,%2, %3;").arg(m_txNumber, tciField(call), tciField(exchange)));
}

void TCI::newCallSet(const QString &call) { sendText(QStringLiteral("cw_msg:%1;").arg(tciField(call))); }

QString TCI::cleanSpotCommand(const QString &command)
{
    // Example: "SPOT:CALL,CW,14025000,255,a,b;x;" loses its last semicolon and splits into six
    // fields. The last two join to "a b;x", cleaning makes that "a bx", and the result is
    // "SPOT:CALL,CW,14025000,255,a bx;". Four fields are enough, the note is then empty.
    QString c = command.trimmed();
    if (!c.endsWith(u';'))
        return {};
    c.chop(1);
    if (c.startsWith(u"SPOT_DELETE:", Qt::CaseInsensitive)) {
        const QString call = tciField(c.mid(12));
        return call.isEmpty() ? QString() : QStringLiteral("SPOT_DELETE:%1;").arg(call);
    }
    if (!c.startsWith(u"SPOT:", Qt::CaseInsensitive))
        return {};
    const QStringList f = c.mid(5).split(u',');
    if (f.size() < 4)
        return {};
    const QString call = tciField(f[0]), mode = tciField(f[1]);
    const QString hz = f[2].trimmed(), color = f[3].trimmed();
    // The note may itself have held separators: what follows the colour is the note.
    const QString note = tciField(f.mid(4).join(u' '));
    if (call.isEmpty() || mode.isEmpty() || !tciDigits(hz) || !tciDigits(color))
        return {};
    // All five values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a "%5" inside a call or mode would be taken for a marker.
    return QStringLiteral("SPOT:%1,%2,%3,%4,%5;").arg(call, mode, hz, color, note);
}

void TCI::sendSpot2Sun(const QString &command)
{
    const QString clean = cleanSpotCommand(command);
    if (!clean.isEmpty())
        sendText(clean);
}

void TCI::scroll(float steps, bool sub)
{
    // A reference, so the step changes the stored frequency itself. Below 100 kHz, which includes
    // the starting value 0, there is no usable frequency to step from.
    double &qrg = sub ? m_qrgB : m_qrgA;
    if (qrg < 100.0)
        return;
    // Steps are rounded to whole ones of 0.01 kHz: 2.6 steps count as 3 and move 14025.00 to
    // 14025.03.
    qrg += std::round(double(steps)) * 0.01;
    if (sub)
        setVFOB(qrg);
    else
        setVFOA(qrg);
    // From here until the timer fires, analyseInfo drops VFO reports; an older frequency still on
    // its way would otherwise pull the knob back.
    m_qrgScrollingActive = true;
    m_timerMouseScroll->start(1000, false);
}

void TCI::mainScrolledUpDn(float steps) { scroll(steps, false); }
void TCI::subScrolledUpDn(float steps) { scroll(steps, true); }

QString TCI::cmdrGetMode()
{
    // Turns the names that analyseInfo posts for DIGL and DIGU back into this program's own data
    // mode names.
    if (m_fldigiMode == u"PKTLSB")
        return QStringLiteral("Data-L");
    if (m_fldigiMode == u"PKTUSB")
        return QStringLiteral("Data-U");
    return m_fldigiMode;
}

void TCI::newDataFromTrx(const QByteArray &bytes)
{
    // One block of bytes may hold several messages or only part of one; the buffer hands out those
    // that are complete.
    for (const QString &m : m_dataFromTrx.append(bytes))
        analyseInfo(m.trimmed());
}

void TCI::analyseInfo(const QString &message)
{
    // Example: "vfo:0,0,14025000" gives the name VFO and three arguments. Names are compared in
    // upper case. A message without a colon has no arguments and matches no branch below.
    const qsizetype colon = message.indexOf(u':');
    const QString name = (colon < 0 ? message : message.left(colon)).toUpper();
    const QStringList args = colon < 0 ? QStringList() : message.mid(colon + 1).split(u',');
    double vfoA = 0.0;
    QString mode, program;
    bool vfoMessage = false;
    auto &nc = platform::NotificationCenter::defaultCenter();

    if (name == u"CW_MACROS_SPEED" && !args.isEmpty()) {
        const int wpm = args[0].toInt();
        // The poll brings the same speed again and again; only a change is passed on.
        if (wpm != m_cwSpeed) {
            m_cwSpeed = wpm;
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(wpm);
        }
    } else if (name == u"VFO" && args.size() >= 3) {
        // Returning here also skips the split notification at the end, so another transmitter's
        // report changes nothing.
        if (m_qrgScrollingActive || args[0] != m_txNumber)
            return;
        vfoMessage = true;
        // Text that is not a number gives 0, which the checks for values above 0 keep from being
        // posted.
        const double kHz = args[2].toLongLong() / 1000.0;
        if (args[1] == u"1") {
            m_qrgB = kHz;
            if (m_splitIsOn && m_qrgB > 0)
                postVfoB(m_qrgB);
        } else if (args[1] == u"0") {
            m_qrgA = kHz;
            vfoA = kHz;
        }
    } else if (name == u"MODULATION" && args.size() >= 2) {
        if (args[0] != m_txNumber)
            return;
        const QString m = args[1].toUpper();
        // Two names are kept: mode is the general one (SSB), program the exact one (LSB or USB). A
        // modulation not listed leaves both empty, and nothing is posted.
        if (m == u"LSB" || m == u"USB") mode = "SSB", program = m;
        else if (m == u"WFM" || m == u"NFM") mode = program = "FM";
        else if (m == u"AM" || m == u"SAM") mode = program = "AM";
        else if (m == u"CW") mode = program = "CW";
        else if (m == u"DIGL") mode = "Data-L", program = "PKTLSB";
        else if (m == u"DIGU") mode = "Data-U", program = "PKTUSB";
    } else if (name == u"CALLSIGN_SEND" && !args.isEmpty()) {
        const QString call = args[0].toUpper();
        if (TrcvrMaster *t = trxCntrler())
            t->fullCallSent(call);
        if (CwEngineLink *cw = rigServices().cwEngine())
            cw->textSentByTci(QStringLiteral(" %1 %2 ").arg(call, m_lastSentExchange));
    } else if (name == u"SPLIT_ENABLE" && args.size() >= 2) {
        if (args[0] == m_txNumber)
            m_splitIsOn = args[1].compare(u"true", Qt::CaseInsensitive) == 0;
    } else if (name == u"TRX" && args.size() >= 2) {
        if (args[0] == m_txNumber) {
            // The only place where m_pttIsOn changes; togglePtt therefore acts on what the radio
            // last reported.
            m_pttIsOn = args[1].compare(u"true", Qt::CaseInsensitive) == 0;
            if (TrcvrMaster *t = trxCntrler())
                t->pttIsOn(m_pttIsOn);
        }
    } else if (name == u"RX_CLICKED_ON_SPOT" && args.size() == 4) {
        common::OneDxSpotClass spot;
        // The spot for the logs carries the call and a frequency of 0. The clicked frequency, sent
        // in hertz, serves only to find the mode.
        spot.dxCall = args[2];
        spot.xMode = 0;
        spot.qrg = 0.0;
        nc.post(notif::SetContestLogWithSpot, QVariant::fromValue(spot));
        nc.post(notif::SetLogWithSpot, QVariant::fromValue(spot));
        const double kHz = args[3].toLongLong() / 1000.0;
        setMode(common::MyFunctions().qrg2Mode(kHz), kHz);
    }
    if (vfoA > 0)
        postRawFrequency(vfoA);
    if (mode.size() >= 2) {
        postMode(mode);
        postFldigiMode(program);
    }
    if (vfoMessage) {
        // With A at 14025 and B at 14030 the split is -5. 9998 is posted when split is off, and
        // 9997 while either frequency is still unknown.
        if (m_qrgA > 0 && m_qrgB > 0)
            postSplit(m_splitIsOn ? m_qrgA - m_qrgB : 9998);
        else
            postSplit(9997);
    }
}

} // namespace tvk::rig
