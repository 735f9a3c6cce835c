#pragma once
// Helpers of the network tests: a UDP receiver and a TCP peer on 127.0.0.1,
// a recorder of status lines, and settings that are put back afterwards.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>
#include <mutex>

#include "network/MultiStationProtocol.h"
#include "network/XmlTree.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

namespace tvk::test {

inline QStringList childNames(const network::XmlElement &e)
{
    QStringList names;
    for (const auto &c : e.children)
        names << c.name;
    return names;
}

// Lets the event loop run for a while (to show that nothing arrives).
inline void settle(int ms = 150) { settleEvents(ms); }

// A port no one listens on right now.
inline quint16 freeTcpPort() { return test::freePort(); }

struct UdpReceiver {
    QUdpSocket socket;
    QList<QByteArray> received;
    UdpReceiver()
    {
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            while (socket.hasPendingDatagrams())
                received << socket.receiveDatagram().data();
        });
    }
    quint16 port() const { return socket.localPort(); }
    bool waitFor(int count, int timeoutMs = 60000)
    {
        return waitUntil([&] { return received.size() >= count; }, timeoutMs);
    }
    // The roots of what arrived, in order.
    QList<network::XmlElement> documents() const
    {
        QList<network::XmlElement> out;
        for (const auto &d : received)
            if (auto e = network::parseXml(d))
                out << *e;
        return out;
    }
};

// A receiver whose port is free for TCP as well: the Info port of a
// broadcaster is also the port its server listens on.
inline std::unique_ptr<UdpReceiver> udpReceiverWithFreeTcpPort()
{
    std::unique_ptr<UdpReceiver> receiver;
    for (int tries = 0; tries < 20; ++tries) {
        receiver = std::make_unique<UdpReceiver>();
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, receiver->port()))
            break;
    }
    return receiver;
}

struct TcpPeer {
    QTcpSocket socket;
    network::protocol::DocumentSplitter splitter;
    QList<network::XmlElement> documents;
    QByteArray raw;
    // from: the local address to connect from (another 127.x address stands
    // for another station); null for any.
    bool connectTo(quint16 port, const QHostAddress &from = QHostAddress())
    {
        if (!from.isNull() && !socket.bind(from, 0))
            return false;
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket.readAll();
            raw += bytes;
            for (const auto &d : splitter.feed(bytes))
                if (auto e = network::protocol::parseDocument(d))
                    documents << *e;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(3000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
};

struct StatusLines {
    QObject owner;
    std::mutex lock;
    QStringList lines;
    StatusLines()
    {
        platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::PostMsgInWinNet,
                                                                  [this](const QVariant &v) {
                                                                      std::lock_guard g(lock);
                                                                      lines << v.toString();
                                                                  });
    }
    // Lines with the time taken off.
    QStringList texts()
    {
        std::lock_guard g(lock);
        QStringList out;
        for (const auto &l : lines)
            out << l.mid(9);
        return out;
    }
    bool waitFor(const QString &text, int timeoutMs = 60000)
    {
        return waitUntil([&] { return texts().contains(text); }, timeoutMs);
    }
    // A "Connection to <name>" line with this ending (the name may be resolved).
    bool waitForEnding(const QString &ending, int timeoutMs = 60000)
    {
        return waitUntil(
            [&] {
                for (const QString &t : texts())
                    if (t.startsWith(QLatin1String("[TVL TCP Server] Connection to ")) && t.endsWith(ending))
                        return true;
                return false;
            },
            timeoutMs);
    }
    void clear()
    {
        std::lock_guard g(lock);
        lines.clear();
    }
};

// Settings set for one test and removed afterwards.
struct ScopedSettings {
    QStringList keys;
    void set(const QString &key, const QVariant &value)
    {
        platform::UserDefaults::standard().setObject(key, value);
        keys << key;
    }
    ~ScopedSettings()
    {
        for (const auto &k : keys)
            platform::UserDefaults::standard().removeObject(k);
    }
};

// A client of a Commander-compatible server on 127.0.0.1: what it reads back.
struct CommanderClient {
    QTcpSocket socket;
    QByteArray received;
    bool connectTo(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(20000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    bool waitFor(const QByteArray &text) { return waitUntil([&] { return received.contains(text); }); }
    // A command without parameters.
    void command(const QString &name)
    {
        send(QStringLiteral("<command:%1>%2<parameters:0>").arg(name.size()).arg(name).toUtf8());
    }
    // The whole answer to one such command.
    QByteArray ask(const QString &name)
    {
        received.clear();
        command(name);
        waitUntil([&] { return received.contains('>') && !received.endsWith('>'); }, 20000);
        waitUntil([] { return false; }, 30);
        return received;
    }
};

} // namespace tvk::test
