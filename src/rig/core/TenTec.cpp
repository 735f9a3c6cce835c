/*
 * Drives two Ten-Tec radios on a shared base that holds frequencies, split and the poll timer.
 * Polling sends questions, newDataFromTrx cuts the reply bytes into answers, analyseInfo stores
 * what they say, and postState passes it on. Orion writes its commands straight out and spaces
 * polls and spot tuning with step sequences. Omni VII puts commands in a first-in, first-out queue
 * that a second timer empties. Frequencies and split state change only through the radio's
 * answers, not when a command is sent.
 */
#include "rig/core/TenTec.h"

#include <algorithm>
#include <cmath>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::rig {

using platform::NotificationCenter;

TenTecBase::TenTecBase(int number, Scheduler &scheduler, QObject *parent) : CatDriver(number, scheduler, parent)
{
    m_timerPoll = makeTimer([this] { pollForData(); });
}

TenTecBase::~TenTecBase() = default;

void TenTecBase::loadPrefs()
{
    auto &d = prefs();
    m_trxName = d.stringForKey(key(QStringLiteral("TrxName")));
    const ModePrefs m = loadModePrefs("OrionRttyModeIdx", "OrionPskModeIdx", "OrionDataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
    // The setting counts tenths of a second: 5 gives 500 ms and 1 gives 100 ms. 0 falls under the
    // limit and gives 1000 ms, so the timer never gets a zero interval.
    const double seconds = d.doubleForKey(key(QStringLiteral("Orion_TimerIdx"))) / 10.0;
    m_pollMs = seconds < 0.09 ? 1000 : int(std::lround(seconds * 1000.0));
    // Started here so that a changed interval takes effect at once.
    m_timerPoll->start(m_pollMs, true);
}

void TenTecBase::postState(double kHz, const QString &mode)
{
    // A frequency of 0 and an empty mode mean that the answer had none; the last posted value then
    // stands.
    if (kHz > 0)
        postRawFrequency(kHz);
    if (mode.size() >= 2)
        postMode(mode);
    // Split and VFO B are posted for radio number 1 alone.
    if (m_trxNumber != 1)
        return;
    // With A at 14025 and B at 14030 the split is -5. 9998 is posted when split is off. While
    // split is on but a frequency is still unknown, no split value goes out.
    if (m_splitIsOn && m_qrgA > 0 && m_qrgB > 0)
        postSplit(m_qrgA - m_qrgB);
    else if (!m_splitIsOn)
        postSplit(9998);
    // 0 tells listeners that there is no VFO B to show, even if an older m_qrgB is still stored.
    NotificationCenter::defaultCenter().post(notif::NewVFO_B_FromTrx_1,
                                             m_splitIsOn && m_qrgB > 0 ? QVariant(m_qrgB) : QVariant(0));
}

// ================================================================= Orion

TT_Orion::TT_Orion(int number, Scheduler &scheduler, QObject *parent)
    : TenTecBase(number, scheduler, parent), m_poll(scheduler), m_tuning(scheduler)
{
}

void TT_Orion::sendText(const QString &text)
{
    if (!text.isEmpty())
        sendToTrx(text.toLatin1());
}

void TT_Orion::initTrx()
{
    m_dataFromTrx.clear();
    // loadPrefs may already have started the timer; it is then left to run on.
    if (!m_timerPoll->isActive())
        m_timerPoll->start(m_pollMs, true);
    startCmdrServer();
}

void TT_Orion::deinitTrx()
{
    stopCmdrServer();
    m_timerPoll->stop();
    // Steps still waiting would otherwise go out after the driver has been shut down.
    m_poll.cancel();
    m_tuning.cancel();
}

void TT_Orion::pollForData()
{
    // A round lasts about 300 ms, but the timer may fire every 100 ms. Without this check, a new
    // round would begin before the last question of the old one was sent.
    if (m_poll.running())
        return;  // the last round is still under way
    m_poll.start({{0, [this] { sendText(QStringLiteral("?AF\r")); }},
                  {100, [this] { sendText(QStringLiteral("?RMM\r")); }},
                  {100, [this] { sendText(QStringLiteral("?KV\r")); }},
                  {100, [this] { sendText(QStringLiteral("?BF\r")); }}});
}

void TT_Orion::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    // Nothing is sent when hzDigits gives no value. The question goes along with the set command
    // because m_qrgA changes only when the "@AF" answer arrives.
    if (const auto hz = hzDigits(kHz, 8))
        sendText(QStringLiteral("*AF%1\r?AF\r").arg(*hz));
}

void TT_Orion::setVFOB(double kHz)
{
    if (kHz < 10.0)
        return;
    if (const auto hz = hzDigits(kHz, 8))
        sendText(QStringLiteral("*BF%1\r?BF\r").arg(*hz));
}

void TT_Orion::setMode(const QString &modeIn, double kHz)
{
    if (modeIn.isEmpty())
        return;
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    // -1 stands for no matching mode: no set command goes out, but the mode is still asked for at
    // the end.
    int d = -1;
    if (mode == u"CW") d = 2;
    else if (mode == u"CW-R") d = 3;
    else if (mode == u"LSB" || mode == u"DATA-L") d = 1;
    else if (mode == u"USB" || mode == u"DATA-U") d = 0;
    else if (mode == u"AM") d = 4;
    else if (mode == u"FM" || mode == u"WBFM") d = 5;
    else if (mode == u"RTTY-R") d = 6;
    else if (mode == u"RTTY") d = m_rttyMode == 0 ? 6 : m_rttyMode == 1 ? 1 : m_rttyMode == 2 ? 0 : -1;
    else if (mode == u"PSK") d = m_pskMode == 0 ? 0 : m_pskMode == 1 ? 1 : -1;
    else if (mode == u"Phone") d = kHz < 10000.0 ? 1 : 0;
    // Phone takes its sideband from the frequency: 7100 gives 1 (LSB), 14200 gives 0 (USB).
    if (d >= 0)
        sendText(QStringLiteral("*RMM%1\r").arg(d));
    sendText(QStringLiteral("?RMM\r"));
}

void TT_Orion::setTrx(const common::OneDxSpotClass &spot)
{
    // The later steps run after this call has returned, when the caller's spot may be gone, so
    // they hold copies.
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    // Mode goes first, the frequency 300 ms later and split off 100 ms after that, which gives the
    // radio time between the commands.
    m_tuning.start({{0, [this, mode, kHz] { setMode(mode, kHz); }},
                    {300, [this, kHz] { setVFOA(kHz); }},
                    {100, [this] { setSplitOff(); }}});
}

void TT_Orion::newDataFromTrx(const QByteArray &bytes)
{
    for (const QString &p : m_dataFromTrx.append(bytes))
        analyseInfo(p.trimmed());
}

void TT_Orion::analyseInfo(const QString &p)
{
    double kHz = 0.0;
    QString mode;
    if (p.size() >= 5 && p.startsWith(u"@RMM")) {
        static const char *classes[7] = {"SSB", "SSB", "CW", "CW", "AM", "FM", "RTTY"};
        static const char *names[7] = {"USB", "LSB", "CWR", "CW", "AM", "FM", "RTTY"};
        // "@RMM1" gives 1, so SSB is posted as the mode and LSB as the exact name. A character
        // that is no digit gives -1 and fails the range check.
        const int d = p.at(4).digitValue();
        if (d >= 0 && d < 7) {
            mode = classes[d];
            postFldigiMode(names[d]);
        }
    } else if (p.size() >= 6 && p.startsWith(u"@AF")) {
        kHz = p.mid(3).toLongLong() / 1000.0;
        if (kHz > 0)
            m_qrgA = kHz;
    } else if (p.size() >= 6 && p.startsWith(u"@BF")) {
        m_qrgB = p.mid(3).toLongLong() / 1000.0;
    } else if (p.size() >= 6 && p.startsWith(u"@KV")) {
        // The fourth and sixth characters are compared: "@KVAAB" has A and B, so split is on;
        // "@KVAAA" has A twice, so it is off. These are the same letters that setSplitOn and
        // setSplitOff send.
        m_splitIsOn = p.at(3) != p.at(5);
    }
    postState(kHz, mode);
}

// ================================================================ Omni VII

TT_Omni7::TT_Omni7(int number, Scheduler &scheduler, QObject *parent) : TenTecBase(number, scheduler, parent)
{
    m_timerSend = makeTimer([this] { sendNewData(); });
}

void TT_Omni7::initTrx()
{
    // The start of an old answer left here would shift the framing of the first new one.
    m_dataFromTrx.clear();
    if (!m_timerPoll->isActive())
        m_timerPoll->start(m_pollMs, true);
    if (!m_timerSend->isActive())
        m_timerSend->start(200, true);
    startCmdrServer();
}

void TT_Omni7::deinitTrx()
{
    stopCmdrServer();
    m_timerPoll->stop();
}

void TT_Omni7::sendPendingNow()
{
    // The length is given because the command holds zero bytes; without it the text would end at
    // the first one. It must match what switchPtt queues byte for byte, or the search finds
    // nothing.
    const QByteArray unkey("*T\x00\x00\r", 5);
    const auto it = std::find(m_arrayDataToSend.begin(), m_arrayDataToSend.end(), unkey);
    if (it == m_arrayDataToSend.end())
        return;
    // Taken out of the queue before sending, so that the same entry does not go out a second time.
    m_arrayDataToSend.erase(it);
    sendToTrx(unkey);
}

void TT_Omni7::sendNewData()
{
    if (m_arrayDataToSend.empty())
        return;
    // One command leaves per timer tick. Its bytes are moved out first because pop_front destroys
    // the entry.
    const QByteArray b = std::move(m_arrayDataToSend.front());
    m_arrayDataToSend.pop_front();
    sendToTrx(b);
}

QByteArray TT_Omni7::frequencyCommand(char vfo, double kHz)
{
    const double hz = std::trunc(kHz * 1000.0);
    // Converting a value that is not finite or does not fit in 32 bits to an integer is undefined,
    // so it is refused first. The empty result tells the callers to queue nothing.
    if (!std::isfinite(hz) || hz < 0 || hz > 4294967295.0)
        return {};
    const quint32 v = quint32(hz);
    QByteArray b("*");
    b.append(vfo);
    // Highest byte first: 14025 kHz is 14025000 Hz, hex 00D60128, and goes out as 00 D6 01 28.
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    b.append('\r');
    return b;
}

void TT_Omni7::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    const QByteArray b = frequencyCommand('A', kHz);
    if (!b.isEmpty())
        queue(b);
}

void TT_Omni7::setVFOB(double kHz)
{
    const QByteArray b = frequencyCommand('B', kHz);
    if (!b.isEmpty())
        queue(b);
}

void TT_Omni7::setMode(const QString &modeIn, double kHz)
{
    if (modeIn.isEmpty())
        return;
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    QString m;
    if (mode == u"CW") m = "55";
    else if (mode == u"LSB" || mode == u"DATA-L") m = "22";
    else if (mode == u"USB" || mode == u"DATA-U") m = "21";
    else if (mode == u"AM") m = "20";
    else if (mode == u"CW-R") m = "23";
    else if (mode == u"RTTY-R") m = "26";
    else if (mode == u"FM" || mode == u"WBFM") m = "24";
    else if (mode == u"RTTY") m = m_rttyMode == 0 ? "66" : m_rttyMode == 1 ? "22" : m_rttyMode == 2 ? "11" : "";
    else if (mode == u"PSK") m = m_pskMode == 0 ? "11" : m_pskMode == 1 ? "22" : "";
    else if (mode == u"Phone") m = kHz < 10000.0 ? "22" : "11";
    // Phone at 7100 queues "*M22\r", at 14200 "*M11\r". A mode without a code queues nothing.
    if (!m.isEmpty())
        queue("*M" + m.toLatin1() + '\r');
}

void TT_Omni7::switchPtt(bool on) { queue(on ? QByteArray("*T\x04\x00\r", 5) : QByteArray("*T\x00\x00\r", 5)); }

void TT_Omni7::setSplitOn()
{
    // VFO B is queued ahead of the split command and so reaches the radio first. While A is
    // unknown, B is left as it is.
    if (m_qrgA > 0)
        setVFOB(m_qrgA);
    queue(QByteArray("*N\x01\r", 4));
}

void TT_Omni7::setSplitOff() { queue(QByteArray("*N\x00\r", 4)); }

void TT_Omni7::setTrx(const common::OneDxSpotClass &spot)
{
    // The three commands leave in this order on separate ticks, so with an empty queue the radio
    // is set after about 0.6 s.
    setMode(spot.mode, spot.qrg);
    setVFOA(spot.qrg);
    setSplitOff();
}

void TT_Omni7::pollForData()
{
    // Polled faster than one command per 0.2 s, queries that still wait are
    // not queued again: a backlog would hold tuning and keying back for ever.
    const auto ask = [this](const QByteArray &query) {
        if (std::find(m_arrayDataToSend.begin(), m_arrayDataToSend.end(), query) == m_arrayDataToSend.end())
            queue(query);
    };
    ask("?A\r");
    // B matters only in split, and leaving it out saves a sending slot. With split on, four
    // questions take 0.8 s of the default 1 s poll interval.
    if (m_splitIsOn)
        ask("?B\r");
    ask("?M\r");
    ask("?N\r");
}

void TT_Omni7::newDataFromTrx(const QByteArray &bytes)
{
    m_dataFromTrx += bytes;
    for (;;) {
        // Each pass removes a whole answer or one stray byte, or returns to wait for more data.
        // What has arrived of an unfinished answer stays in the buffer for the next call.
        if (m_dataFromTrx.isEmpty())
            return;
        const char first = m_dataFromTrx.at(0);
        qsizetype length = 0;
        if (first == 'A' || first == 'B') {
            length = 6;
        } else if (first == 'N') {
            length = 3;
        } else if (first == 'M') {
            const qsizetype cr = m_dataFromTrx.indexOf('\r');
            if (cr < 0) {
                // Only the "M" is dropped, not the whole buffer, since a real answer may begin in
                // the bytes behind it.
                if (m_dataFromTrx.size() > 16)
                    m_dataFromTrx.remove(0, 1);  // no answer is that long: resynchronise
                return;
            }
            length = cr + 1;
        } else {
            m_dataFromTrx.remove(0, 1);  // not the start of an answer
            continue;
        }
        if (m_dataFromTrx.size() < length)
            return;
        const QByteArray answer = m_dataFromTrx.left(length);
        m_dataFromTrx.remove(0, length);
        analyseInfo(answer);
    }
}

void TT_Omni7::analyseInfo(const QByteArray &a)
{
    // The casts to quint8 are needed where char is signed: a byte such as D6 would otherwise be
    // extended to a negative number and spoil the upper bits.
    const auto u32 = [&](int at) {
        return (quint32(quint8(a[at])) << 24) | (quint32(quint8(a[at + 1])) << 16) | (quint32(quint8(a[at + 2])) << 8) |
               quint32(quint8(a[at + 3]));
    };
    QString mode;
    if (a.size() == 6 && a[0] == 'A') {
        // The bytes 00 D6 01 28 give 14025000 Hz, stored as 14025.0 kHz.
        m_qrgA = u32(1) / 1000.0;
    } else if (a.size() == 6 && a[0] == 'B') {
        m_qrgB = u32(1) / 1000.0;
    } else if (a.size() >= 3 && a[0] == 'M') {
        static const char *classes[7] = {"AM", "SSB", "SSB", "CW", "FM", "CW", "RTTY"};
        static const char *names[7] = {"AM", "USB", "LSB", "CWR", "FM", "CW", "RTTY"};
        // Only the first character after "M" is used: "2" gives SSB and LSB. Anything outside "0"
        // to "6" posts no mode.
        const int d = a[1] - '0';
        if (d >= 0 && d < 7) {
            mode = classes[d];
            postFldigiMode(names[d]);
        }
    } else if (a.size() == 3 && a[0] == 'N') {
        m_splitIsOn = a[1] == 0x01;
    }
    // The stored VFO A goes along with every answer, so once it is known, a mode or split answer
    // posts the frequency again too.
    postState(m_qrgA, mode);
}

} // namespace tvk::rig
