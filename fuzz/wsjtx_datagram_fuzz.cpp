// One UDP datagram from any sender on the WSJT-X port, read as the WSJT-X
// message it claims to be, and every primitive reader run over it.
#include <cstddef>
#include <cstdint>

#include "network/WsjtCodec.h"

using namespace tvk::network;

namespace {

// A reader's rest is always the tail of what it was given.
template <typename T>
void checkTail(QByteArrayView in, const WsjtRead<T> &r)
{
    if (r.rest.size() > in.size() || r.rest.data() + r.rest.size() != in.data() + in.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArrayView d = input;

    const auto text = getUtf8FromData(d);
    checkTail(d, text);
    if (text.value.toUtf8().size() > input.size() && text.value != QStringLiteral("Error"))
        __builtin_trap();
    checkTail(d, getQuint64FromData(d));
    checkTail(d, getQuint32FromData(d));
    checkTail(d, getQuint8FromData(d));
    checkTail(d, getTimeFromData(d));
    checkTail(d, getDateTimeFromData(d));
    if (!getDateTimeFromData(d).value.isValid())
        __builtin_trap();

    const auto header = readWsjtHeader(d);
    if (!header)
        return 0;
    switch (static_cast<WsjtMessageType>(header->type)) {
    case WsjtMessageType::Heartbeat:
        (void)readHeartbeat(d);
        break;
    case WsjtMessageType::Status:
        (void)readStatus(d);
        break;
    case WsjtMessageType::Decode:
        (void)readDecode(d);
        break;
    case WsjtMessageType::QsoLogged:
        (void)readQsoLogged(d);
        break;
    case WsjtMessageType::Reply:
        (void)readReply(d);
        break;
    case WsjtMessageType::HighlightCallsign:
        (void)readHighlightCallsign(d);
        break;
    default:
        break;
    }
    // Whatever id was read goes out again and reads back the same.
    const QString id = readCloseId(d);
    const auto clear = readClear(makeClear(id));
    if (clear.id != id || clear.value != 2)
        __builtin_trap();
    return 0;
}
