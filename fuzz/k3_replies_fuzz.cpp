// Replies of a K3, KX3 or KX2 to the full-control engine, in two chunks: the
// reply table, decoded text holding ";", the P3 replies and the capture path
// (the input's first byte picks the model and whether a capture runs).
#include "rig/elecraft/K3Engine.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    const quint8 pick = size ? data[0] : 0;
    static const char *const models[3] = {"K3", "KX3", "KX2"};
    platform::UserDefaults::standard().setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    platform::UserDefaults::standard().setInteger(QStringLiteral("C_RttyInterface"), 2);
    auto engine = rig::elecraft::makeK3Engine(QLatin1String(models[pick % 3]), 1 + (pick >> 7), setup.clock);
    qsizetype written = 0;
    engine->setWriter([&written](const QByteArray &b) { written += b.size(); });
    engine->setIsActiveTrx(true);
    engine->initTrx();
    engine->sendCw("CQ TEST<WPM +4>DE K3");
    engine->newRttyTextToSend(QStringLiteral("CQ CQ"));
    engine->setP3WindowVisible(true);
    if (pick & 0x10)
        engine->startP3Capture();
    engine->newDataFromTrx(first);
    setup.clock.advance(2100);
    engine->newDataFromTrx(second);
    engine->p3Place(-1);
    engine->p3Place(1);
    engine->p3MoveMarker(true, 0.5);
    engine->recallMemory(0);
    engine->addValueClicked(1.0, false);
    setup.clock.advance(25000);
    // Nothing the radio says makes the engine write without bound.
    if (written > 64 * 1024 + 200 * qsizetype(size))
        __builtin_trap();
    return 0;
}
