// Datagrams of any length from an Icom network radio: recognition, retransmit
// requests (their ranges are walked as the stream would), gap tracking and
// the control-stream answers, CI-V and audio packets must stay bounded and
// never crash.
#include <QByteArray>

#include <cstdint>

#include "rig/core/icomnet/IcomNetPackets.h"

using namespace tvk::rig::icomnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray d(reinterpret_cast<const char *>(data), qsizetype(size));
    static TransmitHistory history;
    static SequenceTracker tracker;
    const QByteArray local = QByteArray::fromHex("0102c351");
    const QByteArray remote = QByteArray::fromHex("a1b2c3d4");

    if (history.size() < 50)
        history.sendTracked(d.size() >= 8 ? d : QByteArray(16, '\0'), [](const QByteArray &) {});
    (void)isIAmHere(d);
    (void)isReadyAnswer(d);
    if (isPing(d) && pingReply(d, local, remote).size() != kPingSize)
        __builtin_trap();
    if (const auto pairs = retransmitRequest(d)) {
        if (pairs->size() > 16)
            __builtin_trap();
        for (const auto &[first, last] : *pairs) {
            // A range may wrap past 65535; check a slice of it.
            const int steps = (quint16(last - first) & 0x3F) + 1;
            for (int i = 0; i < steps; ++i)
                if (history.resendFor(quint16(first + i), local, remote).isEmpty())
                    __builtin_trap();
        }
    } else if (isIdle(d)) {
        tracker.controlPacket(readU16LE(d, 6));
    } else {
        const auto v = tracker.dataPacket(readU16LE(d, 6));
        if (v.requestMissing && quint16(v.last - v.first) > 31)
            __builtin_trap();
        const ControlAnswer kind = classifyControlAnswer(d);
        if (kind == ControlAnswer::LoginAnswer)
            (void)loginRefused(d);
    }
    // CI-V and audio streams: what they hand on is bounded by the datagram.
    if (const auto civ = civPayload(d); civ && civ->size() >= d.size())
        __builtin_trap();
    for (const bool sub : {false, true})
        for (const bool eight : {false, true})
            if (const auto ch = splitReceivedAudio(d, sub, eight); ch && (ch->first.size() > d.size() || ch->second.size() > d.size()))
                __builtin_trap();
    for (const QByteArray &p : splitCivPayload(d))
        if (p.isEmpty() || p.size() > kMaxCivPayload)
            __builtin_trap();
    (void)encodeText16(QString::fromLatin1(d.left(20)), CredentialTable::parse(d));
    return 0;
}
