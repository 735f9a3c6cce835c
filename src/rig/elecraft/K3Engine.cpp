/*
 * Drives an Elecraft K3, KX3 or KX2 and its P3 display with text commands that end in ";".
 * Commands leave through sendText; replies enter at newDataFromTrx, are cut into pieces and update
 * m_s and m_p3 in analyseInfo, which then tells the rest of the program by signals and
 * notifications. Timers poll the radio, pace CW and RTTY text and end a stalled P3 capture. During
 * a capture the incoming bytes go to the assembler instead of the parser, and polling pauses.
 * After deinitTrx, sendText drops everything until initTrx runs again.
 */
#include "rig/elecraft/K3Engine.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/Elecraft.h"
#include "rig/core/ElecraftText.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig::elecraft {

using platform::NotificationCenter;

namespace {

// Marks where the image begins in the capture bytes; P3CaptureAssembler::append throws away what
// comes before it.
const QByteArray kBmpHeader = QByteArray::fromHex("424d360202");

QString freqCommand(const char *prefix, double kHz)
{
    // The negated comparison also catches NaN. The empty result makes sendText send nothing, so
    // callers need no check of their own.
    if (!(kHz >= 10.0))
        return {};
    const auto hz = hzDigits(kHz, 11);
    return hz ? QStringLiteral("%1%2;").arg(QLatin1String(prefix), *hz) : QString();
}

// Pads with zeros on the left: digits(45, 4) gives "0045". The width is a minimum, so a longer
// number is written in full and would lengthen the command.
QString digits(qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// The leading integer of a text ("05.67" → 5), 0 when there is none.
int leadingInt(const QString &t)
{
    int i = 0;
    while (i < t.size() && t.at(i) == u' ')
        ++i;
    int start = i;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    bool ok = false;
    // A lone sign, no digits at all or a number too large for int makes toInt fail, which gives 0.
    const int v = t.mid(start, i - start).toInt(&ok);
    return ok ? v : 0;
}

// Gives -1 past the end or for a character that is no digit, so short replies can be read without
// a length check first.
int digitAt(const QString &a, int i) { return i < a.size() && a.at(i).isDigit() ? a.at(i).digitValue() : -1; }

} // namespace

// ------------------------------------------------------------ P3 capture

void P3CaptureAssembler::reset()
{
    // Room for a whole capture at once: no copying while it grows.
    m_data.truncate(0);
    m_data.reserve(kTotalBytes + 4096);
    m_dropped.clear();
    m_received = 0;
    m_headerSeen = m_imageDelivered = false;
}

P3CaptureAssembler::Step P3CaptureAssembler::append(const QByteArray &chunk)
{
    // Makes the room here as well, for bytes that arrive without a reset before them.
    if (m_data.capacity() < kTotalBytes)
        m_data.reserve(kTotalBytes + 4096);
    m_received += chunk.size();
    m_data += chunk;
    if (!m_headerSeen && m_data.size() >= kBmpHeader.size()) {
        // Replies still on their way when the capture began, and the radio's
        // stray byte, come before the bitmap: all of it goes, however it was
        // cut into chunks. Without a header in sight only the last bytes stay,
        // where one may begin.
        const qsizetype at = m_data.indexOf(kBmpHeader);
        // Without a header, four bytes stay, since a five-byte header may have been cut after its
        // fourth byte: of 10 bytes, 6 are dropped.
        const qsizetype drop = at >= 0 ? at : m_data.size() - (kBmpHeader.size() - 1);
        // Keeps no more than the first 64 dropped bytes for diagnosis; m_received has already
        // counted all of them.
        m_dropped += m_data.left(std::min<qsizetype>(drop, std::max<qsizetype>(0, 64 - m_dropped.size())));
        m_data.remove(0, drop);
        m_headerSeen = at >= 0;
    }
    if (size() >= kTotalBytes) {
        if (m_headerSeen && !m_imageDelivered) {
            m_imageDelivered = true;
            return Step::ImageReady;  // the caller asks again for Finished
        }
        return Step::Finished;
    }
    // The image is announced as soon as its own bytes are in, while the rest of the transfer is
    // still running. m_imageDelivered limits this to one announcement per capture.
    if (m_data.size() >= kImageBytes && m_headerSeen && !m_imageDelivered) {
        m_imageDelivered = true;
        return Step::ImageReady;
    }
    return Step::Collecting;
}

// ------------------------------------------------------------ engine

K3Engine::K3Engine(K3Model model, int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_model(model), m_modeMacros(scheduler), m_tuning(scheduler)
{
    // Any number other than 2 counts as radio 1, because names and notifications have just these
    // two forms.
    m_trxNumber = number == 2 ? 2 : 1;
    m_pollTimer = makeTimer([this] { pollK3(); });
    m_p3PollTimer = makeTimer([this] { pollP3(); });
    m_cwTimer = makeTimer([this] { sendCwNext8(); });
    m_rttyTimer = makeTimer([this] { sendText(QStringLiteral("TB;")); });
    m_captureTimer = makeTimer([this] {
        if (m_downloadInProgress)
            endCapture(false, tr("The P3 screen capture stopped after %1 of %2 bytes; capture ended.")
                                  .arg(m_capture.size())
                                  .arg(P3CaptureAssembler::kTotalBytes));
    });
    switch (m_model) {
    case K3Model::KX3: m_s.title = QStringLiteral("Elecraft KX3"); break;
    case K3Model::KX2: m_s.title = QStringLiteral("Elecraft KX2"); break;
    case K3Model::K3: m_s.title = QStringLiteral("Elecraft K3"); break;
    }
    // Runs from construction on, independent of the link: pollP3 sends nothing until the P3 is
    // visible, and after deinitTrx sendText refuses its commands.
    m_p3PollTimer->start(2000, true);
}

K3Engine::~K3Engine() = default;

QString K3Engine::modelName(K3Model m)
{
    switch (m) {
    case K3Model::KX3: return QStringLiteral("KX3");
    case K3Model::KX2: return QStringLiteral("KX2");
    case K3Model::K3: break;
    }
    return QStringLiteral("K3");
}

bool K3Engine::supports(CatOp op) const
{
    switch (op) {
    case CatOp::SendCw: case CatOp::SetVfoB: case CatOp::ReadVfoB: case CatOp::StartVoicePlayer:
    case CatOp::SubScrolledUpDn: case CatOp::CmdrGetFrequencyB:
        return true;
    default:
        return false;
    }
}

QString K3Engine::post(const QString &radio1Name) const
{
    // Radio 1 uses the plain notification name, radio 2 the same name with "_2" added, so
    // listeners can tell the two radios apart.
    return m_trxNumber == 2 ? radio1Name + QStringLiteral("_2") : radio1Name;
}

void K3Engine::sendText(const QString &text)
{
    // Empty text is a normal case: builders in this engine return it when a value is out of range
    // or a model lacks the function.
    if (text.isEmpty() || m_closing)
        return;
    // The whole command is refused, because a replaced or missing character could turn it into a
    // different valid command.
    for (QChar c : text)
        if (c.unicode() > 0x7F) {
            qWarning("%s: a command with characters outside ASCII is not sent", qPrintable(modelName(m_model)));
            return;
        }
    // When a writer is set it takes the bytes in place of the driver's own link.
    if (m_writer)
        m_writer(text.toLatin1());
    else
        sendToTrx(text.toLatin1());
}

// ------------------------------------------------------------ settings

void K3Engine::loadPrefs()
{
    auto &d = prefs();
    const ModePrefs m = loadModePrefs("K3RttyModeIdx", "K3PskModeIdx", "K3DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
    m_rttySubMode = int(d.integerForKey(key(QStringLiteral("K3RttySubModeIdx"))));
    m_pskSubMode = int(d.integerForKey(key(QStringLiteral("K3PskSubModeIdx"))));
    const qint64 port = d.integerForKey(key(QStringLiteral("TrxCmdrPort")));
    if (m_useCmdr && (port < 1 || port > 65534)) {
        // The server's port must be a real one.
        m_useCmdr = false;
        rigServices().postStatusMessage(
            tr("[DxLab Cmdr #%1] Server port not started: port %2 is not between 1 and 65534\n")
                .arg(m_trxNumber)
                .arg(port));
    }
    m_memories.load();
    m_macros.load(macroKey());
    // The setting counts tenths of a second: 5 gives 0.5 s and a 500 ms timer. Values below 2,
    // zero included, fall back to 2 s, so the timer never gets a zero interval.
    const double tenths = double(d.integerForKey(key(QStringLiteral("K3PollerIdx"))));
    m_pollIntervall = tenths / 10.0 < 0.2 ? 2.0 : tenths / 10.0;
    m_pollTimer->start(int(std::lround(m_pollIntervall * 1000)), true);
    emit prefsLoaded();
    emit stateChanged();
}

void K3Engine::loadCwPrefs()
{
    auto &d = prefs();
    m_usedForCW = d.integerForKey(QStringLiteral("CwInterfaceIdx")) == 3;
    m_usedForRtty = d.integerForKey(QStringLiteral("C_RttyInterface")) == 2;
    // If the user moved CW to another interface, the waiting text must go too, or pollK3 would
    // stay paused by a queue that nobody empties.
    if (!m_usedForCW) {
        m_cwText.clear();
        m_cwBufferIsFull = false;
        m_cwTimer->stop();
    }
    if (!m_usedForRtty) {
        m_rttyTimer->stop();
        m_rttyRouteOpen = false;
    }
    m_rtty.keyThroughRadio(m_usedForRtty, this, [this](const QString &t) { newRttyTextToSend(t); });
}

QString K3Engine::macroKey() const
{
    switch (m_model) {
    case K3Model::KX3: return QStringLiteral("TrxKx3MacrosData");
    case K3Model::KX2: return QStringLiteral("TrxKx2MacrosData");
    case K3Model::K3: break;
    }
    return QStringLiteral("TrxMacrosData");
}

// ------------------------------------------------------------ link

void K3Engine::initTrx()
{
    // Has to come before the first command, since sendText drops everything while m_closing is
    // set.
    m_closing = false;
    m_cwBufferIsFull = false;
    m_missingTbCharacters = 0;
    m_dataFromTrx.clear();
    // The lone ";" ends whatever partial command the radio may still hold, so the next one is read
    // from its start.
    sendText(QStringLiteral(";"));
    // AI2 makes the radio report changes by itself, in addition to the polling. deinitTrx takes
    // K31 and AI2 back with "K30;AI0;".
    sendText(QStringLiteral("MD$;K31;AI2;IF;FB;"));
    // RVM is asked first because its reply replaces the title, while the replies to the other four
    // append their part to it.
    sendText(QStringLiteral("RVM;RVD;RVA;RVF;RVR;"));
    sendText(QStringLiteral("KS;"));
    m_pollTimer->start(int(std::lround(m_pollIntervall * 1000)), true);
    startCmdrServer();
}

void K3Engine::deinitTrx()
{
    // A second call does nothing, so linkStopping and closeRequested are each emitted once per
    // stop.
    if (m_closing)
        return;
    emit linkStopping();
    stopCmdrServer();
    m_pollTimer->stop();
    m_tuning.cancel();
    // Must be sent before m_closing is set below, or sendText would drop it and the radio would go
    // on reporting.
    sendText(QStringLiteral("K30;AI0;"));
    m_cwTimer->stop();
    m_cwText.clear();
    m_rttyTimer->stop();
    m_modeMacros.cancelAll();
    m_captureTimer->stop();
    m_downloadInProgress = false;
    // The controller wrote everything at once; late calls are refused and the
    // window closes from the event loop, never from inside this call.
    m_closing = true;
    QTimer::singleShot(0, this, [this] { emit closeRequested(); });
}

void K3Engine::newDataFromTrx(const QByteArray &bytes)
{
    // Capture data is binary and may hold bytes above 0x7F and ";" anywhere, so it has to branch
    // off before the ASCII check and the reply splitter.
    if (m_downloadInProgress) {
        p3CaptureBytes(bytes);
        return;
    }
    // A chunk with line noise in it is dropped whole: skipping only the bad
    // bytes would glue what is left into replies the radio never sent.
    if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) > 0x7F; }))
        return;
    for (const QString &a : m_dataFromTrx.append(bytes))
        analyseInfo(a);
}

// ------------------------------------------------------------ commands

void K3Engine::switchPtt(bool on) { sendText(on ? QStringLiteral("TX;") : QStringLiteral("RX;")); }

// Sends the speed as three digits and asks it back at once, so that m_s.cwSpeed follows what the
// radio accepted: 25 gives "KS025;KS;". Speeds outside 0 to 999 do not fit the field and are
// ignored.
void K3Engine::setCwSpeed(int wpm)
{
    if (wpm >= 0 && wpm <= 999)
        sendText(QStringLiteral("KS%1;KS;").arg(digits(wpm, 3)));
}

// The A-to-B copy is done by button codes, which differ between the three models.
QString K3Engine::aToBSequence() const
{
    switch (m_model) {
    case K3Model::KX3: return QStringLiteral("SWT25;SWT25;");
    case K3Model::KX2: return QStringLiteral("SWH44;SWH44;");
    case K3Model::K3: break;
    }
    return QStringLiteral("SWT13;SWT13;");
}

// VFO A is copied to B before split goes on, so both VFOs start equal. Whoever wants another
// frequency in VFO B must set it after this call, as qrgEntry does.
void K3Engine::setSplitOn()
{
    sendText(aToBSequence());
    sendText(QStringLiteral("FT1;"));
}

void K3Engine::setSplitOff() { sendText(QStringLiteral("FR0;")); }

void K3Engine::startVoicePlayer(quint8 n)
{
    // Both tables are indexed by the message number; slot 0 is a filler for numbers that start at
    // 1.
    static const char *const k3[7] = {nullptr, "SWT21;", "SWT31;", "SWT35;", "SWT39;", "SWH37;", "SWH37;"};
    static const char *const kx[7] = {nullptr, "SWT11;SWT19;", "SWT11;SWT27;", "SWT11;SWT20;",
                                      "SWT11;SWT28;", "SWT11;SWT21;", "SWT11;SWT29;"};
    // The K3 and KX3 take messages 1 to 6, the KX2 only 1 to 3. For any other number just the
    // query below is sent.
    if (n >= 1 && n <= 6) {
        if (m_model == K3Model::K3)
            sendText(QLatin1String(k3[n]));
        else if (m_model == K3Model::KX3 || n <= 3)
            sendText(QLatin1String(kx[n]));
    }
    // Asks for the message-playing flag (IC) and the transmit state (TQ), so the display follows
    // without waiting for the next poll.
    sendText(QStringLiteral("IC;TQ;"));
}

void K3Engine::setVFOA(double kHz) { sendText(freqCommand("FA", kHz)); }
void K3Engine::setVfoB(double kHz) { sendText(freqCommand("FB", kHz)); }

void K3Engine::subScrolledUpDn(float steps)
{
    if (!std::isfinite(steps) || steps == 0.0f)
        return;
    // One command goes out per step, so the count is capped at 100 to keep the link free. 2.6
    // steps give three commands, 0.3 gives none.
    const int n = std::min(int(std::lround(std::fabs(steps))), 100);
    for (int i = 0; i < n; ++i)
        sendText(steps > 0 ? QStringLiteral("UPB;") : QStringLiteral("DNB;"));
}

void K3Engine::setMode(const QString &mode, double kHz)
{
    sendText(elecraftModeCommand(mode, kHz, {m_useForDataMode, m_rttyMode, m_rttySubMode, m_pskMode, m_pskSubMode}));
}

// "Data" is first replaced by the mode chosen in the settings. Phone goes to LSB below 10 MHz and
// to USB from there on: 7100 kHz gives "MD$1;", 14200 kHz gives "MD$2;". Mode names not handled
// here send nothing.
void K3Engine::setModeVfoB(const QString &modeIn, double kHz)
{
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    static const char *const byRtty[4] = {"MD$1;", "MD$2;", "MD$6;", "MD$9;"};
    if (mode == u"CW")
        sendText(QStringLiteral("MD$3;"));
    else if ((mode == u"RTTY" || mode == u"PSK") && m_rttyMode >= 0 && m_rttyMode <= 3)
        sendText(QLatin1String(byRtty[m_rttyMode]));
    else if (mode == u"Phone")
        sendText(kHz < 10000.0 ? QStringLiteral("MD$1;") : QStringLiteral("MD$2;"));
}

namespace {
// Runs in parallel with kModeDigits, so both must keep the same order. The radio's digits skip 8:
// "CW-R" at index 6 maps to 7, "Data-R" at index 7 maps to 9.
const QStringList kModeLabels = {"LSB", "USB", "CW", "FM", "AM", "Data", "CW-R", "Data-R"};
const char *const kModeDigits = "12345679";
// The position is the digit used in the DT command and in the replies, so reordering this list
// would change what is sent and how replies are read.
const QStringList kSubModeLabels = {"DATA A", "AFSK A", "FSK D", "PSK D"};
} // namespace

void K3Engine::setModeA(const QString &label, const QString &subLabel)
{
    const qsizetype i = kModeLabels.indexOf(label);
    if (i < 0)
        return;
    // The mode goes before the sub-mode, so that DT applies to the data mode just selected.
    sendText(QStringLiteral("MD%1;").arg(QLatin1Char(kModeDigits[i])));
    // An unknown or empty sub-mode label gives -1; the mode is then set alone and the radio keeps
    // its sub-mode.
    const qsizetype s = kSubModeLabels.indexOf(subLabel);
    if ((label == u"Data" || label == u"Data-R") && s >= 0)
        sendText(QStringLiteral("DT%1;").arg(s));
}

void K3Engine::setModeB(const QString &label)
{
    const qsizetype i = kModeLabels.indexOf(label);
    if (i >= 0)
        sendText(QStringLiteral("MD$%1;").arg(QLatin1Char(kModeDigits[i])));
}

// The command counts in tens of hertz and the last digit is cut off: 2750 and 2755 both give
// "BW0275;". The range check keeps the number to four digits.
void K3Engine::setBandwidthForA(int hz)
{
    if (hz >= 0 && hz / 10 <= 9999)
        sendText(QStringLiteral("BW%1;").arg(digits(hz / 10, 4)));
}

void K3Engine::setBandwidthForB(int hz)
{
    if (hz >= 0 && hz / 10 <= 9999)
        sendText(QStringLiteral("BW$%1;").arg(digits(hz / 10, 4)));
}

void K3Engine::setRitOffset(int hz)
{
    // The sign is written separately, so zero padding cannot end up in front of it: -250 gives
    // "RO-0250;".
    if (std::abs(hz) <= 9999)
        sendText(QStringLiteral("RO%1%2;").arg(QChar(hz < 0 ? u'-' : u'+')).arg(digits(std::abs(hz), 4)));
}

void K3Engine::switchRitOn(bool on) { sendText(on ? QStringLiteral("RT1;") : QStringLiteral("RT0;")); }
void K3Engine::switchXitOn(bool on) { sendText(on ? QStringLiteral("XT1;") : QStringLiteral("XT0;")); }

void K3Engine::setTrx(const common::OneDxSpotClass &spot)
{
    // The steps run later from a timer, when the caller's spot may be gone, so they capture copies
    // of its values.
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    // The wait between the frequency and the mode is a main-thread timer.
    std::vector<StepSequence::Step> steps{{0, [this, kHz] { setVFOA(kHz); }}};
    // WSJT spots leave split as it is, and a mode text shorter than two characters leaves the mode
    // alone as well.
    if (spot.note == u"WSJT") {
        if (mode.size() >= 2) {
            steps.push_back({750, [this, mode, kHz] { setMode(mode, kHz); }});
            steps.push_back({0, [this, kHz] { setVFOA(kHz); }});
        }
    } else {
        steps.push_back({750, [this, mode, kHz] { setMode(mode, kHz); }});
        // The frequency is sent a second time so that the spot's value stands, whatever the mode
        // change did to the VFO.
        steps.push_back({0, [this, kHz] { setVFOA(kHz); }});
        steps.push_back({0, [this] { setSplitOff(); }});
    }
    m_tuning.start(std::move(steps));
}

// ------------------------------------------------------------ CW and RTTY

void K3Engine::sendCw(const QByteArray &bytes)
{
    // Text for a radio that is not active or not used for CW is discarded, not kept for later.
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    m_cwText.add(bytes, m_s.cwSpeed);
    sendCwNext8();
}

// Reached from sendCw, from the CW timer and from a KY reply that reports room again. The queue
// decides, with the buffer-full flag, what may go now; an empty result sends nothing.
void K3Engine::sendCwNext8() { sendText(m_cwText.step(m_cwBufferIsFull, *m_cwTimer)); }

void K3Engine::cancelCW()
{
    if (!m_usedForCW && !m_usedForRtty)
        return;
    // The queues are emptied before "RX;" goes out, otherwise the next timer tick or TB reply
    // would start transmitting again.
    m_cwText.clear();
    m_rtty.waiting.clear();
    sendText(QStringLiteral("RX;"));
}

void K3Engine::newRttyTextToSend(const QString &text)
{
    if (!m_usedForRtty)
        return;
    // The contest window opens its route once, for the radio active then: a
    // radio made active later must still pace the texts, and the close must
    // stop a radio that has lost the active role meanwhile.
    if (text == u"Start_RTTY")
        m_rttyRouteOpen = true;
    else if (text == u"Stop_RTTY")
        m_rttyRouteOpen = false;
    if (m_isActiveTrx || text == u"Stop_RTTY")
        m_rtty.take(text, *m_rttyTimer);
}

void K3Engine::setIsActiveTrx(bool active)
{
    CatDriver::setIsActiveTrx(active);
    // Replays the start that this radio missed while it was inactive. The timer check prevents a
    // second start when it is already pacing text.
    if (active && m_usedForRtty && m_rttyRouteOpen && !m_rttyTimer->isActive())
        m_rtty.take(QStringLiteral("Start_RTTY"), *m_rttyTimer);
}

// Called for each TB reply while RTTY text is waiting, which makes the radio's own reports set the
// pace. The argument is the digit after "TB", or -1 when there is none.
void K3Engine::sendRttyWithTb(int waiting)
{
    const QString chars = elecraftRttyChunk(m_rtty.waiting, waiting);
    if (chars.isEmpty())
        return;
    sendText(QStringLiteral("KY ") + chars);
    sendText(QStringLiteral(";"));
    // Echoes the characters handed to the radio, so that the display can show text as it is sent
    // and not as it is typed.
    NotificationCenter::defaultCenter().post(notif::SentTextFromTrx, chars);
}

// ------------------------------------------------------------ polling

void K3Engine::pollK3()
{
    // Polling pauses during a capture and while CW or RTTY text is queued, to keep the link free
    // for the text.
    if (m_downloadInProgress || !m_rtty.waiting.isEmpty() || !m_cwText.isEmpty())
        return;
    sendText(QStringLiteral("LK;LK$;"));
    sendText(QStringLiteral("IC;DS;TQ;"));
    sendText(QStringLiteral("BW;BW$;IS;"));
    sendText(QStringLiteral("MD$;"));
    sendText(QStringLiteral("FA;FB;NB;"));
    // The TB reply carries decoded text, which is passed on for the active radio only.
    if (m_isActiveTrx)
        sendText(QStringLiteral("TB;"));
}

void K3Engine::initP3()
{
    // Reads the labels of the eight function keys; analyseP3 stores each under the number in its
    // reply.
    for (int n = 1; n <= 8; ++n)
        sendText(QStringLiteral("#FNL%1;").arg(n));
    sendText(QStringLiteral("#RVM;"));
}

void K3Engine::pollP3()
{
    // A hidden P3 costs no traffic. During a capture, replies to these queries would end up
    // between the image bytes.
    if (!m_rtty.waiting.isEmpty() || !m_p3Visible || m_downloadInProgress)
        return;
    sendText(QStringLiteral("#SPN;#CTF;"));
    sendText(QStringLiteral("#NB;#NBL;#AVG;#LBL;#PKM;#WFA;#WFC;#WFM;#DSM;#FXA;#FXT;#SPM;#REF;#SCL;#WFC;#WFM;#FON;"));
}

// ------------------------------------------------------------ reply parser

void K3Engine::getModeFromNumber(int digit)
{
    // Cleared first and set again just for digits 6 and 9. getSubModeFromNumber depends on this
    // flag, so the mode must be read before the sub-mode.
    m_s.dataModeIsOn = false;
    const QString before = m_s.trxMode;
    QString fldigi;
    switch (digit) {
    case 1: m_s.trxMode = "LSB"; m_s.logMode = "SSB"; fldigi = "LSB"; break;
    case 2: m_s.trxMode = "USB"; m_s.logMode = "SSB"; fldigi = "USB"; break;
    case 3: m_s.trxMode = "CW"; m_s.logMode = "CW"; fldigi = "CW"; break;
    case 4: m_s.trxMode = "FM"; m_s.logMode = "FM"; fldigi = "FM"; break;
    case 5: m_s.trxMode = "AM"; m_s.logMode = "AM"; fldigi = "AM"; break;
    case 7: m_s.trxMode = "CW-R"; m_s.logMode = "CW"; fldigi = "CWR"; break;
    case 6: case 9: {
        m_s.trxMode = digit == 6 ? "Data" : "Data-R";
        m_s.dataModeIsOn = true;
        // Uses the sub-mode known so far, since an MD reply carries none. With "FSK D" known,
        // digit 6 gives "RTTY" and digit 9 "RTTYR"; with no sub-mode known the name stays empty.
        // The log mode of data modes is set in getSubModeFromNumber.
        const qsizetype s = kSubModeLabels.indexOf(m_s.subMode);
        if (s == 0 || s == 3)
            fldigi = digit == 6 ? "PKTUSB" : "PKTLSB";
        else if (s == 1 || s == 2)
            fldigi = digit == 6 ? "RTTY" : "RTTYR";
        break;
    }
    default: break;
    }
    // Repeated replies with the same mode start no macro. The mode is captured by value, so the
    // macro belongs to the change that started the wait, even if the mode changes again within the
    // 3 s.
    if (m_s.trxMode != before)
        m_modeMacros.after(3000, [this, mode = m_s.trxMode] { sendMacroForMode(mode); });
    postFldigi(fldigi);
}

void K3Engine::getSubModeFromNumber(int digit)
{
    // Outside the data modes a sub-mode has no meaning and is cleared, so an old one does not show
    // up beside CW or SSB.
    if (!m_s.dataModeIsOn) {
        m_s.subMode.clear();
        return;
    }
    // An unreadable digit (-1) or one without a label keeps the last known sub-mode.
    if (digit < 0 || digit > 3)
        return;
    m_s.subMode = kSubModeLabels.at(digit);
    m_s.logMode = (digit == 0 || digit == 3) ? "PSK31" : "RTTY";
    const bool reversed = m_s.trxMode == u"Data-R";
    if (digit == 0 || digit == 3)
        postFldigi(reversed ? "PKTLSB" : "PKTUSB");
    else
        postFldigi(reversed ? "RTTYR" : "RTTY");
}

void K3Engine::postFldigi(const QString &name)
{
    // The base posts "…_2" for radio 2 and only on a change.
    postFldigiMode(name);
}

QString K3Engine::makeSplitLabel() const
{
    if (!m_s.splitIsOn || m_s.qrgA <= 0 || m_s.qrgB <= 0)
        return {};
    // Counts from A to B: A at 14025.0 and B at 14030.0 give "Split: +5.0". makeSplitInfo posts
    // the difference with the opposite sign.
    const double d = m_s.qrgB - m_s.qrgA;
    return QStringLiteral("Split: %1%2").arg(QChar(d < 0 ? u'-' : u'+')).arg(std::fabs(d), 0, 'f', 1);
}

QString K3Engine::ritLabel() const
{
    QString prefix;
    if (m_s.ritIsOn && m_s.xitIsOn) prefix = "XRIT";
    else if (m_s.ritIsOn) prefix = "RIT";
    else if (m_s.xitIsOn) prefix = "XIT";
    else return {};
    // The offset is held in hertz and shown in kHz with the sign written first: -250 with RIT on
    // gives "RIT -0.250".
    return QStringLiteral("%1 %2%3").arg(prefix).arg(QChar(m_s.offset < 0 ? u'-' : u'+')).arg(std::abs(m_s.offset) / 1000.0, 0,
                                                                                      'f', 3);
}

void K3Engine::makeSplitInfo()
{
    auto &nc = NotificationCenter::defaultCenter();
    // 9998 is posted in place of a difference when split is off. With split on the value is A
    // minus B, so 14025 and 14030 give -5; it is posted only when both frequencies are known.
    if (!m_s.splitIsOn)
        postSplit(9998);
    else if (m_s.qrgA > 0 && m_s.qrgB > 0)
        postSplit(m_s.qrgA - m_s.qrgB);
    // VFO B is posted for radio 1 alone; 0 tells the listeners that there is no split frequency.
    if (m_trxNumber == 1) {
        if (m_s.splitIsOn && m_s.qrgB > 0)
            nc.post(notif::NewVFO_B_FromTrx_1, m_s.qrgB);
        else
            nc.post(notif::NewVFO_B_FromTrx_1, 0);
    }
}

// Handles one reply without its closing ";". IF, DT, MD and FA are treated first and return early;
// the rest runs down a chain that matches key and length, so a garbled reply of the wrong length
// usually changes nothing. The order matters: "#SPN", "#CTF" and the short "#NB" must come before
// the general "#" branch.
void K3Engine::analyseInfo(const QString &a)
{
    auto &nc = NotificationCenter::defaultCenter();
    if (m_missingTbCharacters > 0) {
        // Decoded text that held a ";": this piece continues it, the ";"
        // that cut it counted as one of the announced characters.
        if (m_isActiveTrx)
            nc.post(notif::CwFromTrx, QStringLiteral(";") + a);
        // With 10 characters missing, the piece "ABC" leaves 10 - 3 - 1 = 6. At zero the next
        // piece is read as a normal reply again.
        m_missingTbCharacters = std::max(0, m_missingTbCharacters - int(a.size()) - 1);
        return;
    }
    if (a.size() < 2)
        return;
    // "IC" has no sub-receiver form: its flag character may well be a "$".
    const QString key = a.size() >= 3 && a.at(2) == u'$' && !a.startsWith(u"IC") ? a.left(3) : a.left(2);
    const int len = int(a.size());
    bool changed = true;

    // Frequency and mode group.
    const bool isIF = key == u"IF" && len >= 35;
    const bool isDT = key == u"DT" && len >= 3;
    const bool isMD = key == u"MD" && len == 3;
    const bool isFA = key == u"FA" && len >= 9;
    if (isIF || isDT || isMD || isFA) {
        double kHz = 0.0;
        if (isIF) {
            // The eleven digits are hertz: "00014025000" gives 14025.0 kHz. The fields below sit
            // at fixed positions, and the length check of 35 covers the last one read, index 34.
            kHz = a.mid(2, 11).toLongLong() / 1000.0;
            m_s.offset = a.mid(18, 5).toInt();
            m_s.ritIsOn = a.at(23) == u'1';
            m_s.xitIsOn = a.at(24) == u'1';
            m_s.onAir = a.at(28) == u'1';
            // Must run before getSubModeFromNumber below, which reads the data-mode flag and the
            // reversed mode set here.
            getModeFromNumber(digitAt(a, 29));
            m_s.splitIsOn = a.at(32) == u'1';
            getSubModeFromNumber(digitAt(a, 34));
        } else if (isDT) {
            getSubModeFromNumber(digitAt(a, 2));
        } else if (isMD) {
            getModeFromNumber(digitAt(a, 2));
        } else {
            kHz = a.mid(2).toLongLong() / 1000.0;
        }
        if (isIF || isFA) {
            m_s.qrgA = kHz;
            // A zero or unreadable frequency is stored but not announced.
            if (kHz > 0) {
                nc.post(post(notif::NewFrequencyFromTrx), kHz);
                postRadio1(notif::DK_VFO_A_QRG, kHz);
                postRadio1(notif::DK_RX_QRG, kHz);
                // Without split, VFO A is also the transmit and operating frequency. With split
                // on, A is the operating frequency only while receiving; during transmission the
                // FB branch posts B instead.
                if (isFA && !m_s.splitIsOn) {
                    postRadio1(notif::DK_TX_QRG, kHz);
                    postRadio1(notif::DK_OP_QRG, kHz);
                } else if (isFA && !m_s.pttIsOn) {
                    postRadio1(notif::DK_OP_QRG, kHz);
                }
                cmdrPostRxQrg(kHz);
            }
        }
        // FA carries no mode, so it leaves before the mode is posted.
        if (isFA) {
            makeSplitInfo();
            emit stateChanged();
            return;
        }
        if (!m_s.logMode.isEmpty())
            nc.post(post(notif::NewModeFromTrx), m_s.logMode);
        makeSplitInfo();
        emit stateChanged();
        return;
    }

    makeSplitInfo();
    // Reads the last character, which makes it fit both the plain and the "$" form of a reply.
    // Anything but "1" counts as off.
    const auto flag = [&](bool &f) { f = digitAt(a, len - 1) == 1; };
    if (key == u"KY" && len >= 3) {
        const int d = digitAt(a, 2);
        // 0 and 2 mean that the radio takes more text, so the next piece goes at once and not with
        // the next timer tick. 1 holds the text back until a later reply clears the flag.
        if (d == 0 || d == 2) {
            m_cwBufferIsFull = false;
            sendCwNext8();
        } else if (d == 1) {
            m_cwBufferIsFull = true;
        }
        changed = false;
    } else if (key == u"KS" && len >= 3) {
        const int wpm = a.mid(2).toInt();
        if (wpm != m_s.cwSpeed) {
            m_s.cwSpeed = wpm;
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(wpm);
        }
    } else if (key == u"TB" && len >= 5) {
        // The announced count also covers text that a ";" cut off entirely.
        const QString text = a.mid(5);
        // The count is in the two characters after the digit. In "TB012AB" it is 12 and two
        // characters arrived, so 10 are still to come and the next pieces are taken as text, not
        // as replies.
        m_missingTbCharacters = std::clamp(a.mid(3, 2).toInt() - int(text.size()), 0, 99);
        if (len >= 6 && m_isActiveTrx)
            nc.post(notif::CwFromTrx, text);
        if (!m_rtty.waiting.isEmpty())
            sendRttyWithTb(digitAt(a, 2));
        changed = false;
    } else if (a.startsWith(u"#SPN") && len >= 5) {
        // The reply counts in hundreds of hertz, m_p3.span is in hertz: 500 becomes 50000.
        m_p3.span = a.mid(4).toInt() * 100;
        recomputeP3Edges();
    } else if (a.startsWith(u"#CTF") && len >= 5) {
        m_p3.center = leadingInt(a.mid(4));
        recomputeP3Edges();
    } else if ((key == u"FT" || key == u"FR") && len == 3) {
        m_s.splitIsOn = digitAt(a, 2) == 1;
    } else if (key == u"LK" && len == 3) {
        flag(m_s.vfoAisLocked);
    } else if (key == u"PA" && len == 3) {
        flag(m_s.vfoAPreIsOn);
    } else if (key == u"NB" && len == 3) {
        flag(m_s.vfoANbIsOn);
    } else if (key == u"SB" && len == 3) {
        flag(m_s.subRxIsOn);
    } else if (key == u"LN" && len == 3) {
        flag(m_s.vfosAreLinked);
    } else if (key == u"DV" && len == 3) {
        flag(m_s.diversityIsOn);
    } else if (key == u"TQ" && len == 3) {
        const bool on = digitAt(a, 2) == 1;
        m_s.onAir = on;
        // TQ is polled, so the master is told only when the state really changes.
        if (on != m_s.pttIsOn) {
            m_s.pttIsOn = on;
            if (TrcvrMaster *t = trxCntrler())
                t->pttIsOn(on);
        }
    } else if ((key == u"RT" || key == u"XT") && len == 3) {
        flag(key == u"RT" ? m_s.ritIsOn : m_s.xitIsOn);
    } else if (key == u"RA" && len == 4) {
        m_s.vfoAAttIsOn = a.mid(2, 2).toInt() == 1;
    } else if (key == u"MD$" && len == 4) {
        const int d = digitAt(a, 3);
        // Indexed by the mode digit. Ten entries cover every digit from 0 to 9; 0 and 8 have no
        // mode and give an empty name.
        static const char *const names[10] = {"", "LSB", "USB", "CW", "FM", "AM", "Data", "CW-R", "", "Data-R"};
        m_s.modeB = d >= 0 ? QLatin1String(names[d]) : QString();
        m_s.modeBDigit = d;
    } else if (key == u"LK$" && len == 4) {
        flag(m_s.vfoBisLocked);
    } else if (key == u"PA$" && len == 4) {
        flag(m_s.vfoBPreIsOn);
    } else if (key == u"NB$" && len == 4) {
        flag(m_s.vfoBNbIsOn);
    } else if (a.startsWith(u"#NB") && len == 4) {
        // Only the four-character on/off reply lands here; the longer "#NBL" level reply goes on
        // to analyseP3.
        m_p3.nbIsOn = digitAt(a, 3) == 1;
        emit p3Changed();
        changed = false;
    } else if (key == u"RA$" && len == 5) {
        m_s.vfoBAttIsOn = a.mid(3, 2).toInt() == 1;
    } else if (key == u"BW" && len == 6) {
        // The reply counts in tens of hertz: "BW0275" gives 2750 Hz.
        m_s.bandWidthA = a.mid(2, 4).toInt() * 10;
    } else if (key == u"IS" && len == 7) {
        m_s.afCenterFrequency = a.mid(3, 4).toInt();
    } else if (key == u"BW$" && len == 7) {
        m_s.bandWidthB = a.mid(3, 4).toInt() * 10;
    } else if (key == u"RO" && len == 7) {
        m_s.offset = a.mid(2, 5).toInt();
    } else if (key == u"IC" && len == 7) {
        // IC packs its flags into the bits of character codes. A fourth character "A" is 65 = 64 +
        // 1, which means linked VFOs and the sub receiver on.
        const int p2 = a.at(2).unicode(), p3 = a.at(3).unicode(), p6 = a.at(6).unicode();
        m_s.bSetIsOn = p2 & 64;
        m_s.testModeIsOn = p2 & 32;
        if (m_model == K3Model::K3)
            m_s.bank2IsOn = p2 & 8;
        m_s.messagePlaying = p2 & 4;
        m_s.vfosAreLinked = p3 & 64;
        m_s.diversityIsOn = p3 & 16;
        m_s.vfoBNbIsOn = p3 & 2;
        m_s.subRxIsOn = p3 & 1;
        m_s.vfoBNrIsOn = p6 & 4;
    } else if (key == u"FB" && len >= 9) {
        m_s.qrgB = a.mid(2).toLongLong() / 1000.0;
        // The split values posted further up still used the old VFO B frequency, so they are
        // posted again with the new one.
        makeSplitInfo();
        postRadio1(notif::DK_VFO_B_QRG, m_s.qrgB);
        if (m_s.splitIsOn)
            postRadio1(notif::DK_TX_QRG, m_s.qrgB);
        if (m_s.subRxIsOn)
            postRadio1(notif::DK_Sub_QRG, m_s.qrgB);
        if (m_s.splitIsOn && m_s.pttIsOn)
            postRadio1(notif::DK_OP_QRG, m_s.qrgB);
        if (m_s.splitIsOn)
            cmdrPostTxQrg(m_s.qrgB);
    } else if (key == u"DS" && len >= 12) {
        // While B SET is on, this bit is not taken as the noise reduction state of VFO A, and the
        // last known value stays.
        if (!m_s.bSetIsOn)
            m_s.vfoANrIsOn = a.at(11).unicode() & 4;
    } else if (key == u"RV" && len >= 4) {
        const QString version = a.mid(3) + QStringLiteral("  ");
        // A part whose version starts with 99 or more is left out of the title. "RVM05.67" gives 5
        // and is shown.
        if (leadingInt(version) <= 98) {
            static const QList<std::pair<QChar, const char *>> parts = {
                {u'D', "Main DSP: "}, {u'A', "Aux DSP: "}, {u'F', "FP: "}, {u'R', "DVR: "}};
            if (a.at(2) == u'M') {
                m_s.title = QStringLiteral("MCU: ") + version;
            } else {
                for (const auto &[letter, name] : parts)
                    if (a.at(2) == letter)
                        m_s.title += QLatin1String(name) + version;
            }
        }
    } else if (a.startsWith(u'#')) {
        // analyseP3 emits p3Changed itself, so stateChanged is not needed for these replies.
        analyseP3(key, a);
        changed = false;
    } else {
        changed = false;
    }
    if (changed)
        emit stateChanged();
}

void K3Engine::recomputeP3Edges()
{
    // Both values must be known before the edges make sense. A center of 14050000 and a span of
    // 50000 give 14025000 and 14075000; the right edge is built from the left one, so an odd span
    // keeps its full width.
    if (m_p3.center >= 1 && m_p3.span >= 1) {
        m_p3.left = m_p3.center - m_p3.span / 2;
        m_p3.right = m_p3.left + m_p3.span;
    }
    emit p3Changed();
}

void K3Engine::analyseP3(const QString &, const QString &a)
{
    const int len = int(a.size());
    const QString tag = a.left(4);
    const int value = leadingInt(a.mid(4));
    bool known = true;
    // These four need at least two characters after the tag, the others one; shorter replies are
    // ignored.
    if ((tag == u"#AVG" || tag == u"#NBL" || tag == u"#FNL" || tag == u"#RVM") && len < 6)
        return;
    if (len < 5)
        return;
    if (tag == u"#NBL") {
        m_p3.nbLevel = value;
    } else if (tag == u"#AVG") {
        // Zero switches averaging off but keeps the last number in m_p3.average.
        m_p3.aveIsOn = value != 0;
        if (value != 0)
            m_p3.average = value;
    } else if (tag == u"#LBL") {
        m_p3.labelIsOn = value >= 1;
    } else if (tag == u"#PKM") {
        m_p3.peakModeIsOn = value >= 1;
    } else if (tag == u"#WFA") {
        m_p3.wfAveIsOn = value >= 1;
    } else if (tag == u"#WFC") {
        m_p3.coloredIsOn = value >= 1;
    } else if (tag == u"#WFM") {
        m_p3.wfMarkerIsOn = value >= 1;
    } else if (tag == u"#DSM") {
        // One value carries two settings: 1 and 3 select tag 0, other values tag 1, while 2 and 3
        // also show the meters.
        m_p3.spectrumTag = (value == 1 || value == 3) ? 0 : 1;
        m_p3.showMeters = value == 2 || value == 3;
    } else if (tag == u"#FON") {
        m_p3.font = value;
    } else if (tag == u"#FXA") {
        m_p3.tracking = value;
    } else if (tag == u"#FXT") {
        m_p3.tuneMode = value;
    } else if (tag == u"#SPM") {
        m_p3.spanMode = value;
    } else if (tag == u"#SCL") {
        m_p3.scale = value;
    } else if (tag == u"#REF") {
        m_p3.level = value;
    } else if (tag == u"#FNL") {
        // Labels are numbered from 1 and stored under that same index; the check keeps a bad digit
        // from writing outside the labels.
        const int n = digitAt(a, 4);
        if (n >= 1 && n <= 8)
            m_p3.functionLabels[size_t(n)] = a.mid(5).trimmed();
    } else if (tag == u"#RVM") {
        m_p3.firmware = a.mid(4);
    } else {
        known = false;
    }
    if (known)
        emit p3Changed();
}

// ------------------------------------------------------------ P3 actions

void K3Engine::startP3Capture()
{
    if (m_downloadInProgress || m_closing)
        return;
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDateTime now = QDateTime::currentDateTime();
    m_winImageTitle = de.toString(now.date(), QLocale::LongFormat) + u' ' + de.toString(now.time(), QLocale::LongFormat);
    // Stops the radio's own reports, which would otherwise fall between the image bytes.
    // endCapture turns them on again.
    sendText(QStringLiteral("AI0;"));
    // Set before "#BMP;" is sent, so that the very first answer bytes already go to the assembler.
    m_downloadInProgress = true;
    // Half a reply left here would otherwise be joined to the first reply after the capture.
    m_dataFromTrx.clear();
    m_capture.reset();
    emit captureProgress(0);
    sendText(QStringLiteral("#BMP;"));
    m_captureTimer->start(kCaptureTimeoutMs, false);
}

void K3Engine::p3CaptureBytes(const QByteArray &bytes)
{
    const P3CaptureAssembler::Step step = m_capture.append(bytes);
    m_captureTimer->start(kCaptureTimeoutMs, false);  // the time-out counts from the last bytes
    emit captureProgress(m_capture.size());
    if (!m_capture.dropped().isEmpty() && !m_capture.headerSeen() && !bytes.isEmpty())
        qInfo("Data: %s", qPrintable(QString::fromUtf8(m_capture.dropped().right(1))));
    // The image must be handed out before endCapture, which resets the assembler.
    if (step == P3CaptureAssembler::Step::ImageReady)
        emit p3ImageCaptured(m_capture.image(), m_winImageTitle);
    // The size is checked apart from the step, because the chunk that completes the image may also
    // complete the transfer and then reports ImageReady only.
    if (m_capture.size() >= P3CaptureAssembler::kTotalBytes) {
        if (m_capture.headerSeen())
            endCapture(true, QString());
        else
            endCapture(false, tr("The P3 sent no screen image (no bitmap header); capture ended."));
    }
}

void K3Engine::endCapture(bool ok, const QString &message)
{
    m_captureTimer->stop();
    // Cleared before "AI2;" and before the signal, so that the following replies reach the parser
    // and a receiver of captureEnded may start a new capture at once.
    m_downloadInProgress = false;
    m_capture.reset();
    sendText(QStringLiteral("AI2;"));
    if (!ok)
        qWarning("%s", qPrintable(message));
    emit captureEnded(ok, message);
}

// Reduces the mode to where the passband lies: below the carrier (LSB), above it (USB) or around
// it. "AM" is the catch-all for the last case and also covers CW, FM and the two RTTY sub-modes.
QString K3Engine::getK3SideBand() const
{
    const bool pskLike = m_s.subMode == u"DATA A" || m_s.subMode == u"PSK D";
    if (m_s.trxMode == u"LSB" || (m_s.trxMode == u"Data-R" && pskLike))
        return QStringLiteral("LSB");
    if (m_s.trxMode == u"USB" || (m_s.trxMode == u"Data" && pskLike))
        return QStringLiteral("USB");
    return QStringLiteral("AM");
}

// Finds the P3 center, in hertz, that puts the signal near the left edge (side below 0), near the
// right edge (above 0) or in the middle. With USB at 14200 kHz, bandwidth 2400, audio center 1500
// and span 50000, the results are 14224900, 14177800 and 14201500.
std::optional<qint64> K3Engine::p3PlacementCenter(int side) const
{
    if (m_s.qrgA < 100.0 || m_p3.span == 0 || m_p3.center == 0)
        return std::nullopt;
    const qint64 f = std::llround(m_s.qrgA * 1000.0);
    const qint64 w = m_s.bandWidthA, c = m_s.afCenterFrequency, s = m_p3.span;
    const QString sb = getK3SideBand();
    const bool psk = m_s.subMode == u"PSK D";
    if (side < 0) {
        // The distance from the left edge to the carrier. An LSB passband lies below the carrier
        // and needs its full reach plus 100 Hz, a centered one half its width plus 100, and USB
        // just the 100.
        qint64 d = sb == u"LSB" ? c + w / 2 + 100 : sb == u"AM" ? w / 2 + 100 : 100;
        if (psk && m_s.trxMode == u"Data-R")
            d -= 1020;
        return f - d + s / 2;
    }
    if (side > 0) {
        // Mirrors the left case: here it is USB that needs the full reach. In the example above d
        // is 1500 + 1200 + 100 = 2800, so the right edge lies at 14202800.
        qint64 d = sb == u"USB" ? c + w / 2 + 100 : sb == u"AM" ? w / 2 + 100 : 100;
        if (psk && m_s.trxMode == u"Data")
            d -= 1020;
        return f + d - s + s / 2;
    }
    qint64 centre = sb == u"LSB" ? f - c : sb == u"USB" ? f + c : f;
    if (psk)
        centre += m_s.trxMode == u"Data" ? -1020 : 1020;
    return centre;
}

void K3Engine::p3Place(int side)
{
    // The command has a fixed plus sign and eleven digits, so a negative center cannot be written
    // and is not sent.
    if (const auto c = p3PlacementCenter(side); c && *c >= 0)
        sendText(QStringLiteral("#CTF+%1;").arg(digits(*c, 11)));
}

std::optional<qint64> K3Engine::p3MarkerFrequency(double fraction) const
{
    if (m_p3.span == 0 || m_p3.center == 0 || !std::isfinite(fraction))
        return std::nullopt;
    // 0 is the left edge of the display and 1 the right: with the left edge at 14025000 and a span
    // of 50000, 0.5 gives 14050000.
    return qint64(m_p3.left) + std::llround(fraction * m_p3.span);
}

void K3Engine::p3MoveMarker(bool markerB, double fraction)
{
    if (const auto f = p3MarkerFrequency(fraction); f && *f >= 0)
        sendText(QStringLiteral("%1%2;").arg(markerB ? "#MFB " : "#MFA ", digits(*f, 11)));
}

void K3Engine::p3ClickToTune(double fraction)
{
    if (m_s.qrgA < 100.0 || m_p3.span == 0 || m_p3.center == 0 || !std::isfinite(fraction))
        return;
    // Moves the display, not the VFO: the new center puts the present VFO A frequency at the
    // clicked place. At 14025000 with a span of 50000, a click at 0.2 gives 14040000; the left
    // edge is then 14015000, and the VFO stands 10000 Hz to its right.
    const qint64 c = std::llround(m_s.qrgA * 1000.0) - std::llround(fraction * m_p3.span) + m_p3.span / 2;
    if (c >= 0)
        sendText(QStringLiteral("#CTF+%1;").arg(digits(c, 11)));
}

// ------------------------------------------------------------ memories, macros

bool K3Engine::addMemory()
{
    // Before the first frequency reply there is nothing worth storing.
    if (m_s.qrgA <= 0)
        return false;
    TrxMemory m;
    m.qrgVfoA = m_s.qrgA;
    m.bandWidthA = m_s.bandWidthA;
    m.modeA = m_s.trxMode;
    m.subModeA = m_s.dataModeIsOn ? m_s.subMode : QString();
    m.ritIsOn = m_s.ritIsOn;
    m.xitIsOn = m_s.xitIsOn;
    m.offset = m_s.offset;
    // The VFO B values are stored only with split on, and recallMemory reads them only then.
    if (m_s.splitIsOn) {
        m.splitIsOn = true;
        m.qrgVfoB = m_s.qrgB;
        m.bandWidthB = m_s.bandWidthB;
        m.modeB = m_s.modeB;
    }
    m_memories.add(m);
    m_memories.save();
    return true;
}

void K3Engine::recallMemory(int row)
{
    if (row < 0 || row >= m_memories.size())
        return;
    const TrxMemory m = m_memories.items().at(row);
    // Frequency, mode and bandwidth go out in this order, so that the stored bandwidth has the
    // last word over one the radio picks for a new mode.
    setVFOA(m.qrgVfoA);
    setModeA(m.modeA, m.subModeA);
    setBandwidthForA(m.bandWidthA);
    switchRitOn(m.ritIsOn);
    switchXitOn(m.xitIsOn);
    setRitOffset(m.offset);
    if (m.splitIsOn) {
        setVfoB(m.qrgVfoB);
        setModeB(m.modeB);
        setBandwidthForB(m.bandWidthB);
        // Split on without the A-to-B copy, which would overwrite the VFO B just set.
        sendText(QStringLiteral("FT1;"));
    } else {
        setSplitOff();
    }
}

void K3Engine::sendMacro(int index)
{
    if (index >= 0 && index < m_macros.commands.size())
        sendText(m_macros.commands.at(index));
}

void K3Engine::sendMacroForMode(const QString &label)
{
    // A label without a macro gives an index outside the list, and an empty macro is dropped by
    // sendText.
    const int i = K3MacroSet::modeMacroIndex(label);
    if (i >= 0 && i < m_macros.modeCommands.size())
        sendText(m_macros.modeCommands.at(i));
}

// ------------------------------------------------------------ controls

QString K3Engine::panelCommand(K3Panel b) const
{
    const bool k3 = m_model == K3Model::K3;
    // The buttons toggle: the command is the opposite of the last state the radio reported, so a
    // stale state in m_s costs one extra press.
    const auto pick = [](bool on, const char *whenOn, const char *whenOff) {
        return QLatin1String(on ? whenOn : whenOff);
    };
    switch (b) {
    case K3Panel::LockA: return pick(m_s.vfoAisLocked, "LK0;", "LK1;");
    case K3Panel::PreA: return pick(m_s.vfoAPreIsOn, "PA0;", "PA1;");
    case K3Panel::AttA: return pick(m_s.vfoAAttIsOn, "RA00;", "RA01;");
    case K3Panel::NbA: return pick(m_s.vfoANbIsOn, "NB0;NB;", "NB1;NB;");
    case K3Panel::NrA:
        if (!k3)
            return QStringLiteral("SWH19;");
        // The noise reduction button SWT34 acts on the VFO that B SET selects. If B SET is on, it
        // is switched off with SWH11, the button is pressed, and B SET goes back on. NrB below
        // uses the same sequences the other way round.
        return pick(m_s.bSetIsOn, "SWH11;SWT34;SWH11;", "SWT34;DS;");
    case K3Panel::LockB: return pick(m_s.vfoBisLocked, "LK$0;", "LK$1;");
    case K3Panel::PreB: return pick(m_s.vfoBPreIsOn, "PA$0;", "PA$1;");
    case K3Panel::AttB: return pick(m_s.vfoBAttIsOn, "RA$00;", "RA$01;");
    case K3Panel::NbB: return pick(m_s.vfoBNbIsOn, "NB$0;IC;NB$;", "NB$1;IC;NB$;");
    case K3Panel::NrB:
        if (!k3)
            return {};
        return pick(m_s.bSetIsOn, "SWT34;DS;", "SWH11;SWT34;SWH11;");
    case K3Panel::Split: return pick(m_s.splitIsOn, "FT0;", "FT1;");
    // The copy changes VFO B, so its frequency is asked back right away.
    case K3Panel::AtoB: return aToBSequence() + QStringLiteral("FB;");
    case K3Panel::Exchange:
        return m_model == K3Model::KX3 ? QStringLiteral("SWT24;FB;")
               : m_model == K3Model::KX2 ? QStringLiteral("SWT44;FB;")
                                         : QStringLiteral("SWT11;FB;");
    case K3Panel::SubRx: return pick(m_s.subRxIsOn, "SB0;", "SB1;");
    case K3Panel::Link: return pick(m_s.vfosAreLinked, "LN0;", "LN1;");
    case K3Panel::Diversity: return pick(m_s.diversityIsOn, "DV0;", "DV1;");
    case K3Panel::ModeTest: return k3 ? QStringLiteral("SWH18;IC;") : QString();
    case K3Panel::Abort: return QStringLiteral("RX;IC;TQ;");
    }
    return {};
}

QString K3Engine::bandCommand(int tag)
{
    // Button tags start at 1 and band numbers at 0: tag 1 gives "BN00;", tag 100 gives "BN99;",
    // the last that fits two digits.
    if (tag < 1 || tag > 100)
        return {};
    return QStringLiteral("BN%1;").arg(digits(tag - 1, 2));
}

QString K3Engine::modeButtonCommand(int tag)
{
    // Indexed by the button tag. The four data buttons also send a DT digit, whose order is that
    // of kSubModeLabels: tag 4 selects "FSK D".
    static const char *const c[10] = {"",         "MD3;",     "MD1;",     "MD2;", "MD6;DT2;",
                                      "MD6;DT3;", "MD6;DT0;", "MD6;DT1;", "MD5;", "MD4;"};
    return tag >= 1 && tag <= 9 ? QLatin1String(c[tag]) : QString();
}

QString K3Engine::bandwidthButtonCommand(const QString &title)
{
    int i = 0;
    while (i < title.size() && (title.at(i).isDigit() || title.at(i) == u'.'))
        ++i;
    bool ok = false;
    double v = title.left(i).toDouble(&ok);
    if (!ok || v <= 0)
        return {};
    // Small numbers are kilohertz: "1.8 k" becomes 1800 and gives "BW$0180;", while "400 Hz" stays
    // 400 and gives "BW$0040;".
    if (v < 100)
        v *= 1000;
    const int hz = int(std::lround(v));
    if (hz / 10 > 9999)
        return {};
    return QStringLiteral("BW$%1;").arg(digits(hz / 10, 4));
}

// Takes the radio's mode digit: 3 and 7 are CW, 1 and 2 SSB, 6 and 9 data. Each title can be read
// back by bandwidthButtonCommand; other modes have no buttons.
QStringList K3Engine::bandwidthTitles(int d)
{
    if (d == 3 || d == 7)
        return {"100 Hz", "200 Hz", "400 Hz", "800 Hz"};
    if (d == 1 || d == 2)
        return {"1.8 k", "2.0 k", "2.2 k", "2.4 k"};
    if (d == 6 || d == 9)
        return {"200 Hz", "400 Hz", "800 Hz", "1.6 k"};
    return {};
}

// One field serves three purposes: above 100 it tunes VFO A, below -100 it tunes VFO B to the
// positive value, and between them it is a split offset in kHz. With A at 14025, "2" turns split
// on and puts B at 14027.
bool K3Engine::qrgEntry(const QString &text, bool withSplit)
{
    bool ok = false;
    // The C locale expects a decimal point, whatever the language of the system.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (v > 100) {
        common::MyFunctions f;
        setVFOA(v);
        const QString cls = f.qrg2Mode(v);
        if (cls != u"??")
            setMode(cls, v);
        if (withSplit)
            setSplitOn();
        else
            sendText(QStringLiteral("FR0;"));
    } else if (v < -100) {
        common::MyFunctions f;
        setVfoB(-v);
        const QString cls = f.qrg2Mode(-v);
        if (cls != u"??")
            setModeVfoB(cls, -v);
    } else {
        // Split comes first because it copies A to B; in the other order the copy would overwrite
        // the new VFO B frequency.
        setSplitOn();
        if (m_s.qrgA > 0)
            setVfoB(m_s.qrgA + v);
    }
    return true;
}

bool K3Engine::addValueClicked(double stepKHz, bool vfoB)
{
    const double now = vfoB ? m_s.qrgB : m_s.qrgA;
    if (now <= 0 || !std::isfinite(stepKHz))
        return false;
    const double next = now + stepKHz;
    // freqCommand sends nothing below 10 kHz, so this must report false instead of a step that
    // never happened.
    if (next < 10.0)
        return false;
    vfoB ? setVfoB(next) : setVFOA(next);
    return true;
}

// ------------------------------------------------------------ making

std::unique_ptr<K3Engine> makeK3Engine(const QString &model, int number, Scheduler &scheduler)
{
    K3Model m;
    if (model == u"K3") m = K3Model::K3;
    else if (model == u"KX3") m = K3Model::KX3;
    else if (model == u"KX2") m = K3Model::KX2;
    else return nullptr;
    auto engine = std::make_unique<K3Engine>(m, number, scheduler);
    // Number-dependent setup runs here, after construction, so an engine made directly without
    // this function has to call it too.
    engine->initAsNumber(number);
    return engine;
}

void installElecraftEngine()
{
    // Registers the maker as a callback, so the core can create this engine without depending on
    // it. A model name other than the three known ones gives a null pointer.
    rigServices().makeFullElecraftDriver = [](const QString &model, int number,
                                              Scheduler &scheduler) -> std::unique_ptr<TrxDriver> {
        return makeK3Engine(model, number, scheduler);
    };
}

} // namespace tvk::rig::elecraft
