/*
 * Serves Commander clients from a cached picture of both radios. Observers set up in the
 * constructor keep frequency, mode, split and PTT up to date, and takeCommand answers from those
 * values for the radio that is active at that moment. Settings leave as a SetTrx notification
 * carrying a spot, so no driver is called directly. Keying goes through one claim per connection,
 * and handleCommand reports to the listener whether it holds. The observers live as long as the
 * object, so the picture stays current while the server is stopped.
 */
#include "network/DxLabTcpServer.h"

#include <cmath>

#include "common/OneDxSpotClass.h"
#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using platform::NotificationCenter;

namespace {

// The first tag marks starting, connecting and refusals, the second closed connections and logged
// commands.
const QString kDxLabServerTag = QStringLiteral("[DxLab Server]");
const QString kDxLabTag = QStringLiteral("[DxLab]");

// A split offset as the radios post it: 9999 clear, 9998 off, 9997 no information.
int dxLabSplitState(const QVariant &v)
{
    bool ok = false;
    const double offset = v.toDouble(&ok);
    // A value that is no number is treated like the two codes without information, so text or an
    // empty variant gives -1.
    if (!ok || offset == 9999 || offset == 9997)
        return -1;
    // Any other number means split, a zero offset included: 9998 gives 0, -5.0 gives 1.
    return offset == 9998 ? 0 : 1;
}

} // namespace

DxLabTcpServer::DxLabTcpServer()
{
    auto &d = platform::UserDefaults::standard();
    // Radio 2 starts as the active one only when it has CAT and radio 1 has not; with both or
    // neither it is radio 1, until ActiveTrxIsNow tells otherwise.
    m_trx2IsActive = !d.boolForKey(QStringLiteral("TrxUseCat")) && d.boolForKey(QStringLiteral("TrxUseCat_2"));
    auto &c = NotificationCenter::defaultCenter();
    // The frequency stays a QVariant, so a radio that has not reported yet (invalid) can be told
    // from one that reported 0.
    c.addObserver(this, notif::NewFrequencyFromTrx, [this](const QVariant &v) { m_frequency1 = v; });
    c.addObserver(this, notif::NewFrequencyFromTrx_2, [this](const QVariant &v) { m_frequency2 = v; });
    // Modes are converted as they arrive, so CmdSendMode can send the stored text unchanged.
    c.addObserver(this, notif::NewModeFromTrxForFldigi,
                  [this](const QVariant &v) { m_mode1 = convertFldigiToCmdrMode(v.toString()); });
    c.addObserver(this, notif::NewModeFromTrxForFldigi_2,
                  [this](const QVariant &v) { m_mode2 = convertFldigiToCmdrMode(v.toString()); });
    c.addObserver(this, notif::ActiveTrxIsNow, [this](const QVariant &v) { m_trx2IsActive = v.toInt() == 2; });
    const auto split = [this](int radio, const QVariant &v) {
        m_split[radio] = dxLabSplitState(v);
        const double offset = v.toDouble();
        // The offset is reset to 0.0 outside split, so a code such as 9998 never enters the
        // arithmetic. An infinite or NaN offset still counts as split, but with no shift.
        m_splitOffset[radio] = m_split[radio] == 1 && std::isfinite(offset) ? offset : 0.0;
    };
    c.addObserver(this, notif::SplitForTrx_1, [split](const QVariant &v) { split(0, v); });
    c.addObserver(this, notif::SplitForTrx_2, [split](const QVariant &v) { split(1, v); });
    c.addObserver(this, notif::Trx1PttIsOn, [this](const QVariant &v) { m_ptt[0] = v.toBool() ? 1 : 0; });
    c.addObserver(this, notif::Trx2PttIsOn, [this](const QVariant &v) { m_ptt[1] = v.toBool() ? 1 : 0; });
}

DxLabTcpServer::~DxLabTcpServer()
{
    // The observers capture this object, so they must go before its members do.
    NotificationCenter::defaultCenter().removeObserver(this);
    m_listener.reset();
    m_pttClaims.clear();
}

void DxLabTcpServer::startServer()
{
    // Stopping first makes a second call a restart that reads the port setting again; clients
    // still connected are dropped.
    stopAll();
    const qint64 stored = platform::UserDefaults::standard().stringForKey(QStringLiteral("UdpWsjtCatPort")).toLongLong();
    // The range is checked on the wide number, before the cast: 70000 cast directly would become
    // port 4464, but here it gives 7374, as do an empty setting, text and 0.
    const quint16 port = stored < 1 || stored > 65535 ? kDefaultPort : quint16(stored);
    m_listener = std::make_unique<CommanderListener>();
    m_listener->accepted = [](quint64, const QString &peer) {
        postStatusLine(kDxLabServerTag + QStringLiteral(" Connection established to: %1").arg(peer));
    };
    m_listener->command = [this](quint64 id, const QString &command) { handleCommand(id, command); };
    m_listener->closed = [this](quint64 id, const QString &peer, const QString &error) {
        // A client that goes while transmitting is unkeyed here, since its claim ends with the
        // entry.
        m_pttClaims.erase(id);
        postStatusLine(kDxLabTag + QStringLiteral(" Closed connection to %1: %2").arg(peer, error));
    };
    m_listener->refused = [](const QString &peer, const QString &reason) {
        postStatusLine(kDxLabServerTag + QStringLiteral(" Link from %1 refused: %2").arg(peer, reason));
    };
    const QString error = m_listener->listen(port);
    if (error.isEmpty()) {
        postStatusLine(kDxLabServerTag + QStringLiteral(" Started"));
    } else {
        postStatusLine(kDxLabServerTag + QStringLiteral(" Not started: %1").arg(error));
        m_listener.reset();
    }
}

void DxLabTcpServer::stopAll()
{
    if (!m_listener)
        return;
    // Clearing the handler first keeps closeAll from erasing claims and posting a line for each
    // client; the claims are dropped together below.
    m_listener->closed = nullptr;
    m_listener->closeAll();
    m_listener.reset();
    m_pttClaims.clear();
}

void DxLabTcpServer::setTxFrequency(double kHz, const QString &mode)
{
    // One spot serves both settings: setTxMode comes here with 0.0 kHz and the overload without a
    // mode with an empty one, so a receiver of SetTrx can meet either half unset.
    common::OneDxSpotClass spot;
    spot.qrg = kHz;
    spot.mode = mode;
    spot.note = QStringLiteral("WSJT");
    NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
}

void DxLabTcpServer::handleCommand(quint64 id, const QString &command)
{
    const bool known = takeCommand(id, command);
    // How long it may then stay silent depends on whether it keys the radio.
    if (known && m_listener) {
        // The claim is looked up after takeCommand, so a CmdTX or CmdRX just handled already
        // counts. A command that was not handled never gets here.
        const auto claim = m_pttClaims.find(id);
        m_listener->commandTaken(id, claim != m_pttClaims.end() && claim->second->holds());
    }
}

bool DxLabTcpServer::takeCommand(quint64 id, const QString &command)
{
    const auto reply = [&](const QString &tag, const QString &value) {
        // handleCommand can also be called while no listener runs; the answer is then dropped.
        if (m_listener)
            m_listener->write(id, commanderReply(tag, value));
    };
    const QString name = commanderName(command);
    const auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // The index and the frequency below come from the same flag, so one answer never mixes the two
    // radios.
    const int radio = m_trx2IsActive ? 1 : 0;
    const QVariant &frequency = m_trx2IsActive ? m_frequency2 : m_frequency1;
    if (is("CmdSetFreqMode")) {
        setTxFrequency(getFrequency(commanderTag(QStringLiteral("xcvrfreq"), command)),
                       commanderTag(QStringLiteral("xcvrmode"), command));
    } else if (is("CmdSetMode")) {
        setTxMode(commanderTag(QStringLiteral("1"), command));
    } else if (is("CmdGetFreq")) {
        const double kHz = frequency.toDouble();
        // Whole kHz decide: 200.9 rounds down to 200 and gives .000, while 201.0 is answered as
        // 201.000.
        const bool none = !frequency.isValid() || std::floor(kHz) < 201;
        reply(QStringLiteral("CmdFreq"), none ? QStringLiteral(".000") : QString::asprintf("%0.3f", kHz));
    } else if (is("CmdGetTXFreq")) {
        // In split the transmitter is the offset away (receive minus transmit).
        const double tx = frequency.toDouble() - (m_split[radio] == 1 ? m_splitOffset[radio] : 0.0);
        reply(QStringLiteral("CmdTXFreq"), frequency.isValid() ? QString::asprintf("%0.3f", tx) : QStringLiteral(".000"));
    } else if (is("CmdSendSplit")) {
        reply(QStringLiteral("CmdSplit"), m_split[radio] == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    } else if (is("CmdSendMode")) {
        const QString &mode = m_trx2IsActive ? m_mode2 : m_mode1;
        reply(QStringLiteral("CmdMode"), mode.isEmpty() ? QStringLiteral("CW") : mode);
    } else if (is("CmdTX") || is("CmdRX")) {
        // What a radio reported before the request is no answer to it: the
        // request stands until the radio tells its state afresh.
        m_ptt[0] = m_ptt[1] = -1;
        auto &claim = m_pttClaims[id];
        if (!claim) {
            // The claim is made without a radio or a switch function, unlike those of the server
            // that belongs to one driver.
            claim = std::make_unique<common::PttClaim>();
            if (m_listener)
                claim->setProgram(m_listener->programOf(id));
        }
        claim->key(is("CmdTX"));
    } else if (is("CmdSendTx")) {
        // Until the radio tells, what this client keyed: nothing, when its
        // keying was refused.
        const auto claim = m_pttClaims.find(id);
        // Once a radio has reported, the claim no longer matters: 1 answers ON, 0 answers OFF.
        const bool on = m_ptt[radio] < 0 ? claim != m_pttClaims.end() && claim->second->holds() : m_ptt[radio] == 1;
        reply(QStringLiteral("CmdTX"), on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    } else if (is("CmdSetFreq") || is("CmdQSXSplit")) {
        const QString value = commanderTag(QStringLiteral("xcvrfreq"), command);
        if (value.size() < 2) {
            m_log.received(kDxLabTag, command);
            return false;
        }
        // No mode is passed on, so the spot carries only the frequency.
        setTxFrequency(getFrequency(value));
    } else {
        // CmdSplit, CmdSetTXFreq, CmdSetTXMode and InformMe also end here: they are logged, and
        // the client gets no answer.
        m_log.received(kDxLabTag, command);
        return false;
    }
    return true;
}

} // namespace tvk::network
