// What a busy FT8 band costs: Status and Decode datagrams through the
// listener's dispatch to the posted spot, and documents of a peer station
// applied to a real logbook file.
#include "BenchMain.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTemporaryDir>

#include <atomic>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "network/MultiStationProtocol.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "network/NetStationTable.h"
#include "network/UdpListener.h"
#include "network/WsjtCodec.h"
#include "platform/NotificationCenter.h"

using namespace tvk;
using namespace tvk::network;

namespace {

// Two paths into the program are timed without a socket. ListenerRig hands self-built WSJT-X
// datagrams straight to handleDatagram, with stubs for logbook, country lookup and spot
// completion, and counts the NewDxSpot notifications that come out. The peer benchmark frames an
// XML document per QSO and feeds it to a NetStationClass whose openLogbook service opens a real
// LogModel. That logbook lies in the directory behind this pointer, which main sets before the
// benchmarks run and which stays valid until they end.
QTemporaryDir *g_benchDir = nullptr;

// Stores nothing, so the datagram benchmarks carry no database cost; a save simply reports row 1.
// The call sign matches the DL1ME that benchStatus sends as the operator's own.
class BenchListenerLogbook : public ListenerLogbook {
public:
    qint64 saveNewQSOtoLog(logbook::QsoClass &) override { return 1; }
    bool deleteN1mmQso(const QString &, const QString &) override { return false; }
    qint64 getUserFieldAdifIdxForNumber(int) override { return 0; }
    QString getMyCallsign() override { return QStringLiteral("DL1ME"); }
};

// WSJT-X fields carry no tags, so a reader finds them by position and the order here must stay.
// The first hex block is a 64-bit big-endian dial frequency, 0xd6c090 = 14074000 Hz; the second is
// three one-byte flags, all false. An empty dxCall gives a Status with no station selected.
QByteArray benchStatus(const QString &dxCall)
{
    return makeWsjtHeader(WsjtMessageType::Status) + makeUtf8(QStringLiteral("WSJT-X")) + QByteArray::fromHex("0000000000d6c090")
           + makeUtf8(QStringLiteral("FT8")) + makeUtf8(dxCall) + makeUtf8(QStringLiteral("-10")) + makeUtf8(QStringLiteral("FT8"))
           + QByteArray::fromHex("000000") + makeInt32(1500) + makeInt32(1500) + makeUtf8(QStringLiteral("DL1ME"))
           + makeUtf8(QStringLiteral("JO31")) + makeUtf8(QStringLiteral("FN42")) + makeBool(false) + makeUtf8(QString())
           + makeBool(false) + makeInt8(0) + makeInt32(10) + makeInt32(15) + makeUtf8(QStringLiteral("Default"))
           + makeUtf8(QStringLiteral("K1ABC DL1ME JO31"));
}

// The time field counts milliseconds since midnight: 43215000 is 12:00:15. The eight zero bytes
// are a double, a time offset of 0.0. The call repeats after ten decodes, so n = 3 and n = 13 both
// give "CQ K3ABC FN42".
QByteArray benchDecode(int n)
{
    return makeWsjtHeader(WsjtMessageType::Decode) + makeUtf8(QStringLiteral("WSJT-X")) + makeBool(true)
           + makeInt32(43215000) + makeInt32(-7) + QByteArray(8, '\0') + makeInt32(1234) + makeUtf8(QStringLiteral("~"))
           + makeUtf8(QStringLiteral("CQ K%1ABC FN42").arg(n % 10)) + makeBool(false) + makeBool(false);
}

// Member order matters: table takes the address of clock, and the listener is declared after both,
// so it is destroyed before them. The hooks and the observer capture this, so a rig has to stay
// where it was built.
struct ListenerRig {
    ManualNetClock clock;
    NetStationTable table{&clock};
    std::unique_ptr<UdpListener> listener;
    QObject owner;
    std::atomic<qint64> spots{0};
    ListenerRig()
    {
        auto &d = platform::UserDefaults::standard();
        d.setBool(QStringLiteral("UdbWsjtFillDx"), true);
        d.setBool(QStringLiteral("UdbWsjtCallCheck"), true);
        UdpListener::Hooks hooks;
        hooks.networkWindow = [this](bool) { return &table; };
        hooks.openLogbook = [] { return std::make_unique<BenchListenerLogbook>(); };
        // An empty country and an unchanged spot keep lookup work out of the measured time.
        hooks.resolve = [](const QString &, const QDateTime &) { return reference::CountryClass(); };
        hooks.completeSpot = [](const common::OneDxSpotClass &s, const std::function<bool()> &) { return s; };
        listener = std::make_unique<UdpListener>(hooks, &clock, false);
        platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::NewDxSpot,
                                                                  [this](const QVariant &) { ++spots; });
        // The id is the one the Status and Decode builders write, so all three kinds of datagram
        // come from the same sender.
        const QByteArray heartbeat = makeWsjtHeader(WsjtMessageType::Heartbeat) + makeUtf8(QStringLiteral("WSJT-X"))
                                     + makeInt32(3) + makeUtf8(QStringLiteral("2.6.1"));
        listener->handleDatagram(UdpListener::Socket::Wsjt, heartbeat, QHostAddress::LocalHost, 2237);
        // Starting from an empty DX call makes the first timed Status, K0ABC, a change of call as
        // well. The events this set-up posts are then drained before timing starts.
        listener->handleDatagram(UdpListener::Socket::Wsjt, benchStatus(QString()), QHostAddress::LocalHost, 2237);
        QCoreApplication::processEvents();
    }
};

void BM_StatusDatagrams(benchmark::State &state)
{
    ListenerRig rig;
    int n = 0;
    for (auto _ : state) {
        // Neighbouring datagrams differ in their DX call (K0ABC, K1ABC ... K9ABC, K0ABC), so no
        // Status repeats the one before it.
        rig.listener->handleDatagram(UdpListener::Socket::Wsjt, benchStatus(QStringLiteral("K%1ABC").arg(n++ % 10)),
                                     QHostAddress::LocalHost, 2237);
        if (n % 256 == 0)
            QCoreApplication::processEvents();  // the hops the main thread would take
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusDatagrams);

void BM_DecodeDatagramsToSpots(benchmark::State &state)
{
    ListenerRig rig;
    int n = 0;
    for (auto _ : state) {
        rig.listener->handleDatagram(UdpListener::Socket::Wsjt, benchDecode(n++), QHostAddress::LocalHost, 2237);
        // n has already been incremented, so the first drain follows datagram 256. It runs inside
        // the timed loop and its cost counts.
        if (n % 256 == 0)
            QCoreApplication::processEvents();
    }
    // Up to 255 datagrams may have come since the last drain; their posted work must run before
    // the spots are counted.
    QCoreApplication::processEvents();
    // Repeated calls count too: the eleventh decode brings K0ABC again and must still yield a
    // spot.
    if (rig.spots != qint64(state.iterations()))
        state.SkipWithError("not every decode became a spot");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeDatagramsToSpots);

void BM_PeerDocumentsToLogbook(benchmark::State &state)
{
    const QString path = g_benchDir->filePath(QStringLiteral("peer%1.tavl").arg(state.range(0)));
    logbook::LogbookFile::createNewLogbook(path);
    // The services are shared by all NetStationClass objects, so this setting outlasts the
    // function unless it is reset, as is done after the loop.
    NetStationClass::services().openLogbook = [path] { return std::make_unique<logbook::LogModel>(path); };
    NetStationClass link;
    link.stationName = QStringLiteral("garage");
    int n = 0;
    for (auto _ : state) {
        logbook::QsoClass q;
        q.callsign = QStringLiteral("K%1AB").arg(n);
        // Call and time use the same n, which is incremented here. Each QSO is thus new to the
        // logbook: n = 61 gives K61AB at 01:01.
        q.dateTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n++ * 60);
        q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("FT8");
        XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.0"), QStringLiteral("garage"));
        // Encoding and framing are timed together with the receiving side.
        root.add(XmlElement(QStringLiteral("QsoLogged")).add(QStringLiteral("QSO_Data"), protocol::encodePayload(q)));
        link.handleReceived(protocol::frameDocument(root));
    }
    NetStationClass::services() = {};
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeerDocumentsToLogbook)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    g_benchDir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
