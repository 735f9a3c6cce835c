// The Icom Bluetooth LE exchange against a fake radio on a fake peripheral:
// pairing keeps a random client code in the credential store and offers it
// again on the next connection, no store means no pairing, CI-V data flows
// both ways in paced pieces, and the computer's name is cut to 16 bytes.
#include <utility>

#include "RigTestSupport.h"
#include "platform/CredentialStore.h"
#include "rig/core/BleTransport.h"
#include "rig/core/PairIcom.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;

namespace {

// The radio's side of the exchange: gathers the program's pieces into
// frames (each ends in FD) and answers as an Icom radio does.
class IcomBleRadio : public BleTransport {
public:
    bool up = false;
    bool knowsUs = false;  // the radio remembers an earlier pairing
    QList<QByteArray> frames;
    QByteArray pending;
    QString address;

    void setServiceUuids(const QStringList &) override {}
    void connectToDevice(const QString &a) override { address = a; }
    void disconnectFromDevice() override
    {
        if (!up)
            return;
        up = false;
        emit disconnected(QString());
    }
    bool isConnected() const override { return up; }
    bool hasWriteCharacteristic() const override { return up; }
    void write(const QByteArray &piece) override
    {
        EXPECT_LE(piece.size(), 10) << "pieces of at most 10 bytes";
        pending += piece;
        for (qsizetype fd; (fd = pending.indexOf(char(0xFD))) >= 0;) {
            frames << pending.left(fd + 1);
            pending.remove(0, fd + 1);
            answer(frames.last());
        }
    }
    void comeUp()
    {
        up = true;
        emit connected();
        emit notificationStateUpdated(QString(), 0x10);
    }
    void radioSends(const QByteArray &hex) { emit valueUpdated(QByteArray::fromHex(hex)); }
    // Answers leave after the program's write has returned, as over the air.
    bool deliver()
    {
        const QList<QByteArray> out = std::exchange(m_outbox, {});
        for (const QByteArray &hex : out)
            radioSends(hex);
        return !out.isEmpty();
    }
    QByteArray codeSent() const
    {
        for (const QByteArray &f : frames)
            if (f.startsWith(QByteArray::fromHex("FEF10063")))
                return f.mid(4, f.size() - 5);
        return {};
    }

private:
    void answer(const QByteArray &f)
    {
        if (f.startsWith(QByteArray::fromHex("FEF10061")))
            m_outbox << "FEF10062FD";
        else if (f.startsWith(QByteArray::fromHex("FEF10062")))
            m_outbox << (knowsUs ? "FEF1006300FD" : "FEF1006301FD");
        else if (f.startsWith(QByteArray::fromHex("FEF10063")))
            m_outbox << "FEF10064FD";
    }
    QList<QByteArray> m_outbox;
};

class NoCredentialStore : public platform::CredentialStore {
public:
    std::optional<QString> readPassword(const QString &, const QString &, QString *) override { return {}; }
    bool writePassword(const QString &, const QString &, const QString &, QString *) override { return false; }
    bool deletePassword(const QString &, const QString &, QString *) override { return false; }
    bool isAvailable() const override { return false; }
};

class IcomBleTest : public rigtest::RigTest {
protected:
    // A PairIcom over a fresh fake radio.
    std::unique_ptr<PairIcom> make(platform::CredentialStore &store)
    {
        auto t = std::make_unique<IcomBleRadio>();
        radio = t.get();
        auto p = std::make_unique<PairIcom>(std::move(t), clock, &store);
        p->setHostName(QStringLiteral("shack"));
        return p;
    }
    // Lets the paced pieces leave and the radio answer, until all is said.
    void flush()
    {
        for (int i = 0; i < 40; ++i) {
            clock.advance(100);
            radio->deliver();
        }
    }

    ManualScheduler clock;
    IcomBleRadio *radio = nullptr;
    platform::InMemoryCredentialStore keychain;
};

} // namespace

TEST_F(IcomBleTest, pairingKeepsARandomCodeThatTheNextConnectionOffers)
{
    NotificationLog log({notif::PostMsgInWinNet});
    QStringList paired;
    auto pairing = make(keychain);
    QObject::connect(pairing.get(), &PairIcom::icomPaired, [&](const QString &a, const QString &) { paired << a; });
    pairing->pairNow();
    radio->comeUp();
    flush();
    ASSERT_GE(radio->frames.size(), 3);
    EXPECT_EQ(radio->frames[0], QByteArray::fromHex("FEF10061") + "shack..........." + char(0xFD));
    EXPECT_EQ(radio->frames[1].mid(4, 16), QByteArray("*Tavsoft_on_Mac*"));
    const QByteArray code = radio->codeSent();
    ASSERT_EQ(code.size(), 4);
    EXPECT_EQ(keychain.readPassword("IcomBLE", "RandomCode"), QString::fromLatin1(code.toHex()));
    EXPECT_EQ(paired.size(), 1);
    EXPECT_FALSE(radio->up) << "pairing ends the connection";
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().contains("Paired with"));

    // A second pairing makes a new code; connecting to a radio that knows us offers the kept one.
    auto again = make(keychain);
    again->pairNow();
    radio->comeUp();
    flush();
    const QByteArray second = radio->codeSent();
    EXPECT_EQ(keychain.readPassword("IcomBLE", "RandomCode"), QString::fromLatin1(second.toHex()));

    auto link = make(keychain);
    radio->knowsUs = true;
    QStringList connected;
    QList<QByteArray> data;
    QObject::connect(link.get(), &PairIcom::icomHasConnected, [&](const QString &a) { connected << a; });
    QObject::connect(link.get(), &PairIcom::icomNewTrxData, [&](const QByteArray &b) { data << b; });
    link->connectTo("AA:BB:CC:DD:EE:FF");
    radio->comeUp();
    flush();
    EXPECT_EQ(radio->codeSent(), second);
    EXPECT_EQ(connected, QStringList{"AA:BB:CC:DD:EE:FF"});

    // CI-V both ways: each frame from the radio is confirmed; ours leave in paced pieces.
    radio->frames.clear();
    radio->radioSends("FEFEE0940003004007140000FD");
    EXPECT_EQ(data, QList<QByteArray>{QByteArray::fromHex("FEFEE0940003004007140000FD")});
    EXPECT_EQ(radio->frames, QList<QByteArray>{QByteArray::fromHex("FEF10060FBFD")});
    radio->frames.clear();
    const QByteArray setFrequency = QByteArray::fromHex("FEFE94E0050000250207FD");  // 11 bytes: two pieces
    link->sendData(setFrequency);
    EXPECT_TRUE(radio->frames.isEmpty()) << "the second piece waits 0.1 s";
    clock.advance(100);
    EXPECT_EQ(radio->frames, QList<QByteArray>{setFrequency});
}

TEST_F(IcomBleTest, withoutACredentialStoreThereIsNoPairing)
{
    NoCredentialStore none;
    NotificationLog log({notif::PostMsgInWinNet});
    QStringList refused;
    auto pairing = make(none);
    QObject::connect(pairing.get(), &PairIcom::icomNotPaired, [&](const QString &t) { refused << t; });
    pairing->pairNow();
    radio->comeUp();
    flush();
    EXPECT_TRUE(radio->codeSent().isEmpty()) << "never a built-in code";
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains("No credential store"));
    EXPECT_FALSE(radio->up);

    // A radio never found: the 30 s search ends with a status line.
    auto lonely = make(keychain);
    QStringList notFound;
    QObject::connect(lonely.get(), &PairIcom::icomNotPaired, [&](const QString &t) { notFound << t; });
    lonely->pairNow();
    clock.advance(30000);
    ASSERT_EQ(notFound.size(), 1);
    EXPECT_TRUE(notFound.first().endsWith("Icom trcvr not found"));
}

TEST(IcomBleHostNameTest, cutBytesAtCharacterBoundariesThenPadded)
{
    struct Case {
        QString name;
        QByteArray field;
    } cases[] = {
        {"shack", "shack..........."},
        {"a-very-long-computer-name", "a-very-long-comp"},
        {QString::fromUtf8("Straßenfunk-Laptop"), QString::fromUtf8("Straßenfunk-Lap").toUtf8()},
        {QString::fromUtf8("無線局のパソコン"), QString::fromUtf8("無線局のパ").toUtf8() + "."},
        {QString::fromUtf8("ham📻📻📻📻"), QString::fromUtf8("ham📻📻📻").toUtf8() + "."},
        {"", "................"},
    };
    for (const Case &c : cases) {
        const QByteArray f = PairIcom::hostNameField(c.name);
        EXPECT_EQ(f, c.field) << c.name.toStdString();
        EXPECT_EQ(f.size(), 16);
    }
}
