// Text answers of Yaesu ASCII radios, in two chunks, read by the four classes.
#include "rig/core/YaesuAscii.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static: the setup is built on the first input and shared by all later ones.
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    setup.model(QStringLiteral("FT-991"), QStringLiteral("Yaesu"));
    std::unique_ptr<rig::YaesuAscii> drivers[] = {
        std::make_unique<rig::FT_991>(1, setup.clock), std::make_unique<rig::FT_950>(1, setup.clock),
        std::make_unique<rig::FTdx_101>(2, setup.clock), std::make_unique<rig::FT_891>(1, setup.clock)};
    // An answer may be cut anywhere between the two chunks, so each driver must cope with a
    // partial text first.
    for (auto &d : drivers) {
        d->initAsNumber(d->trxNumber());
        d->initTrx();
        d->newDataFromTrx(first);
        d->newDataFromTrx(second);
        setup.clock.advance(1100);
        d->deinitTrx();
        // After deinitTrx no send may still be queued; a leftover one traps.
        if (d->pendingSends() != 0)
            __builtin_trap();
    }
    return 0;
}
