// Status records of the Yaesu five-byte radios, in two chunks after a poll,
// read by the six classes.
#include "rig/core/YaesuFiveByte.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    std::unique_ptr<rig::YaesuFiveByte> drivers[] = {
        std::make_unique<rig::FT_847>(1, setup.clock),  std::make_unique<rig::FT_857D>(1, setup.clock),
        std::make_unique<rig::FT_840>(1, setup.clock),  std::make_unique<rig::FT_920>(1, setup.clock),
        std::make_unique<rig::FT_1000D>(1, setup.clock), std::make_unique<rig::FT_1000V>(2, setup.clock)};
    for (auto &d : drivers) {
        d->initAsNumber(d->trxNumber());
        d->initTrx();
        setup.clock.advance(1000);  // one poll: the record buffer exists
        d->newDataFromTrx(first);
        d->newDataFromTrx(second);
        if (d->cmdrGetFrequencyA() < 0)
            __builtin_trap();
        d->deinitTrx();
    }
    return 0;
}
