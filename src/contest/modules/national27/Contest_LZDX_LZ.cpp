/*
 * Runs the LZ DX contest for operators in Bulgaria, with countries as first multiplier and ITU
 * zones as second. Frame, zone parsing, call banner and suggestion come from static functions of
 * Contest_LZDX_DX, although this class does not derive from it. While a call is typed both
 * multipliers are checked together; once the exchange is in, only the zone is checked again, as
 * the country depends on the call alone.
 */
#include "contest/modules/national27/Contest_LZDX_LZ.h"

#include "contest/engine/ExchangeKit.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

// This class keeps its own copy of the district list, as it shares only static functions with the
// other side. If there are no resources the list stays as constructed.
Contest_LZDX_LZ::Contest_LZDX_LZ(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    if (ctx.resources)
        m_districts = loadCodeList(*ctx.resources, Contest_LZDX_DX::districtList());
}

ContestRules Contest_LZDX_LZ::rules(const Settings &)
{
    ContestRules r = presets::national27();
    Contest_LZDX_DX::lzFrame(r, QStringLiteral("DXCC"));
    Cand country = Cand::entity();
    country.resolvedOnly = true;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    Cand zone = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Itu);
    // Bulgarian stations are left out because they send a district, which must not be read as a
    // zone. They can still count as a country through the first multiplier.
    zone.entities = {212};
    zone.entityFilter = EntityFilter::Except;
    r.mult[1] = MultRule{.cand = zone, .scope = Scope::perBand()};
    // The second row has no condition and takes what the first leaves: a European station brings 1
    // point, one on another continent 3.
    r.points.rows = {{.match = {.continents = {QStringLiteral("Eu")}}, .p1 = 1}, {.p1 = 3}};
    // One board figure: countries and zones together, under "zone".
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("LZ-DX"),
                                  .multiNames = {QStringLiteral("zone"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::vector<int>{}, std::nullopt}};
    r.divergences = {{QStringLiteral("candidate-normalisation"), QStringLiteral("\"05\" and \"5\" are two zones; \"91\" or \"0\" is a zone"),
                      QStringLiteral("a zone is its integer value 1 to 90; any other text gives none")}};
    return r;
}

// Collects the two findings first and chooses the text afterwards. pm1 is filled here as a side
// effect, and the banner texts name the country from it.
Banner Contest_LZDX_LZ::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!presets::fiveContestBands().contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    C_LogModel &store = *context().store;
    qso.pm1 = national::entityUnlessMaritime(qso);
    bool newCountry = false;
    // An empty pm1 means there is no country to look up. A store that gives no answer leaves the
    // flag false, so a failed lookup never announces a new country.
    if (!qso.pm1.isEmpty()) {
        const std::optional<bool> known = national27::held(store, QStringLiteral("m1"), qso.pm1, qso.band);
        newCountry = known && !*known;
    }
    bool newZone = false;
    // The zone is looked at only for a call with a positive entity number that is not Bulgarian.
    // What has been typed takes precedence over the zone of the call, which serves only while the
    // exchange field is empty.
    if (qso.adif >= 1 && !Contest_LZDX_DX::isLzStation(qso)) {
        if (const std::optional<QString> zone =
                Contest_LZDX_DX::zoneOf(qso.numAllRx.isEmpty() ? qso.itu : qso.numAllRx)) {
            const std::optional<bool> known = national27::held(store, QStringLiteral("m2"), *zone, qso.band);
            newZone = known && !*known;
        }
    }
    // The combined case has to be tested first, otherwise a call that is new in both ways would be
    // announced as a new country only.
    if (newCountry && newZone)
        return {QStringLiteral("*** New country %1 and new zone %2 ***").arg(qso.pm1, qso.itu), Colour::Green};
    if (newCountry)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    if (newZone)
        return {QStringLiteral("*** New ITU zone %1 ***").arg(qso.itu), Colour::Green};
    return {};
}

// Bulgarian stations send a district, which is no multiplier on this side, so they get no banner.
// For the others a single character is not looked up yet.
BannerReply Contest_LZDX_LZ::checkAfterNumRx(C_QsoClass &qso)
{
    if (Contest_LZDX_DX::isLzStation(qso) || qso.numAllRx.size() < 2)
        return Banner{};
    const std::optional<QString> zone = Contest_LZDX_DX::zoneOf(qso.numAllRx);
    if (!zone)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), *zone, qso, true,
                                   QStringLiteral("*** New ITU zone ***"));
}

BannerReply Contest_LZDX_LZ::checkForCallsign(C_QsoClass &qso)
{
    return Contest_LZDX_DX::lzCallBanner(*context().store, qso);
}

std::optional<QString> Contest_LZDX_LZ::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return Contest_LZDX_DX::lzSuggestion(*context().store, qso);
}

// The districts, although this side's first multiplier is the country (kept).
std::optional<QString> Contest_LZDX_LZ::help_AllMultis_1() const
{
    return listHelpText(Contest_LZDX_DX::districtList(), m_districts);
}

// The upper limit differs from the zone multiplier's, which takes 1 to 90: zone 85 fails this
// check, yet zoneOf() still accepts it.
bool Contest_LZDX_LZ::m1IsValidForQso(C_QsoClass &qso)
{
    if (Contest_LZDX_DX::isLzStation(qso))
        return m_districts.admits(qso.numAllRx);
    // Zones up to 80 only on this side (kept as the contest text gives it).
    const qint64 zone = integerOfText(qso.numAllRx);
    return zone >= 1 && zone <= 80;
}

} // namespace tvk::contest
