// Bytes from a Winkey keyer (version, pot, status, buttons, echoes) in two
// deliveries, while a contest call and a text with speed macros are going
// out: the engine must keep its buffers and the keyer's chunks bounded. The
// second half is also cut into chunks as the text the pump sends.
#include "rig/keyer/CW.h"
#include "rig/keyer/WinkeyChannel.h"
#include "rig/keyer/WinkeyProtocol.h"
#include "rig_fuzz_common.h"

#include <optional>

using namespace tvk;

namespace {

struct FuzzWinkeyChannel : rig::keyer::WinkeyChannel {
    std::function<void(const QByteArray &)> receiver;
    qsizetype largestWrite = 0;
    void setInUseForCw(bool) override {}
    void setWinkeyDelegate(std::function<void(const QByteArray &)> r) override { receiver = std::move(r); }
    void sendWinkey(const QByteArray &bytes) override { largestWrite = std::max(largestWrite, bytes.size()); }
};

struct FuzzContest : rig::keyer::CwContestDelegate {
    QString call = QStringLiteral("DL1ABC");
    void newStatus(int) override {}
    void newSpeed(int) override {}
    void characterSent(const QString &) override {}
    void rttyCharacterSent(const QString &) override {}
    std::optional<QString> characterForCallPosition(int n) override
    {
        if (n < 1 || n > call.size())
            return std::nullopt;
        return call.mid(n - 1, 1);
    }
    void fullCallSent(const QString &) override {}
    void paddleBreakIn() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::RigFuzzSetup setup;
    const auto [first, second] = fuzzing::rigFuzzHalves(data, size);

    FuzzWinkeyChannel router;
    FuzzContest contest;
    platform::UserDefaults::standard().setInteger(QStringLiteral("CwInterfaceIdx"), 2);
    platform::UserDefaults::standard().setBool(QStringLiteral("CwUseWkButtons"), true);
    rig::keyer::CW cw(setup.clock);
    cw.hooks().router = [&router](bool) { return &router; };
    cw.setContestDelegate(&contest);
    cw.start();
    cw.sendTextToInterface("CQ <WPM +4>TEST<WPM 0> DE <WPM -4><WPM +4>DL1ABC");
    cw.startCallWithCharacter(QStringLiteral("D"), QStringLiteral("5NN <WPM +4>14"), QStringLiteral("DL1ABC"));
    router.receiver(first);
    cw.sendTextToInterface(second);
    router.receiver(second);
    setup.clock.advance(4100);
    // One speed chunk is the longest write: 8 text bytes, macros and three characters.
    if (router.largestWrite > 64 || cw.sendBuffer().size() > 200 + second.size())
        __builtin_trap();

    QByteArray buffer = rig::keyer::winkeyPrintable(second);
    rig::keyer::replaceWpmResetMacro(buffer);
    int temp = 20;
    for (int guard = 0; !buffer.isEmpty(); ++guard) {
        const qsizetype before = buffer.size();
        const QByteArray chunk = rig::keyer::takeWinkeyChunk(buffer, temp, 20);
        if (chunk.isEmpty() || buffer.size() >= before || guard > second.size() + 1)
            __builtin_trap();
    }
    return 0;
}
