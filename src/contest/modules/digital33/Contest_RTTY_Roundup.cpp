/*
 * Provides the ARRL RTTY Roundup rules and the overrides for what a rule table alone does not
 * cover: the state or province, looked up in a code list. sharedRules() lays the common ground and
 * rules() adds identity, keys, statistics and Cabrillo on top. The constructor loads the list
 * once; the multiplier, the banner after the number, the validity check and the help text all read
 * it. Band and mode limits, refusal texts and the key of the call banner come from m_refusals, so
 * a derived class changes them through the protected constructor.
 */
#include "contest/modules/digital33/Contest_RTTY_Roundup.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Tests the own station, while isHomeStation() tests the worked one. Both name the same two
// entities, as does the filter in sharedRules(), so a change to the pair belongs in all three
// places.
bool roundupOwnHome(const Settings &s)
{
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    return own == 291 || own == 1;
}

} // namespace

// Loading, lookup and help text all take their spec from here, so a code is looked up under the
// same settings it was loaded with.
ListSpec Contest_RTTY_Roundup::stateList() { return ListSpec{.name = QStringLiteral("W49_VE14"), .padCodeTo = 3}; }

ContestRules Contest_RTTY_Roundup::sharedRules(const Settings &s)
{
    ContestRules r = presets::digital();
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::GateFirst;
    // The own entity decides, not the worked station, so the kind of exchange sent is the same for
    // the whole log.
    if (roundupOwnHome(s))
        r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::Ets, {}}}};
    else
        r.exchange.sent =
            SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);
    // The entity of a station outside the USA and Canada; the state or
    // province is this module's own candidate (the list's canonical code).
    Cand entity = Cand::entity();
    // With Except, these two entities give no entity multiplier. Since candidates() sets pm2 for
    // just these two, a QSO carries a country or a state, not both.
    entity.entities = {291, 1};
    entity.entityFilter = EntityFilter::Except;
    r.mult[0] = MultRule{.cand = entity, .scope = Scope::wholeLog(), .credit = presets::digitalCredit()};
    // The empty Cand holds the place: candidates() writes the value into pm2 itself, and this slot
    // adds the scope and the credit rule.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog(), .credit = presets::digitalCredit()};
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, false);
    r.tables[1] = presets::digitalTable(QStringLiteral("State"), QsoColumn::M2, false);
    r.stats = StatsSources{};
    r.cabLocationHint = roundupOwnHome(s) ? QStringLiteral("ARRL Section") : QStringLiteral("DX");
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "ROOKIE"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.divergences = {{QStringLiteral("one-canonical-rule"),
                      QStringLiteral("three readings of an alias: the first, the last or any matching group"),
                      QStringLiteral("the one canonical rule (the first group holding it); on a linted list all agree")}};
    return r;
}

ContestRules Contest_RTTY_Roundup::rules(const Settings &s)
{
    ContestRules r = sharedRules(s);
    r.id = {.contestName = QStringLiteral("ARRL RTTY Roundup"),
            .logTableAutoSaveName = QStringLiteral("LogTable_RTTY_Roundup_Autosave"),
            .adifName = QStringLiteral("ARRL-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::UseCheatDb}};
    // The call banner does not read this key but the one in Refusals, set in the constructor; keep
    // the two equal, or the banner and the dupe marking will differ.
    r.dupeKey = Key::callBand();
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("ARRL-RTTY"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    // RTTY, PSK and FT8 QSOs that are no dupes, dupes in any mode, every
    // QSO of the band; "ALL:" sums the bands; the credits of the whole log.
    using C = StatCell;
    C rtty = C::count(), psk = C::count(), ft8 = C::count();
    rtty.modes = {QStringLiteral("RTTY")};
    psk.modes = {QStringLiteral("PSK")};
    ft8.modes = {QStringLiteral("FT8")};
    // Each row has five cells for the five columns after "Band". The row without a label only
    // leaves a gap. The multiplier counts stand in the first cell, under "RTTY", by position
    // alone: they cover the whole log.
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("RTTY"), 50}, {QStringLiteral("PSK"), 50},
         {QStringLiteral("FT8"), 50}, {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}},
        {rtty, psk, ft8, C::count(DupeFilter::Dupe), C::count(DupeFilter::Any)},
        {{.label = QStringLiteral("ALL:"), .cells = std::vector<C>(5, C::columnSum())},
         {.cells = std::vector<C>(5)},
         presets::digitalRow(QStringLiteral("DXCCs:"), {C::distinctCredits(0, StatSource::Log), C{}, C{}, C{}, C{}}),
         presets::digitalRow(QStringLiteral("States:"), {C::distinctCredits(1, StatSource::Log), C{}, C{}, C{}, C{}})});

    CabrilloSpec line = presets::digitalCabrillo();
    line.modes.push_back({QStringLiteral("FT8"), QStringLiteral(" DG ")});
    // PSK gets its word replaced in place, so that it is written like FT8; without a PSK entry in
    // the preset the loop would change nothing.
    for (CabModeCode &m : line.modes)
        if (m.mode == QLatin1String("PSK"))
            m.code = QStringLiteral(" DG ");
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-RTTY"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    return r;
}

// The empty mode list admits every mode, so only the band can lead to a refusal here.
Contest_RTTY_Roundup::Contest_RTTY_Roundup(const ModuleContext &ctx)
    : Contest_RTTY_Roundup(ctx, &rules,
                           Refusals{presets::fiveContestBands(), {}, QStringLiteral("*** Band is not allowed ***"),
                                    QStringLiteral("*** Band is not allowed ***"), Key::callBand()})
{
}

// The base is constructed before m_states is filled, so the builder cannot depend on the list.
// Without resources the list stays as default-constructed.
Contest_RTTY_Roundup::Contest_RTTY_Roundup(const ModuleContext &ctx, Builder builder, Refusals refusals)
    : RuleDrivenModule(ctx, std::move(builder)), m_refusals(std::move(refusals))
{
    if (ctx.resources)
        m_states = loadCodeList(*ctx.resources, stateList());
}

bool Contest_RTTY_Roundup::inGate(const C_QsoClass &qso) const
{
    return m_refusals.bands.contains(qso.band)
           && (m_refusals.modes.isEmpty() || m_refusals.modes.contains(qso.mode));
}

// The base runs first and pm2 is then cleared, so nothing it left there survives for a station
// outside the USA and Canada or a QSO outside the gate. Storing the canonical code makes two
// spellings of one state count as one multiplier.
void Contest_RTTY_Roundup::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    qso.pm2 = noValue();
    if (isHomeStation(qso) && inGate(qso))
        qso.pm2 = canonicalCode(m_states, qso.numAllRx, stateList());
}

// A column name cannot be bound as a parameter, so it is put into the SQL text and must be a fixed
// name from the code; the value is bound. The count has no band condition, in line with the
// whole-log scope. A failed query gives nullopt, which the callers treat like "not new" and show
// no banner.
std::optional<bool> Contest_RTTY_Roundup::noneHolds(const char *column, const QString &value) const
{
    const std::optional<qint64> n = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE %1 = ?").arg(QLatin1String(column)), {value});
    if (!n)
        return std::nullopt;
    return *n == 0;
}

// The band and mode refusal comes before any multiplier news. A USA or Canada station gets no
// banner at this point, because its multiplier is known only from the received number;
// checkAfterNumRx() announces it.
Banner Contest_RTTY_Roundup::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!inGate(qso))
        return {m_refusals.typing, Colour::Red};
    if (isHomeStation(qso))
        return {};
    // An unresolved call compares its empty entity too: on an empty log it
    // is announced as new.
    if (noneHolds("m1", qso.dxcc) == std::optional<bool>(true))
        return {QStringLiteral("*** New Country ***"), Colour::Green};
    return {};
}

// Waits for at least two characters, so the first keystroke of a code starts no query. The
// comparison uses the canonical code, the form in which candidates() fills pm2.
BannerReply Contest_RTTY_Roundup::checkAfterNumRx(C_QsoClass &qso)
{
    if (!isHomeStation(qso) || qso.numAllRx.size() < 2)
        return Banner{};
    const QString state = canonicalCode(m_states, qso.numAllRx, stateList());
    if (noneHolds("m2", state) == std::optional<bool>(true))
        return Banner{QStringLiteral("*** New State/Province ***"), Colour::Green};
    return Banner{};
}

// The gate is tested before the dupe, matching GateOrder::GateFirst in the shared rules: a
// repeated call on a refused band shows the refusal, not the dupe.
BannerReply Contest_RTTY_Roundup::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!inGate(qso))
        return Banner{m_refusals.call, Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"), m_refusals.callKey);
}

// Two sources in turn. For the USA and Canada the call's first QSO in the log wins; a failed read
// ends the search, while an empty result goes on to the lookup table. Entities 6 and 110 skip the
// log step and go straight to table W, as only entity 1 uses table Ve.
std::optional<QString> Contest_RTTY_Roundup::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (isHomeStation(qso) && !qso.callsign.isEmpty()) {
        const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
        if (!earlier)
            return std::nullopt;
        if (!earlier->isEmpty())
            return earlier->first().numAllRx;
    }
    // Alaska and Hawaii are asked in the USA's table; the value is offered as stored.
    static const QList<qint64> known{291, 1, 6, 110};
    if (!useCheatDb() || !known.contains(qso.adif) || !context().cheat || qso.callsign.isEmpty())
        return std::nullopt;
    return context().cheat->suggestion(qso.adif == 1 ? CheatTable::Ve : CheatTable::W, qso.callsign,
                                       {QStringLiteral("AK"), QStringLiteral("HI")});
}

std::optional<QString> Contest_RTTY_Roundup::help_AllMultis_1() const { return listHelpText(stateList(), m_states); }

// Other stations send a serial number, which is in no list, so their exchange passes unchecked
// here.
bool Contest_RTTY_Roundup::m2IsValidForQso(C_QsoClass &qso)
{
    return !isHomeStation(qso) || m_states.admits(qso.numAllRx);
}

} // namespace tvk::contest
