/*
 * Sets up a CW-only contest with countries and zones as multipliers per band, and replaces the
 * base class's rating, typing check and sent number. The typing check lets the base class refuse
 * the QSO or fill in the country, then adds its own zone test and builds the message. rate()
 * depends on the country candidate in pm1, just as that check does. The gate, the statistics rows
 * and the multiplier tables share one band list.
 */
#include "contest/modules/dx9/Contest_WWSACW.h"

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The gate, the statistics rows and both per-band tables use this list, so a band cannot be
// accepted without having a place in them.
const QStringList kWwsaBands = presets::fiveContestBands();
constexpr int kWwsaSouthAmerica = 3;

} // namespace

ContestRules Contest_WWSACW::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("WWSACW"), .logTableAutoSaveName = QStringLiteral("LogTable_CQWW_Autosave"),
            .adifName = QStringLiteral("WW-SA-CW"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // A QSO in another mode is never a dupe; the dupe test looks at the band only.
    r.gateOrder = GateOrder::GateFirst;
    // The gate runs before the dupe test here, so the dupe key needs no mode: a QSO in another
    // mode has already been turned away.
    r.gate.bands = kWwsaBands;
    r.gate.modes = {"CW"};
    r.dupeKey = Key::callBand();
    // Only a CW QSO carries candidates.
    Cand country{.kind = CandKind::WaeOrEntity, .modes = {"CW"}, .maritimeNone = true, .withIg9 = true};
    Cand zoneCand = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Cq);
    // Without this limit a QSO in another mode could take the credit for a zone on its band, and
    // the later CW QSO would bring nothing.
    zoneCand.modes = {"CW"};
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = zoneCand, .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.banners.refusals.mode = QStringLiteral("*** CW only ***");
    r.banners.refusals.modeBeforeBand = true;
    r.banners.refusals.modeInCall = false;
    r.suggest = {.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::LookupZone};

    r.stats = StatsSources{};
    using C = StatCell;
    C country1 = C::credited(0), zone = C::credited(1);
    country1.dupes = zone.dupes = DupeFilter::Any;
    C cw = C::count(), cwDupes = C::count(DupeFilter::Dupe);
    // Both counts are narrowed to CW, and the Total cell, which adds columns 3 and 4, is CW only
    // as a result.
    cw.modes = cwDupes.modes = QStringList{"CW"};
    presets::frame9BandRows(r, kWwsaBands);
    presets::frame9Statistics(r, {"DXCC", "CQ", "QSOs", "Dupes", "Total"},
                              {country1, zone, cw, cwDupes, C::sumOf({{-1, 3}, {-1, 4}})}, QStringLiteral("Total:"),
                              {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, kWwsaBands, 6.0);
    r.tables[1] = TableSpec::perBand(QStringLiteral("CQ"), QsoColumn::M2, kWwsaBands, 6.0);
    // Zones sort by value, with "9" ahead of "10".
    r.tables[1]->order = TableOrder::Numeric;

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"WWSA"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Assisted, CabHeader::Overlay, CabHeader::Certificate,
                        CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.divergences = {
        {QStringLiteral("candidate-normalisation"), QStringLiteral("the zone is the received text as typed (\"05\" and \"5\" are two zones)"),
         QStringLiteral("a zone is 1 to 40, written without leading zeros; other texts give none")},
    };
    return r;
}

// The South America test comes first and applies only to stations outside it, who get 5. Two South
// American stations fall through to the same-continent rule, 0 for the own country and 1 for
// another. A South American station working any other continent gets 3. Since pm1 is compared as
// text, the candidate must be set before rating.
Points Contest_WWSACW::rate(const C_QsoClass &qso) const
{
    // The own country is the WAE-aware one, compared with the working copy's candidate.
    const Settings s = settings();
    const int mine = int(s.integer(QStringLiteral("MyContinentX")));
    const int theirs = cont2xCont(qso.cnt);
    if (mine != kWwsaSouthAmerica && theirs == kWwsaSouthAmerica)
        return {5, 0};
    if (theirs == mine)
        return {qso.pm1 == s.value(QStringLiteral("MyDxccOrWae")) ? 0 : 1, 0};
    return {3, 0};
}

Banner Contest_WWSACW::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The refusals and the country candidate come from the rules' own typing check.
    const Banner refused = RuleDrivenModule::checkForDxccWhileTyping(qso);
    // A red banner is a refusal and goes out unchanged. Any other banner from the base class is
    // dropped, because the message is built again below with the zone included.
    if (qso.callsign.isEmpty() || refused.colour == Colour::Red)
        return refused;
    // An empty pm1 means no country, and a credit query that fails does not equal true, so neither
    // announces a new country.
    const bool newCountry = !qso.pm1.isEmpty() && wouldCredit(0, qso) == std::optional<bool>(true);
    // The zone tested is the typed one, else the looked-up one; the one shown is always the looked-up one.
    bool newZone = false;
    // The looked-up zone steps in only while the field is empty. A typed "05" is tested as "5",
    // but a typed "41" gives no zone at all and does not fall back.
    const QString typed = qso.numAllRx.isEmpty() ? qso.cq : qso.numAllRx;
    if (const std::optional<QString> zone = normalisedZone(typed, ZoneKind::Cq)) {
        // The tested zone is put into a copy, so the record being typed does not take over a zone
        // that was only tried out.
        C_QsoClass probe = qso.copy();
        probe.pm2 = *zone;
        newZone = wouldCredit(1, probe) == std::optional<bool>(true);
    }
    return presets::frame9NewMultiAndZoneBanner(QStringLiteral("country"), qso.pm1, newCountry, qso.cq, newZone);
}

// Each station is sent the same stored zone, which is why the QSO is not looked at.
std::optional<QString> Contest_WWSACW::nextNumberToSendFor(const C_QsoClass &)
{
    return settings().value(QStringLiteral("MyCqZone"));
}

} // namespace tvk::contest
