/*
 * Sets up the older log for stations inside OK and OM, again on top of Contest_OK_OM. The mode
 * decides nearly everything: CW credits WPX prefixes and excludes OK and OM, SSB credits countries
 * and districts. Prefix and country share the field m1, so both typing lookups ask that column,
 * while districts go to m2. Since the base class looks for districts after the exchange is typed,
 * that check is switched off in the class declaration.
 */
#include "contest/modules/national27/Contest_OK_OM_OK.h"

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString &okOmNotAllowedText()
{
    static const QString text = QStringLiteral("*** QSOs with OK/OM are not allowed! ***");
    return text;
}

// Both checks refuse such a QSO through this one test, in step with the zero-point row in the
// rules.
bool okOmInCw(const C_QsoClass &qso) { return qso.mode == QLatin1String("CW") && okom::isOkOm(qso); }

} // namespace

Contest_OK_OM_OK::Contest_OK_OM_OK(const ModuleContext &ctx) : Contest_OK_OM(ctx, &rules) {}

ContestRules Contest_OK_OM_OK::rules(const Settings &)
{
    ContestRules r = presets::national27();
    okom::frame(r, QStringLiteral("OK-OM DX Contest"), QStringLiteral("LogTable_OK_OM_OK_Autosave"),
                QStringLiteral("Prefix"), QStringLiteral("DXCC"));
    // Clears the suggestion that frame() has just set, so it has to stay after that call.
    r.suggest = SuggestRule{};
    // First match wins. The zero row must lead, or a CW QSO with OK or OM would earn 1 as a
    // European one. In SSB an OK station gets 2 from OK, 3 from OM and 5 from outside Europe.
    r.points.rows = {{.match = {.modes = {"CW"}, .entities = okom::kOkOm}, .p1 = 0},
                     {.match = {.continents = {"Eu"}, .modes = {"CW"}}, .p1 = 1},
                     {.match = {.modes = {"CW"}}, .p1 = 3},
                     {.match = {.sameEntity = true, .continents = {"Eu"}, .modes = {"SSB"}}, .p1 = 2},
                     {.match = {.continents = {"Eu"}, .modes = {"SSB"}}, .p1 = 3},
                     {.match = {.modes = {"SSB"}}, .p1 = 5}};
    // One field: the WPX prefix of a station outside OK and OM in CW, the
    // country of any station in SSB.
    Cand prefix = Cand::wpxPrefix();
    prefix.modes = {"CW"};
    prefix.entities = okom::kOkOm;
    // Turns the entity list round: everybody but OK and OM can give a prefix.
    prefix.entityFilter = EntityFilter::Except;
    Cand country = okom::countryCand();
    country.modes = {"SSB"};
    // The country is tried when the prefix rule yields nothing. As one is for CW and the other for
    // SSB, a QSO never has both. A German station on 20m may credit "DL1" in CW and its country in
    // SSB, each once on that band.
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::perBand(), .orElse = {country}};
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    // In CW these stations are excluded, so a district can come from SSB alone.
    district.modes = {"SSB"};
    district.entities = okom::kOkOm;
    district.entityFilter = EntityFilter::Only;
    r.mult[1] = MultRule{.cand = district, .scope = Scope::perBand()};
    // Just rule 0, prefixes and countries together, is counted for the board.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("OK-OM-DX"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    using C = StatCell;
    C points = C::points1();
    points.source = StatSource::Log;
    // QSOs plus Dupes, columns 3 and 4 counted from Band as 0; both column sets below keep them
    // there.
    const C total = C::sumOf({{-1, 3}, {-1, 4}});
    const std::vector<C> otherCells{presets::creditedAny(0), presets::creditedAny(1), C::count(),
                                    C::count(DupeFilter::Dupe), total};
    const std::vector<StatColumnSpec> otherColumns{{"Band", 60}, {"DXCC", 50}, {"Country", 50},
                                                   {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}};
    // "Total:" counts the districts only under "SSB"; "CW" shows the band's points.
    r.statistics.byModeTitle = {
        {QStringLiteral("CW"),
         okom::bandLayout({{"Band", 60}, {"Prefix", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                          {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe), total},
                          {C::distinctCredits(0), C{}, C{}, C{}, C{}})},
        {QStringLiteral("SSB"),
         okom::bandLayout(otherColumns, otherCells, {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}})}};
    // Used for a mode title other than "CW" and "SSB". It shares columns and cells with the SSB
    // layout and differs in the district total, which is left out.
    r.statistics.layout = okom::bandLayout(otherColumns, otherCells, {C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Category)] = okom::combinedCategories();
    r.divergences = {{QStringLiteral("FILL"),
                      QStringLiteral("the call check gives no banner for a CW station outside OK and OM"),
                      QStringLiteral("such a CW QSO scores, so the call check answers dupe or needed as in SSB")}};
    return r;
}

Banner Contest_OK_OM_OK::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    // Asked before the band, so this message wins on a wrong band too; checkForCallsign() asks the
    // band first.
    if (okOmInCw(qso))
        return {okOmNotAllowedText(), Colour::Red};
    if (!okom::bands().contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.mode == QLatin1String("CW")) {
        const QString p = wpxPrefix(qso.callsign);
        // One character is too short to be looked up as a prefix, so wait for more of the call.
        if (p.size() < 2)
            return {};
        qso.prefix = p;
        const std::optional<bool> held = holds(QStringLiteral("m1"), p, qso, false);
        // The mode can stay out of the lookup: the credit is per band, and prefixes enter m1 from
        // CW alone.
        return held && !*held ? Banner{QStringLiteral("*** Needed Prefix ***"), Colour::Green} : Banner{};
    }
    if (qso.mode != QLatin1String("SSB") || qso.adif < 1)
        return {};
    qso.pm1 = typingCountry(qso);
    const std::optional<bool> held = holds(QStringLiteral("m1"), qso.pm1, qso, false);
    if (held && !*held)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    return {};
}

// No reply is given for an empty call or another mode, a red banner for a refused QSO. What
// remains can score, and the base check then tells dupe from needed.
BannerReply Contest_OK_OM_OK::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!okom::bands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (okOmInCw(qso))
        return Banner{okOmNotAllowedText(), Colour::Red};
    if (qso.mode != QLatin1String("SSB") && qso.mode != QLatin1String("CW"))
        return std::nullopt;
    return Contest_OK_OM::checkForCallsign(qso);
}

} // namespace tvk::contest
