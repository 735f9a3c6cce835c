#include "common/PttClaim.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::common {

namespace {

// The road of the "SwitchPtt" notification (while no radio took a keying),
// and the road of each radio on it.
const char kPttActiveRadioRoad = 0;
const char kPttRadioRoads[3] = {};

const void *radioRoad(int radio) { return &kPttRadioRoads[std::clamp(radio, 0, 2)]; }

// Per road, the claim that keyed last.
std::map<const void *, const PttClaim *> &pttLastKeyers()
{
    static std::map<const void *, const PttClaim *> last;
    return last;
}

// What the controllers answer to the "SwitchPtt" a claim posts now.
struct Answers {
    std::vector<int> keyed;
    bool refused = false;
};
struct Posting {
    bool fromClaim = false;
    int addressed = 0;
    Answers *answers = nullptr;
};
Posting g_posting;

void postSwitchPtt(bool on, int radio, Answers *answers)
{
    const Posting outer = g_posting;
    g_posting = {true, radio, answers};
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, on ? 1 : 0);
    g_posting = outer;
}

// Every claim alive, for ending all claims of a program.
std::vector<PttClaim *> &allClaims()
{
    static std::vector<PttClaim *> claims;
    return claims;
}

void eraseIfLast(const void *road, const PttClaim *claim)
{
    auto &last = pttLastKeyers();
    if (const auto it = last.find(road); it != last.end() && it->second == claim)
        last.erase(it);
}

} // namespace

PttClaim::PttClaim() : m_road(&kPttActiveRadioRoad) { allClaims().push_back(this); }

PttClaim::PttClaim(const void *roadKey, Route route) : m_road(roadKey), m_route(std::move(route))
{
    allClaims().push_back(this);
}

PttClaim::~PttClaim()
{
    release();
    std::erase(allClaims(), this);
}

bool PttClaim::onSwitchPttRoad() const { return m_road == &kPttActiveRadioRoad; }

int PttClaim::radioAddressed() { return g_posting.addressed; }

const void *PttClaim::radioRoadKey(int radio) { return radioRoad(radio); }

bool PttClaim::radioAnswered(int radio, bool keyed)
{
    if (!g_posting.fromClaim)
        return false;
    if (Answers *a = g_posting.answers) {
        if (!keyed)
            a->refused = true;
        else if (std::find(a->keyed.begin(), a->keyed.end(), radio) == a->keyed.end())
            a->keyed.push_back(radio);
    }
    return true;
}

bool PttClaim::key(bool on)
{
    auto &last = pttLastKeyers();
    if (!onSwitchPttRoad()) {
        if (on && m_route && !m_route(true))
            return false;
        m_keyed = on;
        if (on) {
            last[m_road] = this;
        } else {
            // The radio receives now: whatever else keyed it on this road
            // no longer holds a transmission (nor unkeys one when it goes).
            last.erase(m_road);
            for (PttClaim *other : allClaims())
                if (other != this && other->m_road == m_road)
                    other->m_keyed = false;
        }
        if (!on && m_route)
            m_route(false);
        return true;
    }
    if (on) {
        // Keyed before: the same radios again, not whichever is active now.
        Answers answers;
        if (m_radios.empty())
            postSwitchPtt(true, 0, &answers);
        else
            for (const int radio : std::vector<int>(m_radios))
                postSwitchPtt(true, radio, &answers);
        if (answers.keyed.empty() && answers.refused)
            return false;
        m_keyed = true;
        if (answers.keyed.empty())
            last[m_road] = this;  // no radio listens: the plain rule
        else
            eraseIfLast(m_road, this);
        for (const int radio : answers.keyed) {
            last[radioRoad(radio)] = this;
            if (std::find(m_radios.begin(), m_radios.end(), radio) == m_radios.end())
                m_radios.push_back(radio);
        }
        return true;
    }
    m_keyed = false;
    eraseIfLast(m_road, this);
    const std::vector<int> radios = std::exchange(m_radios, {});
    if (radios.empty())
        postSwitchPtt(false, 0, nullptr);
    for (const int radio : radios) {
        eraseIfLast(radioRoad(radio), this);
        postSwitchPtt(false, radio, nullptr);
    }
    return true;
}

void PttClaim::release()
{
    const bool keyed = m_keyed;
    releaseOwn();
    if (!keyed || m_program.isEmpty())
        return;
    // The program's other roads end with this one; a claim gone meanwhile
    // (its source destroyed by an unkey) is skipped.
    const std::vector<PttClaim *> claims = allClaims();
    for (PttClaim *other : claims) {
        const auto &alive = allClaims();
        if (other != this && std::find(alive.begin(), alive.end(), other) != alive.end() && other->m_keyed
            && other->m_program == m_program)
            other->releaseOwn();
    }
}

void PttClaim::endAll()
{
    const std::vector<PttClaim *> claims = allClaims();
    for (PttClaim *claim : claims) {
        const auto &alive = allClaims();
        if (std::find(alive.begin(), alive.end(), claim) != alive.end())
            claim->releaseOwn();
    }
}

void PttClaim::releaseOwn()
{
    if (!m_keyed)
        return;
    m_keyed = false;
    auto &last = pttLastKeyers();
    const auto endOn = [&](const void *road, int radio) {
        const auto it = last.find(road);
        if (it == last.end() || it->second != this)
            return;  // someone else keyed after us: theirs to end
        last.erase(it);
        if (!onSwitchPttRoad())
            m_route(false);
        else
            postSwitchPtt(false, radio, nullptr);
    };
    if (!onSwitchPttRoad()) {
        if (m_route)
            endOn(m_road, 0);
        else
            eraseIfLast(m_road, this);
        return;
    }
    endOn(m_road, 0);
    for (const int radio : std::exchange(m_radios, {}))
        endOn(radioRoad(radio), radio);
}

} // namespace tvk::common
