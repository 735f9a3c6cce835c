// The text stream of an SDC skimmer, cut at arbitrary read boundaries.
#include <cstddef>
#include <cstdint>

#include "network/SkimmerTcpClient.h"

using namespace tvk::network;

namespace {
struct SkimmerFuzzSink : SkimmerClientDelegate {
    qsizetype chars = 0;
    void newTextFromSkimmer(const QString &text) override { chars += text.size(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The first byte chooses the read size and the channel.
    const qsizetype step = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.at(0)) % 64;
    SkimmerFuzzSink sink;
    SkimmerTcpClient client;
    client.setDelegate(&sink);
    for (qsizetype i = 0; i < input.size(); i += step)
        client.handleReceived(input.mid(i, step));
    return 0;
}
