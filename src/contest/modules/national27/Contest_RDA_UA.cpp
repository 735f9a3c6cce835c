/*
 * Holds the rules for the Russian side and the pieces the other side borrows: the entity list, the
 * bands and the Cabrillo headers. Entities are credited in m1 per band, districts in m2 once for
 * the log, and the lookups behind the banners follow those two scopes. Points come from the rule
 * table, except that rate() handles portable Russian stations before it turns to that table.
 */
#include "contest/modules/national27/Contest_RDA_UA.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

Contest_RDA_UA::Contest_RDA_UA(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// The district filter, the points, the suggestions and stationIsFromUa() use this list, and so do
// the rules of Contest_RDA_dx; a change here moves both sides.
const QList<qint64> &Contest_RDA_UA::uaEntities()
{
    static const QList<qint64> entities{54, 15, 126};
    return entities;
}

bool Contest_RDA_UA::stationIsFromUa(const C_QsoClass &qso) { return uaEntities().contains(qso.adif); }

// The dupe and band gate, the statistics, the tables and the checks of both sides take their bands
// from here, so they cannot drift apart.
QStringList Contest_RDA_UA::rdaBands()
{
    return {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"),
            QStringLiteral("20m"),  QStringLiteral("15m"), QStringLiteral("10m")};
}

// Writes over the Cabrillo settings already in r, so it has to run after the preset is loaded. The
// categories are the one part the two sides pass in differently.
void Contest_RDA_UA::rdaCabrillo(ContestRules &r, const QStringList &categories)
{
    r.cabrillo = presets::nationalCabrillo();
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {QStringLiteral("RDAC")};
    r.cabLists[size_t(CabHeader::Category)] = categories;
    r.caps.supportsShowAllMulti1 = false;
}

ContestRules Contest_RDA_UA::rules(const Settings &)
{
    ContestRules r = presets::national27();
    const QStringList bands = rdaBands();
    r.id.contestName = QStringLiteral("RDA Contest UA-side");
    // The same layout key as Portugal Day and the Russian DX Contest (kept).
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave");
    r.id.adifName = QStringLiteral("RDAC");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBandMode();
    Cand country = Cand::entity();
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    // The district as typed, no list: once in the whole log.
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    district.entities = uaEntities();
    district.entityFilter = EntityFilter::Only;
    // A district worked on 20m and again on 40m is credited once, while its entity is credited on
    // both bands.
    r.mult[1] = MultRule{.cand = district, .scope = Scope::wholeLog()};
    // Order matters, since a Russian station on the own continent fits all four rows. From
    // European Russia, a station there gives 1, one in Asiatic Russia 2, another European country
    // 3 and Japan 5.
    r.points.rows = {{.match = {.sameContinent = true, .entities = uaEntities()}, .p1 = 1},
                     {.match = {.entities = uaEntities()}, .p1 = 2},
                     {.match = {.sameContinent = true}, .p1 = 3},
                     {.p1 = 5}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = uaEntities()};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RDAC"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    // The second numbers in sumOf() are columns, with "Band" as 0, so 2, 3 and 4 are CW, SSB and
    // dupes: 30, 20 and 2 give a total of 52. A column put in before them shifts these numbers.
    presets::nationalStatistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"CW", 50}, {"SSB", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(bands),
        {presets::creditedAny(0), presets::modeCount(QStringLiteral("CW")), presets::modeCount(QStringLiteral("SSB")),
         C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})});
    // Countries and districts of the whole log, in place of "Total:".
    std::vector<StatRow> &rows = r.statistics.layout.rows;
    // Inserted ahead of the last row, so nationalStatistics() must have built the rows first;
    // end() - 1 is not valid on an empty vector.
    rows.insert(rows.end() - 1, {{.label = QStringLiteral("DX:"), .cells = {C::distinctCredits(0), C{}, C{}, C{}, C{}}},
                                 {.label = QStringLiteral("RDA:"), .cells = {C::distinctCredits(1), C{}, C{}, C{}, C{}}}});
    r.tables[0] = presets::national27Table(QStringLiteral("DXCC"), QsoColumn::M1, bands);
    // How often each district was worked on a band, not only where it was credited.
    r.tables[1] = presets::national27Table(QStringLiteral("RDA"), QsoColumn::Pm2, bands);
    rdaCabrillo(r, {"A-MIX-EUR",  "A-MIX-EUR-LP", "A-CW-EUR",   "A-CW-EUR-LP",  "A-SSB-EUR",    "A-SSB-EUR-LP",
                    "B-EUR",      "C1-MIX-EUR",   "C1-CW-EUR",  "C1-SSB-EUR",   "C2-MIX-EUR",   "A-MIX-ASR",
                    "A-MIX-ASR-LP", "A-CW-ASR",   "A-CW-ASR-LP", "A-SSB-ASR",   "A-SSB-ASR-LP", "B-ASR",
                    "C1-MIX-ASR", "C1-CW-ASR",    "C1-SSB-ASR", "C2-MIX-ASR",   "CHECKLOG"});
    r.cabLocationHint = QStringLiteral("RDA");
    return r;
}

// The suffix is tested first because the table would give such a station 1 or 2 points. It must
// end the call: "/P/QRP" falls through to the table.
Points Contest_RDA_UA::rate(const C_QsoClass &qso) const
{
    // A portable Russian station scores 10 on any continent.
    if (stationIsFromUa(qso) && qso.callsign.endsWith(QLatin1String("/P")))
        return {10, 0};
    return RuleDrivenModule::rate(qso);
}

Banner Contest_RDA_UA::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Asks per band, like the entity multiplier in rules().
    return national27::newCountryWhileTyping(*context().store, qso, rdaBands());
}

BannerReply Contest_RDA_UA::checkAfterNumRx(C_QsoClass &qso)
{
    // Reads the candidate pm2 and not the typed exchange, so the candidates must be up to date
    // before this check runs.
    if (qso.pm2.isEmpty() || !stationIsFromUa(qso))
        return std::nullopt;
    // No band is passed, because a district counts once in the whole log; with a band, one already
    // worked elsewhere would be announced again.
    const std::optional<bool> known = national27::held(*context().store, QStringLiteral("m2"), qso.pm2);
    if (known && !*known)
        return Banner{QStringLiteral("*** Needed RDA ***"), Colour::Green};
    return std::nullopt;
}

BannerReply Contest_RDA_UA::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, rdaBands().contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

} // namespace tvk::contest
