/*
 * Rates W/VE contacts for a station on the DX side, where the multiplier comes from the received
 * exchange and not from the call. The exchange passes through stateCode() into pm1, so the code
 * list loaded in the constructor underlies the multiplier, the validity test and the help text.
 * While typing, the call is checked for band and entity first, and the state only once the
 * exchange arrives. Suggestions look in the log before the call history, which the operator can
 * switch off.
 */
#include "contest/modules/national25/Contest_ARRL_DX_dx.h"

#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/national25/Contest_ARRL_DX_W.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kArrlDxDxBands = presets::sixContestBands();

bool arrlDxDxIsWve(const C_QsoClass &qso) { return qso.adif == 291 || qso.adif == 1; }

// The one description of the state list: loading, alias lookup, the multiplier table and the help
// text all use it, so a change here reaches all four.
ListSpec arrlDxDxStates()
{
    return ListSpec{.name = QStringLiteral("W49_VE14"), .padCodeTo = 3};
}

} // namespace

Contest_ARRL_DX_dx::Contest_ARRL_DX_dx(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the list keeps its default state.
    if (ctx.resources)
        m_states = loadCodeList(*ctx.resources, arrlDxDxStates());
    m_useCheatDb.store(national::useCheatDbDefault(ctx));
}

ContestRules Contest_ARRL_DX_dx::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARRL DX");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_DX_dx_Autosave");
    r.id.adifName = QStringLiteral("ARRL-DX-SSB");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts).insert(Op::UseCheatDb).insert(
        Op::UpdateStates);
    // The gate comes before the dupe test, so a QSO off the contest bands is not judged as a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kArrlDxDxBands;
    r.dupeKey = Key::callBand();
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    // States and provinces share multiplier slot 0. The two columns read the same credits and
    // differ only in the entity filter, 291 for the States and 1 for Canada; the summary cells
    // below are split the same way.
    C states = presets::creditedAny(0);
    states.entities = {291};
    C provinces = states;
    provinces.entities = {1};
    C statesInLog = C::distinctCredits(0);
    statesInLog.entities = {291};
    C provincesInLog = statesInLog;
    provincesInLog.entities = {1};
    // With "Band" as column 0, columns 3 and 4 are QSOs and Dupes, and "Total" adds them.
    presets::nationalStatistics(r, {{"Band", 60}, {"State:", 50}, {"Prov.:", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(kArrlDxDxBands),
                                {states, provinces, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                                std::vector<C>{statesInLog, provincesInLog, C{}, C{}, C{}});
    // Every listed state and province, worked or not.
    r.tables[0] = national::listTable(QStringLiteral("State"), QsoColumn::M1, kArrlDxDxBands, 7, arrlDxDxStates());
    Contest_ARRL_DX_W::arrlDxCabrillo(r);
    r.cabLocationHint = QStringLiteral("DX");
    r.divergences = {
        {QStringLiteral("delaware-stays-delaware"), QStringLiteral("a received \"DE\" is marked as state \"MD\""),
         QStringLiteral("\"DE\" (Delaware) stays \"DE\"")},
        {QStringLiteral("one-list-policy"), QStringLiteral("an alias maps to the group of the last matching entry"),
         QStringLiteral("the one canonical rule (first group); on a linted list both agree")}};
    return r;
}

// Only the exact text "CW" gives the CW name; any other mode, even an empty one, gets the SSB
// name.
QString Contest_ARRL_DX_dx::adifNameForMode(const QString &mode) const
{
    return mode == QLatin1String("CW") ? QStringLiteral("ARRL-DX-CW") : QStringLiteral("ARRL-DX-SSB");
}

QString Contest_ARRL_DX_dx::stateCode(const QString &received) const
{
    return canonicalCode(m_states, received, arrlDxDxStates());
}

void Contest_ARRL_DX_dx::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    // The contest window shows the state column filled from the exchange.
    context().store->updatePrefs(QStringLiteral("StateIsInField"), QStringLiteral("1"));
    // Sets the switch back to its default, so a choice made through setUseCheatDb() does not
    // outlast a reload of the preferences.
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

// The text is not tested against the list here; m1IsValidForQso() does that. Clearing the fields
// first drops a multiplier left from before an edit.
void Contest_ARRL_DX_dx::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (kArrlDxDxBands.contains(qso.band) && arrlDxDxIsWve(qso) && !qso.num1Rx.isEmpty())
        qso.pm1 = stateCode(qso.num1Rx);
}

// Looks at the entity only; the band is the gate's concern.
Points Contest_ARRL_DX_dx::rate(const C_QsoClass &qso) const { return {arrlDxDxIsWve(qso) ? 3 : 0, 0}; }

void Contest_ARRL_DX_dx::makePossMultiInfos(C_QsoClass &qso) const
{
    RuleDrivenModule::makePossMultiInfos(qso);
    qso.num2Rx = noValue();
    // Read after the base call and after alias lookup, so the state is the canonical code. A pm1
    // of another length leaves the state as it was.
    if (qso.pm1.size() == 2)
        qso.state = qso.pm1;
}

// Unlike makePossMultiInfos(), this takes the exchange without alias lookup, and it also fills
// "HI" and "AK" by entity. num1Rx has to be filled first because stateOf() reads it.
void Contest_ARRL_DX_dx::updateStates(C_QsoList &qsos)
{
    for (C_QsoClass &q : qsos) {
        if (q.num1Rx.isEmpty())
            q.num1Rx = q.numAllRx;
        if (const std::optional<QString> state = Contest_ARRL_DX_W::stateOf(q))
            q.state = *state;
    }
}

bool Contest_ARRL_DX_dx::m1IsValidForQso(C_QsoClass &qso)
{
    // Only the last word is tested, so "599 NY" is judged by "NY".
    const QStringList words = qso.numAllRx.split(u' ');
    return m_states.admits(words.isEmpty() ? qso.numAllRx : words.last());
}

Banner Contest_ARRL_DX_dx::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!kArrlDxDxBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!arrlDxDxIsWve(qso))
        return {QStringLiteral("*** QSOs to W/VE only ***"), Colour::Red};
    // No multiplier banner yet: the call does not tell the state, so checkAfterNumRx() announces
    // it.
    return {};
}

BannerReply Contest_ARRL_DX_dx::checkAfterNumRx(C_QsoClass &qso)
{
    // One character is too short to judge: "N" stays silent, "NY" is looked up.
    if (qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), stateCode(qso.numAllRx), qso, false,
                                   QStringLiteral("*** New State/Province ***"));
}

BannerReply Contest_ARRL_DX_dx::checkForCallsign(C_QsoClass &qso)
{
    if (!qso.callsign.isEmpty() && kArrlDxDxBands.contains(qso.band) && !arrlDxDxIsWve(qso))
        return Banner{QStringLiteral("*** QSOs to W/VE only ***"), Colour::Red};
    return national::callBanner(*context().store, qso, kArrlDxDxBands.contains(qso.band), {QStringLiteral("band")});
}

std::optional<QString> Contest_ARRL_DX_dx::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (const std::optional<QString> logged = national::firstReceivedInLog(*context().store, qso.callsign))
        return logged;
    // The history is asked only when it is switched on, the station is W/VE and a history exists;
    // the last test also guards the pointer used below.
    if (!m_useCheatDb.load() || !arrlDxDxIsWve(qso) || !context().cheat)
        return std::nullopt;
    // Past the W/VE test the entity is 1 or 291, so anything but 1 means the W table.
    const std::optional<QString> cheat =
        context().cheat->suggestion(qso.adif == 1 ? CheatTable::Ve : CheatTable::W, qso.callsign);
    // A history entry under two characters is dropped.
    return cheat && cheat->size() >= 2 ? cheat : std::nullopt;
}

std::optional<QString> Contest_ARRL_DX_dx::help_AllMultis_1() const { return listHelpText(arrlDxDxStates(), m_states); }

std::optional<qint64> Contest_ARRL_DX_dx::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }

} // namespace tvk::contest
