// A JS8Call datagram: bounded JSON reading and the message fields.
#include <cstddef>
#include <cstdint>

#include "network/Js8CallMessage.h"

using namespace tvk::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Input that is no JSON object ends here without a trap.
    if (const auto object = parseJsonObject(input)) {
        // The object may hold any fields of any type, so the readers below run on whatever was
        // parsed; only a crash counts, as their results are dropped.
        const Js8Message m = readJs8Message(*object);
        (void)js8PttState(m);
        (void)m.dialHz();
        (void)m.paramText(QStringLiteral("NAME"));
    }
    return 0;
}
