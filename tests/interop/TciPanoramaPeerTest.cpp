// A TCI server written with python3-websockets on 127.0.0.1: our WebSocket
// link offers "chat" and "superchat", skips the server's binary frames, and
// the panorama commands arrive exactly as written. Skipped without the module.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "cluster/ui/WinSpot2Sun.h"
#include "network/WebSocket.h"
#include "support/TestSupport.h"

using namespace tvk;
using tvk::test::waitUntil;

namespace {

// The script reports through prefixed lines on stdout, flushed at once because Python would
// otherwise hold back output to a pipe. Port 0 lets the system pick a free port, which is printed
// once the server listens. The handler sends its binary frame before "ready;", so the arrival of
// the text shows that the binary one has already been passed over.
const char *kTciServerScript = R"(
import asyncio, sys
try:
    import websockets
except ImportError:
    print("skipped: python3-websockets not found", flush=True)
    sys.exit(0)

async def handler(ws, path=None):
    print("offered:" + ws.request_headers.get("Sec-WebSocket-Protocol", ""), flush=True)
    print("chosen:" + str(ws.subprotocol), flush=True)
    await ws.send(b"\x00\x01iq")
    await ws.send("ready;")
    async for m in ws:
        print("got:" + (m if isinstance(m, str) else "<binary>"), flush=True)

async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, subprotocols=["chat", "superchat"]) as server:
        print("port:%d" % server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()

asyncio.run(main())
)";

struct TciPeerDelegate : network::NewWebSocketDelegate {
    bool connected = false;
    QList<QByteArray> received;
    void newWebSocketDidConnect(network::WebSocket *) override { connected = true; }
    void newWebSocketDidDisConnect(network::WebSocket *) override { connected = false; }
    void newWebSocketDidReceivedData(network::WebSocket *, const QByteArray &data) override { received << data; }
};

TEST(TciPanoramaPeer, handshakeAndSpotCommandsAsWritten)
{
    // The Debian module lives with the system's Python.
    const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                              : QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "skipped: python3 not found";
    QProcess server;
    server.start(python, {QStringLiteral("-c"), QString::fromUtf8(kTciServerScript)});
    QStringList lines;
    // Takes complete lines only; a half-written one stays in the process buffer for the next call.
    const auto readLines = [&] {
        while (server.canReadLine())
            lines << QString::fromUtf8(server.readLine()).trimmed();
    };
    const auto has = [&](const QString &prefix) {
        readLines();
        for (const QString &l : lines)
            if (l.startsWith(prefix))
                return true;
        return false;
    };
    // Also ends when Python exits early, so a broken script need not use up the ten seconds. The
    // checks below tell the three outcomes apart.
    waitUntil([&] { return has("port:") || has("skipped:") || server.state() == QProcess::NotRunning; }, 10000);
    if (has("skipped:"))
        GTEST_SKIP() << "skipped: python3-websockets not found";
    ASSERT_TRUE(has("port:")) << qPrintable(lines.join('|')) << qPrintable(server.readAllStandardError());
    quint16 port = 0;
    for (const QString &l : lines)
        if (l.startsWith("port:"))
            port = quint16(l.mid(5).toUInt());

    // Declared before the link, so it is destroyed after it, also when an ASSERT leaves the test
    // early.
    TciPeerDelegate d;
    network::WebSocket link;
    link.setDelegate(&d);
    link.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waitUntil([&] { return d.connected && !d.received.isEmpty(); }));
    EXPECT_EQ(d.received, QList<QByteArray>{"ready;"});  // the binary frame was skipped
    // The server's output comes through a pipe, apart from the socket, and may lag behind it.
    // "offered:" is printed before "chosen:", so one wait covers both.
    ASSERT_TRUE(waitUntil([&] { return has("chosen:"); }));
    EXPECT_TRUE(lines.contains("offered:chat, superchat")) << qPrintable(lines.join('|'));
    EXPECT_TRUE(lines.contains("chosen:chat"));

    common::OneDxSpotClass spot;
    spot.dxCall = QStringLiteral("EA8AB.");
    spot.qrg = 14074.0;
    spot.audioFrequency = 1200;
    spot.mode = QStringLiteral("FT8");
    spot.note = QStringLiteral("-12 dB; CQ, DX");
    link.sendData(cluster::WinSpot2Sun::spotCommand(spot, cluster::WinSpot2Sun::numberFromColor(QColor(255, 0, 0))).toUtf8());
    link.sendData(QByteArray("SPOT:\xff\xfe;"));  // not UTF-8: not sent
    link.sendData(cluster::WinSpot2Sun::deleteCommand(QStringLiteral("EA8AB.")).toUtf8());
    // Frames arrive in order, so once the delete command is there, a wrongly sent bad frame would
    // already be in the list compared below.
    ASSERT_TRUE(waitUntil([&] { return has("got:SPOT_DELETE"); }));
    QStringList got;
    for (const QString &l : lines)
        if (l.startsWith("got:"))
            got << l.mid(4);
    // 14074.0 kHz plus 1200 Hz of audio gives 14075200 Hz, and red is 255 * 65536 = 16711680. FT8
    // goes out as USB, the call loses its final dot, and the note loses the comma and semicolon
    // that separate fields and commands.
    EXPECT_EQ(got, QStringList({"SPOT:EA8AB,USB,14075200,16711680,-12 dB CQ DX;", "SPOT_DELETE:EA8AB;"}));

    link.disconnect();
    EXPECT_TRUE(waitUntil([&] { return !d.connected; }));
    EXPECT_FALSE(link.isConnected());
    // The script serves forever, so it has to be killed.
    server.kill();
    server.waitForFinished(3000);
}

} // namespace
