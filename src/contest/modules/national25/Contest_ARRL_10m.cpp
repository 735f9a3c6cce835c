/*
 * Scores a 10 m contest in which dupes and multipliers are kept separately for each mode. rules()
 * supplies the table, but its two multiplier slots hold empty candidates, since candidates()
 * itself puts the entity in pm1 or the state in pm2. States pass through stateCode() both when
 * stored and when looked up, so aliases meet in one code. The check methods query the log store
 * with the mode as part of the key, which matches the dupe key and the multiplier scope. A
 * received number can be suggested from the log or, if switched on, from the cheat database.
 */
#include "contest/modules/national25/Contest_ARRL_10m.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

bool arrl10OnBand(const C_QsoClass &qso) { return qso.band == QLatin1String("10m"); }
bool arrl10Maritime(const C_QsoClass &qso) { return qso.callsign.endsWith(QLatin1String("/MM")); }

// Loading, code lookup and help text share this spec and must keep doing so, or a code could be
// stored in one form and searched in another.
ListSpec arrl10States()
{
    return ListSpec{.name = QStringLiteral("W_VE_XE"), .padCodeTo = 3};
}

// A row per mode on 10 m.
StatRow arrl10ModeRow(const QString &mode, const std::vector<StatCell> &cells)
{
    // The rows marked as summed are the two mode rows; the "Total:" and "Sum:" rows in rules() are
    // built without the mark.
    return {.label = mode + u':', .bands = {"10m"}, .modes = {mode}, .cells = cells, .summed = true};
}

TableSpec arrl10ModeTable(const QString &title, QsoColumn column)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 3;
    t.entryCentred = true;
    // The keys read like bands, but what a column holds comes from its filters: both columns are
    // 10 m, split into CW and SSB.
    t.columns = {{.key = QStringLiteral("m160"), .title = QStringLiteral("CW"), .bands = {"10m"}, .modes = {"CW"}},
                 {.key = QStringLiteral("m80"), .title = QStringLiteral("SSB"), .bands = {"10m"}, .modes = {"SSB"}}};
    return t;
}

} // namespace

// Decides which multiplier a QSO can bring: a state for these five entities, an entity for the
// rest. The cheat database test in getSuggestedRxNumber() uses a shorter list without Mexico.
bool Contest_ARRL_10m::isWveXe(const C_QsoClass &qso) { return inEntities(qso.adif, {291, 110, 6, 1, 50}); }

Contest_ARRL_10m::Contest_ARRL_10m(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    if (ctx.resources)
        m_states = loadCodeList(*ctx.resources, arrl10States());
    m_useCheatDb.store(national::useCheatDbDefault(ctx));
}

ContestRules Contest_ARRL_10m::rules(const Settings &s)
{
    // An unset side counts as W/VE/XE. The flag changes just the sent serial number and the
    // location hint; points, dupes and multipliers are the same for both sides.
    const bool fromDx = s.start().fromDx.value_or(false);
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARRL 10m Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_10m_dx_Autosave");
    r.id.adifName = QStringLiteral("ARRL-10");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts).insert(Op::UseCheatDb);
    r.caps.supportsShowAllMulti1 = true;
    if (fromDx)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // Each call once per mode, on any band: the dupe test comes first.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"10m"};
    r.dupeKey = Key::callMode();
    // Rows exist for CW and SSB alone, so a QSO in another mode matches neither.
    r.points = PointRule{.rows = {{.match = {.modes = {"CW"}}, .p1 = 4}, {.match = {.modes = {"SSB"}}, .p1 = 2}}};
    // Cand{} is left empty on purpose: the candidates() override fills pm1 and pm2. With the exact
    // mode as scope, a state worked in CW counts once more in SSB.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::exactMode()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::exactMode()};
    r.stats = StatsSources{};
    using C = StatCell;
    C entities = presets::creditedAny(0);
    C states = presets::creditedAny(1);
    // Column numbers include the label column as 0, so 3 and 4 are QSOs and Dupes: 40 QSOs and 2
    // dupes give a Total of 42. Inserting a column before them means shifting these numbers.
    const std::vector<C> cells{entities, states, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})};
    StatLayout &layout = r.statistics.layout;
    layout.columns = {{"Mode", 60}, {"DXCC", 50}, {"State", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}};
    // Each row needs five cells, one for every column after the label; the empty ones in "Total:"
    // keep the positions.
    layout.rows = {arrl10ModeRow(QStringLiteral("CW"), cells), arrl10ModeRow(QStringLiteral("SSB"), cells),
                   {.label = QStringLiteral("Total:"), .cells = {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}}},
                   {.label = QStringLiteral("Sum:"), .cells = std::vector<C>(5, C::columnSum())}};
    r.tables[0] = arrl10ModeTable(QStringLiteral("DXCC"), QsoColumn::M1);
    r.tables[1] = arrl10ModeTable(QStringLiteral("State"), QsoColumn::M2);
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-10"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "ROOKIE"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.cabLocationHint = fromDx ? QStringLiteral("DX") : QStringLiteral("ARRL Section");
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the full recount credits only CW and SSB"),
         QStringLiteral("every road credits per exact mode, so an FM credit survives a recount")},
        {QStringLiteral("one-list-policy"), QStringLiteral("an alias maps to the group of the last matching entry"),
         QStringLiteral("the one canonical rule (first group); on a linted list both agree")}};
    return r;
}

QString Contest_ARRL_10m::stateCode(const QString &received) const
{
    // Turns an alias into the code of its group, so that two spellings of one state aren't
    // credited twice.
    return canonicalCode(m_states, received, arrl10States());
}

void Contest_ARRL_10m::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    // Replaces whatever setUseCheatDb() stored before, so a switch made during operation lasts
    // until the preferences are loaded again.
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

void Contest_ARRL_10m::candidates(C_QsoClass &qso, Site) const
{
    // Clears all three first, so a QSO whose band, call or number was edited keeps no candidate
    // from its earlier rating.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!arrl10OnBand(qso))
        return;
    // Returns before the entity is considered: a US, Canadian or Mexican station brings its state
    // and no DXCC credit.
    if (isWveXe(qso)) {
        qso.pm2 = qso.numAllRx.isEmpty() ? noValue() : stateCode(qso.numAllRx);
        return;
    }
    if (qso.adif >= 1 && !qso.dxcc.isEmpty())
        qso.pm1 = qso.dxcc;
    else if (arrl10Maritime(qso) && !qso.numAllRx.isEmpty())
        qso.pm1 = qso.numAllRx;
}

bool Contest_ARRL_10m::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // The limit itself is allowed: CW on 28300.0 passes and 28300.1 is reported. Other modes
    // aren't checked here.
    return mode == QLatin1String("CW") && kHz > 28300.0;
}

bool Contest_ARRL_10m::m2IsValidForQso(C_QsoClass &qso)
{
    // Other stations don't send a state, so there is nothing to check against the list.
    if (!isWveXe(qso) && !arrl10Maritime(qso))
        return true;
    return m_states.admits(qso.numAllRx);
}

Banner Contest_ARRL_10m::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!arrl10OnBand(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Only 10m is allowed ***"), Colour::Red};
    }
    if (qso.adif < 1 || isWveXe(qso))
        return {};
    // Asks for entity and mode together, so a country already worked in CW is announced again in
    // SSB.
    const std::optional<bool> held = national::logHolds(*context().store, {QStringLiteral("m1"), QStringLiteral("mode")},
                                                        {qso.dxcc, qso.mode});
    // An empty result means the store gave no answer; it is kept apart from "not held" so that a
    // failed query doesn't announce a new country.
    if (held && !*held)
        return {QStringLiteral("*** New Country ***"), Colour::Green};
    return {};
}

BannerReply Contest_ARRL_10m::checkAfterNumRx(C_QsoClass &qso)
{
    // Waits for two characters, since a single letter is not yet a state and would look like a new
    // one.
    if ((!isWveXe(qso) && !arrl10Maritime(qso)) || qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), stateCode(qso.numAllRx), qso, false,
                                   QStringLiteral("*** New State/Province ***"));
}

BannerReply Contest_ARRL_10m::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!arrl10OnBand(qso))
        return Banner{QStringLiteral("*** Only 10m is allowed ***"), Colour::Red};
    // The mode is the extra key column, as in the callMode() dupe key; change both together.
    return national::callBanner(*context().store, qso, true, {QStringLiteral("mode")});
}

std::optional<QString> Contest_ARRL_10m::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (isWveXe(qso) || arrl10Maritime(qso)) {
        // The log comes first, because what the station really sent in this contest outweighs a
        // database entry.
        if (const std::optional<QString> logged = national::firstReceivedInLog(*context().store, qso.callsign))
            return logged;
    }
    // The last test also guards the pointer used below. Canada reads the Ve table, the other three
    // entities the W table, and an entry under two characters is dropped as too short for a state.
    if (!m_useCheatDb.load() || !inEntities(qso.adif, {291, 1, 6, 110}) || !context().cheat)
        return std::nullopt;
    const std::optional<QString> cheat =
        context().cheat->suggestion(qso.adif == 1 ? CheatTable::Ve : CheatTable::W, qso.callsign);
    return cheat && cheat->size() >= 2 ? cheat : std::nullopt;
}

std::optional<QString> Contest_ARRL_10m::help_AllMultis_1() const { return listHelpText(arrl10States(), m_states); }

// Count the credits in the list they are handed, slot 0 for entities and slot 1 for states, in the
// order of r.mult.
std::optional<qint64> Contest_ARRL_10m::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }
std::optional<qint64> Contest_ARRL_10m::sbMulti_2(const C_QsoList &qsos) const { return national::creditedIn(qsos, 1); }

} // namespace tvk::contest
