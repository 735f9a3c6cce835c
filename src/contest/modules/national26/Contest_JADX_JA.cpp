/*
 * Scores the entry from inside Japan, where a QSO can bring both a country and a zone, on top of
 * the rule set shared with the outside entry. rules() declares the country in slot 0 and the zone
 * in slot 1. checkForDxccWhileTyping tests both on a copy of the QSO; checkAfterNumRx is routed to
 * it as well, so it has to work with and without a received number.
 */
#include "contest/modules/national26/Contest_JADX_JA.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/national26/Contest_JADX_DX.h"

namespace tvk::contest {

using namespace engine;

Contest_JADX_JA::Contest_JADX_JA(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_JADX_JA::rules(const Settings &)
{
    ContestRules r = jidx::commonRules(QStringLiteral("LogTable_JADX-JA_Autosave"), QStringLiteral("DXCC"),
                                       QStringLiteral("CQ"));
    r.id.ops.insert(Op::Multi2Columns);
    // A station in Japan scores nothing; everyone else the band factor.
    std::vector<PointRow> rows{{.match = {.entities = jidx::kJapan}, .p1 = 0}};
    // The zero row for Japan must stay ahead of these, since they name no entity and would match
    // Japan as well.
    for (const QString &band : jidx::bands())
        rows.push_back({.match = {.bands = {band}}, .p1 = jidx::bandFactor(band)});
    r.points = PointRule{.rows = rows};
    // Japan is left out of both multipliers, in line with its zero points.
    Cand country = Cand::entity();
    country.entities = jidx::kJapan;
    country.entityFilter = EntityFilter::Except;
    Cand zone = Cand::intValue(ExchangeColumn::Num1Rx);
    zone.entities = jidx::kJapan;
    zone.entityFilter = EntityFilter::Except;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = zone, .scope = Scope::perBand(), .credit = Credit{.equality = Equality::IntValue}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::LookupZone};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("JIDX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("zone"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, jidx::bands(), 7);
    TableSpec zones = TableSpec::perBand(QStringLiteral("CQ"), QsoColumn::M2, jidx::bands(), 7);
    // Numeric order puts zone 9 before zone 14; as text it would come after.
    zones.order = TableOrder::Numeric;
    r.tables[1] = zones;
    r.divergences = {
        {QStringLiteral("candidate-normalisation"), QStringLiteral("\"5\" and \"05\" on one band are two zone credits; any text is a zone"),
         QStringLiteral("a zone is its whole number above 0: \"5\" and \"05\" are one credit \"5\"; other texts none")},
        {QStringLiteral("sql-semantics"), QStringLiteral("the zone table's order is left to the store"),
         QStringLiteral("non-empty zones ordered by their integer value, then as text")}};
    return r;
}

Banner Contest_JADX_JA::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (jidx::inJapan(qso))
        return {QStringLiteral("*** QSOs with dx only! ***"), Colour::Red};
    // On a wrong band both candidates are cleared in the caller's QSO, so none remains from the
    // band before.
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // The candidates are worked out on a copy. Only the country in pm1 is written back below; the
    // zone in pm2 stays on the copy.
    C_QsoClass probe = qso.copy();
    candidates(probe, Site::Typing);
    // A call ending in /MM brings no country, yet its zone is still tested.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        probe.pm1 = noValue();
    qso.pm1 = probe.pm1;
    // The zone tested is the one received, else the lookup's; the banner
    // always names the lookup's zone.
    probe.pm2 = creditValueOf(Equality::IntValue, qso.numAllRx.isEmpty() ? qso.cq : qso.numAllRx);
    // Only whether a banner comes back matters here, so the text is a dummy. Both answers are
    // needed first, because the combined message takes precedence over the single ones.
    const bool newCountry = newMultiplierBanner(0, probe, QStringLiteral("x")).has_value();
    const bool newZone = newMultiplierBanner(1, probe, QStringLiteral("x")).has_value();
    if (newCountry && newZone)
        return {QStringLiteral("*** New country %1 and new zone %2 ***").arg(probe.pm1, qso.cq), Colour::Green};
    if (newCountry)
        return {QStringLiteral("*** New country %1 ***").arg(probe.pm1), Colour::Green};
    if (newZone)
        return {QStringLiteral("*** New zone %1 ***").arg(qso.cq), Colour::Green};
    return {};
}

// An empty call gets no reply at all, and the dupe test runs only after entity and band have
// passed.
BannerReply Contest_JADX_JA::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (jidx::inJapan(qso))
        return Banner{QStringLiteral("*** QSOs with dx only! ***"), Colour::Red};
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
