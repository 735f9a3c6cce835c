// Bytes from a CI-V bus, in two chunks: the frame splitter's invariants, and
// the Icom driver reading them for a 5/6-byte and a 4-byte model.
#include "rig/core/CivCodec.h"
#include "rig/core/Icom.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);

    rig::civ::CivFrameSplitter splitter;
    for (const QByteArray &chunk : {first, second})
        for (const QByteArray &f : splitter.append(chunk))
            if (f.size() < 3 || quint8(f[0]) != 0xFE || quint8(f[1]) != 0xFE || quint8(f.back()) != 0xFD)
                __builtin_trap();
    if (splitter.pending().size() > rig::civ::CivFrameSplitter::kMaxPending)
        __builtin_trap();

    for (const char *model : {"IC-7300", "IC-735"}) {
        setup.model(QString::fromLatin1(model), QStringLiteral("Icom"));
        rig::Icom icom(1, setup.clock);
        icom.initAsNumber(1);
        icom.initTrx();
        icom.newDataFromTrx(first);
        icom.newDataFromTrx(second);
        const int split = icom.readSplitStatus();
        if (split < -1 || split > 1)
            __builtin_trap();
        setup.clock.advance(2100);
    }
    return 0;
}
