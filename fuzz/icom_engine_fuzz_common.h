#pragma once
// Bytes from a radio, in two chunks, through the full-control engine of one
// model (cutter, decoder, the polls and meter reads that follow): nothing
// crashes, the buffer stays bounded and every decoded value stays in range.
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomKeyEditor.h"
#include "rig_fuzz_common.h"

namespace tvk::fuzzing {

inline int runIcomEngineFuzz(const char *model, const uint8_t *data, size_t size)
{
    static RigFuzzSetup setup;
    const auto [first, second] = rigFuzzHalves(data, size);
    rig::icom::IcomModel m;
    if (!rig::icom::modelForName(QString::fromLatin1(model), &m))
        __builtin_trap();
    auto &prefs = platform::UserDefaults::standard();
    prefs.setInteger(QStringLiteral("IcomAddress"), rig::icom::profileFor(m).factoryAddress);
    // The panels' automation on, so that its decoding is reached too.
    for (const char *key : {"SetFixedEdges", "AutoHold", "AutoRepeater", "SetReference", "SetReferenceSpan"})
        prefs.setBool(QString(rig::icom::profileFor(m).name).remove(u'-') + u'_' + QLatin1String(key), true);
    auto engine = rig::icom::makeIcomEngine(QString::fromLatin1(model), 1, setup.clock);
    engine->initTrx();
    // The key editor takes the key-setting replies as they come.
    rig::icom::IcomKeyEditor keys(m);
    keys.open(engine->icomAddress());
    QObject::connect(engine.get(), &rig::icom::IcomEngine::menuItemReported,
                     [&keys](int item, const QByteArray &value) { keys.reported(item, value); });
    engine->newDataFromTrx(first);
    engine->newDataFromTrx(second);
    engine->pollTrx();
    engine->meterTick();
    const rig::icom::IcomRadioState &s = engine->state();
    if (s.splitStatus < 1 || s.splitStatus > 6)
        __builtin_trap();
    if (s.cwSpeed != 0 && (s.cwSpeed < 6 || s.cwSpeed > 48))
        __builtin_trap();
    for (const auto *p : {&s.gpsPosition, &s.trxPosition})
        if (p->valid && (std::abs(p->latitude) > 90.0 || std::abs(p->longitude) > 180.0))
            __builtin_trap();
    if (s.activeFrequency < 0 || s.inactiveFrequency < 0)
        __builtin_trap();
    if (s.scopeSpeed < -1 || s.scopeSpeed > 2 || s.dtcsPolarity < -1 || s.dtcsPolarity > 3)
        __builtin_trap();
    for (int row = 0; row < keys.settings().size(); ++row)
        if (keys.reportedIndex(row) >= keys.settings()[row].functions.size())
            __builtin_trap();
    // In satellite mode the refresh ticks queue their reads.
    engine->setSatRefresh(true);
    setup.clock.advance(5000);
    setup.clock.advance(1600);
    engine->deinitTrx();
    return 0;
}

} // namespace tvk::fuzzing
