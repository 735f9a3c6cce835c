// One UDP datagram on the FlexRadio discovery port, parsed as VITA-49.
#include "rig/core/FlexDiscovery.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    const rig::Vita49 v = rig::Vita49::fromPacket(packet, 1);
    if (packet.size() < 28 && (v.parsed || !v.payload.isEmpty()))
        __builtin_trap();
    // A parsed payload always names the radio first (or is empty when not UTF-8).
    if (!v.payload.isEmpty() && !v.payload.contains(QStringLiteral("trxNumber")))
        __builtin_trap();
    rig::FlexDiscovery::usableAnnouncement(v.payload);
    return 0;
}
