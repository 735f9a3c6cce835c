// What the SdrDx receiver program sends over TCP (NUL-terminated messages,
// "|" pieces), in two chunks: the frequency read back is a plain number and
// the detailed mode one of the program's own names.
#include <QStringList>

#include <cmath>

#include "rig/core/SdrPrograms.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    static const QStringList kModes = {"", "AMS", "AM", "FM", "USB", "LSB", "CWR", "CW", "WFM", "RTTY", "RTTYR"};
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    setup.model(QStringLiteral("SdrDx"), QString());
    rig::SdrDx d(1, setup.clock);
    d.initAsNumber(1);
    d.initTrx();
    d.newDataFromTrx(first);
    d.newDataFromTrx(second);
    const double kHz = d.cmdrGetFrequencyA();
    if (!std::isfinite(kHz) || kHz < 0.0 || !kModes.contains(d.cmdrGetMode()))
        __builtin_trap();
    setup.clock.advance(200);
    d.deinitTrx();
    return 0;
}
