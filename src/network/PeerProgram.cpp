#include "network/PeerProgram.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "network/NetworkAccess.h"

namespace tvk::network {

namespace {

// The inode of the socket bound to the local port (a line of /proc/net/tcp
// or udp: "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode").
quint64 socketInode(const char *table, quint16 port, bool tcp)
{
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    file.readLine();  // header
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().simplified().split(' ');
        if (f.size() < 10)
            continue;
        const qsizetype colon = f[1].lastIndexOf(':');
        bool ok = false;
        if (colon < 0 || f[1].mid(colon + 1).toUInt(&ok, 16) != port || !ok)
            continue;
        // A listening socket on that port is not the peer's end of a link.
        if (tcp && f[3] == "0A")
            continue;
        const quint64 inode = f[9].toULongLong();
        if (inode)
            return inode;
    }
    return 0;
}

// The process holding the socket, 0 when none can be read.
pid_t processOfSocket(quint64 inode)
{
    const QByteArray wanted = "socket:[" + QByteArray::number(inode) + ']';
    DIR *proc = opendir("/proc");
    if (!proc)
        return 0;
    pid_t found = 0;
    while (!found) {
        const dirent *e = readdir(proc);
        if (!e)
            break;
        char *end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        const QByteArray fdDir = "/proc/" + QByteArray(e->d_name) + "/fd";
        DIR *fds = opendir(fdDir.constData());
        if (!fds)
            continue;  // another user's
        while (const dirent *fd = readdir(fds)) {
            if (fd->d_name[0] == '.')
                continue;
            char target[64];
            const QByteArray path = fdDir + '/' + fd->d_name;
            const ssize_t n = readlink(path.constData(), target, sizeof target);
            if (n == wanted.size() && std::memcmp(target, wanted.constData(), size_t(n)) == 0) {
                found = pid_t(pid);
                break;
            }
        }
        closedir(fds);
    }
    closedir(proc);
    return found;
}

} // namespace

QString peerProgram(const QHostAddress &address, quint16 port, PeerTransport transport)
{
    const QHostAddress plain = plainAddress(address);
    const QString where = plain.toString();
    if (!plain.isLoopback() && !isOwnAddress(plain))
        return where;
    const bool tcp = transport == PeerTransport::Tcp;
    const bool v6 = plain.protocol() == QAbstractSocket::IPv6Protocol;
    quint64 inode = socketInode(tcp ? (v6 ? "/proc/net/tcp6" : "/proc/net/tcp") : (v6 ? "/proc/net/udp6" : "/proc/net/udp"),
                                port, tcp);
    // An IPv4 peer may sit on a dual-stack socket.
    if (!inode && !v6)
        inode = socketInode(tcp ? "/proc/net/tcp6" : "/proc/net/udp6", port, tcp);
    const pid_t pid = inode ? processOfSocket(inode) : 0;
    if (pid == getpid())
        return QStringLiteral("%1:%2").arg(where).arg(port);
    return pid ? QStringLiteral("process %1").arg(pid) : where;
}

} // namespace tvk::network
