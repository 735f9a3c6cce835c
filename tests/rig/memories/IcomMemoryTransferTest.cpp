// Memory channels, band-stacking registers and fixed edges written to the
// fake radio over a real pseudo-terminal and read back through the engine:
// the frames go out through the send queue and the replies come home into
// the store through the engine's hand-off.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "rig/core/RigTestSupport.h"
#include "rig/icom/IcomEngine.h"
#include "rig/memories/IcomMemoryStore.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::memories {
namespace {

using test::FakeCivRadio;

// Adds the Icom engine to the fake radio link. The base class is set up first, and the engine is
// installed before a test connects, because startEngine expects the controller to end up with an
// IcomEngine.
class IcomMemoryTransferTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        icom::installIcomEngine();
    }
    // Chooses the fake's profile before connecting, then waits up to 3 s until transceive is on.
    // Returns null if that does not happen or if the controller runs another kind of engine, so
    // tests assert on it first. The pointer is borrowed from the controller and must not be used
    // after the controller is reset.
    icom::IcomEngine *startEngine(FakeCivRadio &fake, FakeCivRadio::Full profile, const QString &model)
    {
        fake.useFullControlProfile(profile);
        startOn(fake, model, QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        return dynamic_cast<icom::IcomEngine *>(controller->usedTrx());
    }
};

TEST_F(IcomMemoryTransferTest, ic9700MemoryRegisterAndEdgeRoundTrips)
{
    FakeCivRadio fake;
    auto *engine = startEngine(fake, FakeCivRadio::Full::IC9700, QStringLiteral("IC-9700-Ctrl"));
    ASSERT_NE(engine, nullptr);
    IcomMemoryStore store(IcomModel::IC9700);
    IcomMemoryHooks hooks(store);
    // The engine is given a pointer to the hooks, and they in turn work on the store, which is why
    // both are set up before the first frame is queued.
    engine->setHooks(&hooks);
    const quint8 a = engine->icomAddress();

    Memory9k7 m;
    m.isClear = false;
    m.bandIndex = 2;
    m.channel = 101;  // "1B"
    m.frequencyA = 439150.0;
    m.modeIdxA = 8;
    m.duplex1 = 1;
    m.offset1 = 7600;
    m.csR11 = QStringLiteral("DB0ABC B");
    m.name = QStringLiteral("Repeater");
    // The write goes into the queue ahead of the read of the same channel; the other way round,
    // the reply would show the channel as it was before.
    engine->addDataToSend(*writeMemoryFrame9700(a, m));
    engine->addDataToSend(readMemoryFrame9700(a, 2, 101));
    engine->addDataToSend(readMemoryFrame9700(a, 2, 7));  // never written: blank
    // Channel 7 is blank, and a new record is clear as well, so isClear cannot tell that its reply
    // has come; the wait looks at its number instead. Channel 101 is known by no longer being
    // clear. Lists start at 0, so the two sit at 6 and 100.
    ASSERT_TRUE(runUntil([&] { return store.memories9700(2)[6].channel == 7 && !store.memories9700(2)[100].isClear; },
                         3000));
    const Memory9k7 &back = store.memories9700(2)[100];
    EXPECT_DOUBLE_EQ(back.frequencyA, 439150.0);
    EXPECT_EQ(back.modeIdxA, 8);
    EXPECT_EQ(back.offset1, 7600);
    EXPECT_EQ(back.csR11, QStringLiteral("DB0ABC B"));
    EXPECT_EQ(back.name, QStringLiteral("Repeater"));
    EXPECT_TRUE(store.memories9700(2)[6].isClear);

    store.setRegisterListOpen(true);  // as the band-stack editor does while it shows
    // The same record now goes into band 2, register 3. With three registers to a band that is
    // index (2-1)*3 + (3-1) = 5 in the flat list.
    engine->addDataToSend(*bandRegisterFrame9700(a, 2, 3, m));
    engine->addDataToSend(readBandRegisterFrame(IcomModel::IC9700, a, 2, 3));
    ASSERT_TRUE(runUntil([&] { return store.registers9700()[5].frequencyA == 439150.0; }, 3000));
    EXPECT_EQ(store.registers9700()[5].name, QStringLiteral("70cm 3:"));

    // Range 2 is entry 1 of the table, and edge 4 fills places 6 and 7 of its array.
    engine->addDataToSend(*edgeFrame(a, 2, 4, 440000.0, 450000.0));
    engine->addDataToSend(readEdgeFrame(a, 2, 4));
    // Waits for the upper limit; the lower one comes in the same reply and can be checked straight
    // after.
    ASSERT_TRUE(runUntil([&] { return store.edges()[1].frequencyArray[7] == 450000.0; }, 3000));
    EXPECT_EQ(store.edges()[1].frequencyArray[6], 440000.0);
}

TEST_F(IcomMemoryTransferTest, hfMemoriesAndTheIc7300BandButtonChoice)
{
    {
        FakeCivRadio fake;
        auto *engine = startEngine(fake, FakeCivRadio::Full::IC7610, QStringLiteral("IC-7610-Ctrl"));
        ASSERT_NE(engine, nullptr);
        IcomMemoryStore store(IcomModel::IC7610);
        IcomMemoryHooks hooks(store);
        engine->setHooks(&hooks);
        Memory7k6 m;
        m.isClear = false;
        m.channel = 101;
        m.frequencyA = 14070.0;
        m.modeIdxA = 8;
        m.dataModeA = 1;
        m.name = QStringLiteral("PSK31     ");
        engine->addDataToSend(*writeMemoryFrame7610(engine->icomAddress(), m));
        engine->addDataToSend(readMemoryFrameHf(engine->icomAddress(), 101));
        // Turning from clear to used marks the arrival. The name is then compared with its
        // padding, ten characters in all.
        ASSERT_TRUE(runUntil([&] { return !store.memories7610()[100].isClear; }, 3000));
        EXPECT_EQ(store.memories7610()[100].name, QStringLiteral("PSK31     "));
        EXPECT_EQ(store.memories7610()[100].dataModeA, 1);
        EXPECT_EQ(store.memories7610()[100].modeIdxA, 8);
        // Ends the first link while its fake radio, store and hooks still exist, before the block
        // destroys them and the second radio starts.
        controller.reset();
    }

    FakeCivRadio fake;
    auto *engine = startEngine(fake, FakeCivRadio::Full::IC7300, QStringLiteral("IC-7300-Ctrl"));
    ASSERT_NE(engine, nullptr);
    IcomMemoryStore store(IcomModel::IC7300);
    IcomMemoryHooks hooks(store);
    engine->setHooks(&hooks);
    const quint8 a = engine->icomAddress();
    // Gives the three registers of band 5 distinct contents: register 2 has 14200 kHz, mode index
    // 6 and filter index 1, and only register 3 has data on. The checks on the offered registers
    // rely on these differences.
    for (int reg = 1; reg <= 3; ++reg) {
        MemoryBSR r;
        r.xBand = 5;
        r.frequency = 14000.0 + reg * 100.0;
        r.modeIdx = reg == 2 ? 6 : 1;
        r.filter = reg - 1;
        r.data = reg == 3;
        engine->addDataToSend(*bandRegisterFrame7300(a, reg, r));
    }
    // Without a band switch the replies fill the register tables …
    engine->addDataToSend(readBandRegisterFrame(IcomModel::IC7300, a, 5, 1));
    // 14000 + 1 * 100 = 14100 is register 1; band 5 sits at index 4 of that register's table.
    ASSERT_TRUE(runUntil([&] { return store.registers7300(1)[4].frequency == 14100.0; }, 3000));
    EXPECT_EQ(store.registers7300(1)[4].band, QStringLiteral("20m:"));

    // … after a band button they are the three offered for a choice.
    QSignalSpy offered(&store, &IcomMemoryStore::registersOffered);
    // Set before the requests go out, because it decides where the replies end up: in the offer
    // instead of the tables.
    store.setBandSwitchPending(true);
    for (int reg = 1; reg <= 3; ++reg)
        engine->addDataToSend(readBandRegisterFrame(IcomModel::IC7300, a, 5, reg));
    // Three replies lead to one signal, so a listener can open its choice once.
    ASSERT_TRUE(runUntil([&] { return offered.count() == 1; }, 3000));
    ASSERT_EQ(store.offeredRegisters().size(), 3);
    // The offer holds what the radio uses, not the record's indices: mode index 6 has become code
    // 0x07, and filter index 1 has become filter 2.
    EXPECT_EQ(store.offeredRegisters()[1].modeByte, 0x07);
    EXPECT_EQ(store.offeredRegisters()[1].filter, 2);
    EXPECT_TRUE(store.offeredRegisters()[1].title.contains(QStringLiteral("CW-R")));
    EXPECT_EQ(store.offeredRegisters()[2].dataMode, 1);
    // Picking register 2: its own mode code and filter, then data off.
    EXPECT_EQ(stackChoiceFrames(IcomModel::IC7300, a, store.offeredRegisters()[1]),
              (QList<QByteArray>{QByteArray::fromHex("FEFE94E0060702FD"), QByteArray::fromHex("FEFE94E01A060000FD")}));
    // The store ends the pending state itself once the registers are offered, so nobody has to
    // clear it.
    EXPECT_FALSE(store.bandSwitchPending());
    EXPECT_DOUBLE_EQ(store.registers7300(2)[4].frequency, 0.0) << "offered registers stay out of the tables";
}

TEST(IcomMemoryStoreTest, offeredRegistersAreOnePerRegisterInRegisterOrder)
{
    // The 20 m registers as the radio answers them after a band button;
    // the last digit of the frequency names the answer.
    const auto reply = [](int reg, int tag) {
        // Two decimal digits with a leading zero, so that 2 gives 02. Read as hex, the pair is one
        // BCD byte.
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        // The tag is the first and lowest byte of a BCD frequency in Hz. Tag 11 gives 11 40 07 14
        // 00, which reads backwards as 14074011 Hz or 14074.011 kHz.
        QString hex = QStringLiteral("1A0105") + two(reg) + two(tag) + QStringLiteral("40071400 03 01 00 000885 000670");
        return QByteArray::fromHex(hex.remove(u' ').toLatin1());
    };
    struct Case {
        const char *name;
        QList<std::pair<int, int>> answers;  // register, tag
        QList<std::pair<int, int>> offered;
    };
    const Case cases[] = {
        {"in order", {{1, 1}, {2, 2}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}},
        {"out of order", {{2, 2}, {1, 1}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}},
        {"register 1 answered twice", {{1, 1}, {1, 11}, {2, 2}, {3, 3}}, {{1, 11}, {2, 2}, {3, 3}}},
        {"register 2 missing", {{1, 1}, {3, 3}}, {{1, 1}, {3, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so no answers or pending state carry over.
        IcomMemoryStore store(IcomModel::IC7300);
        QSignalSpy offered(&store, &IcomMemoryStore::registersOffered);
        store.setBandSwitchPending(true);
        for (const auto &[reg, tag] : c.answers)
            store.gotMemory(reply(reg, tag));
        // The answers of each case end with register 3, and one signal follows even where register
        // 2 never answered or register 1 came twice.
        EXPECT_EQ(offered.count(), 1);
        QList<std::pair<int, int>> got;
        for (const IcomStackChoice &o : store.offeredRegisters())
            got.append({o.reg, qRound(o.frequency * 1000.0) % 100});
        EXPECT_EQ(got, c.offered);
    }
}

TEST(IcomMemoryStoreTest, repliesOutOfRangeChangeNothing)
{
    IcomMemoryStore store(IcomModel::IC7300);
    QSignalSpy arrived(&store, &IcomMemoryStore::memoryArrived);
    QSignalSpy edges(&store, &IcomMemoryStore::edgesArrived);
    const QByteArray packets[] = {
        QByteArray::fromHex("1A000102FF"),            // channel 102
        QByteArray::fromHex("1A000000FF"),            // channel 0
        QByteArray::fromHex("1A000001"),              // no select byte
        QByteArray::fromHex("1A0000010040070700"),    // cut short
        QByteArray::fromHex("271E140100000060000000407400"),  // range 14
        QByteArray::fromHex("271E"),
        QByteArray(),
    };
    // Both handlers get every packet, so each must also ignore replies meant for the other,
    // besides short and empty ones.
    for (const QByteArray &p : packets) {
        store.gotMemory(p);
        store.gotEdges(p);
    }
    // Seven packets through two handlers, and neither signal is sent: a refused reply is not
    // announced either.
    EXPECT_EQ(arrived.count(), 0);
    EXPECT_EQ(edges.count(), 0);
    for (const Memory7k3 &m : store.memories7300())
        EXPECT_TRUE(m.isClear);
    // Range 14 is one past the end; the table keeps its 13 entries and does not grow to make room.
    EXPECT_EQ(store.edges().size(), 13);
}

} // namespace
} // namespace tvk::rig::memories
