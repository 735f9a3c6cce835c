/*
 * Drives a K4 transceiver with short text commands that end in a semicolon, and passes its
 * frequency and mode changes on to panadapter views and notification observers. Panel actions are
 * queued under a lock, and a timer writes one block per tick; CW text, scroll steps and the
 * closing commands skip the queue. The state in m_st links the parts: the panel methods read it to
 * build commands, and the state routines read it to post changes. initTrx clears the closing flag
 * and starts the queue, stop sets the flag, and in between those two calls in that order reversed
 * nothing can be queued.
 */
#include "rig/elecraft/K4Engine.h"

#include <QDebug>
#include <QLocale>
#include <QMutexLocker>

#include <cmath>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/Elecraft.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/elecraft/K4PanadapterView.h"

namespace tvk::rig::elecraft {

using platform::NotificationCenter;

namespace {

// One block leaves per tick, so the queue carries at most about 100 blocks a second.
constexpr int kSendTickMs = 10;
constexpr int kPollMs = 60'000;
constexpr int kCwTickMs = 50;
constexpr int kRttyTickMs = 180;
constexpr int kSendStartMs = 500;
constexpr int kSpotModeWaitMs = 750;

QByteArray utf8(const QString &text) { return text.toUtf8(); }

} // namespace

// ------------------------------------------------------------ tables

const QStringList &K4Engine::preAmpTitles()
{
    static const QStringList t{"Off", "10 db", "18/20 db", "10+20 db"};
    return t;
}

const QStringList &K4Engine::attTitles()
{
    static const QStringList t{"0 db", "3 db", "6 db", "9 db", "12 db", "15 db", "18 db", "21 db"};
    return t;
}

// Runs parallel to attTitles: the index picked there selects the text sent here, so index 2 shows
// "6 db" and sends "06". A change to one table needs the same change in the other.
const QStringList &K4Engine::attParameters()
{
    static const QStringList t{"00", "03", "06", "09", "12", "15", "18", "21"};
    return t;
}

// The position in this list is the number sent after #VFA and #VFB, so the order must not change.
const QStringList &K4Engine::curserDisplayModes()
{
    static const QStringList t{"Off", "On", "Auto", "Hide"};
    return t;
}

// The position is the number sent after #DSM.
const QStringList &K4Engine::displayModes()
{
    static const QStringList t{"Spectrum only", "Spectrum + Waterfall", "Spectrum + Power",
                               "Spectrum + Waterfall + Power"};
    return t;
}

namespace {
struct ModeRow {
    const char *trx, *fldigi, *log;
};
// Row n - 1 belongs to mode number n: 7 gives "CW-R", "CWR" and "CW". Number 8 has empty texts,
// which postFldigi and postLog drop because they are shorter than two characters.
constexpr ModeRow kModes[9] = {{"LSB", "LSB", "SSB"}, {"USB", "USB", "SSB"},       {"CW", "CW", "CW"},
                               {"FM", "FM", "FM"},    {"AM", "AM", "AM"},          {"Data", "PKTUSB", "Data-U"},
                               {"CW-R", "CWR", "CW"}, {"", "", ""},                {"Data-R", "PKTLSB", "Data-L"}};
} // namespace

QString K4Engine::trxModeFromX(int n) { return n >= 1 && n <= 9 ? QString::fromLatin1(kModes[n - 1].trx) : QString(); }
QString K4Engine::fldigiModeFromX(int n)
{
    return n >= 1 && n <= 9 ? QString::fromLatin1(kModes[n - 1].fldigi) : QString();
}
QString K4Engine::logModeFromX(int n) { return n >= 1 && n <= 9 ? QString::fromLatin1(kModes[n - 1].log) : QString(); }

// Sub modes count from 0, unlike the mode numbers above, which count from 1.
QString K4Engine::trxSubModeFromX(int s)
{
    static const char *names[] = {"Data-A", "AFSK-A", "FSK-D", "PSK-D"};
    return s >= 0 && s <= 3 ? QString::fromLatin1(names[s]) : QString();
}

// ------------------------------------------------------------ macros

std::optional<K4Macros> K4Macros::fromList(const QStringList &list)
{
    // Guards the fixed positions read below: 0 to 15 are titles, 16 to 31 commands and 32 to 35
    // mode commands.
    if (list.size() != kCount)
        return std::nullopt;
    K4Macros m;
    for (int i = 0; i < 16; ++i) {
        m.title[size_t(i)] = list.at(i);
        m.command[size_t(i)] = list.at(16 + i);
    }
    for (int i = 0; i < 4; ++i)
        m.modeCommand[size_t(i)] = list.at(32 + i);
    return m;
}

// Must write the groups in the order fromList reads them, as the stored list carries no names.
QStringList K4Macros::toList() const
{
    QStringList l;
    for (const QString &t : title)
        l << t;
    for (const QString &c : command)
        l << c;
    for (const QString &c : modeCommand)
        l << c;
    return l;
}

// Expects log names, not radio labels: the mode table has already turned "CW-R" into "CW". Names
// not listed, such as "RTTY", "PSK" or "Data-U", use macro 1.
int K4Macros::modeMacroFor(const QString &logMode)
{
    if (logMode == u"CW")
        return 0;
    if (logMode == u"SSB")
        return 2;
    if (logMode == u"FM" || logMode == u"AM")
        return 3;
    return 1;
}

// ------------------------------------------------------------ life

K4Engine::K4Engine(int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_tuning(scheduler)
{
    m_timerSendData = makeTimer([this] { sendDataToTrx(); });
    m_timerPollK4 = makeTimer([this] { pollK4(); });
    m_timerCw = makeTimer([this] { sendCwNext8(); });
    m_timerSendRtty = makeTimer([this] { sendTB(); });
    // Fires once after the start delay and sets the queue going; the closing flag is tested again
    // so that a stop during the wait is respected.
    m_startSend = makeTimer([this] {
        if (!m_closing)
            m_timerSendData->start(kSendTickMs, true);
    });
    // If the stored list is refused, m_macros keeps its initial content.
    if (auto m = K4Macros::fromList(prefs().stringArrayForKey(QStringLiteral("TrxK4MacrosData"))))
        m_macros = *m;
}

// The RTTY observer captures this, so it must be gone before the object is, or the next post would
// call into a dead engine.
K4Engine::~K4Engine() { NotificationCenter::defaultCenter().removeObserver(this); }

void K4Engine::initAsNumber(int number)
{
    // A frequency of 0 means not yet known; frequencyChanged_A, makeSplitInfo and addValueClicked
    // all test for a value above 0.
    m_st.qrgA = m_st.qrgB = 0;
    m_st.splitIsOn = false;
    m_dataFromTrx.clear();
    CatDriver::initAsNumber(number);
}

void K4Engine::loadPrefs()
{
    const ModePrefs m = loadModePrefs(QStringLiteral("K3RttyModeIdx"), QStringLiteral("K3PskModeIdx"),
                                      QStringLiteral("K3DataModeIdx"));
    m_rttyMode = m.rtty;
    m_pskMode = m.psk;
    m_useForDataMode = m.dataMode;
    m_rttySubMode = int(prefs().integerForKey(key(QStringLiteral("K3RttySubModeIdx"))));
    m_pskSubMode = int(prefs().integerForKey(key(QStringLiteral("K3PskSubModeIdx"))));
}

// Can run again whenever the settings change. m_rttyObserved records whether the observer is in
// place, so a repeated call does not add it twice, which would append each text twice.
void K4Engine::loadCwPrefs()
{
    auto &d = prefs();
    m_usedForCW = d.integerForKey(QStringLiteral("CwInterfaceIdx")) == 3;
    m_usedForRtty = d.integerForKey(QStringLiteral("C_RttyInterface")) == 2;
    // Leftover text or a set buffer flag would otherwise make sendCwNext8 start its timer again.
    if (!m_usedForCW) {
        m_textForCwOutput.clear();
        m_st.cwBufferIsFull = false;
        m_timerCw->stop();
    }
    auto &nc = NotificationCenter::defaultCenter();
    if (!m_usedForRtty) {
        m_timerSendRtty->stop();
        m_rttyRouteOpen = false;
        if (m_rttyObserved)
            nc.removeObserver(this, notif::NewRttyTextToSend);
        m_rttyObserved = false;
    } else {
        // RTTY text still waiting is dropped here even if RTTY was already in use before the call.
        m_textForRttyOutput.clear();
        if (!m_rttyObserved)
            nc.addObserver(this, notif::NewRttyTextToSend,
                           [this](const QVariant &v) { newRttyTextToSend(v.toString()); });
        m_rttyObserved = true;
    }
}

void K4Engine::initTrx()
{
    if (TrcvrMaster *c = trxCntrler())
        m_trxNumber = c->trxNumber();
    // Must come before the first addTextToSend, which discards its text while the flag is set. The
    // queue is emptied next, so that nothing left from an earlier session reaches the radio ahead
    // of the start commands.
    m_closing = false;
    m_timerSendData->stop();
    {
        QMutexLocker lock(&m_dataLock);
        m_dataToSend.clear();
    }
    m_dataFromTrx.clear();
    m_st.logMode.clear();
    m_fldigiMode.clear();
    m_st.missingTbCharacters = 0;
    m_st.cwBufferIsFull = false;
    addTextToSend(QStringLiteral(";"));
    addTextToSend(QStringLiteral("K41;AI5;"));
    addTextToSend(QStringLiteral("SM1;SM$1;TM1;"));
    m_timerPollK4->start(kPollMs, true);
    startCmdrServer();
    // A single shot: the queue fills during the first 500 ms and is then drained. The three blocks
    // above and the 18 from pollForAllData take about 210 ms at one per tick.
    m_startSend->start(kSendStartMs, false);
    pollForAllData();
}

// Ends the session. Blocks still queued are discarded, so a caller who wants them sent has to call
// sendPendingNow first.
void K4Engine::stop(bool sendGoodbye)
{
    // A second call returns here, so the closing commands and closeRequested come once per
    // session.
    if (m_closing)
        return;
    m_closing = true;
    stopCmdrServer();
    m_tuning.cancel();
    m_timerCw->stop();
    m_timerPollK4->stop();
    m_timerSendRtty->stop();
    m_startSend->stop();
    // Written directly, because addTextToSend refuses text once m_closing is set. A link that has
    // died skips this part.
    if (sendGoodbye) {
        sendTextNow(QStringLiteral("SM0;SM$0;TM0;"));
        sendTextNow(QStringLiteral("K40;AI0;"));
    }
    m_timerSendData->stop();
    {
        QMutexLocker lock(&m_dataLock);
        m_dataToSend.clear();
    }
    m_textForCwOutput.clear();
    // The controller flushes its link when it closes it; the window closes
    // afterwards, from the event loop, never from inside this call.
    QMetaObject::invokeMethod(this, &K4Engine::closeRequested, Qt::QueuedConnection);
}

void K4Engine::deinitTrx() { stop(true); }
void K4Engine::deinitTrxDied() { stop(false); }

bool K4Engine::supports(CatOp op) const
{
    switch (op) {
    case CatOp::StartVoicePlayer:
    case CatOp::SendCw:
    case CatOp::SetVfoB:
    case CatOp::ReadVfoB:
    case CatOp::MainScrolledUpDn:
    case CatOp::SubScrolledUpDn:
    case CatOp::TogglePtt:
    case CatOp::DeinitTrxDied:
    case CatOp::CmdrGetFrequencyB:
    case CatOp::CmdrSetSplitOn:
    case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------ send queue

void K4Engine::addTextToSend(const QString &text)
{
    // Each call makes one block and so takes one timer tick; commands that must leave together
    // belong in one text.
    if (text.isEmpty() || m_closing)
        return;
    QMutexLocker lock(&m_dataLock);
    m_dataToSend.append(utf8(text));
}

// Puts the text ahead of everything queued. Two calls in a row therefore leave in reverse order:
// the text of the second call goes first.
void K4Engine::addTextToSendNow(const QString &text)
{
    if (text.isEmpty() || m_closing)
        return;
    QMutexLocker lock(&m_dataLock);
    m_dataToSend.prepend(utf8(text));
}

void K4Engine::write(const QByteArray &bytes)
{
    // A writer, if set, receives the bytes in place of the link.
    if (m_writer)
        m_writer(bytes);
    else
        sendToTrx(bytes);
}

// Overtakes the queue and does not test m_closing, which stop() relies on for its closing
// commands.
void K4Engine::sendTextNow(const QString &text)
{
    if (text.isEmpty())
        return;
    write(utf8(text));
}

void K4Engine::sendDataToTrx()
{
    QByteArray block;
    {
        // The lock covers just the removal. Were it still held during write, a writer that queues
        // another text would block on a mutex its own thread holds.
        QMutexLocker lock(&m_dataLock);
        if (m_dataToSend.isEmpty())
            return;
        block = m_dataToSend.takeFirst();
    }
    write(block);
}

void K4Engine::sendPendingNow()
{
    // Before the link closes: what is queued leaves at once.
    QList<QByteArray> blocks;
    {
        QMutexLocker lock(&m_dataLock);
        // Swapping empties the queue in one step under the lock; text queued while the blocks are
        // written stays for a later tick.
        blocks.swap(m_dataToSend);
    }
    for (const QByteArray &b : blocks)
        write(b);
}

QList<QByteArray> K4Engine::queuedBlocks() const
{
    QMutexLocker lock(&m_dataLock);
    return m_dataToSend;
}

// ------------------------------------------------------------ commands

void K4Engine::switchPtt(bool on) { addTextToSend(on ? QStringLiteral("TX;") : QStringLiteral("RX;")); }

void K4Engine::setCwSpeed(int wpm)
{
    // The new speed is noted without waiting for the radio, since sendCwNext8 uses it as the base
    // for its steps of 4. A speed of 28 is sent as "KS028;", and the query at the front of the
    // queue then asks for the value the radio really took.
    m_st.cwSpeed = wpm;
    sendTextNow(QStringLiteral("KS%1;").arg(wpm, 3, 10, QLatin1Char('0')));
    addTextToSendNow(QStringLiteral("KS;"));
}

void K4Engine::startVoicePlayer(quint8 memory) { addTextToSend(QStringLiteral("PB%1;").arg(memory)); }

void K4Engine::queueFrequency(char vfo, double kHz)
{
    // Written as negations so that NaN, for which every comparison is false, is refused too. From
    // 1e8 kHz on, the number of hertz would need twelve digits.
    if (!(kHz >= 10.0) || !(kHz < 1e8))
        return;
    // Whole hertz, halves to even, as the radio's number pattern rounds.
    const qint64 hz = qint64(std::nearbyint(kHz * 1000.0));
    // The field is eleven digits wide: 14025.5 kHz on VFO A becomes "FA00014025500;".
    addTextToSend(QStringLiteral("F") + QLatin1Char(vfo) + QStringLiteral("%1").arg(hz, 11, 10, QLatin1Char('0')) +
                  QLatin1Char(';'));
}

void K4Engine::setVFOA(double kHz) { queueFrequency('A', kHz); }
void K4Engine::setVfoB(double kHz) { queueFrequency('B', kHz); }

namespace {
// Sends one command per whole step after rounding: 2.4 sends two, 0.3 sends none, and the sign
// picks the direction. The cap of 1000 bounds what a single event can send.
void scrollSteps(float steps, const QString &up, const QString &down, const std::function<void(const QString &)> &send)
{
    if (std::isnan(steps))
        return;
    const long n = std::lround(std::fabs(double(steps)));
    for (long i = 0; i < std::min(n, 1000L); ++i)
        send(steps > 0 ? up : down);
}
} // namespace

void K4Engine::mainScrolledUpDn(float steps)
{
    scrollSteps(steps, QStringLiteral("UP;"), QStringLiteral("DN;"), [this](const QString &t) { sendTextNow(t); });
}

void K4Engine::subScrolledUpDn(float steps)
{
    scrollSteps(steps, QStringLiteral("UPB;"), QStringLiteral("DNB;"), [this](const QString &t) { sendTextNow(t); });
}

void K4Engine::setTrx(const common::OneDxSpotClass &spot)
{
    // A spot is ignored unless this radio is the active one.
    if (!m_isActiveTrx || m_closing)
        return;
    m_st.lastQrgToSet = spot.qrg;
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    // The wait runs on the main thread; the last step reads the newest spot.
    std::vector<StepSequence::Step> steps{{0, [this] { setVFOA(m_st.lastQrgToSet); }}};
    // The frequency is set before and after the mode. Spots with another note also switch split
    // off at the end, while a WSJT spot leaves split alone and, if its mode has fewer than two
    // characters, sets just the frequency. The steps capture the mode by value, because the spot
    // is a reference that may be gone once the wait is over.
    if (spot.note == u"WSJT") {
        if (mode.size() >= 2) {
            steps.push_back({kSpotModeWaitMs, [this, mode] { setMode(mode, m_st.lastQrgToSet); }});
            steps.push_back({0, [this] { setVFOA(m_st.lastQrgToSet); }});
        }
    } else {
        steps.push_back({kSpotModeWaitMs, [this, mode, kHz] { setMode(mode, kHz); }});
        steps.push_back({0, [this] { setVFOA(m_st.lastQrgToSet); }});
        steps.push_back({0, [this] { setSplitOff(); }});
    }
    m_tuning.start(std::move(steps));
}

void K4Engine::setMode(const QString &mode, double kHz)
{
    if (mode.isEmpty())
        return;
    addTextToSend(
        elecraftModeCommand(mode, kHz, {m_useForDataMode, m_rttyMode, m_rttySubMode, m_pskMode, m_pskSubMode}));
}

void K4Engine::pollForAllData()
{
    // Queries are grouped several to a block, as each block costs one tick of the send timer.
    static const char *blocks[] = {
        "FA;FB;KS;",           "MD;MD$;DT;DT$;",       "PA;PA$;RA;RA$;",       "NB;NB$;NR;NR$;",
        "LK;LK$;NA;NA$;",      "IS;IS$;BW;BW$;",       "NA;NA$;FT;",           "NM;NM$;AR;AR$;",
        "RT;RT$;XT;XT$;",      "FP;RP$;RO;RO$;",       "LN;DV;SB;TS;",         "AG;AG$;FP;FP$;",
        "AP;AP$;BN;BN$;",      "AN;AT;SD;VX;",         "BL;FX;MX;IF;",         "#VFA;#VFB;#DSM;#WFH;",
        "#MP;#MP$;#PKM;#DPM;", "#FRZ;#SPN;#SPN$;#SCL;"};
    for (const char *b : blocks)
        addTextToSend(QString::fromLatin1(b));
}

void K4Engine::pollK4()
{
    addTextToSend(QStringLiteral("FA;MD;DT;"));
    addTextToSend(QStringLiteral("FB;MD$;DT$;"));
    addTextToSend(QStringLiteral("IS;BW;RT;RO;"));
    addTextToSend(QStringLiteral("IS$;BW$;RT$;RO$;#FXT;"));
}

// ------------------------------------------------------------ CW and RTTY

void K4Engine::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW || m_closing)
        return;
    QString text = QString::fromUtf8(bytes);
    if (text.isEmpty())
        return;
    text.replace(QLatin1Char('|'), QChar(4));
    // Text joins the end of the buffer and is not written directly, so it keeps its order behind
    // text that waits for a full radio buffer or a speed change.
    m_textForCwOutput += text;
    sendCwNext8();
}

// Does one step of CW output per call, from sendCw or from its own timer. At speed 28, "CQ <WPM
// +4>TEST" goes out as "KYWCQ ;" followed by "KS028;"; the next tick removes the marker and sends
// "KS032;"; the one after sends "KY TEST;".
void K4Engine::sendCwNext8()
{
    static const QString up = QStringLiteral("<WPM +4>"), down = QStringLiteral("<WPM -4>");
    const bool wasRunning = m_timerCw->isActive();
    // A tick that finds nothing to do ends the timer.
    if (wasRunning && m_textForCwOutput.isEmpty() && !m_st.cwBufferIsFull) {
        m_timerCw->stop();
        return;
    }
    // Runs the timer as long as text waits or the radio's buffer is full, so the remaining steps
    // follow without another call.
    if (!wasRunning && (!m_textForCwOutput.isEmpty() || m_st.cwBufferIsFull))
        m_timerCw->start(kCwTickMs, true);
    // While the buffer is full no text leaves; each tick with text waiting just queries the state
    // with "KY;".
    if (m_st.cwBufferIsFull) {
        if (!m_textForCwOutput.isEmpty())
            sendTextNow(QStringLiteral("KY;"));
        return;
    }
    if (m_textForCwOutput.isEmpty())
        return;
    if (m_textForCwOutput.startsWith(up) || m_textForCwOutput.startsWith(down)) {
        setCwSpeed(m_st.cwSpeed + (m_textForCwOutput.startsWith(up) ? 4 : -4));
        // Both markers are eight characters long, so the size of one serves for either.
        m_textForCwOutput.remove(0, up.size());
        return;
    }
    m_st.tempSpeed = m_st.cwSpeed;
    qsizetype at = -1;
    // Finds whichever marker comes first, so that speed changes are applied in the order they
    // stand in the text.
    for (const QString &macro : {up, down}) {
        const qsizetype i = m_textForCwOutput.indexOf(macro);
        if (i >= 0 && (at < 0 || i < at))
            at = i;
    }
    if (at < 0) {
        sendTextNow(QStringLiteral("KY ") + m_textForCwOutput + QLatin1Char(';'));
        m_textForCwOutput.clear();
        return;
    }
    const QString before = m_textForCwOutput.left(at);
    if (!before.isEmpty())
        sendTextNow(QStringLiteral("KYW") + before + QLatin1Char(';'));
    m_textForCwOutput.remove(0, at);
    setCwSpeed(m_st.tempSpeed);
}

void K4Engine::cancelCW()
{
    if (!m_usedForCW && !m_usedForRtty)
        return;
    // Both buffers are emptied before the radio is told to stop, so the timers find nothing more
    // to send; the two commands are written directly and do not wait behind the queue.
    m_textForCwOutput.clear();
    m_textForRttyOutput.clear();
    sendTextNow(QStringLiteral("KY@;"));
    sendTextNow(QStringLiteral("RX;"));
}

void K4Engine::newRttyTextToSend(const QString &text)
{
    if (m_closing)
        return;
    // The contest window opens its route once, for the radio active then: a
    // radio made active later must still pace the texts, and the close must
    // stop a radio that has lost the active role meanwhile.
    if (text == u"Stop_RTTY") {
        m_rttyRouteOpen = false;
        m_timerSendRtty->stop();
        m_textForRttyOutput.clear();
        return;
    }
    if (text == u"Start_RTTY")
        m_rttyRouteOpen = true;
    // A radio that is not active remembers that the route is open but takes no text.
    if (!m_isActiveTrx)
        return;
    if (text == u"Start_RTTY") {
        if (!m_timerSendRtty->isActive())
            m_timerSendRtty->start(kRttyTickMs, true);
    } else if (!text.isEmpty()) {
        m_textForRttyOutput += text;
    }
}

void K4Engine::setIsActiveTrx(bool active)
{
    CatDriver::setIsActiveTrx(active);
    // Catches up on a route that was opened while another radio was active; the last test keeps a
    // running timer from being started again.
    if (active && m_usedForRtty && m_rttyRouteOpen && !m_closing && !m_timerSendRtty->isActive())
        m_timerSendRtty->start(kRttyTickMs, true);
}

void K4Engine::sendTB() { addTextToSendNow(QStringLiteral("TB;")); }

// Tops up the radio's buffer according to the number of characters still waiting there: 0 or 1
// waiting sends two, 2 waiting sends one, and 3 or more sends none. A call thus never raises the
// count above three. The part sent is also posted, so observers see the text at the pace it
// leaves.
void K4Engine::sendRttyWithTb(int waiting)
{
    if (waiting >= 3 || m_textForRttyOutput.isEmpty())
        return;
    const int n = waiting < 2 && m_textForRttyOutput.size() >= 2 ? 2 : 1;
    const QString part = m_textForRttyOutput.left(n);
    m_textForRttyOutput.remove(0, n);
    addTextToSendNow(QStringLiteral("KY %1;").arg(part));
    NotificationCenter::defaultCenter().post(notif::SentTextFromTrx, part);
}

// ------------------------------------------------------------ state routines

void K4Engine::forEachPanadapter(const std::function<void(K4PanadapterView *)> &call)
{
    // Iterates over a copy, so a view that adds or removes itself during the call does not disturb
    // the loop.
    const auto views = m_panadapters;
    for (K4PanadapterView *v : views)
        call(v);
}

void K4Engine::addPanadapterView(K4PanadapterView *view)
{
    // A view listed twice would receive each frequency twice.
    if (view && !m_panadapters.contains(view))
        m_panadapters.append(view);
}

void K4Engine::removePanadapterView(K4PanadapterView *view) { m_panadapters.removeAll(view); }

void K4Engine::frequencyChanged_A()
{
    const double a = m_st.qrgA, b = m_st.qrgB;
    forEachPanadapter([a](K4PanadapterView *v) { v->newVfoQrg_A(a); });
    postRawFrequency(a);
    cmdrPostRxQrg(a);
    // Views, the raw frequency and the commander get the value from any radio; the notifications
    // below belong to radio 1 alone.
    if (m_trxNumber != 1)
        return;
    auto &nc = NotificationCenter::defaultCenter();
    nc.post(notif::DK_RX_QRG, a);
    // In split the transmitter is on VFO B, but until B is known the frequency of A stands in.
    nc.post(notif::DK_TX_QRG, m_st.splitIsOn && b > 0 ? b : a);
    // A split offset against an unknown VFO B would be nonsense: wait for it.
    if (!m_st.splitIsOn)
        nc.post(notif::SplitForTrx_1, 9998);
    else if (a > 0 && b > 0)
        nc.post(notif::SplitForTrx_1, a - b);
}

void K4Engine::frequencyChanged_B()
{
    const double b = m_st.qrgB;
    forEachPanadapter([b](K4PanadapterView *v) { v->newVfoQrg_B(b); });
    if (m_trxNumber != 1)
        return;
    auto &nc = NotificationCenter::defaultCenter();
    // VFO B is announced as the split frequency just while split is on, and as the sub receiver's
    // while that is active; the plain VFO B notification goes out in either case.
    if (m_st.splitIsOn)
        nc.post(notif::NewVFO_B_FromTrx_1, b);
    if (m_st.subIsActive)
        nc.post(notif::DK_Sub_QRG, b);
    nc.post(notif::DK_VFO_B_QRG, b);
}

void K4Engine::makeSplitInfo()
{
    const double a = m_st.qrgA, b = m_st.qrgB;
    const bool known = a > 0 && b > 0;
    QString label;
    if (m_st.splitIsOn && known) {
        if (std::fabs(a - b) > 500.0)
            label = QStringLiteral("Split: x-band");
        else {
            // The label shows B minus A, while the notification below carries A minus B: with A at
            // 14025 and B at 14030 the label reads "Split: +5.0 kHz" and -5 is posted.
            const double d = b - a;
            label = QStringLiteral("Split: %1%2 kHz").arg(d < 0 ? "-" : "+").arg(std::fabs(d), 0, 'f', 1);
        }
    }
    m_display.labels[QStringLiteral("labelSplit")] = label;
    if (m_trxNumber != 1)
        return;
    auto &nc = NotificationCenter::defaultCenter();
    // With split on and a frequency missing, neither branch posts, so observers keep the last
    // value until both are known.
    if (m_st.splitIsOn && known)
        nc.post(notif::SplitForTrx_1, a - b);
    else if (!m_st.splitIsOn)
        nc.post(notif::SplitForTrx_1, 9998);
    // A 0 withdraws the split frequency that frequencyChanged_B announces.
    if (!(m_st.splitIsOn && b >= 10.0))
        nc.post(notif::NewVFO_B_FromTrx_1, 0);
}

void K4Engine::postFldigi(const QString &name)
{
    // Too short means no name for this mode. A name equal to m_fldigiMode is not repeated; initTrx
    // clears that field, so the first mode of a session goes out.
    if (name.size() < 2 || name == m_fldigiMode)
        return;
    postFldigiMode(name);
}

void K4Engine::postLog(const QString &logName)
{
    if (logName.size() < 2)
        return;
    // The macro runs on a change of mode, whereas the mode itself is posted each time. As initTrx
    // clears logMode, the first report of a session counts as a change and runs its macro.
    if (logName != m_st.logMode)
        sendMacroForMode(logName);
    postMode(logName);
    m_st.logMode = logName;
}

void K4Engine::allModeFromX(int n)
{
    postFldigi(fldigiModeFromX(n));
    postLog(logModeFromX(n));
}

void K4Engine::allDataModeFromX(int s)
{
    // The reverse flag of VFO A picks the sideband. Sub mode 1 in reverse gives "RTTY" for the log
    // and "RTTYR" for fldigi, while PSK has one name for both directions; an unknown number posts
    // nothing.
    const bool r = m_st.dataModeIsReverse_A;
    QString log, fldigi;
    switch (s) {
    case 0:
        log = r ? "DATA-L" : "DATA-U";
        fldigi = r ? "PKTLSB" : "PKTUSB";
        break;
    case 1:
    case 2:
        log = "RTTY";
        fldigi = r ? "RTTYR" : "RTTY";
        break;
    case 3:
        log = fldigi = "PSK";
        break;
    default:
        return;
    }
    postLog(log);
    postFldigi(fldigi);
}

// ------------------------------------------------------------ controls

void K4Engine::touch() { emit displayChanged(); }

void K4Engine::receiverButtonPushed(RxToggle which, int tag)
{
    struct Row {
        const char *cmd, *lamp;
    };
    // Indexed by the enumerator's value, so the rows must stay in the order of RxToggle. The first
    // row with tag 2 marks "pushPreAmp_B" and sends "PA$/;".
    static const Row rows[] = {{"PA", "pushPreAmp"}, {"RA", "pushAtt"}, {"NR", "pushNr"},   {"NB", "pushNb"},
                               {"LK", "pushLock"},   {"NA", "pushAn"},  {"NM", "pushMn"},   {"RT", "pushRit"},
                               {"XT", "pushXit"},    {"#MP", "pushMiniPan"}};
    const Row &r = rows[int(which)];
    const bool sub = tag != 1;
    // Yellow marks the press at once, before the radio has answered.
    setLamp(QString::fromLatin1(r.lamp) + (sub ? "_B" : "_A"), K4Lamp::Yellow);
    addTextToSend(QString::fromLatin1(r.cmd) + (sub ? "$/;" : "/;"));
    touch();
}

void K4Engine::buttonPushed(Button which)
{
    struct Row {
        const char *lamp;  // nullptr: no yellow mark
        const char *cmd;
    };
    // Indexed by the enumerator's value, so the rows must follow the order of Button. The last row
    // has no command because its text depends on the current state.
    static const Row rows[] = {
        {"pushSplit", "FT/;"},      {"pushLink", "LN/;"},      {"pushDiversity", "DV/;"},
        {"pushSub", "SB/;"},        {"pushTx", "TX;"},         {nullptr, "RX;"},
        {nullptr, "TU3;"},          {"pushAtu", "AT/;"},       {"pushTest", "TS/;"},
        {"pushVox", "VX/;"},        {"pushQsk", "SD/;"},       {"pushAudio_A", "AG/;"},
        {"pushAudio_B", "AG$/;"},   {"pushBalance", "BL/;"},   {"pushWfHeight", "#WFH/;"},
        {"pushDisplayMode", "#DSM/;"}, {"pushPeakMode", "#PKM/;"}, {"pushFreeze", "#FRZ/;"},
        {"pushFixed", nullptr}};
    const Row &r = rows[int(which)];
    if (r.lamp)
        setLamp(QString::fromLatin1(r.lamp), K4Lamp::Yellow);
    // Sends the opposite of the known state as an explicit 0 or 1, so the result depends on
    // m_st.fixedTuningModeIsOn being up to date.
    if (which == Button::Fixed)
        addTextToSend(m_st.fixedTuningModeIsOn ? QStringLiteral("#FXT0;") : QStringLiteral("#FXT1;"));
    else
        addTextToSend(QString::fromLatin1(r.cmd));
    if (which == Button::DisplayMode)
        addTextToSend(QStringLiteral("#DSM;"));
    touch();
}

void K4Engine::buttonABpushed(int tag) { addTextToSend(QStringLiteral("AB%1;").arg(tag)); }

void K4Engine::buttonCurserPushed(int tag)
{
    setLamp(tag == 120 ? QStringLiteral("pushCurser_A") : QStringLiteral("pushCurser_B"), K4Lamp::Yellow);
    addTextToSend(tag == 120 ? QStringLiteral("#VFA/;") : QStringLiteral("#VFB/;"));
    touch();
}

void K4Engine::buttoncenterPushed(int tag) { addTextToSend(tag == 1 ? QStringLiteral("FC;") : QStringLiteral("FC$;")); }

void K4Engine::buttonModePushed(int tag, bool sub)
{
    const QString d = sub ? QStringLiteral("$") : QString();
    const QString group = sub ? QStringLiteral("viewModes_B#%1") : QStringLiteral("viewModes_A#%1");
    QString c;
    // The tag carries both the command and its value: 3 sends "MD3;", 12 on the sub receiver sends
    // "DT$2;", 20 sends "FP~;" and 22 sends "FP2;". A negative tag sends nothing.
    if (tag >= 0 && tag <= 9)
        c = QStringLiteral("MD%1%2;").arg(d).arg(tag);
    else if (tag >= 10 && tag <= 19)
        c = QStringLiteral("DT%1%2;").arg(d).arg(tag - 10);
    else if (tag == 20)
        c = QStringLiteral("FP%1~;").arg(d);
    else if (tag >= 21)
        c = QStringLiteral("FP%1%2;").arg(d).arg(tag - 20);
    if (c.isEmpty())
        return;
    // Tag 20 steps through the filters and names none, so there is no button to mark.
    if (tag != 20)
        setLamp(group.arg(tag), K4Lamp::Yellow);
    addTextToSend(c);
    touch();
}

void K4Engine::buttonBandPushed(int tag, bool sub)
{
    const QString d = sub ? QStringLiteral("$") : QString();
    // Tags 0 to 25 name a band in two digits, so 5 on the sub receiver sends "BN$05;"; tags 90 to
    // 93 send one of the four step signs.
    if (tag >= 0 && tag <= 25) {
        setLamp((sub ? QStringLiteral("viewBands_B#%1") : QStringLiteral("viewBands_A#%1")).arg(tag), K4Lamp::Yellow);
        addTextToSend(QStringLiteral("BN%1%2;").arg(d).arg(tag, 2, 10, QLatin1Char('0')));
    } else if (tag >= 90 && tag <= 93) {
        static const char steps[] = {'/', '-', '+', '^'};
        addTextToSend(QStringLiteral("BN") + d + QLatin1Char(steps[tag - 90]) + QLatin1Char(';'));
    }
    // Asks for the band after the change, so the query must be queued behind the command above.
    if (tag >= 0)
        addTextToSend(QStringLiteral("BN%1;").arg(d));
    touch();
}

void K4Engine::popRxAntennaChanged(int tag, int index)
{
    if (index >= 0)
        addTextToSend(QStringLiteral("AR%1%2;").arg(tag == 1 ? "" : "$").arg(index));
}

void K4Engine::popTxAntennaChanged(int index)
{
    // The list counts from 0 and the command from 1: the first item sends "AN1;".
    if (index >= 0)
        addTextToSend(QStringLiteral("AN%1;").arg(index + 1));
}

void K4Engine::popAudioEffectChanged(int index)
{
    if (index < 0)
        return;
    // Clears the marks of all eight items first, so that one effect at most is marked.
    for (int i = 0; i < 8; ++i)
        m_display.lamps.remove(QStringLiteral("popupAudioEffect#%1").arg(i));
    setLamp(QStringLiteral("popupAudioEffect#%1").arg(index), K4Lamp::Yellow);
    addTextToSend(QStringLiteral("FX%1;").arg(index));
    touch();
}

void K4Engine::popAudioMixChanged(const QString &title)
{
    QString t = title;
    // The title doubles as the parameter: "A | B" is sent as "MXA.B;".
    t.replace(QStringLiteral(" | "), QStringLiteral("."));
    if (!t.isEmpty())
        addTextToSend(QStringLiteral("MX%1;").arg(t));
}

void K4Engine::popApfChanged(int index, bool sub)
{
    // The first digit is the on switch and the second the width choice: index 0 sends "00", and
    // index 2 on the sub receiver sends "AP$11;".
    static const char *values[] = {"00", "10", "11", "12"};
    if (index < 0 || index > 3)
        return;
    const QString popup = sub ? QStringLiteral("popupApf_B") : QStringLiteral("popupApf_A");
    for (int i = 0; i < 4; ++i)
        m_display.lamps.remove(QStringLiteral("%1#%2").arg(popup).arg(i));
    setLamp(QStringLiteral("%1#%2").arg(popup).arg(index), K4Lamp::Yellow);
    addTextToSend(QStringLiteral("AP%1%2;").arg(sub ? "$" : "", values[index]));
    touch();
}

void K4Engine::popTuningStepChanged(int tag, int index)
{
    if (index < 1)
        return;  // item 0 is the pop-up's title
    // The step is followed by the current mode number of that VFO: item 3 with k4Xmode_A at 3
    // sends "VT23;".
    if (tag == 2)
        addTextToSend(QStringLiteral("VT$%1%2;").arg(index - 1).arg(m_st.k4Xmode_B));
    else
        addTextToSend(QStringLiteral("VT%1%2;").arg(index - 1).arg(m_st.k4Xmode_A));
}

void K4Engine::popDualPanChanged(int index)
{
    if (index >= 0)
        addTextToSend(QStringLiteral("#DPM%1;").arg(index));
}

void K4Engine::popSpanModeChanged(int index)
{
    if (index >= 0)
        addTextToSend(QStringLiteral("#FXA%1;").arg(index));
}

// Titles are in kHz and the command in hertz: "50" sends "#SPN50000;" and returns 50000 for the
// caller's slider. A title that is not a positive whole number changes nothing.
std::optional<int> K4Engine::popSpanChanged(int tag, const QString &title)
{
    bool ok = false;
    const int kHz = title.trimmed().toInt(&ok);
    if (!ok || kHz <= 0)
        return std::nullopt;
    const int hz = kHz * 1000;
    sliderSpanChanged(hz, tag != 1);
    return hz;
}

void K4Engine::sliderScaleChanged(int value)
{
    m_display.sliders[QStringLiteral("sliderScale")] = value;
    m_display.labels[QStringLiteral("labelScale")] = QString::number(value);
    addTextToSend(QStringLiteral("#SCL%1;").arg(value));
    touch();
}

void K4Engine::sliderSpanChanged(int hz, bool sub)
{
    const QString s = sub ? QStringLiteral("_B") : QStringLiteral("_A");
    m_display.sliders[QStringLiteral("sliderSpan") + s] = hz;
    // The slider works in hertz, but its label shows kHz.
    m_display.labels[QStringLiteral("labelSpan") + s] = QString::number(hz / 1000.0);
    addTextToSend(QStringLiteral("#SPN%1%2;").arg(sub ? "$" : "").arg(hz));
    touch();
}

// Describes what a long click opens and sends nothing itself. The tag comes back through
// popupPopoverChanged for lists and sliderPopoverChanged for sliders, with numbers from 100 for A
// and from 200 for B, so the tags here and there must agree. An unknown button gives a default
// result.
K4LongClick K4Engine::longClickFor(const QString &button) const
{
    using K = K4LongClick::Kind;
    const auto list = [](int tag, const QStringList &titles, int preset) {
        K4LongClick l;
        l.kind = K::List;
        l.tag = tag;
        l.titles = titles;
        l.preset = preset;
        return l;
    };
    const auto slider = [](int tag, int min, int max, int preset) {
        K4LongClick l;
        l.kind = K::Slider;
        l.tag = tag;
        l.min = min;
        l.max = max;
        l.preset = preset;
        return l;
    };
    const auto command = [](QStringList commands) {
        K4LongClick l;
        l.kind = K::Command;
        l.commands = std::move(commands);
        return l;
    };
    const K4RadioState &s = m_st;
    if (button == u"pushPreAmp_A") return list(100, preAmpTitles(), s.preAmpIdx_A);
    if (button == u"pushPreAmp_B") return list(200, preAmpTitles(), s.preAmpIdx_B);
    if (button == u"pushAtt_A") return list(101, attTitles(), s.attIdx_A);
    if (button == u"pushAtt_B") return list(201, attTitles(), s.attIdx_B);
    if (button == u"pushNr_A") return slider(102, 0, 10, s.nrLevel_A);
    if (button == u"pushNr_B") return slider(202, 0, 10, s.nrLevel_B);
    if (button == u"pushNb_A") return slider(103, 0, 15, s.nbLevel_A);
    if (button == u"pushNb_B") return slider(203, 0, 15, s.nbLevel_B);
    if (button == u"pushMn_A") return slider(104, 150, 5000, s.mnFrequency_A);
    if (button == u"pushMn_B") return slider(204, 150, 5000, s.mnFrequency_B);
    if (button == u"pushAudio_A") return slider(105, 0, 60, s.audioGain_A);
    if (button == u"pushAudio_B") return slider(205, 0, 60, s.audioGain_B);
    if (button == u"pushBalance") return slider(106, -50, 50, s.audioBalance);
    if (button == u"pushWfHeight") return slider(122, 0, 100, s.wfHeight);
    if (button == u"pushDisplayMode") return list(121, displayModes(), s.displayMode);
    if (button == u"pushCurser_A") return list(120, curserDisplayModes(), s.curserDisplayMode_A);
    if (button == u"pushCurser_B") return list(220, curserDisplayModes(), s.curserDisplayMode_B);
    if (button == u"pushSplit") return command({"AB3;", "FT1;"});
    if (button == u"pushSub") return command({"AB3;", "SB/;"});
    if (button == u"pushTune") return command({"TU4;"});
    return {};
}

void K4Engine::buttonLongClicked(const QString &button)
{
    const K4LongClick l = longClickFor(button);
    // Lists and sliders are left to the caller; just the fixed commands are sent from here.
    if (l.kind == K4LongClick::Kind::Command)
        for (const QString &c : l.commands)
            addTextToSend(c);
}

void K4Engine::popupPopoverChanged(int tag, int index)
{
    if (index < 0)
        return;
    const auto onOff = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    switch (tag) {
    case 100:
    case 200: {
        if (index >= preAmpTitles().size())
            return;
        (tag == 100 ? m_st.preAmpIdx_A : m_st.preAmpIdx_B) = index;
        // The last digit is the on switch and follows from the choice: index 2 sends "PA21;" and
        // index 0 sends "PA00;".
        addTextToSend(QStringLiteral("PA%1%2%3;").arg(tag == 100 ? "" : "$").arg(index).arg(onOff(index > 0)));
        break;
    }
    case 101:
    case 201: {
        if (index >= attParameters().size())
            return;
        const bool a = tag == 101;
        (a ? m_st.attIdx_A : m_st.attIdx_B) = index;
        // Unlike the preamplifier, the attenuator keeps its on or off state when the level
        // changes: index 2 sends "RA061;" if it is on and "RA060;" if not.
        addTextToSend(QStringLiteral("RA%1%2%3;")
                          .arg(a ? "" : "$", attParameters().at(index), onOff(a ? m_st.attIsOn_A : m_st.attIsOn_B)));
        break;
    }
    case 120: addTextToSend(QStringLiteral("#VFA%1;").arg(index)); break;
    case 220: addTextToSend(QStringLiteral("#VFB%1;").arg(index)); break;
    case 121:
        addTextToSend(QStringLiteral("#DSM%1;").arg(index));
        addTextToSend(QStringLiteral("#DSM;"));
        break;
    default: break;
    }
}

void K4Engine::sliderPopoverChanged(int tag, double value)
{
    if (!std::isfinite(value))
        return;
    const long v = std::lround(value);  // halves away from zero
    m_display.labels[QStringLiteral("labelPopupSlider")] = QString::number(v);
    const auto onOff = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto pad = [](long n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
    QString c;
    switch (tag) {
    // Noise reduction and blanker carry their present on or off state behind the level, so level 5
    // with the reduction on is "NR051;". The notch commands always end in 1, so moving that slider
    // also switches the notch on.
    case 102: c = "NR" + pad(v, 2) + onOff(m_st.nrIsOn_A); break;
    case 202: c = "NR$" + pad(v, 2) + onOff(m_st.nrIsOn_B); break;
    case 103: c = "NB" + pad(v, 2) + onOff(m_st.nbIsOn_A); break;
    case 203: c = "NB$" + pad(v, 2) + onOff(m_st.nbIsOn_B); break;
    case 104: c = "NM" + pad(v, 4) + "1"; break;
    case 204: c = "NM$" + pad(v, 4) + "1"; break;
    case 105: c = "AG" + pad(v, 3); break;
    case 205: c = "AG$" + pad(v, 3); break;
    // The balance has a sign of its own before two digits: -7 becomes "BL1-07;".
    case 106: c = QStringLiteral("BL1%1%2").arg(v < 0 ? "-" : "+", pad(std::labs(v), 2)); break;
    case 122: c = "#WFH" + pad(v, 3); break;
    default: break;
    }
    if (v < 0 && tag != 106)
        c.clear();  // no field of these takes a sign
    if (!c.isEmpty())
        addTextToSend(c + QLatin1Char(';'));
    touch();
}

void K4Engine::addValueClicked(double stepKHz, bool vfoB)
{
    const double known = vfoB ? m_st.qrgB : m_st.qrgA;
    // Without a known frequency there is nothing to add to, and the written form of the test
    // refuses NaN as well.
    if (!(known > 0) || !std::isfinite(stepKHz))
        return;
    const double f = known + stepKHz;
    if (f < 10.0)
        return;  // no band there; the radio is not asked
    if (vfoB)
        setVfoB(f);
    else
        setVFOA(f);
    // The read-out shows the sum at once; the radio's report follows.
    showFrequency(vfoB, f);
    touch();
}

void K4Engine::buttonMemoryPushed(int tag)
{
    if (tag == 0) {
        // Both go to the front of the queue, so "PB0;" leaves before "RX;" although it is queued
        // second.
        addTextToSendNow(QStringLiteral("RX;"));
        addTextToSendNow(QStringLiteral("PB0;"));
        return;
    }
    startVoicePlayer(quint8(tag & 0xFF));
}

void K4Engine::buttonMacroPushed(int tag)
{
    if (tag < 41 || tag > 56)
        return;
    // Tags 41 to 56 stand for commands 0 to 15; an empty command sends nothing, as addTextToSend
    // drops it.
    addTextToSend(m_macros.command[size_t(tag - 41)]);
}

void K4Engine::sendMacroForMode(const QString &logMode)
{
    addTextToSend(m_macros.modeCommand[size_t(K4Macros::modeMacroFor(logMode))]);
}

// The field's tag selects the text: 10 to 25 are titles, 30 to 45 commands and 50 to 53 mode
// commands, so 31 is the second command. Other tags are ignored, and the change lasts beyond the
// session only after saveMacros.
void K4Engine::setMacroText(int t, const QString &text)
{
    if (t >= 10 && t <= 25)
        m_macros.title[size_t(t - 10)] = text;
    else if (t >= 30 && t <= 45)
        m_macros.command[size_t(t - 30)] = text;
    else if (t >= 50 && t <= 53)
        m_macros.modeCommand[size_t(t - 50)] = text;
}

void K4Engine::saveMacros() { prefs().setObject(QStringLiteral("TrxK4MacrosData"), m_macros.toList()); }

void K4Engine::centerMainScopeAt(double kHz)
{
    // The limits are checked before the conversion, because casting NaN or a huge value to an
    // integer is undefined. Fractions of a hertz are cut, not rounded, and the number is not
    // padded: 14025.5 sends "FI14025500;".
    if (std::isfinite(kHz) && kHz > 0 && kHz < 1e9)
        addTextToSend(QStringLiteral("FI%1;").arg(qint64(kHz * 1000.0)));
}

void K4Engine::centerSubScopeAt(double kHz)
{
    if (std::isfinite(kHz) && kHz > 0 && kHz < 1e9)
        addTextToSend(QStringLiteral("FI$%1;").arg(qint64(kHz * 1000.0)));
}

// ------------------------------------------------------------ factory

std::unique_ptr<TrxDriver> makeK4Engine(int number, Scheduler &scheduler)
{
    auto e = std::make_unique<K4Engine>(number, scheduler);
    // Clears the radio's state for this number; the send queue does not run until initTrx is
    // called.
    e->initAsNumber(number);
    return e;
}

} // namespace tvk::rig::elecraft
