// One UDP datagram from any sender on the network, read as the XML
// broadcasts of other loggers and instances are read.
#include <cstddef>
#include <cstdint>

#include "network/BroadcastDatagrams.h"

using namespace tvk::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (auto root = readBroadcastDatagram(input)) {
        for (const auto &c : root->children)
            (void)root->childText(c.name);
        // What was read writes out again as a well-formed document.
        if (!readBroadcastDatagram(serializeXml(*root)))
            __builtin_trap();
    }
    return 0;
}
