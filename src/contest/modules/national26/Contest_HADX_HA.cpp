/*
 * Scores HA-DX for a station in Hungary, whatever the settings say about the own entity. The
 * country is the single multiplier, in slot 0 (pm1, column M1). Both call checks put it into pm1
 * before asking about new or needed stations, and they pass hungaryCounts as true because Hungary
 * itself is a multiplier here. The received county is still checked and suggested, but it earns no
 * credit.
 */
#include "contest/modules/national26/Contest_HADX_HA.h"

#include "contest/engine/RatingEngine.h"
#include "contest/modules/national26/Contest_HADX.h"

namespace tvk::contest {

using namespace engine;

Contest_HADX_HA::Contest_HADX_HA(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_HADX_HA::rules(const Settings &)
{
    ContestRules r = hadx::commonRules(QStringLiteral("LogTable_SPDX_Autosave"),
                                       {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"});
    r.id.ops.insert(Op::UseCheatDb);
    // Hungary lies in Europe, so its row must stand before the continent row: a Hungarian station
    // gives 1, a German one 3, a Japanese one 5.
    r.points = PointRule{.rows = {{.match = {.entities = {hadx::kHungary}}, .p1 = 1},
                                  {.match = {.continents = {"Eu"}}, .p1 = 3},
                                  {.p1 = 5}}};
    // Hungary is a country like any other here.
    r.mult[0] = MultRule{.cand = Cand{.kind = CandKind::WaeOrEntity}, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::Empty,
                            .cheat = CheatTable::Hadxc, .onlyEntities = {hadx::kHungary}};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("HA-DX"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    hadx::oneMultStatistics(r, QStringLiteral("DXCCs"));
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, hadx::bands(), 7);
    return r;
}

// Accepts a number above 0 from a Hungarian station as well as a county code.
bool Contest_HADX_HA::m1IsValidForQso(C_QsoClass &qso) { return hadx::countyOrNumberValid(qso); }

std::optional<QString> Contest_HADX_HA::help_AllMultis_1() const { return hadx::countyCodesHelp(); }

std::optional<QString> Contest_HADX_HA::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Outside Hungary the answer is an explicit no value, where the module for the DX side returns
    // nullopt.
    if (qso.adif != hadx::kHungary)
        return noValue();
    return RuleDrivenModule::getSuggestedRxNumber(qso);
}

Banner Contest_HADX_HA::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = hadx::bannerCountry(context(), qso, false, true);
    if (!onContestBand(qso.band)) {
        // Drops the country set above, so that no candidate is left on a band outside the contest.
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

BannerReply Contest_HADX_HA::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The call is finished at this point, so the lookup is made for a full call, unlike the one
    // during typing.
    qso.pm1 = hadx::bannerCountry(context(), qso, true, true);
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
