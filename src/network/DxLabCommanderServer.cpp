/*
 * Answers the commands of connected programs from one radio's delegate and passes their settings
 * on to it. The listener hands each command to handleCommand, which lets takeCommand do the work
 * and then tells the listener whether that connection is keying the radio. New frequencies go the
 * other way, pushed to the connections that sent InformMe. Keying is held as one claim per
 * connection id, dropped when the connection closes or the server stops. The delegate and the port
 * must be set before startServer, which takes the port as it stands at that moment.
 */
#include "network/DxLabCommanderServer.h"

#include <algorithm>

#include "network/StationIdentity.h"

namespace tvk::network {

namespace {

QString cmdrKHzText(double kHz) { return QString::asprintf("%0.3f", kHz); }

} // namespace

DxLabCommanderServer::DxLabCommanderServer() = default;

DxLabCommanderServer::~DxLabCommanderServer()
{
    // A radio a client left keyed is unkeyed while its driver is still here.
    m_pttClaims.clear();
    // From here on the claims' switch function and takeCommand find a null delegate, so nothing
    // that happens while the listener is taken down can reach the driver.
    m_cmdrDelegate = nullptr;
    m_listener.reset();
}

void DxLabCommanderServer::keyFor(quint64 id, bool on)
{
    // The first CmdTX or CmdRX of a connection makes an empty slot that is filled below; later
    // ones reuse the same claim, so one client never holds two.
    auto &claim = m_pttClaims[id];
    if (!claim) {
        // The radio's own road: a script or window that keys the same radio
        // is not unkeyed by this client going, nor this client by them.
        const int radio = m_cmdrDelegate ? m_cmdrDelegate->cmdrTrxNumber() : 0;
        // Any number other than 1 or 2, or no delegate, falls back to this server's own address, a
        // key that only its own clients share.
        const void *road = radio == 1 || radio == 2 ? common::PttClaim::radioRoadKey(radio) : this;
        // The function looks the delegate up when it is called, not when the claim is made; with
        // none set it reports the switching as refused.
        claim = std::make_unique<common::PttClaim>(
            road, [this](bool keyed) { return m_cmdrDelegate && m_cmdrDelegate->cmdrSwitchPtt(keyed); });
        if (m_listener)
            claim->setProgram(m_listener->programOf(id));
    }
    claim->key(on);
}

// Dropping the claim is what unkeys the radio. An id that never keyed has no entry, and erasing it
// does nothing.
void DxLabCommanderServer::releasePtt(quint64 id) { m_pttClaims.erase(id); }

void DxLabCommanderServer::updateName()
{
    // Only number 2 gives the second name; no delegate counts as radio 1. The name is kept until
    // the next start or stop, so the lines of one run carry the same tag.
    m_cmdrName = m_cmdrDelegate && m_cmdrDelegate->cmdrTrxNumber() == 2 ? QStringLiteral("[DxLab Cmdr #2]")
                                                                         : QStringLiteral("[DxLab Cmdr #1]");
}

void DxLabCommanderServer::startServer()
{
    // A second start changes nothing, not even the port: a new port needs stopServer first.
    if (m_listener)
        return;
    updateName();
    // Ids belong to one listener, so requests for pushes do not carry over to the next.
    m_socketsToForce.clear();
    m_listener = std::make_unique<CommanderListener>();
    m_listener->accepted = [this](quint64, const QString &peer) {
        postStatusLine(m_cmdrName + QStringLiteral(" Connection established to: %1").arg(peer));
    };
    m_listener->command = [this](quint64 id, const QString &command) { handleCommand(id, command); };
    m_listener->closed = [this](quint64 id, const QString &peer, const QString &error) {
        // The id leaves the push list before anything else, so no later push writes to a closed
        // connection.
        std::erase(m_socketsToForce, id);
        releasePtt(id);
        postStatusLine(m_cmdrName + QStringLiteral(" Closed connection to %1: %2").arg(peer, error));
    };
    m_listener->refused = [this](const QString &peer, const QString &reason) {
        postStatusLine(m_cmdrName + QStringLiteral(" Link from %1 refused: %2").arg(peer, reason));
    };
    const QString error = m_listener->listen(m_port);
    if (error.isEmpty()) {
        postStatusLine(m_cmdrName + QStringLiteral(" Server on port %1 started").arg(m_listener->listeningPort()));
    } else {
        postStatusLine(m_cmdrName + QStringLiteral(" Server port not started: %1").arg(error));
        // isListening and the next startServer both go by this pointer, so a failed start must
        // leave it null to allow another try.
        m_listener.reset();
    }
}

void DxLabCommanderServer::stopServer()
{
    if (!m_listener)
        return;
    // Read now, because the listener is gone by the time the last status line needs the port.
    const quint16 port = m_listener->listeningPort();
    // Without the handler, closeAll cannot touch the push list or the claims connection by
    // connection; both are emptied in one go below.
    m_listener->closed = nullptr;
    m_listener->closeAll();
    m_listener.reset();
    m_socketsToForce.clear();
    m_pttClaims.clear();
    updateName();
    postStatusLine(m_cmdrName + QStringLiteral(" Server on port %1 stopped").arg(port));
}

void DxLabCommanderServer::push(const QString &tag, double kHz)
{
    // A limit of 100 kHz keeps a zero or missing reading from the clients: 0.0 and 100.0 are
    // dropped, 14074.0 goes out as 14074.000.
    if (!m_listener || kHz <= 100.0)
        return;
    const QByteArray reply = commanderReply(tag, cmdrKHzText(kHz));
    for (const quint64 id : m_socketsToForce)
        m_listener->write(id, reply);
}

void DxLabCommanderServer::postRxQrg(double kHz) { push(QStringLiteral("CmdFreq"), kHz); }

void DxLabCommanderServer::postTxQrg(double kHz) { push(QStringLiteral("CmdTXFreq"), kHz); }

void DxLabCommanderServer::handleCommand(quint64 id, const QString &command)
{
    const bool known = takeCommand(id, command);
    // How long it may then stay silent depends on whether it keys the radio.
    if (known && m_listener) {
        // Looked up with find, not with [], which would leave an empty claim for each client that
        // never keyed.
        const auto claim = m_pttClaims.find(id);
        m_listener->commandTaken(id, claim != m_pttClaims.end() && claim->second->holds());
    }
}

bool DxLabCommanderServer::takeCommand(quint64 id, const QString &command)
{
    CommanderDelegate *d = m_cmdrDelegate;
    const auto reply = [&](const QString &tag, const QString &value) {
        if (m_listener)
            m_listener->write(id, commanderReply(tag, value));
    };
    const QString name = commanderName(command);
    const auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // Without a delegate there is nobody to ask, so the command is only logged: the client gets no
    // answer and the listener is not told it was taken.
    if (!d) {
        m_log.received(m_cmdrName, command);
        return false;
    }
    if (is("CmdSetFreqMode")) {
        const QString mode = convertFldigiToCmdrMode(commanderTag(QStringLiteral("xcvrmode"), command));
        const double kHz = getFrequency(commanderTag(QStringLiteral("xcvrfreq"), command));
        d->cmdrSetMode(mode);
        d->cmdrSetFrequencyA(kHz);
    } else if (is("CmdSetMode")) {
        d->cmdrSetMode(commanderTag(QStringLiteral("1"), command));
    } else if (is("CmdSetTXMode")) {
        if (d->cmdrOffers(CmdrOptional::SetModeB))
            d->cmdrSetModeB(commanderTag(QStringLiteral("1"), command));
    } else if (is("CmdGetFreq")) {
        const double kHz = d->cmdrGetFrequencyA();
        // A reading of 200 kHz or less is answered as .000: 14074.0 gives 14074.000, 0.0 gives
        // .000.
        reply(QStringLiteral("CmdFreq"), kHz > 200.0 ? cmdrKHzText(kHz) : QStringLiteral(".000"));
    } else if (is("CmdGetTXFreq")) {
        // A driver that does not offer its second frequency counts as 0.0 and so gives .000 as
        // well.
        const double kHz = d->cmdrOffers(CmdrOptional::GetFrequencyB) ? d->cmdrGetFrequencyB() : 0.0;
        reply(QStringLiteral("CmdTXFreq"), kHz > 200.0 ? cmdrKHzText(kHz) : QStringLiteral(".000"));
    } else if (is("CmdSplit")) {
        const QString v = commanderTag(QStringLiteral("1"), command).trimmed();
        // A value other than on or off, or a switch the driver does not offer, changes nothing,
        // yet the command still counts as handled.
        if (v.compare(u"on", Qt::CaseInsensitive) == 0 && d->cmdrOffers(CmdrOptional::SetSplitOn))
            d->cmdrSetSplitOn();
        else if (v.compare(u"off", Qt::CaseInsensitive) == 0 && d->cmdrOffers(CmdrOptional::SetSplitOff))
            d->cmdrSetSplitOff();
    } else if (is("CmdSendSplit")) {
        reply(QStringLiteral("CmdSplit"), d->cmdrSplitState() == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    } else if (is("CmdSendMode")) {
        reply(QStringLiteral("CmdMode"), convertFldigiToCmdrMode(d->cmdrGetMode()));
    } else if (is("CmdTX") || is("CmdRX")) {
        keyFor(id, is("CmdTX"));
    } else if (is("CmdSendTx")) {
        // Until the radio tells, what this client keyed: nothing, when its
        // keying was refused.
        const int reported = d->cmdrPttState();
        const auto claim = m_pttClaims.find(id);
        // A state reported by the radio wins over the claim: a reported 0 answers OFF even while
        // this client's claim still holds.
        const bool on = reported < 0 ? claim != m_pttClaims.end() && claim->second->holds() : reported == 1;
        reply(QStringLiteral("CmdTX"), on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    } else if (is("InformMe")) {
        // Nothing is answered here; the client hears its first frequency with the next push.
        if (std::find(m_socketsToForce.begin(), m_socketsToForce.end(), id) == m_socketsToForce.end())
            m_socketsToForce.push_back(id);
    } else if (is("CmdSetFreq") || is("CmdQSXSplit") || is("CmdSetTXFreq")) {
        const QString value = commanderTag(QStringLiteral("xcvrfreq"), command);
        // A missing or one-character frequency is not tuned; the command is logged and counts as
        // not handled.
        if (value.size() < 2) {
            m_log.received(m_cmdrName, command);
            return false;
        }
        const double kHz = getFrequency(value);
        if (is("CmdSetTXFreq"))
            d->cmdrSetFrequencyB(kHz);
        else
            d->cmdrSetFrequencyA(kHz);
    } else {
        m_log.received(m_cmdrName, command);
        return false;
    }
    return true;
}

} // namespace tvk::network
