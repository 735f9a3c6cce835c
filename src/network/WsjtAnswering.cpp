// What the listener sends back to WSJT-X and JTDX: Reply, Halt Tx, Clear and
// Highlight Callsign, and the reply timer of an automatic answer.
#include "network/UdpListener.h"

#include "network/NetClock.h"
#include "network/NetStationTable.h"
#include "network/StationIdentity.h"
#include "network/WsjtCodec.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

namespace {

const QString kStemlabKey = QStringLiteral("STEMlab");

quint8 modifierByte(quint64 flags)
{
    quint8 m = 0;
    if (flags & quint64(Qt::ShiftModifier))
        m |= 0x02;
    if (flags & quint64(Qt::AltModifier))
        m |= 0x04;
    return m;
}

// Continent codes a CQ target may name, and the words that stand for them.
QString continentOfTarget(const QString &target)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("EU"), QStringLiteral("EU")},   {QStringLiteral("EUROPE"), QStringLiteral("EU")},
        {QStringLiteral("NA"), QStringLiteral("NA")},   {QStringLiteral("SA"), QStringLiteral("SA")},
        {QStringLiteral("AF"), QStringLiteral("AF")},   {QStringLiteral("AFRICA"), QStringLiteral("AF")},
        {QStringLiteral("AS"), QStringLiteral("AS")},   {QStringLiteral("ASIA"), QStringLiteral("AS")},
        {QStringLiteral("JA"), QStringLiteral("AS")},   {QStringLiteral("OC"), QStringLiteral("OC")},
        {QStringLiteral("AN"), QStringLiteral("AN")},
    };
    return names.value(target.toUpper());
}

} // namespace

bool UdpListener::answersTarget(const QString &target, const QString &myContinent, const QString &callerContinent)
{
    if (target.isEmpty() || target == QLatin1String("UP"))
        return true;
    if (target == QLatin1String("DX"))
        return callerContinent.toUpper() != myContinent.toUpper();
    // A CQ for a continent is answered from that continent only; any other
    // word (a contest, a club, a region) is not answered automatically.
    const QString wanted = continentOfTarget(target);
    return !wanted.isEmpty() && wanted == myContinent.toUpper();
}

void UdpListener::setWsjtWithSpot(const common::OneDxSpotClass &spot)
{
    if (spot.wsjtData.isEmpty())
        return;
    const QByteArray datagram = makeReply(spot.wsjtData, modifierByte(spot.doubleClickModifierFlags));
    // Every program that reports the decoder's id calls the station (two
    // WSJT-X instances of one id both hear the double click).
    QList<std::shared_ptr<WsjtClass>> peers;
    {
        std::lock_guard g(m_lockConnectionArray);
        peers = m_connectedWsjt;
    }
    for (const auto &peer : peers) {
        const WsjtClass::State s = peer->state();
        if (s.key == spot.dxDe)
            sendWsjt(datagram, s.address, quint16(s.port));
    }
}

void UdpListener::cancelTx()
{
    QList<std::shared_ptr<WsjtClass>> peers;
    {
        std::lock_guard g(m_lockConnectionArray);
        peers = m_connectedWsjt;
    }
    for (const auto &peer : peers) {
        const WsjtClass::State s = peer->state();
        if (s.key == kStemlabKey)
            continue;
        sendWsjt(makeHaltTx(s.key), s.address, quint16(s.port));
        if (peer->timerIsActive()) {
            statusLine(QStringLiteral("[Local] %1 canceled calling %2 by user").arg(s.key, s.dxCall));
            peer->update([&](WsjtClass::State &st) { st.missedCalls.insert(st.dxCall, m_clock->now()); });
            onMainWaiting([&] { peer->invalidateTimer(); });
        }
    }
}

void UdpListener::wsjtTimerFired(const QHostAddress &address, quint16 port, const QString &call, const QString &key)
{
    statusLine(QStringLiteral("[Local] %1 time out with %2").arg(key, call));
    sendWsjt(makeHaltTx(key), address, port);
}

void UdpListener::clearWsjt(WsjtClass &peer)
{
    const WsjtClass::State s = peer.state();
    sendWsjt(makeClear(s.key), s.address, quint16(s.port));
}

bool UdpListener::mayColour(const QHostAddress &receiver)
{
    if (prefs().allowed.allows(receiver))
        return true;
    refused(receiver, QStringLiteral("Call colouring"));
    return false;
}

void UdpListener::setColorFromSpot(const common::OneDxSpotClass &spot, const QHostAddress &address, quint16 port,
                                   const QString &key)
{
    if (!prefs().wsjtColorizeCallsign || key == kStemlabKey || !mayColour(address))
        return;
    sendWsjt(makeHighlightCallsign(key, spot.bareCall(), spot.wsjtCallBgColor, spot.wsjtCallColor), address, port);
}

void UdpListener::resetColor(const QString &call, const QHostAddress &address, quint16 port, const QString &key)
{
    if (!prefs().wsjtColorizeCallsign || key == kStemlabKey || !mayColour(address))
        return;
    sendWsjt(makeHighlightReset(key, call), address, port);
}

} // namespace tvk::network
