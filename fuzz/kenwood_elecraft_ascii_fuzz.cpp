// Text answers of Kenwood-family radios, in two chunks: the answer buffer's
// bound, and the Kenwood, TS-990 and TS-790 drivers reading them.
#include "rig/core/AsciiCat.h"
#include "rig/core/Kenwood.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the setup and its clock carry over from one input to the next.
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);

    rig::AsciiAnswerBuffer buffer;
    // Answers come out without their ";", so one found inside means that two answers were not
    // separated.
    for (const QByteArray &chunk : {first, second})
        for (const QString &answer : buffer.append(chunk))
            if (answer.contains(u';'))
                __builtin_trap();
    // Input without any ";" must not pile up past the limit.
    if (buffer.pending().size() > rig::AsciiAnswerBuffer::kMaxPending)
        __builtin_trap();

    // One model setting serves all three drivers; only the class differs.
    setup.model(QStringLiteral("TS-590SG"), QStringLiteral("Kenwood"));
    std::unique_ptr<rig::Kenwood> drivers[] = {std::make_unique<rig::Kenwood>(1, setup.clock),
                                              std::make_unique<rig::TS_990>(1, setup.clock),
                                              std::make_unique<rig::TS_790>(2, setup.clock)};
    // All three exist before the first reads anything, and they share the clock. It moves 1100 per
    // round, so the first driver lives through 3300 for each input.
    for (auto &d : drivers) {
        d->initAsNumber(d->trxNumber());
        d->initTrx();
        d->newDataFromTrx(first);
        d->newDataFromTrx(second);
        setup.clock.advance(1100);
    }
    return 0;
}
