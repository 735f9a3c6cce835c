// TCI text from a WebSocket peer, in two chunks, read by the TCI driver; and
// any text as a spot command: a cleaned command is one well-formed message.
#include "rig/core/TCI.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    rig::TCI tci(1, setup.clock);
    tci.initAsNumber(1);
    tci.initTrx();
    tci.newDataFromTrx(first);
    tci.newDataFromTrx(second);
    tci.mainScrolledUpDn(3.0f);
    setup.clock.advance(1100);

    const QString clean = rig::TCI::cleanSpotCommand(QString::fromUtf8(first + second));
    if (!clean.isEmpty()) {
        if (clean.count(u';') != 1 || !clean.endsWith(u';') || clean.count(u':') != 1)
            __builtin_trap();
        for (const QChar c : clean)
            if (c.unicode() < 0x20)
                __builtin_trap();
    }
    return 0;
}
