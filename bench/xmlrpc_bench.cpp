// What polling fldigi and flrig costs: XML-RPC round trips against a stub
// server on 127.0.0.1 (the rate a poll can reach), and reading a large answer.
#include "BenchMain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include "network/SimpleXMLRPC.h"

using namespace tvk;
using namespace tvk::network;

namespace {

// Answers every request at once with a fixed frequency, keeping the link open.
class XmlRpcStubServer : public QObject {
public:
    // Port 0 lets the system pick a free port, which port() then reports. One newConnection signal
    // may stand for several waiting sockets, hence the loop until none is left. Reparenting ties
    // each socket's life to the stub.
    XmlRpcStubServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [s, this] { answer(s); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    // TCP may deliver half a request or several at once, so bytes collect per socket and each
    // closing tag found triggers one answer. A partial request stays buffered until the next
    // readyRead. HTTP headers are not parsed; they go out with the request they precede.
    void answer(QTcpSocket *s)
    {
        QByteArray &b = m_pending[s];
        b += s->readAll();
        for (;;) {
            const qsizetype end = b.indexOf("</methodCall>");
            if (end < 0)
                return;
            // 13 is the length of "</methodCall>".
            b.remove(0, end + 13);
            static const QByteArray body =
                "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param><value>14074000</value></param></params>"
                "</methodResponse>\r\n";
            // The link stays open, so Content-Length is what tells the client where this answer
            // ends.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n\r\n" + body);
        }
    }
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Success, fault and transport error all count as an answer and end the wait, so a failed call
// does not leave the benchmark stuck in its event loop.
class CountingXmlRpcDelegate : public SimpleXMLRPCDelegate {
public:
    int answers = 0;
    QEventLoop *loop = nullptr;
    void simpleXMLRPCDidFinishWithData(SimpleXMLRPC *, const QVariant &) override { done(); }
    void simpleXMLRPCDidFailWithData(SimpleXMLRPC *, const QVariant &) override { done(); }
    void simpleXMLRPCDidFailWithError(SimpleXMLRPC *, const XmlRpcError &) override { done(); }

private:
    void done()
    {
        ++answers;
        if (loop)
            loop->quit();
    }
};

void BM_XmlRpcRoundTrip(benchmark::State &state)
{
    XmlRpcStubServer server;
    CountingXmlRpcDelegate d;
    SimpleXMLRPC poller(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())),
                        QStringLiteral("rig.get_vfoA"), QVariant(), &d);
    poller.setCancelWhenFails(true);
    for (auto _ : state) {
        // A quit() that comes before exec() has no effect, so this relies on the answer arriving
        // through the running loop and not from within call().
        QEventLoop loop;
        d.loop = &loop;
        poller.call();
        loop.exec();
    }
    state.SetItemsProcessed(d.answers);
}
// Much of a round trip is waiting on the socket, which CPU time would leave out.
BENCHMARK(BM_XmlRpcRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The text is built once, outside the timing. Both %1 take the same number: i = 7 gives field7
// with "value &amp; 7", so entity decoding is part of each member's cost.
void BM_XmlRpcParseStruct100(benchmark::State &state)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<methodResponse><params><param><value><struct>\r\n");
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("<member><name>field%1</name><value><string>value &amp; %1</string></value></member>\r\n")
                    .arg(i);
    text += QStringLiteral("</struct></value></param></params></methodResponse>\r\n");
    for (auto _ : state) {
        const XmlRpcParseResult r = SimpleXMLRPC::parseResponse(text);
        benchmark::DoNotOptimize(r.value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XmlRpcParseStruct100)->Unit(benchmark::kMicrosecond);

} // namespace

// The environment object lives until the benchmarks have returned.
int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
