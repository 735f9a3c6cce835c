// Answers of the Ten-Tec radios (Orion text, Omni VII binary), in two chunks.
#include "rig/core/TenTec.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    std::unique_ptr<rig::TenTecBase> drivers[] = {std::make_unique<rig::TT_Orion>(1, setup.clock),
                                                 std::make_unique<rig::TT_Omni7>(1, setup.clock)};
    // Both drivers get the same two halves and share the clock, which is not reset: one input
    // moves it on by 2400 in all.
    for (auto &d : drivers) {
        d->initAsNumber(1);
        d->initTrx();
        d->newDataFromTrx(first);
        d->newDataFromTrx(second);
        const int split = d->readSplitStatus();
        if (split < 0 || split > 1)
            __builtin_trap();
        // Time passes before deinitTrx, so work that falls due by then meets a driver still set
        // up.
        setup.clock.advance(1200);
        d->deinitTrx();
    }
    return 0;
}
