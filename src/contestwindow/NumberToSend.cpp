/*
 * Applies the leading-zero setting to the number the module proposes and keeps the table of serial
 * numbers reserved among the stations of one entry. Local calls and peer reports change the same
 * map from number to holder names. Only the local calls invoke the report callback. An entry goes
 * when its last holder leaves, so being in the map is what makes a number blocked.
 */
#include "contestwindow/NumberToSend.h"

#include <algorithm>

#include "contest/framework/Contests.h"
#include "contest/store/ContestSettings.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

QString cutLeadingZero(const QString &text, bool cutZero) { return cutZero ? contestCutZero(text) : text; }

std::optional<QString> numberToSendFor(Contests &module, const C_QsoClass &qso, const platform::UserDefaults &defaults)
{
    const std::optional<QString> number = module.nextNumberToSendFor(qso);
    if (!number)
        return std::nullopt;
    return cutLeadingZero(*number, contestBool(defaults, QStringLiteral("C_Cut_Zero")));
}

void BlockedSerialNumbers::blockSerialNumber(qint64 number)
{
    m_created = true;
    m_holders[number].insert(QString());
    if (report)
        report(number, true);
}

void BlockedSerialNumbers::freeSerialNumber(qint64 number)
{
    m_created = true;
    if (auto it = m_holders.find(number); it != m_holders.end()) {
        it->second.erase(QString());
        if (it->second.empty())
            m_holders.erase(it);
    }
    if (report)
        report(number, false);
}

bool BlockedSerialNumbers::serialNumberIsBlocked(qint64 number) { return m_holders.count(number) > 0; }

bool BlockedSerialNumbers::serialNumberIsHeldElsewhere(qint64 number)
{
    // A number held by this station alone answers false here, although serialNumberIsBlocked
    // answers true.
    const auto it = m_holders.find(number);
    return it != m_holders.end() && std::any_of(it->second.begin(), it->second.end(), [](const QString &h) { return !h.isEmpty(); });
}

bool BlockedSerialNumbers::blockFromPeer(qint64 number, const QString &station)
{
    m_created = true;
    // The empty name is reserved for this station, so a peer without a name is stored as "?".
    const QString peer = station.isEmpty() ? QStringLiteral("?") : station;
    std::set<QString> &holders = m_holders[number];
    if (holders.count(QString()) > 0) {
        // A crossing: the lower name keeps the number.
        if (ownStation < peer)
            return false;
        // Own name "B" against peer "A": the peer takes over and true asks for a new proposal.
        // Equal names also yield.
        holders.erase(QString());
        holders.insert(peer);
        return true;
    }
    holders.insert(peer);
    return false;
}

void BlockedSerialNumbers::freeFromPeer(qint64 number, const QString &station)
{
    m_created = true;
    const auto it = m_holders.find(number);
    if (it == m_holders.end())
        return;
    it->second.erase(station.isEmpty() ? QStringLiteral("?") : station);
    if (it->second.empty())
        m_holders.erase(it);
}

std::optional<QList<qint64>> BlockedSerialNumbers::all() const
{
    // Once anything was reported, a fully freed table gives an empty list, not nullopt.
    if (!m_created)
        return std::nullopt;
    QList<qint64> out;
    for (const auto &[number, holders] : m_holders)
        out << number;
    return out;
}

} // namespace tvk::contest
