/*
 * Scores HA-DX for a station outside Hungary, whatever the settings say about the own entity. The
 * county is the single multiplier and therefore sits in slot 0 (pm1, column M1), not in slot 1 as
 * in the two-sided class; the statistics, the table and the exchange check all read it there. The
 * statistics helper defined here also serves the module for the Hungarian side.
 */
#include "contest/modules/national26/Contest_HADX_DX.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/national26/Contest_HADX.h"

namespace tvk::contest {

using namespace engine;

namespace hadx {

void oneMultStatistics(ContestRules &r, const QString &multTitle)
{
    using C = StatCell;
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // The sum refers to columns 2, 3 and 4, which are CW, SSB and Dupes when Band is 0. A new
    // column before them would shift these numbers.
    presets::nationalStatistics(
        r, {{"Band", 60}, {multTitle, 50}, {"CW", 50}, {"SSB", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(bands()),
        {presets::creditedAny(0), cw, ssb, C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
}

} // namespace hadx

Contest_HADX_DX::Contest_HADX_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_HADX_DX::rules(const Settings &)
{
    ContestRules r = hadx::commonRules(QStringLiteral("LogTable_SPDX_Autosave"),
                                       {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"});
    r.id.ops.insert(Op::UseCheatDb);
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // The Hungarian row precedes the continent row, so a European station gets 6 for Hungary and
    // not 1.
    r.points = PointRule{.rows = {{.match = {.entities = {hadx::kHungary}}, .p1 = 6},
                                  {.match = {.sameContinent = true}, .p1 = 1},
                                  {.p1 = 3}}};
    Cand county = Cand::field(ExchangeColumn::Num1Rx);
    // Exchanges from other entities are serials and must not be credited as counties.
    county.entities = {hadx::kHungary};
    county.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = county, .scope = Scope::perBand()};
    // With no county yet, three QSOs of 3 points score 9 rather than 0.
    r.score.multipliers = MultForm::AtLeastOne;
    // The call check: the band refusal, then dupe or needed.
    r.banners.refusals.enabled = true;
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .cheat = CheatTable::Hadxc,
                            .onlyEntities = {hadx::kHungary}};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("HA-DX"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    hadx::oneMultStatistics(r, QStringLiteral("Multi"));
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multi"), QsoColumn::M1, hadx::bands(), 7);
    return r;
}

bool Contest_HADX_DX::m1IsValidForQso(C_QsoClass &qso) { return hadx::countyOrNumberValid(qso); }

std::optional<QString> Contest_HADX_DX::help_AllMultis_1() const { return hadx::countyCodesHelp(); }

// Other stations send a running serial, so nothing is suggested for them.
std::optional<QString> Contest_HADX_DX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.adif != hadx::kHungary)
        return std::nullopt;
    return RuleDrivenModule::getSuggestedRxNumber(qso);
}

BannerReply Contest_HADX_DX::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.isEmpty() || qso.adif != hadx::kHungary)
        return Banner{};
    // The probe carries the typed county in pm1, this module's county slot, and leaves the
    // caller's record alone.
    C_QsoClass probe = qso.copy();
    probe.pm1 = qso.numAllRx;
    return newMultiplierBanner(0, probe, QStringLiteral("*** New multiplier ***")).value_or(Banner{});
}


} // namespace tvk::contest
