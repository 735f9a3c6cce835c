/*
 * Sets up the French side of the contest as a rule set plus a few steps of its own for departments
 * and banners. rules() starts from the shared preset, lays the common REF frame over it and then
 * adds the country and department multipliers. The country follows from its rule; the department
 * does not, so candidates() writes it into pm2, which checkAfterNumRx() later reads. That check
 * therefore needs candidates() to have run on the QSO. The static helpers keep no state and also
 * serve the module for stations outside France.
 */
#include "contest/modules/national27/Contest_REF_F.h"

#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

Contest_REF_F::Contest_REF_F(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Writes into a rule set that already holds the preset. Call it before setting anything that
// belongs to one side, as it replaces whole fields such as the Cabrillo format.
void Contest_REF_F::refFrame(ContestRules &r)
{
    r.id.contestName = QStringLiteral("REF Contest");
    // A stem without a mode: adifNameForMode() appends the mode, so CW gives "REF-CW".
    r.id.adifName = QStringLiteral("REF-");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::fiveContestBands();
    // Call and band, whatever the mode.
    r.dupeKey = Key::callBand();
    r.caps.supportsShowAllMulti1 = false;
    r.cabrillo = presets::nationalCabrillo();
    presets::national27CabLists(r, {QStringLiteral("REF-CW"), QStringLiteral("REF-SSB")});
    r.cabLists[size_t(CabHeader::Mode)] = {QStringLiteral("CW"), QStringLiteral("SSB")};
    r.divergences = {
        {QStringLiteral("candidate-normalisation"),
         QStringLiteral("a recount groups the departments \"05\" and \"005\" of France by text (two multipliers)"),
         QStringLiteral("every road stores the department's value with two digits (\"05\"): one multiplier")},
        {QStringLiteral("live-key-recount"),
         QStringLiteral("a deleted credit passes on by integer value, 0 and letters included"),
         QStringLiteral("only digit texts of value 1 or more compare by value; \"00\", \"2A\" compare as text")}};
}

ContestRules Contest_REF_F::rules(const Settings &)
{
    ContestRules r = presets::national27();
    const QStringList bands = presets::fiveContestBands();
    refFrame(r);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_REF_F_Autosave");
    // The candidates are the module's own (the department form); the scopes are the band.
    Cand country = Cand::entity();
    // Except turns the list round: a French station yields no country, so it can bring a
    // department but not both.
    country.entities = national27::frenchEntities();
    country.entityFilter = EntityFilter::Except;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    // The empty candidate keeps the slot and its per-band scope in the rules, while the value
    // comes from candidates().
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    const QList<qint64> &french = national27::frenchEntities();
    // The rows run from narrow to wide and the first match has to win. A French station on the own
    // continent fits all four rows but is worth 6; put the bare continent row first and it would
    // get 1.
    r.points.rows = {{.match = {.sameContinent = true, .entities = french}, .p1 = 6},
                     {.match = {.entities = french}, .p1 = 15},
                     {.match = {.sameContinent = true}, .p1 = 1},
                     {.p1 = 2}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = french};
    // Names and counts pair up by position: "country" counts slot 0, "state" counts slot 1, and
    // the third place is unused.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("REF-"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    // "Total:" follows the window's filter: counted from the list it gives.
    presets::nationalStatistics(
        r, {{"Band", 60}, {"DXCCs", 50}, {"Depts", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(bands),
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0, StatSource::List), C::distinctCredits(1, StatSource::List), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("DXCC"), QsoColumn::M1, bands);
    r.tables[1] = presets::national27Table(QStringLiteral("Dept"), QsoColumn::M2, bands);
    r.cabLists[size_t(CabHeader::Assisted)] = {QStringLiteral("ASSISTED"), QStringLiteral("NON-ASSISTED")};
    r.cabLists[size_t(CabHeader::Transmitter)] = {QStringLiteral("ONE"), QStringLiteral("TWO"),
                                                  QStringLiteral("UNLIMITED")};
    return r;
}

// The base step goes first because it works from the rules, where the department slot is empty;
// run afterwards, it could overwrite pm2. A station that is not French, or a QSO off the five
// bands, gets no department.
void Contest_REF_F::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    qso.pm2 = national27::isFrench(qso.adif) && presets::fiveContestBands().contains(qso.band)
                  ? national27::departmentOf(qso.adif, qso.num1Rx)
                  : noValue();
}

BannerReply Contest_REF_F::refCallBanner(C_LogModel &store, const C_QsoClass &qso)
{
    return national::callBanner(store, qso, presets::fiveContestBands().contains(qso.band), {QStringLiteral("band")});
}

// The caller names the column because the department sits in m2 on the French side and in m1 on
// the other.
BannerReply Contest_REF_F::neededDepartment(C_LogModel &store, const QString &column, const C_QsoClass &qso,
                                            const QString &department)
{
    const std::optional<bool> known = national27::held(store, column, department, qso.band);
    // Three outcomes: no answer from the lookup stays silent, a held department stays silent, and
    // just a definite "not held" shows the banner.
    if (known && !*known)
        return Banner{QStringLiteral("*** Needed Department ***"), Colour::Green};
    return std::nullopt;
}

Banner Contest_REF_F::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!presets::fiveContestBands().contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // A French station's multiplier depends on the number still to come, and an entity number
    // below 1 means the call is not resolved, so neither can announce a country.
    if (national27::isFrench(qso.adif) || qso.adif < 1)
        return {};
    // Stored in the caller's QSO as well, so pm1 holds the country before the number arrives.
    qso.pm1 = qso.dxcc;
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.dxcc));
}

BannerReply Contest_REF_F::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.pm2.isEmpty() || !national27::isFrench(qso.adif))
        return std::nullopt;
    // The department as stored, so "5", "05" and "005" find one another.
    return neededDepartment(*context().store, QStringLiteral("m2"), qso,
                            national27::departmentOf(qso.adif, qso.pm2));
}

// No entity test here, unlike on the other side, since this side may work anyone.
BannerReply Contest_REF_F::checkForCallsign(C_QsoClass &qso) { return refCallBanner(*context().store, qso); }

} // namespace tvk::contest
