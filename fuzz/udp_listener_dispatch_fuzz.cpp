// One datagram from anyone into each of the listener's sockets (WSJT-X and
// JS8Call, N1MM, ADIF, other instances), with a fake logbook and windows.
// The first byte chooses the socket and the switches.
#include <cstddef>
#include <cstdint>

#include <QHostAddress>
#include <QTemporaryDir>

#include "network/ContestNetworkTarget.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"
#include "network/UdpListener.h"
#include "network/WsjtCodec.h"
#include "platform/UserDefaults.h"

using namespace tvk::network;

namespace {

class FuzzLogbook : public ListenerLogbook {
public:
    // Saving succeeds each time and gives 1 for the first row, never 0. The openLogbook hook makes
    // a new logbook per call, so the count starts again with each one.
    qint64 saveNewQSOtoLog(tvk::logbook::QsoClass &) override { return ++m_rows; }
    bool deleteN1mmQso(const QString &, const QString &) override { return true; }
    qint64 getUserFieldAdifIdxForNumber(int n) override { return n + 4; }
    QString getMyCallsign() override { return QStringLiteral("DL1ME"); }

private:
    qint64 m_rows = 0;
};

// The listener is built on the first call and later calls ignore their arguments. It keeps the
// address of the clock, and a hook refers to the table, so both must live as long as it does; the
// caller holds them as statics. The listener itself is never deleted.
UdpListener &fuzzListener(ManualNetClock &clock, NetStationTable &table)
{
    static UdpListener *listener = [&] {
        // Settings of a throw-away home, never the user's.
        static QTemporaryDir home;
        // Both variables are set before UserDefaults::standard() is first called here, so that a
        // settings path taken from them lies in the temporary folder.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        auto &d = tvk::platform::UserDefaults::standard();
        for (const char *k : {"UdbWsjtSaveQs", "UdbWsjtPtt", "UdbWsjtCallCheck", "UdbWsjtFillDx", "UdbWsjtColorCall",
                              "C_UdbWsjtColorCall", "UdbWsjtOverwriteUser"})
            d.setBool(QLatin1String(k), true);
        d.setInteger(QStringLiteral("UdpSaveQsFromN1mmIdx"), 1);
        d.setInteger(QStringLiteral("UdpSaveQsFromFlexIdx"), 1);
        UdpListener::Hooks hooks;
        hooks.networkWindow = [&table](bool) { return &table; };
        hooks.openLogbook = [] { return std::make_unique<FuzzLogbook>(); };
        hooks.resolve = [](const QString &, const QDateTime &) {
            tvk::reference::CountryClass c;
            c.cnt = QStringLiteral("NA");
            c.adif = 291;
            return c;
        };
        // Every spot comes back as a copy marked as a new one, and the callback passed along is
        // not called.
        hooks.completeSpot = [](const tvk::common::OneDxSpotClass &s, const std::function<bool()> &) {
            auto out = s;
            out.newOne = true;
            return out;
        };
        auto *l = new UdpListener(hooks, &clock, false);
        l->setMyCall(QStringLiteral("DL1ME"), QStringLiteral("EU"));
        return l;
    }();
    return *listener;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ManualNetClock clock;
    static NetStationTable table(&clock);
    UdpListener &listener = fuzzListener(clock, table);
    // An empty input has no first byte to read, and size - 1 would wrap round.
    if (size == 0)
        return 0;
    const QByteArray datagram(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    // The two low bits choose the socket and the top bit the sender: 0x82 gives socket 2 with a
    // sender outside this computer, 0x02 the same socket with the loopback address.
    const auto socket = static_cast<UdpListener::Socket>(data[0] % 4);
    const QHostAddress sender(data[0] & 0x80 ? QStringLiteral("192.0.2.7") : QStringLiteral("127.0.0.1"));
    // A registered program first, so the Status, Decode and QSO paths run too.
    static const QByteArray heartbeat = makeWsjtHeader(WsjtMessageType::Heartbeat) + makeUtf8(QStringLiteral("WSJT-X"))
                                        + makeInt32(3) + makeUtf8(QStringLiteral("2.6.1"));
    listener.handleDatagram(UdpListener::Socket::Wsjt, heartbeat, sender, 2237);
    listener.handleDatagram(socket, datagram, sender, 2237);
    clock.advance(30000);  // reply timers and the peer sweep
    // The table is shared by all inputs, so its log would otherwise grow for the whole run.
    if (table.logText().size() > 1000000)
        table.clearLog();
    return 0;
}
