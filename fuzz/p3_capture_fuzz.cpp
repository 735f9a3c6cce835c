// P3 screen-capture bytes in chunks the input chooses: the image comes out
// once at most, only after the bitmap header, always 131,638 bytes long.
#include "rig/elecraft/K3Engine.h"

using namespace tvk;
using rig::elecraft::P3CaptureAssembler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    P3CaptureAssembler a;
    int images = 0;
    // Each input byte below 0x20 starts a new chunk; the header and the input
    // repeated make captures of full size from small inputs.
    QByteArray stream = all;
    if (!all.isEmpty() && (quint8(all[0]) & 1)) {
        stream = QByteArray::fromHex("424d360202") + all;
        while (stream.size() < P3CaptureAssembler::kTotalBytes + 16)
            stream += all;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i <= stream.size(); ++i) {
        if (i < stream.size() && quint8(stream[i]) >= 0x20 && i - start < 70000)
            continue;
        const auto step = a.append(stream.mid(start, i - start + 1));
        start = i + 1;
        if (step == P3CaptureAssembler::Step::ImageReady) {
            ++images;
            if (!a.headerSeen() || a.image().size() != P3CaptureAssembler::kImageBytes ||
                !a.image().startsWith(QByteArray::fromHex("424d360202")))
                __builtin_trap();
        }
        if (a.size() >= P3CaptureAssembler::kTotalBytes)
            a.reset();
    }
    if (images > 1 + int(stream.size() / P3CaptureAssembler::kImageBytes))
        __builtin_trap();
    return 0;
}
