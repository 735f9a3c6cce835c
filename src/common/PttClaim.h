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
//
// A claim may name the program it keys for: a program that keys by several
// roads holds a claim on each, and when any of them is released every claim
// of that program ends (the radio is unkeyed whichever of them keyed last).
#include <QString>

#include <functional>
#include <vector>

namespace tvk::common {

class PttClaim {
public:
    // Answers false when the radio refused a keying (it cannot be reached).
    using Route = std::function<bool(bool on)>;

    // Keys the active radio ("SwitchPtt").
    PttClaim();
    // Keys through a road of its own; claims with the same road key share
    // the "who keyed last" rule.
    PttClaim(const void *roadKey, Route route);
    ~PttClaim();
    PttClaim(const PttClaim &) = delete;
    PttClaim &operator=(const PttClaim &) = delete;

    // Transmit or receive, as the source asks. A keying answers false when
    // the radio to key could not be reached: then nothing keys, now or
    // later, and the claim holds no more than before.
    bool key(bool on);
    // The source went away: receive, when this claim keyed last.
    void release();
    // Keyed by this source and not unkeyed or released since.
    bool holds() const { return m_keyed; }
    // The program this claim keys for (empty: a source of its own).
    void setProgram(const QString &program) { m_program = program; }
    const QString &program() const { return m_program; }

    // Stop Transmitting: every claim ends as if its source went, and the
    // radios they keyed are unkeyed.
    static void endAll();

    // For the radio controllers while they act on "SwitchPtt": the radio a
    // claim's request is meant for (0: the active one), and what became of
    // a keying (keyed, or refused: the radio cannot be reached). The answer
    // is false for a "SwitchPtt" that no claim posted.
    static int radioAddressed();
    static bool radioAnswered(int radio, bool keyed);
    // The road of one radio (1 or 2), for a source that keys that radio by a
    // road of its own (the radio's Commander server): it shares "who keyed
    // last" with the "SwitchPtt" keyings of that radio, so neither unkeys
    // the other's transmission when it goes.
    static const void *radioRoadKey(int radio);

private:
    bool onSwitchPttRoad() const;
    void releaseOwn();

    const void *m_road;
    Route m_route;
    bool m_keyed = false;
    std::vector<int> m_radios;  // "SwitchPtt" road: the radios it keyed
    QString m_program;
};

} // namespace tvk::common
