/*
 * Runs a sprint whose points come from the rule table but whose multiplier does not: score() puts
 * the count of different calls into the inputs before the base class works out the result, and
 * sbMulti_1() reports such a count to the board. The cheat database switch is an atomic, filled
 * from the preferences and read when an exchange is suggested.
 */
#include "contest/modules/club36/Contest_CWT.h"

#include "contest/modules/club36/Contest_K1USN_SST.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

Contest_CWT::Contest_CWT(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

ContestRules Contest_CWT::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("CWT"),
            .logTableAutoSaveName = QStringLiteral("LogTable_CWT_Autosave"),
            .adifName = QStringLiteral("CWops Contest"),
            .ops = {Op::SbName, Op::SbMultiNames, Op::SbMultiCounts, Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.canExportCabrillo = false;

    // The dupe test comes first: a repeat on a band outside the contest is a dupe too.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::sixContestBands();
    r.dupeKey = Key::callBand();
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true};
    r.points = PointRule::constant(1);

    r.stats = StatsSources{};
    using C = StatCell;
    // The rows are taken from r.gate.bands, so the gate must be filled before this call. Total
    // adds columns 1 and 2: 30 QSOs and 2 dupes show 32.
    presets::clubSprintStatistics(r, {{"Band", 81}, {"QSOs", 75}, {"Dupes", 75}, {"Total", 78}}, r.gate.bands,
                                  {C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}})});
    // The empty optional goes with canExportCabrillo being false: there is no line layout to
    // export with.
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("the member number of an earlier split stays when the text has not two words"),
         QStringLiteral("it is cleared")},
    };
    return r;
}

// Reads the switch anew after the base class has loaded, so a value set through setUseCheatDb()
// lasts only until the next call.
void Contest_CWT::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

BannerReply Contest_CWT::checkForCallsign(C_QsoClass &qso)
{
    // The band test is borrowed from Contest_K1USN_SST and is separate from the gate list in
    // rules(), so a change of bands concerns both places.
    return national::callBanner(*context().store, qso, Contest_K1USN_SST::sprintBand(qso.band), {QStringLiteral("band")});
}

std::optional<QString> Contest_CWT::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return presets::clubSprintSuggestion(context(), m_useCheatDb.load(), qso.callsign, CheatTable::Cwops);
}

ScoreFigures Contest_CWT::score(const ScoreInputs &in) const
{
    // Every different call of the log, dupes and other bands included.
    return RuleDrivenModule::score(presets::clubSprintCallMultipliers(context(), in, false));
}

std::optional<qint64> Contest_CWT::sbMulti_1(const C_QsoList &) const
{
    // Passes false just as score() does, and ignores the QSO list handed in: the count comes from
    // the context.
    return presets::clubSprintDistinctCalls(context(), false);
}

} // namespace tvk::contest
