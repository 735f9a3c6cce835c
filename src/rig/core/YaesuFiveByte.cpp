/*
 * Drives Yaesu radios with five-byte binary blocks. A timer calls pollForData, which empties the
 * buffer and asks for a status record; the answer comes back through newDataFromTrx, and decode
 * turns it into a frequency and mode that are posted onward. Setters build their bytes with
 * qrgTo4BCD and modeByte and send through block, with byte order, opcode and mode codes chosen by
 * m_family. For the FT857D a queue of due answers must follow the order of the blocks, so expect
 * is called just before the block it belongs to.
 */
#include "rig/core/YaesuFiveByte.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::rig {

YaesuFiveByte::YaesuFiveByte(Family family, int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_family(family), m_delayed(scheduler)
{
    m_timerPoll = makeTimer([this] { pollForData(); });
}

YaesuFiveByte::~YaesuFiveByte() { m_delayed.cancelAll(); }

void YaesuFiveByte::loadPrefs()
{
    auto &d = prefs();
    QString timerKey;
    switch (m_family) {
    case Family::FT847: case Family::FT840: case Family::FT920: {
        const ModePrefs m = loadModePrefs("FT-847RttyModeIdx", "FT-847PskModeIdx", "FT-847DataModeIdx");
        m_rttyMode = m.rtty, m_pskMode = m.psk;
        m_digiMode = int(d.integerForKey(key(QStringLiteral("FT-847DataModeIdx"))));
        timerKey = QStringLiteral("FT-847_TimerIdx");
        break;
    }
    case Family::FT857D:
        m_useCmdr = d.boolForKey(key(QStringLiteral("TrxCmdrStart")));
        m_cmdrPort = quint16(d.integerForKey(key(QStringLiteral("TrxCmdrPort"))));
        m_switchToData = d.boolForKey(key(QStringLiteral("FT-857_Use_Data")));
        timerKey = QStringLiteral("FT-857_TimerIdx");
        break;
    case Family::FT1000D: case Family::FT1000V: {
        const ModePrefs m = loadModePrefs("FT-950RttyModeIdx", "FT-950PskModeIdx", "FT-950DataModeIdx");
        m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
        timerKey = QStringLiteral("FT-950_TimerIdx");
        break;
    }
    }
    // The stored value counts tenths of a second: 5 gives 0.5 s and so 500 ms, 1 gives 100 ms.
    // Anything under 0.09 s, such as a stored 0, falls back to 1000 ms, so the timer is not
    // started with a zero interval.
    const double seconds = d.doubleForKey(key(timerKey)) / 10.0;
    m_pollMs = seconds < 0.09 ? 1000 : int(std::lround(seconds * 1000.0));
    m_timerPoll->start(m_pollMs, true);
}

void YaesuFiveByte::block(quint8 p1, quint8 p2, quint8 p3, quint8 p4, quint8 op)
{
    QByteArray b(5, '\0');
    b[0] = char(p1), b[1] = char(p2), b[2] = char(p3), b[3] = char(p4), b[4] = char(op);
    sendToTrx(b);
}

void YaesuFiveByte::initTrx()
{
    if (!m_timerPoll->isActive())
        m_timerPoll->start(m_pollMs, true);
    if (m_family == Family::FT847)
        block(0, 0, 0, 0, 0x00);
    if (m_family == Family::FT920)
        pollForData();
    startCmdrServer();
}

void YaesuFiveByte::deinitTrx()
{
    stopCmdrServer();
    m_timerPoll->stop();
    // Cancelled before the closing block goes out, so a delayed tune or split command cannot
    // follow it. m_recordBytes counts within the front entry of m_due and is cleared with it.
    m_delayed.cancelAll();
    m_due.clear();
    m_recordBytes = 0;
    if (m_family == Family::FT847)
        block(0, 0, 0, 0, 0x80);
}

void YaesuFiveByte::pollForData()
{
    if (m_family == Family::FT857D && m_pollBreak)
        return;
    // Each poll starts a fresh record: leftovers of a short or garbled answer are dropped, and
    // clearing m_decoded lets decode accept one more.
    m_dataFromTrx = QByteArray();
    m_decoded = false;
    if (m_family == Family::FT857D)
        expect(false);
    switch (m_family) {
    case Family::FT847: case Family::FT857D: block(0, 0, 0, 0, 0x03); break;
    case Family::FT840: block(0, 0, 0, 3, 0x10); break;
    default: block(0, 0, 0, 2, 0x10); break;
    }
}

std::optional<QByteArray> YaesuFiveByte::qrgTo4BCD(double kHz) const
{
    // Counted in units of 10 Hz: 14074.0 kHz becomes 1407400. The range test comes before the
    // cast, because converting NaN or an oversized double to quint32 is undefined.
    const double tens = std::nearbyint(kHz * 100.0);  // ties to even
    if (!std::isfinite(tens) || tens < 0 || tens >= 1e8) {
        qWarning("Yaesu: %.3f kHz does not fit the frequency block; nothing sent", kHz);
        return std::nullopt;
    }
    quint32 v = quint32(tens);
    QByteArray lsbFirst(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Takes two decimal digits at a time from the low end: 1407400 gives 00, 74, 40, 01,
        // stored as bytes 0x00 0x74 0x40 0x01. The FT847 and FT857D get the reverse, 0x01 0x40
        // 0x74 0x00.
        const int two = int(v % 100);
        v /= 100;
        lsbFirst[i] = char(((two / 10) << 4) | (two % 10));
    }
    if (m_family == Family::FT847 || m_family == Family::FT857D)
        std::reverse(lsbFirst.begin(), lsbFirst.end());
    return lsbFirst;
}

void YaesuFiveByte::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    const auto f = qrgTo4BCD(kHz);
    if (!f)
        return;
    const quint8 op = (m_family == Family::FT847 || m_family == Family::FT857D) ? 0x01 : 0x0A;
    block(quint8((*f)[0]), quint8((*f)[1]), quint8((*f)[2]), quint8((*f)[3]), op);
}

int YaesuFiveByte::modeByte(const QString &modeIn, double kHz) const
{
    const bool k1000 = m_family == Family::FT1000D || m_family == Family::FT1000V;
    // On the two FT1000 families the preferred mode replaces Data before the table is searched, so
    // with RTTY preferred, Data ends in the RTTY branch below.
    const QString mode = k1000 && modeIn == u"Data" ? m_useForDataMode : modeIn;
    // Columns: 847, 857, 840, 920, 1000D, 1000V.
    const int col = int(m_family);
    // Indexes the list by the enum's position, so the order of Family, the columns and the lists
    // have to match, and a new family needs a value in each list. CW on the FT920 is column 3 and
    // gives 0x03.
    const auto pick = [col](std::initializer_list<int> values) { return *(values.begin() + col); };
    if (mode == u"LSB") return 0x00;
    if (mode == u"USB") return 0x01;
    if (mode == u"CW") return pick({0x02, 0x02, 0x02, 0x03, 0x03, 0x02});
    if (mode == u"CW-R") return pick({0x03, 0x03, 0x02, 0x02, 0x02, 0x03});
    if (mode == u"AM") return 0x04;
    if (mode == u"FM" || mode == u"WBFM") return pick({0x08, 0x08, 0x06, 0x06, 0x06, 0x06});
    if (mode == u"RTTY-R") return pick({0x01, 0x0A, 0x01, 0x0A, 0x09, 0x09});
    if (mode == u"DATA-L") return pick({0x00, 0x0A, 0x00, 0x09, 0x0A, 0x0A});
    if (mode == u"DATA-U") return pick({0x01, 0x0A, 0x01, 0x0A, 0x0B, 0x0B});
    if (mode == u"Phone") return kHz < 10000.0 ? 0x00 : 0x01;
    if (mode == u"RTTY") {
        switch (m_family) {
        case Family::FT857D: return 0x0A;
        case Family::FT920: return m_rttyMode == 0 ? 0x08 : 0x0A;
        case Family::FT1000D: case Family::FT1000V: return m_rttyMode >= 0 && m_rttyMode <= 3 ? 0x08 + m_rttyMode : 0x00;
        default: return m_rttyMode == 0 ? 0x00 : 0x01;
        }
    }
    if (mode == u"PSK") {
        switch (m_family) {
        case Family::FT857D: return 0x0A;
        case Family::FT920: return m_pskMode == 0 ? 0x0A : 0x08;
        case Family::FT1000D: case Family::FT1000V: return m_pskMode == 0 ? 0x0A : m_pskMode == 1 ? 0x0B : 0x00;
        default: return m_pskMode == 0 ? 0x01 : 0x00;
        }
    }
    if (mode == u"Data") {
        switch (m_family) {
        case Family::FT857D: return 0x0A;
        case Family::FT920: return m_digiMode == 0 ? 0x0A : 0x08;
        default: return m_digiMode == 0 ? 0x00 : 0x01;
        }
    }
    return -1;  // unknown: nothing is sent (never LSB by accident)
}

void YaesuFiveByte::setMode(const QString &mode, double kHz)
{
    if (mode.isEmpty())
        return;
    const int m = modeByte(mode, kHz);
    if (m < 0)
        return;
    if (m_family == Family::FT847 || m_family == Family::FT857D)
        block(quint8(m), 0, 0, 0, 0x07);
    else
        block(0, 0, 0, quint8(m), 0x0C);
}

void YaesuFiveByte::expect(bool keying)
{
    // The queue is capped so that a silent radio cannot grow it without end. m_recordBytes belongs
    // to the dropped front entry and must not be carried over to the next.
    if (m_due.size() >= kMaxDue) {
        m_due.pop_front();
        m_recordBytes = 0;
    }
    m_due.push_back({keying, scheduler().nowMs()});
}

void YaesuFiveByte::switchPtt(bool on)
{
    if (m_family == Family::FT857D)
        expect(true);
    if (m_family == Family::FT847 || m_family == Family::FT857D)
        block(0, 0, 0, 0, on ? 0x08 : 0x88);
    else
        block(0, 0, 0, on ? 1 : 0, 0x0F);
}

void YaesuFiveByte::setSplitOn()
{
    switch (m_family) {
    case Family::FT847: return;
    case Family::FT857D: return block(0, 0, 0, 0, 0x02);
    case Family::FT920: return block(0, 0, 0, 1, 0x01);
    default:
        block(0, 0, 0, 0, 0x85);
        block(0, 0, 0, 1, 0x01);
    }
}

void YaesuFiveByte::setSplitOff()
{
    switch (m_family) {
    case Family::FT847: return;
    case Family::FT857D: return block(0, 0, 0, 0, 0x82);
    default: return block(0, 0, 0, 0, 0x01);
    }
}

void YaesuFiveByte::playCwMemory(int n)
{
    if (m_family == Family::FT1000V && n >= 1 && n <= 256)
        block(0, quint8(n - 1), 0x01, 0x1B, 0x70);
}

void YaesuFiveByte::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg;
    m_delayed.cancelAll();  // a new spot replaces a tuning still under way
    setMode(spot.mode, kHz);
    // The mode goes first and the frequency 500 ms later; where split is switched off, that
    // follows another 100 ms on, 600 ms after the call. The FT920 is polled at once instead, so
    // its new state shows without waiting for the timer.
    m_delayed.after(500, [this, kHz] {
        setVFOA(kHz);
        if (m_family == Family::FT920)
            pollForData();
        else if (m_family == Family::FT857D || m_family == Family::FT1000D || m_family == Family::FT1000V)
            m_delayed.after(100, [this] { setSplitOff(); });
    });
}

void YaesuFiveByte::switchForVoiceKeyer(int value)
{
    if (m_family != Family::FT857D || !m_isActiveTrx || !m_switchToData)
        return;
    if (value >= 1) {
        setMode(QStringLiteral("RTTY"), 0.0);
        m_pollBreak = true;
        return;
    }
    m_delayed.after(100, [this] {
        if (m_lastSsbMode.isEmpty())
            m_lastSsbMode = QStringLiteral("USB");
        // Phone picks its sideband by frequency, so 7000 yields LSB and 14000 yields USB; the
        // radio is not tuned to either.
        setMode(QStringLiteral("Phone"), m_lastSsbMode == u"LSB" ? 7000.0 : 14000.0);
        m_pollBreak = false;
    });
}

void YaesuFiveByte::newDataFromTrx(const QByteArray &bytes)
{
    // Filtered even before the first poll, since keying answers can come then and their entries in
    // m_due must be used up.
    const QByteArray record = m_family == Family::FT857D ? withoutKeyingAnswers(bytes) : bytes;
    if (!m_dataFromTrx)
        return;  // before the first poll
    m_dataFromTrx->append(record);
    if (m_dataFromTrx->size() > 64)
        m_dataFromTrx->truncate(64);
    decode();
}

// The FT-857D answers a keying block with one byte: taken as the first of
// a status record it would shift every digit.
QByteArray YaesuFiveByte::withoutKeyingAnswers(const QByteArray &bytes)
{
    const qint64 now = scheduler().nowMs();
    // Without this limit a lost answer would leave its entry at the front, which would then
    // swallow or miscount bytes meant for later entries.
    while (!m_due.empty() && now - m_due.front().at >= kAnswerTimeoutMs) {
        m_due.pop_front();
        m_recordBytes = 0;
    }
    QByteArray kept;
    for (const char b : bytes) {
        // With a keying block and then a poll due, six incoming bytes split into one dropped and
        // five kept. The count lives in m_recordBytes, so a record may arrive over several calls;
        // bytes with nothing due are kept uncounted.
        if (!m_due.empty() && m_due.front().keying) {
            m_due.pop_front();
            continue;
        }
        kept.append(b);
        if (!m_due.empty() && ++m_recordBytes == 5) {
            m_due.pop_front();  // that poll's record is complete
            m_recordBytes = 0;
        }
    }
    return kept;
}

void YaesuFiveByte::decode()
{
    const QByteArray &b = *m_dataFromTrx;
    // Through quint8 first: a plain char may be signed, and 0x90 would widen to 0xFFFFFF90.
    const auto u = [&](int i) { return quint32(quint8(b[i])); };
    double kHz = 0.0;
    int value = -1;
    switch (m_family) {
    case Family::FT847: case Family::FT857D: {
        // A shorter buffer waits for more bytes; a longer one is ignored until the next poll
        // clears it.
        if (b.size() != 5 || m_decoded)
            return;
        quint32 digits = 0;
        for (int i = 0; i < 4; ++i) {
            const quint8 x = quint8(b[i]);
            if ((x >> 4) > 9 || (x & 0xF) > 9)
                return;  // not BCD: no record
            digits = digits * 100 + (x >> 4) * 10 + (x & 0xF);
        }
        kHz = digits / 100.0;
        value = int(u(4) & 0x0F);
        break;
    }
    case Family::FT840:
        if (b.size() < 18 || m_decoded)
            return;
        // Three bytes, high byte first, in units of 10 Hz: 0x15 0x79 0xA8 is 1407400, or 14074.00
        // kHz.
        kHz = ((u(1) << 16) | (u(2) << 8) | u(3)) / 100.0;
        value = int(u(6) & 0x0F);
        break;
    case Family::FT920:
        if (b.size() < 15)
            return;
        kHz = ((u(1) << 24) | (u(2) << 16) | (u(3) << 8) | u(4)) / 1000.0;
        value = int(u(7) & 0x07);
        // b refers to this same buffer, so frequency and mode must be read before it is emptied.
        // Emptying it lets another record be decoded without a new poll, as m_decoded is not
        // tested for this family.
        m_dataFromTrx = QByteArray();
        break;
    case Family::FT1000D:
        if (b.size() < 16 || m_decoded)
            return;
        kHz = ((u(1) << 16) | (u(2) << 8) | u(3)) / 100.0;
        value = int(u(7) & 0x07);
        break;
    case Family::FT1000V:
        if (b.size() < 16 || m_decoded)
            return;
        // Here 1600 counts make one kHz, so 22518400 is 14074 kHz.
        kHz = ((u(1) << 24) | (u(2) << 16) | (u(3) << 8) | u(4)) / 1600.0;
        value = int(u(7) & 0x07);
        break;
    }
    m_decoded = true;
    QString mode, detailed;
    const auto set = [&](const char *m, const char *dname) { mode = m, detailed = dname; };
    // The codes read back differ between families and from those modeByte writes: 3 is CWR on the
    // FT847 but AM on the FT840, where AM is sent as 0x04. An unlisted value leaves both names
    // empty and posts no mode.
    switch (m_family) {
    case Family::FT847: case Family::FT857D:
        switch (value) {
        case 0: set("SSB", "LSB"); break;
        case 1: set("SSB", "USB"); break;
        case 2: set("CW", "CW"); break;
        case 3: set("CW", "CWR"); break;
        case 4: set("AM", "AM"); break;
        case 8: set("FM", "FM"); break;
        default: break;
        }
        if (m_family == Family::FT857D && (value == 0 || value == 1))
            m_lastSsbMode = value == 0 ? QStringLiteral("LSB") : QStringLiteral("USB");
        break;
    case Family::FT840:
        switch (value) {
        case 0: set("SSB", "LSB"); break;
        case 1: set("SSB", "USB"); break;
        case 2: set("CW", "CW"); break;
        case 3: set("AM", "AM"); break;
        case 4: set("FM", "FM"); break;
        default: break;
        }
        break;
    case Family::FT920:
        switch (value) {
        case 0: set("SSB", "LSB"); break;
        case 1: set("CW", "CW"); break;
        case 2: set("AM", "AM"); break;
        case 3: set("FM", "FM"); break;
        case 4: set("RTTY", "RTTY"); break;
        case 5: set("PSK", "PKTUSB"); break;
        default: break;
        }
        break;
    default:
        switch (value) {
        case 0: set("SSB", "LSB"); break;
        case 1: set("SSB", "USB"); break;
        case 2: set("CW", "CW"); break;
        case 3: set("AM", "AM"); break;
        case 4: set("FM", "FM"); break;
        case 5: set("RTTY", "RTTY"); break;
        case 6: set("PSK", "PKTLSB"); break;
        default: break;
        }
        break;
    }
    m_frequencyA = kHz;
    if (kHz > 0)
        postRawFrequency(kHz);
    if (!mode.isEmpty())
        postMode(mode);
    if (m_family == Family::FT1000D) {
        postRadio1(notif::DK_VFO_A_QRG, kHz);
        postRadio1(notif::DK_RX_QRG, kHz);
    }
    if (!detailed.isEmpty())
        postFldigiMode(detailed);
}

} // namespace tvk::rig
