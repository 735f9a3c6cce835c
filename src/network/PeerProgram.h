#pragma once
// Which program keys through a link: a program that keys by two roads at
// once (its Commander link and its UDP Status) is one owner, and whichever
// of its links ends, all of its keying ends.
#include <QHostAddress>
#include <QString>

namespace tvk::network {

enum class PeerTransport { Tcp, Udp };

// The program at the far end of a socket whose far side is address:port.
// A peer on this computer is named by its process (read from /proc); one
// that cannot be read, or a peer elsewhere, by its address. A socket of
// this very process is a program of its own (tools and tests in-process).
QString peerProgram(const QHostAddress &address, quint16 port, PeerTransport transport);

} // namespace tvk::network
