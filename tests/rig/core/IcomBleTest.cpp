// The Icom Bluetooth LE exchange against a fake radio on a fake peripheral:
// pairing reports the radio's identifier and name (or why it failed), keeps
// a random client code in the credential store and offers it again on the
// next connection, no store means no pairing, CI-V data flows both ways in
// paced pieces, and the computer's name is cut to 16 bytes.
#include <utility>

#include "RigTestSupport.h"
#include "platform/CredentialStore.h"
#include "rig/core/BleTransport.h"
#include "rig/core/PairIcom.h"
#include "rig/core/RigServices.h"
#include "support/TestSupport.h"
#include "support/radio/FakeIcomBle.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;

namespace {

using IcomBleRadio = test::FakeIcomBle;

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
    EXPECT_EQ(radio->asked, "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(connected, QStringList{"IC-705"}) << "the radio's name, not its address";

    // CI-V both ways: each frame from the radio is confirmed; ours leave in paced pieces.
    radio->frames.clear();
    radio->radioSends(QByteArray::fromHex("FEFEE0940003004007140000FD"));
    EXPECT_EQ(data, QList<QByteArray>{QByteArray::fromHex("FEFEE0940003004007140000FD")});
    EXPECT_EQ(radio->frames, QList<QByteArray>{QByteArray::fromHex("FEF10060FBFD")});
    radio->frames.clear();
    const QByteArray setFrequency = QByteArray::fromHex("FEFE94E0050000250207FD");  // 11 bytes: two pieces
    link->sendData(setFrequency);
    EXPECT_TRUE(radio->frames.isEmpty()) << "the second piece waits 0.1 s";
    clock.advance(100);
    EXPECT_EQ(radio->frames, QList<QByteArray>{setFrequency});
    EXPECT_LE(radio->largestPiece, 10) << "pieces of at most 10 bytes";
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

// What a pairing reports, by what the radio gives: the identifier and name
// reach the preferences only when the exchange completed with a name.
TEST_F(IcomBleTest, pairingReportsTheRadiosIdentifierAndNameOrWhyItFailed)
{
    struct Case {
        const char *what;
        QString name;
        bool confirms;
        bool found;
        bool goesAway;  // out of range before the exchange completes
        QString foundLine, endLine;
        bool paired;
    } cases[] = {
        {"a named radio", "IC-705", true, true, false, "Icom found with name: IC-705", "Paired with: IC-705", true},
        {"a radio without a name", "", true, true, false, "Icom without a name found",
         "Icom trcvr found, but name not given", false},
        {"a radio that never confirms", "IC-705", false, true, false, "Icom found with name: IC-705",
         "Icom trcvr found, but pairing failed", false},
        {"a radio that goes away unconfirmed", "IC-705", false, true, true, "Icom found with name: IC-705",
         "Icom trcvr found, but pairing failed", false},
        {"no radio at all", "IC-705", true, false, false, "", "Icom trcvr not found", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NotificationLog log({notif::PostMsgInWinNet});
        QList<QStringList> paired;
        QStringList refused;
        auto pairing = make(keychain);
        radio->identifier = "C0:FF:EE:00:07:05";
        radio->name = c.name;
        radio->confirms = c.confirms;
        QObject::connect(pairing.get(), &PairIcom::icomPaired,
                         [&](const QString &id, const QString &name) { paired << QStringList{id, name}; });
        QObject::connect(pairing.get(), &PairIcom::icomNotPaired, [&](const QString &t) { refused << t; });
        pairing->pairNow();
        EXPECT_TRUE(radio->asked.isEmpty()) << "pairing scans for the service";
        if (c.found)
            radio->comeUp();
        flush();
        if (c.goesAway)
            radio->goAway();
        clock.advance(30000);
        EXPECT_FALSE(radio->up) << "the attempt leaves no connection behind";
        QStringList lines;
        for (const QVariant &v : log.values(notif::PostMsgInWinNet))
            lines << v.toString().mid(9).trimmed();  // after "HH:mm:ss "
        if (c.found) {
            EXPECT_TRUE(lines.contains("[Icom BLE] " + c.foundLine)) << lines.join(" | ").toStdString();
        }
        EXPECT_EQ(lines.last(), "[Icom BLE] " + c.endLine);
        if (c.paired) {
            const QList<QStringList> want{{"C0:FF:EE:00:07:05", "IC-705"}};
            EXPECT_EQ(paired, want);
            EXPECT_TRUE(refused.isEmpty());
        } else {
            EXPECT_TRUE(paired.isEmpty());
            ASSERT_EQ(refused.size(), 1);
            EXPECT_TRUE(refused.first().endsWith(c.endLine)) << refused.first().toStdString();
        }
    }
}

// Connecting by the stored identifier: an unusable one is refused before any
// attempt, and the lines about the link name the radio.
TEST_F(IcomBleTest, connectingNamesTheRadioAndRefusesAnUnusableIdentifier)
{
    NotificationLog log({notif::PostMsgInWinNet});
    QStringList notConnected, gone;
    auto bad = make(keychain);
    QObject::connect(bad.get(), &PairIcom::icomNotConnected, [&](const QString &t) { notConnected << t; });
    bad->connectTo("not-an-address", "IC-705");
    EXPECT_EQ(radio->connectRequests, 0);
    ASSERT_EQ(notConnected.size(), 1);
    EXPECT_TRUE(notConnected.first().endsWith("[Icom BLE] UUID invalid"));

    // The system knows the peripheral but not its name: the paired name stands in.
    keychain.writePassword("IcomBLE", "RandomCode", "01020304");
    auto link = make(keychain);
    radio->knowsUs = true;
    radio->name.clear();
    QObject::connect(link.get(), &PairIcom::icomHasDisconnected, [&](const QString &n) { gone << n; });
    link->connectTo("AA:BB:CC:DD:EE:FF", "IC-705 shack");
    radio->comeUp();
    flush();
    EXPECT_EQ(radio->codeSent(), QByteArray::fromHex("01020304"));
    log.clear();
    radio->goAway("out of range");
    EXPECT_EQ(gone, QStringList{"IC-705 shack"});
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("[Icom BLE] IC-705 shack is disconnected: out of range\n"));
}

// The preferences' pairing goes through the installed transport and hands
// back the name and the identifier; without Bluetooth it says so.
TEST_F(IcomBleTest, pairingFromThePreferencesHandsBackNameAndIdentifier)
{
    QStringList answers;
    rigServices().makeBleTransport = []() -> std::unique_ptr<BleTransport> { return nullptr; };
    QObject owner;
    startIcomPairing(&owner, [&](const QString &n, const QString &id) { answers << n + " " + id; },
                     [&](const QString &t) { answers << t; });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().endsWith("[Icom BLE] Can't access Bluetooth"));

    answers.clear();
    rigServices().makeBleTransport = []() -> std::unique_ptr<BleTransport> {
        auto t = std::make_unique<IcomBleRadio>();
        t->comesUpAlone = true;
        t->autoDeliver = true;
        return t;
    };
    startIcomPairing(&owner, [&](const QString &n, const QString &id) { answers << n + " " + id; },
                     [&](const QString &t) { answers << t; });
    EXPECT_TRUE(test::waitUntil([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QStringList{"IC-705 AA:BB:CC:DD:EE:FF"});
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
