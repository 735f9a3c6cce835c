// Lines from a FlexRadio's API, in two chunks, read by the driver; and any
// text as a spot field: never a separator, a blank or a control character.
#include "rig/core/Flex6000.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    rig::Flex6000 flex(1, setup.clock);
    flex.initAsNumber(1);
    flex.initTrx();
    cluster::SpotForScope spot;
    spot.callsign = QString::fromLatin1(first.left(20));
    flex.sendScopeSpot2Flex(spot);
    flex.newDataFromTrx(first);
    flex.newDataFromTrx(second);
    if (flex.spots().size() > 1)
        __builtin_trap();

    const QString field = rig::Flex6000::spotField(QString::fromUtf8(first + second));
    for (const QChar c : field)
        if (c == u' ' || c == u'|' || c == u'=' || c.unicode() < 0x20 || c.unicode() > 0x7F)
            __builtin_trap();
    if (field.size() > 64)
        __builtin_trap();
    flex.deinitTrx();
    return 0;
}
