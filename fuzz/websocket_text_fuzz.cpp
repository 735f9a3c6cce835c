// Bytes a driver hands the WebSocket link: sent only as UTF-8 text, and the
// hexadecimal text the log line shows otherwise.
#include <cstddef>
#include <cstdint>

#include "network/WebSocket.h"

using namespace tvk::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto text = textForWebSocket(input)) {
        if (text->toUtf8() != input)
            __builtin_trap();
    }
    if (hexString(input).size() != input.size() * 2)
        __builtin_trap();
    return 0;
}
