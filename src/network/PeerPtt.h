#pragma once
// PTT that digital-mode programs ask for over UDP (WSJT-X and JTDX status,
// JS8Call's RIG.PTT). Each program that keys holds its own claim; when it
// says goodbye or falls silent past its heartbeat the radio is unkeyed at
// once; its "not transmitting" ends its own claim only. Peers are told
// apart by address and port; each claim names the program behind it, so
// that the program's other roads (its Commander link) end it too. Main
// thread, apart from anyKeyed().
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "common/PttClaim.h"

namespace tvk::network {

class NetClock;

class PeerPtt {
public:
    // WSJT-X sends a heartbeat every 15 s, JS8Call pings as often: a keying
    // peer that misses one by a few seconds is taken as hung.
    static constexpr qint64 kSilenceMs = 20000;

    explicit PeerPtt(NetClock &clock);
    ~PeerPtt();

    // program names the program behind the peer (asked once, when it keys):
    // its keying here ends when any other road of that program ends.
    void key(const QString &peer, bool on, const std::function<QString()> &program = {});
    // Anything arrived from the peer: it is alive.
    void heard(const QString &peer);
    // The peer closed.
    void gone(const QString &peer);
    // Cheap test for the receiving thread: is any program keying now?
    bool anyKeyed() const { return m_anyKeyed.load(); }

private:
    struct Keyer {
        common::PttClaim claim;
        quint64 timer = 0;
    };
    void arm(const QString &peer, Keyer &k);
    void drop(const QString &peer);

    NetClock &m_clock;
    std::map<QString, std::unique_ptr<Keyer>> m_keyers;
    std::atomic<bool> m_anyKeyed{false};
};

} // namespace tvk::network
