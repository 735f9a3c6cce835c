// Bytes from a microHAM router, in two chunks: the frame decoder's bounds,
// and the router object reading them (answers, identification, FLAGS, CAT
// and WinKey channels) without a port.
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/keyer/MicroHam.h"
#include "rig/keyer/MicroHamFrames.h"
#include "rig_fuzz_common.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    static platform::SerialPortManager ports;
    static platform::SleepSource sleep(false);
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);

    rig::keyer::MicroHamDecoder decoder;
    qsizetype catBytes = 0;
    decoder.onCat = [&catBytes](const QByteArray &b) { catBytes += b.size(); };
    decoder.onControl = [](const QByteArray &m) {
        if (m.size() < 2 || m.size() > rig::keyer::MicroHamDecoder::kMaxControlMessage + 1)
            __builtin_trap();
    };
    decoder.feed(first);
    decoder.feed(second);
    // At most one CAT byte per whole frame.
    if (catBytes > (first.size() + second.size()) / 4)
        __builtin_trap();

    platform::UserDefaults::standard().setString(QStringLiteral("microHamPort"), QStringLiteral("NIL"));
    rig::keyer::MicroHam router(setup.clock, &ports, &sleep);
    router.setCatDelegate([](const QByteArray &) {}, [] {});
    router.serialPortDidReceiveData(first);
    router.serialPortDidReceiveData(second);
    if (router.keyerMode() < -1 || router.keyerMode() > 255 || router.productType() < -1 ||
        router.productType() > 255)
        __builtin_trap();
    router.sendRtty(QString::fromLatin1(first));
    setup.clock.advance(20 * rig::keyer::MicroHam::kFskCharacterMs);
    return 0;
}
