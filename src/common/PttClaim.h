#pragma once
// Who keyed the transmitter. Every source that can key a radio (a script, a
// Commander client, fldigi, WSJT-X, a keyer, a window) holds a claim and
// keys through it; when the source goes away (its socket closed, its peer
// silent, its window closed, the object gone) release() unkeys the radio at
// once, unless another source keyed it later on the same road. Main thread.
//
// On the "SwitchPtt" road the active radio keys; the radio that did names
// itself, and from then on the claim's requests go to that radio, whichever
// radio is active by the time the source unkeys or goes.
#include <QString>

#include <functional>
#include <vector>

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

    // Transmit or receive, as the source asks. On the "SwitchPtt" road a
    // keying answers false when the radio to key could not be reached: then
    // nothing keys, now or later, and the claim holds no more than before.
    bool key(bool on);
    // The source went away: receive, when this claim keyed last.
    void release();
    // Keyed by this source and not unkeyed or released since.
    bool holds() const { return m_keyed; }

    // For the radio controllers while they act on "SwitchPtt": the radio a
    // claim's request is meant for (0: the active one), and what became of
    // a keying (keyed, or refused: the radio cannot be reached). The answer
    // is false for a "SwitchPtt" that no claim posted.
    static int radioAddressed();
    static bool radioAnswered(int radio, bool keyed);

private:
    bool onSwitchPttRoad() const;

    const void *m_road;
    Route m_route;
    bool m_keyed = false;
    std::vector<int> m_radios;  // "SwitchPtt" road: the radios it keyed
};

} // namespace tvk::common
