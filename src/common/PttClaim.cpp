#include "common/PttClaim.h"

#include <map>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::common {

namespace {

// The road of the "SwitchPtt" notification.
const char kPttActiveRadioRoad = 0;

// Per road, the claim that keyed last.
std::map<const void *, const PttClaim *> &pttLastKeyers()
{
    static std::map<const void *, const PttClaim *> last;
    return last;
}

} // namespace

PttClaim::PttClaim()
    : m_road(&kPttActiveRadioRoad), m_route([](bool on) {
          platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, on ? 1 : 0);
      })
{
}

PttClaim::PttClaim(const void *roadKey, Route route) : m_road(roadKey), m_route(std::move(route)) {}

PttClaim::~PttClaim() { release(); }

void PttClaim::key(bool on)
{
    auto &last = pttLastKeyers();
    m_keyed = on;
    if (on)
        last[m_road] = this;
    else if (const auto it = last.find(m_road); it != last.end() && it->second == this)
        last.erase(it);
    if (m_route)
        m_route(on);
}

void PttClaim::release()
{
    if (!m_keyed)
        return;
    m_keyed = false;
    auto &last = pttLastKeyers();
    const auto it = last.find(m_road);
    if (it == last.end() || it->second != this)
        return;  // someone else keyed after us: theirs to end
    last.erase(it);
    if (m_route)
        m_route(false);
}

} // namespace tvk::common
