// What the WebSocket link sends: UTF-8 text only, and bytes as hex text;
// what it takes: messages up to 1 MiB, a larger one closes the link.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QtEndian>

#include "network/WebSocket.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

using namespace tvk::network;

namespace {

TEST(WebSocketText, hexStringIsUpperCaseTwoDigitsAByte)
{
    const QPair<QByteArray, const char *> cases[] = {
        {QByteArray::fromHex("0af3"), "0AF3"},
        {QByteArray(1, '\0'), "00"},
        {QByteArray(1, char(0xFF)), "FF"},
        {QByteArray(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexString(c.first), c.second);
}

TEST(WebSocketText, onlyUtf8BytesBecomeAMessage)
{
    EXPECT_EQ(textForWebSocket("SPOT:DL1ABC,CW,14025000,0,;"), QStringLiteral("SPOT:DL1ABC,CW,14025000,0,;"));
    EXPECT_EQ(textForWebSocket("\xe2\x82\xac"), QString(QChar(0x20AC)));
    EXPECT_EQ(textForWebSocket(QByteArray()), QString());
    for (const QByteArray &bad : {QByteArray("\xff"), QByteArray("ab\xc3"), QByteArray("\xed\xa0\x80")})
        EXPECT_FALSE(textForWebSocket(bad).has_value()) << bad.toHex().constData();
}

struct RecordingWebSocketDelegate : NewWebSocketDelegate {
    int connects = 0, disconnects = 0;
    QList<QByteArray> messages;
    void newWebSocketDidConnect(WebSocket *) override { ++connects; }
    void newWebSocketDidDisConnect(WebSocket *) override { ++disconnects; }
    void newWebSocketDidReceivedData(WebSocket *, const QByteArray &data) override { messages << data; }
};

// A server frame header for a text message of `size` bytes (servers do not mask).
QByteArray textFrameHeader(quint64 size)
{
    QByteArray h("\x81\x7f", 2);
    h.resize(10);
    qToBigEndian(size, h.data() + 2);
    return h;
}

// A radio that answers the opening handshake, sends one small message and
// then a message announced as 600 MB, which it goes on sending while the
// link lasts (at most 64 MB).
void oversizedMessageServer(int fd, tvk::test::ThreadedPeer &peer)
{
    const QByteArray request = peer.readUntil(fd, "\r\n\r\n");
    QByteArray key;
    for (const QByteArray &line : request.split('\n'))
        if (line.toLower().startsWith("sec-websocket-key:"))
            key = line.mid(line.indexOf(':') + 1).trimmed();
    const QByteArray accept =
        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
    peer.writeAll(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Protocol: chat\r\nSec-WebSocket-Accept: "
                      + accept + "\r\n\r\n");
    peer.writeAll(fd, QByteArray("\x81\x0bvfo:0,0,14;", 13));
    if (!peer.writeAll(fd, textFrameHeader(600ull * 1024 * 1024)))
        return;
    const QByteArray block(64 * 1024, 'a');
    for (int i = 0; i < 1024 && peer.writeAll(fd, block); ++i) {
    }
}

TEST(WebSocketLink, messageOverTheLimitClosesTheLinkAndIsNeverHeld)
{
    tvk::test::LogLineCounter refusals(QStringLiteral("was refused; the link is closed"));
    auto radio = tvk::test::ThreadedPeer::listen(oversizedMessageServer);
    ASSERT_TRUE(radio);
    RecordingWebSocketDelegate delegate;
    WebSocket socket;
    socket.setDelegate(&delegate);
    tvk::test::MainLoopWatch watch;
    socket.connectToHost(QStringLiteral("127.0.0.1"), radio->port());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return delegate.disconnects == 1; }, 120000));
    EXPECT_EQ(delegate.connects, 1);
    EXPECT_EQ(delegate.messages, QList<QByteArray>{"vfo:0,0,14;"}) << "the small message came, the large never";
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(refusals.count(), 1);
    EXPECT_LT(watch.longestStallMs(), 100.0);
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
}

} // namespace
