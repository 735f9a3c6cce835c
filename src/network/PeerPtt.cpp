#include "network/PeerPtt.h"

#include <QDebug>

#include "network/NetClock.h"

namespace tvk::network {

PeerPtt::PeerPtt(NetClock &clock) : m_clock(clock) {}

PeerPtt::~PeerPtt()
{
    for (auto &[peer, k] : m_keyers)
        if (k->timer)
            m_clock.stopTimer(k->timer);
    m_keyers.clear();  // their claims unkey
}

void PeerPtt::arm(const QString &peer, Keyer &k)
{
    if (k.timer)
        m_clock.stopTimer(k.timer);
    k.timer = m_clock.startTimer(kSilenceMs, [this, peer] {
        const auto it = m_keyers.find(peer);
        if (it == m_keyers.end())
            return;
        it->second->timer = 0;
        qWarning("%s keyed the radio and fell silent: unkeyed", qPrintable(peer));
        drop(peer);
    });
}

void PeerPtt::key(const QString &peer, bool on, const std::function<QString()> &program)
{
    if (!on) {
        const auto it = m_keyers.find(peer);
        // A peer ends only its own transmission: a radio keyed by a script,
        // another program or the voice keyer is not its to unkey (nor one
        // its keying could not reach).
        if (it != m_keyers.end() && it->second->claim.holds())
            it->second->claim.key(false);
        drop(peer);
        return;
    }
    auto &k = m_keyers[peer];
    if (!k)
        k = std::make_unique<Keyer>();
    // Every Status of a transmission says "transmitting": the first keys.
    if (!k->claim.holds()) {
        if (program && k->claim.program().isEmpty())
            k->claim.setProgram(program());
        k->claim.key(true);
    }
    arm(peer, *k);
    m_anyKeyed = true;
}

void PeerPtt::heard(const QString &peer)
{
    const auto it = m_keyers.find(peer);
    if (it != m_keyers.end())
        arm(peer, *it->second);
}

void PeerPtt::gone(const QString &peer) { drop(peer); }

void PeerPtt::drop(const QString &peer)
{
    const auto it = m_keyers.find(peer);
    if (it != m_keyers.end()) {
        if (it->second->timer)
            m_clock.stopTimer(it->second->timer);
        m_keyers.erase(it);  // its claim unkeys when it keyed last
    }
    m_anyKeyed = !m_keyers.empty();
}

} // namespace tvk::network
