/*
 * Drives a CI-V radio through two queues and four timers. Requests such as setMode or setSplitOn
 * only append frames; sendTick takes one frame per tick and looks at the CW queue first. poll
 * keeps asking for frequency, mode, transmit state and split, and the answers come back through
 * newDataFromTrx to analyseFrame, which updates the shared state and posts changes. The order of
 * the poll matters, because a frequency answer is only filed as receive or transmit once the
 * transmit state after it arrives. loadPrefs must run before anything that depends on the model
 * table or the radio address.
 */
#include "rig/core/Icom.h"

#include <QDebug>

#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {

namespace {

QByteArray icomHex(const char *hex) { return QByteArray::fromHex(hex); }

bool icomNameIn(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// The radio's address: a number, or hexadecimal text such as "94" or "0x94".
quint8 icomAddressFrom(const QVariant &v)
{
    // A preference that was never set falls back to 0x94, as does text or a number outside one
    // byte.
    if (!v.isValid())
        return 0x94;
    // Text is read as hexadecimal and a number as it stands: the text "94" gives 0x94 (148), but
    // the number 94 gives 0x5E.
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            t = t.mid(2);
        bool ok = false;
        const uint a = t.toUInt(&ok, 16);
        return ok && a <= 0xFF ? quint8(a) : quint8(0x94);
    }
    const qint64 a = v.toLongLong();
    return a >= 0 && a <= 0xFF ? quint8(a) : quint8(0x94);
}

} // namespace

// An unknown name returns the defaults of Model: no data command, no CW, no memories, and polling
// with 1A 06. The match is exact, so a new radio needs its own line here.
Icom::Model Icom::modelFor(const QString &n)
{
    Model m;
    using D = Model::DataCmd;
    using P = Model::PollData;
    // The arguments follow the order of the table below: transceive data, data-mode command, CW,
    // number of readable memories, memory writing, voice, voice switch, poll type.
    const auto set = [&](const char *trans, D data, bool cw, int memRead, bool memWrite, bool voice, const char *sw,
                         P poll) {
        m.transceive = icomHex(trans);
        m.dataCmd = data;
        m.canCW = cw;
        m.memoriesRead = memRead;
        m.memoriesWrite = memWrite;
        m.voice = voice;
        m.voiceSwitch = icomHex(sw);
        m.pollData = poll;
    };
    if (n == u"IC-703") set("", D::Data04, false, 3, false, false, "", P::Poll04);
    else if (n == u"IC-705") set("05013101", D::Data06F, true, 8, true, true, "0118", P::Poll06);
    else if (n == u"IC-735") set("", D::NoData, false, 0, false, false, "", P::Poll06);
    else if (n == u"IC-746PRO") set("053601", D::Data06, false, 4, true, false, "", P::Poll06);
    else if (icomNameIn(n, {"IC-756PROII", "IC-756PROIII"})) set("054201", D::Data06, false, 0, false, false, "", P::Poll06);
    else if (n == u"IC-7000") set("05009201", D::NoData, false, 4, true, false, "", P::PollNone);
    else if (n == u"IC-7100") set("05009501", D::Data06F, true, 0, false, false, "", P::Poll06);
    else if (n == u"IC-7200") set("034801", D::Data04, false, 0, false, false, "", P::Poll04);
    else if (n == u"IC-7300") set("05007101", D::Data06F, true, 8, true, true, "0066", P::Poll06);
    else if (n == u"IC-7400") set("053601", D::Data06, false, 4, true, false, "", P::Poll06);
    else if (n == u"IC-7410") set("05004001", D::Data06, true, 4, true, false, "", P::Poll06);
    else if (n == u"IC-7600") set("05009701", D::Data06F, false, 4, true, false, "", P::Poll06);
    else if (n == u"IC-7610") set("05011201", D::In26, true, 8, true, true, "0091", P::Poll06);
    else if (n == u"IC-7700") set("05009501", D::Data06F, true, 4, true, false, "", P::Poll06);
    else if (n == u"IC-7760") set("05015001", D::In26, true, 8, true, true, "0129", P::Poll06);
    else if (n == u"IC-7800") set("05010101", D::Data06F, false, 4, true, false, "", P::Poll06);
    else if (icomNameIn(n, {"IC-7850", "IC-7851"})) set("05015501", D::Data06F, true, 4, true, false, "", P::Poll06);
    else if (n == u"IC-905") set("05014201", D::Data06F, true, 8, true, true, "0126", P::Poll06);
    else if (n == u"IC-910") set("", D::NoData, false, 0, false, false, "", P::PollNone);
    else if (n == u"IC-9100") set("05005801", D::Data06F, true, 4, true, false, "", P::Poll06);
    else if (n == u"IC-9700") set("05012701", D::Data06F, true, 8, true, true, "0115", P::Poll06);
    return m;
}

Icom::Icom(int number, Scheduler &scheduler, QObject *parent) : CatDriver(number, scheduler, parent)
{
    // The timers are only created here. sendTick starts with initAsNumber, poll with initTrx, the
    // speed query with loadCwPrefs, and the CW timer with the first text sent.
    m_cwTimer = makeTimer([this] { sendCwNext8(true); });
    m_speedTimer = makeTimer([this] { ask4Speed(); });
    m_pollTimer = makeTimer([this] { poll(); });
    m_sendTimer = makeTimer([this] { sendTick(); });
}

Icom::~Icom() = default;

// These two take mode, data mode and filter in one 26 00 frame, so setMode, setSplitOn and the
// preference keys branch on this.
bool Icom::is7610Class() const { return m_trxName == u"IC-7610" || m_trxName == u"IC-7760"; }

bool Icom::supports(CatOp op) const
{
    switch (op) {
    case CatOp::StartVoicePlayer:
    case CatOp::SendCw:
    case CatOp::SetVfoB:
    case CatOp::ReadVfoB:
    case CatOp::CmdrSetSplitOn:
    case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

void Icom::initAsNumber(int number)
{
    // Every number other than 2 is treated as radio 1.
    m_trxNumber = number == 2 ? 2 : 1;
    m_splitInfo = -1;
    loadPrefs();
    // m_canCW comes from the model that loadPrefs has just looked up, so it cannot be set earlier.
    // loadCwPrefs and all the CW methods test it.
    m_canCW = m_model.canCW;
    CatDriver::initAsNumber(number);
    m_sendTimer->start(100, true);
}

void Icom::loadPrefs()
{
    auto &d = prefs();
    m_trxName = d.stringForKey(key(QStringLiteral("TrxName")));
    m_model = modelFor(m_trxName);
    m_icomAddress = icomAddressFrom(d.objectForKey(key(QStringLiteral("IcomAddress"))));
    m_useCmdr = d.boolForKey(key(QStringLiteral("TrxCmdrStart")));
    m_cmdrPort = quint16(d.integerForKey(key(QStringLiteral("TrxCmdrPort"))));

    const QString n = m_trxName;
    QString rtty, psk, data, wsjt, filter;
    // Each family of radios stores its mode choices under its own keys, and the meaning of an
    // index differs between them: setMode reads the 7610 class indexes by another scheme than the
    // rest.
    if (icomNameIn(n, {"IC-705", "IC-905", "IC-7400", "IC-746PRO", "IC-7300", "IC-7410", "IC-7100", "IC-7200",
                       "IC-9100", "IC-703", "IC-756PROII", "IC-756PROIII", "IC-9700"})) {
        rtty = "AuxFskDataRttyModeIdx", psk = "AuxFskDataPskModeIdx", data = "AuxFskDataDataModeIdx";
        filter = "AuxFskDataFilterIdx";
    } else if (icomNameIn(n, {"IC-7600", "IC-7700", "IC-7800", "IC-7850", "IC-7851"})) {
        rtty = "AuxFskPskDataRttyModeIdx", psk = "AuxFskPskDataPskModeIdx", data = "AuxFskPskDataDataModeIdx";
    } else if (is7610Class()) {
        rtty = "AuxIC7610FskIdx", psk = "AuxIC7610PskIdx", data = "AuxIC7610DataIdx", wsjt = "AuxIC7610WsjtIdx";
        filter = "AuxIC7610FilterIdx";
    } else {
        rtty = "Icom1RttyModeIdx", psk = "Icom1PskModeIdx", data = "Icom1DataModeIdx";
    }
    m_rttyMode = int(d.integerForKey(key(rtty)));
    m_pskMode = int(d.integerForKey(key(psk)));
    // This is what the generic mode "Data" turns into when setMode is called with it.
    m_useForDataMode = d.integerForKey(key(data)) != 0 ? QStringLiteral("PSK") : QStringLiteral("RTTY");
    m_wsjtMode = wsjt.isEmpty() ? 0 : int(d.integerForKey(key(wsjt)));
    // Families without a filter key use filter 1. Otherwise the stored index counts from 0 and the
    // radio from 1: index 0 sends filter 1, index 2 sends filter 3, and an index out of range
    // sends 2.
    if (filter.isEmpty()) {
        m_filterToUse = 1;
    } else {
        const qint64 f = d.integerForKey(key(filter));
        m_filterToUse = f >= 0 && f <= 2 ? quint8(f + 1) : quint8(2);
    }
}

// Decides whether this driver does the keying. It may be called repeatedly: a speed timer that is
// already running is left alone, and switching away drops the text not yet cut into frames.
void Icom::loadCwPrefs()
{
    if (prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3 && m_canCW) {
        m_usedForCW = true;
        if (!m_speedTimer->isActive())
            m_speedTimer->start(1000, true);
    } else {
        m_usedForCW = false;
        m_textForCwOutput.clear();
        m_cwTimer->stop();
        m_speedTimer->stop();
    }
}

// Adds the address header and end byte and puts the frame at the tail; it leaves only when
// sendTick reaches it.
void Icom::queue(const QByteArray &body) { m_dataToSend.push_back(cmd(body)); }

// Gives no value when the frequency cannot be encoded, so callers must test it before queueing.
// Only the IC-735 may get the short four-byte form, and only where the caller allows it.
std::optional<QByteArray> Icom::qrgBytes(double kHz, bool allowFour) const
{
    return civ::qrgToBCD(kHz, civ::qrgWidthFor(kHz, allowFour && m_trxName == u"IC-735"));
}

// ----------------------------------------------------------- life cycle

void Icom::initTrx()
{
    // Back to "not read yet": until the first 0F answer, reportSplit gives no information rather
    // than claiming simplex.
    m_splitSet = -1;
    m_dataToSend.clear();
    m_cwDataToSend.clear();
    // Half a frame left from an earlier connection would otherwise be joined to the first new
    // bytes.
    m_lastDataPart.clear();
    // Zero means "not known" for all four frequencies, and the tests elsewhere rely on it.
    m_lastReceivedFrequenvy = m_qrgTx = m_qrgRx = m_heldQrg = 0.0;
    if (!m_model.transceive.isEmpty()) {
        queue(icomHex("1A") + m_model.transceive);
        // Each empty entry uses up one tick, so three of them keep the main queue quiet for about
        // 0.3 s after the transceive command.
        queuePause();
        queuePause();
        queuePause();
    }
    m_pollTimer->start(2000, true);
    startCmdrServer();
    // initAsNumber may have started this timer already; after deinitTrx it has to be started again
    // here.
    if (!m_sendTimer->isActive())
        m_sendTimer->start(100, true);
}

void Icom::deinitTrx()
{
    stopCmdrServer();
    m_textForCwOutput.clear();
    m_cwTimer->stop();
    m_speedTimer->stop();
    m_pollTimer->stop();
    m_sendTimer->stop();
}

// Frequency (03) must be asked before transmit state (1C 00), since analyseFrame files the last
// frequency under the state that follows it. A full round is at most six frames, so it takes about
// 0.6 s of the 2 s between polls.
void Icom::poll()
{
    queue(icomHex("03"));
    queue(icomHex("04"));
    if (m_model.pollData == Model::Poll06)
        queue(icomHex("1A06"));
    else if (m_model.pollData == Model::Poll04)
        queue(icomHex("1A04"));
    // The IC-735 is not asked for transmit state or split, so its split stays unknown until
    // setSplitOff is called.
    if (m_trxName != u"IC-735") {
        queue(icomHex("1C00"));
        queue(icomHex("0F"));  // split: the transmit state alone cannot tell it
        // In split the transmitter is the other VFO: known before the first
        // transmission, and a hand on its knob is followed.
        if (m_splitSet == 1 && !m_pttIsOn)
            queue(icomHex("2501"));
    }
}

// Sends at most one frame per call. While CW frames wait, the main queue stands still, pauses
// included.
void Icom::sendTick()
{
    if (!m_cwDataToSend.empty()) {
        const QByteArray f = std::move(m_cwDataToSend.front());
        m_cwDataToSend.pop_front();
        sendToTrx(f);
        return;
    }
    if (m_dataToSend.empty())
        return;
    const QByteArray f = std::move(m_dataToSend.front());
    m_dataToSend.pop_front();
    // An empty entry is a pause: it is taken off the queue and nothing is sent in this tick.
    if (!f.isEmpty())
        sendToTrx(f);
}

// Sends the head of the main queue without waiting for the tick. It relies on switchPtt having put
// the request in front, and does nothing when the queue is empty or starts with a pause.
void Icom::sendPendingNow()
{
    // The unkey request sits at the head of the queue.
    if (!m_dataToSend.empty() && !m_dataToSend.front().isEmpty()) {
        sendToTrx(m_dataToSend.front());
        m_dataToSend.pop_front();
    }
}

// -------------------------------------------------------------- receive

void Icom::newDataFromTrx(const QByteArray &bytes)
{
    // One read can hold several frames. They all write to these two variables, so only the last
    // frequency and the last mode are posted, once each.
    double chunkQrg = 0.0;
    QString chunkMode;
    for (const QByteArray &f : m_lastDataPart.append(bytes))
        analyseFrame(f, chunkQrg, chunkMode);
    if (chunkQrg > 0.0)
        postFrequency(chunkQrg);
    if (chunkMode.size() >= 2)
        postMode(chunkMode);
}

// Layout is FE FE, to, from, command, data, FD. A five-byte frequency answer such as FE FE E0 94
// 03 + 5 bytes + FD is 11 bytes long, so len is 10 and the data starts at index 5.
void Icom::analyseFrame(const QByteArray &f, double &chunkQrg, QString &chunkMode)
{
    // f ends with FD; "length" below counts the bytes before it.
    const int len = int(f.size()) - 1;
    // At least one byte after the command is required, which makes at(5) valid in every branch
    // below. A bare acknowledgement has len 5 and is dropped here.
    if (len < 6 || quint8(f[0]) != 0xFE || quint8(f[1]) != 0xFE)
        return;
    const quint8 to = quint8(f[2]), from = quint8(f[3]);
    if (from != m_icomAddress || (to != civ::kController && to != civ::kBroadcast))
        return;  // our own echo, or another station on the bus
    const quint8 c = quint8(f[4]);
    const auto at = [&](int i) { return quint8(f[i]); };

    if ((c == 0x00 || c == 0x03 || c == 0x05) && len >= 9) {
        std::optional<double> kHz = 0.0;
        // The width follows from the length: five header bytes plus 6 data bytes give len 11, plus
        // 5 give len 10. The IC-735 sends four.
        if (m_trxName == u"IC-735")
            kHz = len >= 9 ? civ::bcdToKHz(f.constData() + 5, 4) : std::nullopt;
        else if (len >= 11)
            kHz = civ::bcdToKHz(f.constData() + 5, 6);
        else if (len == 10)
            kHz = civ::bcdToKHz(f.constData() + 5, 5);
        if (kHz) {
            // Kept until the next transmit state answer, which moves it to m_qrgRx or m_qrgTx.
            m_lastReceivedFrequenvy = *kHz;
            // In split the transmit state read after this answer tells what
            // it is; a report while transmitting is the transmit frequency.
            if (m_splitSet == 1 && c == 0x03 && m_trxName != u"IC-735")
                m_heldQrg = *kHz;
            else if (!(m_splitSet == 1 && m_pttIsOn))
                chunkQrg = *kHz;
        }
    } else if ((c == 0x01 || c == 0x04) && len >= 6) {
        QString mode, fl;
        // The poll asks for the mode before the data mode, so this flag is from the previous round
        // or from the last setMode. A data mode switched at the radio shows in the mode one poll
        // later.
        const bool data = m_dataModeShouldBeOn;
        switch (at(5)) {
        case 0x00: mode = data ? "Data-L" : "SSB"; fl = data ? "PKTLSB" : "LSB"; break;
        case 0x01: mode = data ? "Data-U" : "SSB"; fl = data ? "PKTUSB" : "USB"; break;
        case 0x02: case 0x11: mode = fl = "AM"; break;
        case 0x03: mode = fl = "CW"; break;
        case 0x04: mode = fl = "RTTY"; break;
        case 0x05: case 0x06: mode = fl = "FM"; break;
        case 0x07: mode = "CW"; fl = "CWR"; break;
        case 0x08: mode = "RTTY"; fl = "RTTYR"; break;
        case 0x12: mode = "PSK31"; fl = "PKTUSB"; break;
        case 0x13: mode = "PSK31"; fl = "PKTLSB"; break;
        case 0x17: mode = "DIGITALVOICE"; fl = "FM"; break;
        default: break;
        }
        // An unlisted mode code leaves the name empty, and nothing is posted.
        if (!mode.isEmpty()) {
            chunkMode = mode;
            postFldigiMode(fl);
        }
    } else if (c == 0x1A && len >= 7 && (at(5) == 0x06 || at(5) == 0x04)) {
        m_dataModeShouldBeOn = at(6) == 0x01;
    } else if (c == 0x1C && len >= 7 && at(5) == 0x00) {
        const bool tx = at(6) == 0x01;
        // Example in split: 03 answers 14025.0 and is held. If 1C 00 then says receiving, 14025.0
        // is posted as the dial and becomes m_qrgRx; if it says transmitting, it becomes m_qrgTx
        // and the dial is left alone.
        if (!tx && m_heldQrg > 0)
            chunkQrg = m_heldQrg;
        m_heldQrg = 0.0;
        if (!tx) {
            if (m_lastReceivedFrequenvy > 0) {
                m_qrgRx = m_lastReceivedFrequenvy;
                // Cleared so that one reading is filed only once; a later transmit state must not
                // claim an old frequency.
                m_lastReceivedFrequenvy = 0.0;
            }
        } else if (m_lastReceivedFrequenvy > 0) {
            // A transmit state read with no frequency read before it keeps
            // the transmit frequency already learnt.
            m_qrgTx = m_lastReceivedFrequenvy;
            m_lastReceivedFrequenvy = 0.0;
        }
        // Only a change is passed on, as the same state comes back with every poll.
        if (tx != m_pttIsOn) {
            m_pttIsOn = tx;
            if (TrcvrMaster *t = trxCntrler())
                t->pttIsOn(tx);
        }
    } else if (c == 0x0F && len == 6) {
        // 00 split off, 01 on; 10-12 are simplex and duplex, which is no split.
        const int was = m_splitSet;
        m_splitSet = at(5) == 0x01 ? 1 : 0;
        // A transmit frequency kept from this split would otherwise be reported as soon as split
        // comes on again.
        if (m_splitSet == 0)
            m_qrgTx = 0.0;
        else if (was != 1 && !m_pttIsOn)
            queue(icomHex("2501"));  // split just came on: where does it transmit?
    } else if (c == 0x25 && at(5) == 0x01 && len >= 11) {
        // The other VFO, read while receiving in split: the transmit frequency.
        // (While transmitting the radio may have swapped them.)
        const auto kHz = civ::bcdToKHz(f.constData() + 6, len >= 12 ? 6 : 5);
        if (kHz && *kHz > 0 && m_splitSet == 1 && !m_pttIsOn)
            m_qrgTx = *kHz;
    } else if (c == 0x14 && len >= 8 && at(5) == 0x0C) {
        if (const auto level = civ::twoBCDToZahl(at(6), at(7))) {
            m_cwSpeed = civ::wpmForLevel(*level);
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(m_cwSpeed);
        }
    } else if (c == 0x1A && len >= 8 && at(5) == 0x02) {
        const quint8 n = at(6);
        // The memory number is two BCD digits: 0x12 is memory 12, not 18.
        const int memory = (n >> 4) * 10 + (n & 0x0F);
        const QString text = QString::fromLatin1(f.mid(7, len - 7));
        if (TrcvrMaster *t = trxCntrler())
            t->gotNewCwMemory(text, memory);
    }
    // Runs after every frame accepted above, so the split is posted again even when nothing
    // changed.
    reportSplit();
}

// Posts either the offset, receive minus transmit in kHz, or one of two markers: 9998 for no split
// and 9997 for not known.
void Icom::reportSplit()
{
    // Split is what the radio says it is: a transmit frequency that differs
    // from the dial only counts while the radio is in split.
    if (m_splitSet == 0) {
        m_splitInfo = 0;
        postSplit(9998);
        return;
    }
    if (m_qrgRx > 0 && m_qrgTx > 0) {
        postRadio1(notif::DK_RX_QRG, m_qrgRx);
        postRadio1(notif::DK_TX_QRG, m_qrgTx);
    }
    if (m_splitSet < 0) {
        m_splitInfo = -1;
        postSplit(9997);
        return;
    }
    m_splitInfo = 1;
    // In split with the transmit frequency not known yet: no information,
    // never simplex. Both known and alike: split with no offset.
    if (m_qrgRx <= 0 || m_qrgTx <= 0) {
        postSplit(9997);
        return;
    }
    // Receiving on 14025.0 and transmitting on 14030.0 posts -5.0. A difference under 0.1 kHz
    // counts as none.
    postSplit(std::abs(m_qrgRx - m_qrgTx) >= 0.1 ? m_qrgRx - m_qrgTx : 0.0);
}

// ------------------------------------------------------------- requests

void Icom::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    const auto bcd = qrgBytes(kHz, true);
    if (!bcd)
        return;
    queue(icomHex("05") + *bcd);
    // Reads the frequency back, so that what is shown is the radio's own answer and not the
    // request.
    queue(icomHex("03"));
}

// Nothing is read back here; in split, the 25 01 of the next poll while receiving brings the new
// transmit frequency.
void Icom::setVfoB(double kHz)
{
    const auto bcd = qrgBytes(kHz, false);
    if (!bcd)
        return;
    queue(icomHex("2501") + *bcd);
}

void Icom::setDataMode(bool on)
{
    // Set at once rather than on the radio's answer, so that the mode answer that follows is
    // decoded with the right data state.
    m_dataModeShouldBeOn = on;
    const char d = on ? 0x01 : 0x00;
    switch (m_model.dataCmd) {
    case Model::Data04: queue(icomHex("1A04") + d); break;
    case Model::Data06: queue(icomHex("1A06") + d); break;
    // This form carries the filter as well; with data mode off the filter byte has to be 0.
    case Model::Data06F: queue(icomHex("1A06") + d + char(on ? m_filterToUse : 0)); break;
    default: break;
    }
}

// Names are matched exactly, and an unknown one leaves m at -1, so nothing is sent and the radio
// keeps its mode.
void Icom::setMode(const QString &modeIn, double kHz)
{
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    const auto phoneByte = [&] {
        // Phone means USB from 10 MHz up and between 5 and 6 MHz, otherwise LSB: 14200 and 5357
        // give 01, 7100 gives 00.
        return (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? quint8(0x01) : quint8(0x00);
    };
    if (!is7610Class()) {
        int m = -1;
        bool data = false;
        if (mode == u"Phone") m = phoneByte();
        else if (mode == u"LSB") m = 0x00;
        else if (mode == u"USB") m = 0x01;
        else if (mode == u"AM") m = 0x02;
        else if (mode == u"CW") m = 0x03;
        else if (mode == u"CW-R") m = 0x07;
        else if (mode == u"RTTY-R") m = 0x08;
        else if (mode == u"FM" || mode == u"WBFM") m = 0x05;
        else if (mode == u"DATA-L") m = 0x00, data = true;
        else if (mode == u"DATA-U") m = 0x01, data = true;
        else if (mode == u"RTTY") {
            // RTTY runs 0 to 3 as RTTY, reversed RTTY, LSB data, USB data. The PSK list below has
            // USB data before LSB data, so the two indexes cannot be swapped.
            switch (m_rttyMode) {
            case 0: m = 0x04; break;
            case 1: m = 0x08; break;
            case 2: m = 0x00, data = true; break;
            case 3: m = 0x01, data = true; break;
            default: m = 0x00; break;
            }
        } else if (mode == u"PSK") {
            switch (m_pskMode) {
            case 0: m = 0x01, data = true; break;
            case 1: m = 0x00, data = true; break;
            case 2: m = 0x12; break;
            case 3: m = 0x13; break;
            default: m = 0x00; break;
            }
        }
        if (m < 0)
            return;
        QByteArray body = icomHex("06");
        body.append(char(m));
        if (m_trxName != u"IC-735")
            body.append(char(m_filterToUse));
        queue(body);
        // Data mode is a separate command on these radios and follows the mode it belongs to. The
        // 04 after it reads the result back.
        setDataMode(data);
        queue(icomHex("04"));
        return;
    }
    // These radios have data modes 1 to 3, with 0 for off; the stored index 0, 1 or 2 becomes 1, 2
    // or 3.
    const quint8 wsjtData = m_wsjtMode == 2 ? 3 : m_wsjtMode == 1 ? 2 : 1;
    int m = -1, data = 0;
    quint8 filter = m_filterToUse;
    if (mode == u"Phone") m = phoneByte();
    else if (mode == u"LSB") m = 0x00;
    else if (mode == u"USB") m = 0x01;
    else if (mode == u"AM") m = 0x02;
    else if (mode == u"CW") m = 0x03;
    else if (mode == u"CW-R") m = 0x07;
    else if (mode == u"RTTY-R") m = 0x08;
    else if (mode == u"FM" || mode == u"WBFM") m = 0x05;
    else if (mode == u"DATA-L") m = 0x00, data = wsjtData;
    else if (mode == u"DATA-U") m = 0x01, data = wsjtData;
    else if (mode == u"WSJT") m = 0x01, data = wsjtData, filter = 1;
    else if (mode == u"RTTY") {
        if (m_rttyMode == 1) m = 0x08;
        else if (m_rttyMode >= 2 && m_rttyMode <= 4) m = 0x00, data = m_rttyMode - 1;
        else if (m_rttyMode >= 5 && m_rttyMode <= 7) m = 0x01, data = m_rttyMode - 4;
        else m = 0x04;
    } else if (mode == u"PSK") {
        if (m_pskMode == 1) m = 0x13;
        else if (m_pskMode >= 2 && m_pskMode <= 4) m = 0x01, data = m_pskMode - 1;
        else if (m_pskMode >= 5 && m_pskMode <= 7) m = 0x00, data = m_pskMode - 4;
        else m = 0x12;
    }
    if (m < 0)
        return;
    // Mode, data and filter travel together: DATA-U with m_wsjtMode 1 and filter 2 sends 26 00 01
    // 02 02.
    QByteArray body = icomHex("2600");
    body.append(char(m)).append(char(data)).append(char(filter));
    queue(body);
    // setDataMode is not called on this path, so the flag that analyseFrame needs is set here.
    m_dataModeShouldBeOn = data != 0;
    queue(icomHex("04"));
}

void Icom::setTrx(const common::OneDxSpotClass &spotIn)
{
    common::OneDxSpotClass spot = spotIn;
    const double offset = xvtrOffset();
    // Digital spots get the WSJT setting, which forces filter 1. A spot without a note keeps its
    // own mode.
    if (is7610Class() && !spot.note.isEmpty() &&
        ((spot.note == u"WSJT" && spot.mode == u"DATA-U") || spot.mode == u"FT8" || spot.mode == u"FT4"))
        spot.mode = QStringLiteral("WSJT");
    // The radio is tuned below the spot by the transverter offset: 144300 with an offset of 116000
    // tunes 28300. The sideband for Phone is chosen from that lower frequency too.
    setMode(spot.mode, spot.qrg - offset);
    setVFOA(spot.qrg - offset);
    setSplitOff();
}

void Icom::setSplitOn()
{
    // Makes both VFOs alike before split goes on, so split starts with no offset. A transmit
    // frequency must therefore be set after this call, or it is overwritten. m_splitSet waits for
    // the radio's 0F answer.
    queue(is7610Class() ? icomHex("07B1") : icomHex("07A0"));
    queue(icomHex("0700"));
    queue(icomHex("0F01"));
}

void Icom::setSplitOff()
{
    m_qrgTx = 0.0;
    m_splitSet = 0;  // the next poll reads what the radio made of it
    queue(icomHex("0F00"));
}

void Icom::switchPtt(bool on)
{
    // Only the latest request counts: a key and an unkey within one tick must
    // not leave in the wrong order (each goes to the head).
    const QByteArray keyFrame = cmd(icomHex("1C0001")), unkeyFrame = cmd(icomHex("1C0000"));
    std::erase_if(m_dataToSend, [&](const QByteArray &f) { return f == keyFrame || f == unkeyFrame; });
    // At the head it overtakes polls and pauses and leaves with the next tick that has no CW
    // waiting; sendPendingNow depends on this place.
    m_dataToSend.push_front(on ? keyFrame : unkeyFrame);
}

// ------------------------------------------------------------------- CW

void Icom::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW || !m_canCW)
        return;
    QString text = QString::fromLatin1(bytes);
    // The speed marks are control text and must not be keyed as characters.
    text.remove(QStringLiteral("<WPM +4>"));
    text.remove(QStringLiteral("<WPM -4>"));
    if (text.isEmpty())
        return;
    m_textForCwOutput += text;
    sendCwNext8(false);
}

// Moves up to 8 characters into one 17 frame. With 20 characters, sendCw queues 8 at once and
// starts the timer; the next two timer calls queue 8 and 4, and the one after finds no text and
// stops the timer.
void Icom::sendCwNext8(bool fromTimer)
{
    if (m_textForCwOutput.isEmpty()) {
        if (fromTimer)
            m_cwTimer->stop();
        return;
    }
    if (!m_cwTimer->isActive())
        m_cwTimer->start(2000, true);
    const QString piece = m_textForCwOutput.left(8);
    m_textForCwOutput.remove(0, piece.size());
    m_cwDataToSend.push_back(cmd(icomHex("17") + piece.toLatin1()));
}

void Icom::cancelCW()
{
    if (m_usedForCW && m_canCW) {
        // Both the uncut text and the frames already cut must go, or keying would resume after the
        // stop frame 17 FF.
        m_textForCwOutput.clear();
        m_cwDataToSend.clear();
        m_cwDataToSend.push_back(cmd(icomHex("17FF")));
    }
    // Runs even when CW is not in use: memory 0 stops a voice message that is playing.
    startVoicePlayer(0);
}

void Icom::ask4Speed()
{
    if (m_isActiveTrx && m_usedForCW && m_canCW)
        queue(icomHex("140C"));
}

void Icom::setCwSpeed(int wpm)
{
    if (!m_canCW || !m_usedForCW || !m_isActiveTrx)
        return;
    // Nothing is sent when the level cannot be encoded. m_cwSpeed changes only when the radio
    // answers ask4Speed.
    if (const auto level = civ::zahlTo2BCD(civ::levelForWpm(wpm)))
        queue(icomHex("140C") + *level);
}

void Icom::askForAllCwMemories()
{
    for (int n = 1; n <= m_model.memoriesRead; ++n)
        queue(icomHex("1A02") + char(n));
}

void Icom::writeCwText(const QString &text, int memory)
{
    if (!m_model.memoriesWrite || memory < 1 || memory > 99)
        return;
    // Upper case comes before the cut because it can lengthen the text (ß becomes SS); this way at
    // most 70 characters are sent.
    queue(icomHex("1A02") + char(memory) + text.toUpper().left(70).toLatin1());
}

// Memories 1 to 8 play and 0 stops; anything higher is ignored, as is every call on a radio
// without voice memories.
void Icom::startVoicePlayer(quint8 memory)
{
    if (!m_model.voice || memory > 8)
        return;
    queue(icomHex("2800") + char(memory));
}

void Icom::switchForVoiceKeyer(int value)
{
    if (!m_isActiveTrx || m_model.voiceSwitch.isEmpty())
        return;
    const bool i7300 = icomNameIn(m_trxName, {"IC-705", "IC-905", "IC-7300", "IC-9700"});
    const QString normalKey = i7300 ? "IC7300AudioNormal" : "IC7610AudioNormal";
    const QString keyerKey = i7300 ? "IC7300AudioKeyer" : "IC7610AudioKeyer";
    const qint64 normal = prefs().integerForKey(key(normalKey));
    const qint64 keyer = prefs().integerForKey(key(keyerKey));
    // Both positions must be set, otherwise the radio could be switched to the keyer input and not
    // back.
    if (normal < 1 || keyer < 1)
        return;
    const qint64 position = value >= 1 ? keyer : normal;
    // Stored positions count from 1 and the radio's from 0, so a stored 3 is sent as 2.
    queue(icomHex("1A05") + m_model.voiceSwitch + char(position - 1));
}

} // namespace tvk::rig
