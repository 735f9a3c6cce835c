// K4 replies of any length and content, cut in two, through the K4 engine's
// framing and reply parser, with RTTY and CW waiting so the flow control is
// reached too: nothing crashes, the tail stays bounded, indexes stay in
// their tables and the received-text count never goes negative.
#include "rig/elecraft/K4Engine.h"
#include "rig_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tvk;
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);
    auto &prefs = platform::UserDefaults::standard();
    prefs.setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    prefs.setInteger(QStringLiteral("C_RttyInterface"), 2);
    rig::elecraft::K4Engine engine(1, setup.clock);
    qsizetype written = 0;
    engine.setLinkWriter([&written](const QByteArray &b) { written += b.size(); });
    engine.initAsNumber(1);
    engine.setIsActiveTrx(true);
    engine.newRttyTextToSend(QStringLiteral("CQ TEST"));
    engine.sendCw("CQ <WPM +4>TEST");
    engine.newDataFromTrx(first);
    engine.newDataFromTrx(second);
    setup.clock.advance(200);
    const auto &s = engine.state();
    if (s.missingTbCharacters < 0 || s.missingTbCharacters > 99)
        __builtin_trap();
    for (int idx : {s.attIdx_A, s.attIdx_B})
        if (idx < -1 || idx >= rig::elecraft::K4Engine::attParameters().size())
            __builtin_trap();
    if (!(s.qrgA >= 0) || !(s.qrgB >= 0))
        __builtin_trap();
    // Every long click still opens something sane with what was read.
    for (const char *b : {"pushPreAmp_A", "pushAtt_B", "pushNb_A", "pushMn_B", "pushBalance", "pushCurser_A"}) {
        const auto l = engine.longClickFor(QString::fromLatin1(b));
        if (l.kind == rig::elecraft::K4LongClick::Kind::List && l.preset >= 0 && l.preset >= l.titles.size())
            engine.popupPopoverChanged(l.tag, l.preset);  // must refuse quietly
        engine.sliderPopoverChanged(l.tag, l.preset);
    }
    return written >= 0 ? 0 : 1;
}
