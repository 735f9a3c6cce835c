// A station of this program on the local network that floods its link
// (the peer of station_link_flood.sh):
// it beacons its name and log to the program's network port, and once the
// program has linked to it, writes documents of thousands of new QSOs each
// as fast as TCP takes them, for a while. It answers the link's keep-alive
// and reads (and drops) what the program asks.
//
//   station_link_flood --bind ADDRESS --to HOST:PORT [--station NAME] [--log FILE]
//                      [--qsos N] [--seconds S] [--documents D] [--status FILE]
//
// --documents: that many distinct documents, sent in turn (later rounds are
// QSOs the program already holds); 0: a new one each time. --status is
// rewritten after each document: "links documents bytes flooding|done".
// After the flood the link is kept up until the program closes it.
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "logbook/DateTVK.h"
#include "logbook/QsoClass.h"
#include "network/MultiStationProtocol.h"

using namespace tvk;
using namespace tvk::network;

namespace {

struct Options {
    QString bind = QStringLiteral("127.0.0.1");
    QString host = QStringLiteral("127.0.0.1");
    quint16 udpPort = 0;
    QString station = QStringLiteral("STATION2");
    QString log = QStringLiteral("Main.tavl");
    int qsos = 2000;
    int seconds = 60;
    int documents = 0;
    QString status;
};

logbook::QsoClass qsoNumbered(qint64 n)
{
    logbook::QsoClass q;
    q.dateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n * 7);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    q.dateString = q.dateTime.toString(QStringLiteral("dd.MM.yyyy"));
    q.timeString = q.dateTime.toString(QStringLiteral("HHmm"));
    q.callsign = QStringLiteral("K%1Z%2").arg(n % 10).arg(n / 10, 4, 36, QLatin1Char('0')).toUpper();
    q.band = QStringLiteral("20m");
    q.qrg = 14025.5 + double(n % 100) / 10.0;
    q.mode = QStringLiteral("CW");
    q.rsttx = QStringLiteral("599");
    q.rstrx = QStringLiteral("579");
    q.dxcc = QStringLiteral("K");
    q.cq = QStringLiteral("5");
    q.itu = QStringLiteral("8");
    q.cnt = QStringLiteral("NA");
    q.locator = QStringLiteral("FN42AB");
    q.name = QStringLiteral("Operator %1").arg(n);
    q.qth = QStringLiteral("Somewhere");
    q.note = QStringLiteral("flood %1").arg(n);
    q.checked = false;
    return q;
}

QByteArray documentOf(const Options &o, qint64 first)
{
    XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.0"), o.station);
    XmlElement logged(QStringLiteral("QsoLogged"));
    std::vector<logbook::QsoClass> qsos;
    qsos.reserve(size_t(o.qsos));
    for (int i = 0; i < o.qsos; ++i)
        qsos.push_back(qsoNumbered(first + i));
    std::vector<const platform::Archivable *> records;
    for (const auto &q : qsos)
        records.push_back(&q);
    protocol::addPayloads(logged, records);
    root.add(logged);
    return protocol::frameDocument(root);
}

QByteArray beacon(const Options &o, quint16 tcpPort)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><AppInfo><Application>Tavrikon</Application>"
                          "<AppVersion>9.9</AppVersion><StationName>%1</StationName><dbname>%2</dbname>"
                          "<TcpPort>%3</TcpPort></AppInfo>")
        .arg(o.station.toHtmlEscaped(), o.log.toHtmlEscaped())
        .arg(tcpPort)
        .toUtf8();
}

sockaddr_in addressOf(const QString &host, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr);
    return a;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void writeStatus(const Options &o, int links, qint64 documents, qint64 bytes, bool done)
{
    if (o.status.isEmpty())
        return;
    const QByteArray tmp = (o.status + QStringLiteral(".tmp")).toLocal8Bit();
    if (FILE *f = std::fopen(tmp.constData(), "w")) {
        std::fprintf(f, "%d %lld %lld %s\n", links, qlonglong(documents), qlonglong(bytes), done ? "done" : "flooding");
        std::fclose(f);
        std::rename(tmp.constData(), o.status.toLocal8Bit().constData());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args[i], &v = args[i + 1];
        if (k == QLatin1String("--bind"))
            o.bind = v;
        else if (k == QLatin1String("--to")) {
            o.host = v.section(QLatin1Char(':'), 0, 0);
            o.udpPort = quint16(v.section(QLatin1Char(':'), 1).toUInt());
        } else if (k == QLatin1String("--station"))
            o.station = v;
        else if (k == QLatin1String("--log"))
            o.log = v;
        else if (k == QLatin1String("--qsos"))
            o.qsos = v.toInt();
        else if (k == QLatin1String("--seconds"))
            o.seconds = v.toInt();
        else if (k == QLatin1String("--documents"))
            o.documents = v.toInt();
        else if (k == QLatin1String("--status"))
            o.status = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(k));
            return 2;
        }
    }
    if (!o.udpPort || o.qsos < 1) {
        std::fprintf(stderr, "usage: station_link_flood --bind ADDRESS --to HOST:PORT [--qsos N] [--seconds S]\n");
        return 2;
    }

    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in local = addressOf(o.bind, 0);
    socklen_t len = sizeof local;
    if (::bind(server, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 || ::listen(server, 8) != 0
        || ::getsockname(server, reinterpret_cast<sockaddr *>(&local), &len) != 0) {
        std::perror("listen");
        return 1;
    }
    const quint16 tcpPort = ntohs(local.sin_port);
    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in udpFrom = addressOf(o.bind, 0);
    ::bind(udp, reinterpret_cast<sockaddr *>(&udpFrom), sizeof udpFrom);
    const sockaddr_in target = addressOf(o.host, o.udpPort);
    const QByteArray hello = beacon(o, tcpPort);

    std::atomic<bool> quit = false;
    std::atomic<int> links = 0;
    std::thread beaconing([&] {
        while (!quit) {
            ::sendto(udp, hello.constData(), size_t(hello.size()), 0, reinterpret_cast<const sockaddr *>(&target), sizeof target);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    writeStatus(o, 0, 0, 0, false);

    // The first link is flooded; later ones (after the program reset it) too,
    // until the time is up.
    std::vector<QByteArray> ready;
    qint64 documents = 0, bytes = 0, next = 0;
    const auto until = [&] { return std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds); };
    std::chrono::steady_clock::time_point end{};
    bool started = false;
    while (!started || std::chrono::steady_clock::now() < end) {
        pollfd p{server, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        const int fd = ::accept(server, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++links;
        if (!started) {
            started = true;
            end = until();
        }
        std::atomic<bool> closed = false;
        std::thread reader([&, fd] {
            char buf[65536];
            while (!closed) {
                pollfd r{fd, POLLIN, 0};
                if (::poll(&r, 1, 200) <= 0)
                    continue;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                if (std::string_view(buf, size_t(n)).find("Ping") != std::string_view::npos)
                    ::send(fd, "Ping", 4, MSG_NOSIGNAL);
            }
        });
        while (std::chrono::steady_clock::now() < end) {
            QByteArray doc;
            if (o.documents > 0 && qsizetype(ready.size()) == o.documents) {
                doc = ready[size_t(documents % o.documents)];
            } else {
                doc = documentOf(o, next);
                next += o.qsos;
                if (o.documents > 0)
                    ready.push_back(doc);
            }
            if (!writeAll(fd, doc)) {
                closed = true;
                break;
            }
            ++documents;
            bytes += doc.size();
            writeStatus(o, links, documents, bytes, false);
        }
        // Time is up: the link stays, answering the keep-alive, until it closes.
        if (!closed)
            writeStatus(o, links, documents, bytes, true);
        reader.join();
        ::close(fd);
    }
    writeStatus(o, links, documents, bytes, true);
    std::fprintf(stderr, "flood: %d link(s), %lld documents, %lld bytes\n", int(links), qlonglong(documents), qlonglong(bytes));
    // Beacons go on (the program keeps the station) until killed.
    beaconing.join();
    return 0;
}
