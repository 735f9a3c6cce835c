#pragma once
// Who keyed the transmitter. Every source that can key a radio (a script, a
// Commander client, fldigi, WSJT-X, a keyer, a window) holds a claim and
// keys through it; when the source goes away (its socket closed, its peer
// silent, its window closed, the object gone) release() unkeys the radio at
// once, unless another source keyed it later on the same road. Main thread.
#include <QString>

#include <functional>

namespace tvk::common {

class PttClaim {
public:
    using Route = std::function<void(bool on)>;

    // Keys the active radio ("SwitchPtt").
    PttClaim();
    // Keys through a road of its own; claims with the same road key share
    // the "who keyed last" rule.
    PttClaim(const void *roadKey, Route route);
    ~PttClaim();
    PttClaim(const PttClaim &) = delete;
    PttClaim &operator=(const PttClaim &) = delete;

    // Transmit or receive, as the source asks.
    void key(bool on);
    // The source went away: receive, when this claim keyed last.
    void release();
    // Keyed by this source and not unkeyed or released since.
    bool holds() const { return m_keyed; }

private:
    const void *m_road;
    Route m_route;
    bool m_keyed = false;
};

} // namespace tvk::common
