// The character reports of an SDC RTTY decoder, cut at arbitrary read boundaries.
#include <cstddef>
#include <cstdint>

#include "network/C_SDC_Modem.h"

using namespace tvk::network;

namespace {
// Cuts the input into pieces for the modem, which reports back through this delegate; the
// character total is kept but not checked.
struct SdcFuzzSink : SdcModemDelegate {
    qsizetype chars = 0;
    void sdcIsConnected(bool) override {}
    void sdcStatusMsg(const QString &) override {}
    void sdcRxText(const QString &text) override { chars += text.size(); }
    void sdcTxText(const QString &text) override { chars += text.size(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Without the unsigned cast, a signed char 0xFF would give -1 % 64 + 1 = 0 and the loop would
    // never advance.
    const qsizetype step = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.at(0)) % 64;
    // Declared before the modem, so it is destroyed after it.
    SdcFuzzSink sink;
    C_SDC_Modem modem;
    modem.setDelegate(&sink);
    for (qsizetype i = 0; i < input.size(); i += step)
        modem.handleReceived(input.mid(i, step));
    return 0;
}
