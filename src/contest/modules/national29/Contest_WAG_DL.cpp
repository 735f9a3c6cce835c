/*
 * Serves the German side under the older rules, with pm1 as the one field that carries the
 * multiplier. candidates() puts the country there and rate() compares it with the operator's own,
 * so pm1 must be filled before points are worked out. The typing and call checks fill pm1 for
 * themselves before they turn to the log.
 */
#include "contest/modules/national29/Contest_WAG_DL.h"

#include "contest/engine/Predicates.h"

namespace tvk::contest {

using namespace engine;

namespace {

const Banner kWagDlBandRefused{QStringLiteral("*** Band is not allowed ***"), Colour::Red};

} // namespace

Contest_WAG_DL::Contest_WAG_DL(const ModuleContext &ctx) : WagContestModule(ctx, &rules, true) {}

ContestRules Contest_WAG_DL::rules(const Settings &)
{
    ContestRules r = wag::oldSideRules(true);
    r.divergences = {
        {QStringLiteral("points independent of the road"),
         QStringLiteral("the own-country point reads the country the typing check left; a QSO from a peer or a "
                        "spot has none and scores 3"),
         QStringLiteral("the country is worked out when the QSO is rated, so a German partner scores 1 on every road")},
        {QStringLiteral("checks clear their fields"), QStringLiteral("the checks may leave the previous call's country in pm1"),
         QStringLiteral("the typing and call checks clear pm1 before they write it")}};
    return r;
}

void Contest_WAG_DL::candidates(C_QsoClass &qso, Site site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // On any other band pm1 stays at noValue(), so the QSO has no country to credit.
    if (wag::bands().contains(qso.band))
        qso.pm1 = countryOf(qso, site != Site::Typing);
}

Points Contest_WAG_DL::rate(const C_QsoClass &qso) const
{
    // The own country is the country the QSO is rated with, compared as
    // text with "MyDxccOrWae".
    const Settings s = settings();
    // The continent is tested first, so a partner on another continent scores 5 whatever pm1
    // holds.
    if (cont2xCont(qso.cnt) != s.integer(QStringLiteral("MyContinentX")))
        return {5, 0};
    return {qso.pm1 == s.value(QStringLiteral("MyDxccOrWae")) ? 1 : 3, 0};
}

Banner Contest_WAG_DL::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = countryOf(qso, false);
    // Has to follow the lookup above, which would otherwise put a country back; a "/MM" call is
    // thus never announced as a new one.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!wag::bands().contains(qso.band)) {
        qso.pm1 = noValue();
        return kWagDlBandRefused;
    }
    // Reached with a "/MM" call or a call that gave no country: there is nothing to look up.
    if (qso.pm1.isEmpty())
        return {};
    // The mode is not looked at: an RTTY QSO may be announced, never credited.
    const std::optional<bool> held = creditHeld(QStringLiteral("m1"), qso.pm1, qso, false);
    if (held && !*held)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    return {};
}

BannerReply Contest_WAG_DL::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    qso.pm1 = waeCountryOf(qso, true);
    // The same exception as in the typing check, so both leave pm1 alike for a "/MM" call.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!wag::bands().contains(qso.band))
        return kWagDlBandRefused;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
