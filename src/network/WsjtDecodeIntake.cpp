// Decode messages of WSJT-X, JTDX and the STEMlab receiver become spots that
// carry a ready Reply; CQ callers may be highlighted or answered.
#include "network/UdpListener.h"

#include <QColor>
#include <QElapsedTimer>

#include "network/ContestNetworkTarget.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"
#include "network/StationIdentity.h"
#include "network/WsjtCodec.h"
#include "network/WsjtDecodeText.h"
#include "platform/NotificationCenter.h"

namespace tvk::network {


// Turns one Decode into a spot, in this order: build the Reply copy, parse the text, complete the
// spot through the hook, then colour, answer and post it. A peer must already be known from its
// Heartbeat or Status, since a Decode registers none.
void UdpListener::message_2(const QByteArray &data, const QHostAddress &address, quint16 port)
{
    // One byte more than the header, so sliced(wsjtHeaderSize) stays within the datagram.
    if (data.size() < 13)
        return;
    const Prefs p = prefs();
    const QString host = plainAddress(address).toString();
    const std::shared_ptr<WsjtClass> peer = getWsjtFromHost(host, port);
    if (!peer)
        return;

    // The Reply copy: header of type 4, the id, then the Decode's bytes after its "new" flag.
    const WsjtRead<QString> idRead = getUtf8FromData(QByteArrayView(data).sliced(wsjtHeaderSize));
    QString id = idRead.value;
    if (id == QLatin1String("STEMlab FT8 RX 1.0"))
        id = QStringLiteral("STEMlab");
    const bool stemlab = id == QLatin1String("STEMlab");
    QByteArray reply = makeReplyHead(id);
    const WsjtRead<quint8> isNew = getBoolFromData(idRead.rest);
    reply += isNew.rest.toByteArray();

    const WsjtDecode decode = readDecode(data);
    // A snapshot: later peer->update calls do not change s.
    const WsjtClass::State s = peer->state();
    // The isEmpty test is needed because startsWith is true for an empty text. This runs before
    // the CQ filter, as an answer to us is not a CQ.
    if (peer->timerIsActive() && !s.myCall.isEmpty() && decode.message.startsWith(s.myCall))
        onMainWaiting([&] { peer->startTimer(); });  // the called station answered
    const bool isCq = decode.message.startsWith(QLatin1String("CQ "));
    if (p.wsjtCqOnly && !isCq)
        return;

    const DecodeText text = parseDecodeText(decode.message);
    // Drop the off-air flag: the copy ends with the low-confidence byte.
    {
        // Walks time, SNR, delta time (a double, 8 bytes), delta frequency, mode, message and low
        // confidence. A byte left after them is the off-air flag; a Decode that ends with low
        // confidence keeps its copy whole.
        QByteArrayView rest = isNew.rest;
        rest = getTimeFromData(rest).rest;
        rest = getQuint32FromData(rest).rest;
        rest = getQuint64FromData(rest).rest;
        rest = getQuint32FromData(rest).rest;
        rest = getUtf8FromData(rest).rest;
        rest = getUtf8FromData(rest).rest;
        rest = getBoolFromData(rest).rest;
        if (!rest.isEmpty() && reply.size() >= 2)
            reply.chop(1);
    }

    common::OneDxSpotClass spot;
    spot.audioFrequency = decode.deltaFrequency;
    spot.source = id;
    spot.dxCall = text.call;
    spot.locator = text.locator;
    QString myCall;
    {
        std::lock_guard g(m_stateLock);
        myCall = m_myCall;
    }
    if (stemlab && spot.dxCall == myCall)
        return;
    if (spot.dxCall.size() < 3)
        return;
    spot.dxDe = id;
    spot.lowConfidence = decode.lowConfidence != 0;
    // A mode of fewer than two characters, such as "~", gives way to the mode of the last Status.
    spot.mode = decode.mode.size() >= 2 ? decode.mode : (!s.mode.isEmpty() ? s.mode : QStringLiteral("??"));
    spot.xMode = 2;
    // Dial frequency in kHz as message_1 stored it; the audio offset stays apart in
    // audioFrequency.
    spot.qrg = s.frequency;
    spot.spotTimeStamp = stemlab ? m_clock->now() : decode.time;
    spot.note = decodeNote(text, decode.deltaFrequency, decode.snr);
    if (!stemlab)
        spot.wsjtData = reply;
    if (m_hooks.completeSpot) {
        m_completingSpot = true;
        QElapsedTimer took;
        took.start();
        // The hook can poll the lambda to learn that the listener is stopping; the lambda holds
        // its own copy of the flag.
        spot = m_hooks.completeSpot(spot, [alive = m_alive] { return !alive->load(); });
        // A long wait held up the heartbeats behind it, not the programs.
        if (took.elapsed() > 1000)
            heardPeersAgain();
        m_completingSpot = false;
        if (!*m_alive)
            return;
    }
    const QString bare = spot.bareCall();

    if (p.c_wsjtColorizeCallsign && isCq && !stemlab) {
        std::optional<QColor> colour;
        onMainWaiting([&] {
            if (ContestNetworkTarget *contest = contestWindow())
                colour = contest->getWsjtCallsignTextColor(spot);
        });
        if (colour && mayColour(address))
            sendWsjt(makeHighlightCallsign(id, bare, QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f), *colour), address, port);
    }
    // Without a usable dial frequency, for example 0 Hz in the Status, nothing is posted or
    // answered.
    if (spot.qrg < 1.0)
        return;
    if (spot.newOne || spot.stnWkdB4)
        setColorFromSpot(spot, address, port, id);

    if (!s.txEnabled && isCq && spot.newOne && !spot.stnWkdB4 && !spot.lowConfidence && !stemlab) {
        bool answer = false;
        onMainWaiting([&] {
            if (NetStationTable *w = networkWindow(false))
                answer = w->autoAnswerForHost(host, id, port);
        });
        bool missed = false;
        peer->update([&](WsjtClass::State &st) {
            auto it = st.missedCalls.find(spot.dxCall);
            if (it == st.missedCalls.end())
                return;
            // A missed call is left alone for 1200 s: missed at 10:00:00, it is still skipped at
            // 10:19:59, and at 10:20:00 the entry is erased and the call may be answered again.
            if (it->secsTo(m_clock->now()) < 1200)
                missed = true;
            else
                st.missedCalls.erase(it);
        });
        // Tested only once an answer is wanted, so other decodes report no refusal.
        if (answer && !p.allowed.allows(address)) {
            refused(address, QStringLiteral("Automatic answer"));
            answer = false;
        }
        if (answer && !missed && answersTarget(text.target, myContinent(), spot.dxContinent)) {
            if (m_hooks.speak)
                onMain([this] { m_hooks.speak(QStringLiteral("Transmitting")); });
            // Set without waiting for the next Status, so that a further CQ decoded meanwhile
            // finds txEnabled true and is not answered too.
            peer->update([&](WsjtClass::State &st) {
                st.txEnabled = true;
                st.dxCall = spot.dxCall;
            });
            sendWsjt(makeReply(reply, 0x00), address, port);
            onMainWaiting([&] { peer->startTimer(); });
            statusLine(QStringLiteral("[Local] %1 is calling %2").arg(id, bare));
        }
    }

    // Waits for the main thread, which keeps the captured reference to spot valid.
    onMainWaiting([&] {
        if (m_hooks.spotReady)
            m_hooks.spotReady(spot);
        platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(spot));
    });
}

} // namespace tvk::network

