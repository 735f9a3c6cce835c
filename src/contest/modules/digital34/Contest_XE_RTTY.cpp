/*
 * Scores RTTY contacts with one entity multiplier and one Mexican state multiplier, and lets the
 * operator's own country change both the sent exchange and the points. Nearly everything is data
 * built in rules(), which the base class receives from the constructor. The state list loaded
 * there serves the validity check and the help text. checkAfterNumRx() runs the state rule on a
 * copy of the QSO to decide whether to announce a new state.
 */
#include "contest/modules/digital34/Contest_XE_RTTY.h"

#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Entity number compared with both the MyDxccAdif setting and qso.adif, so the two have to use the
// same numbering.
constexpr qint64 kXeRttyMexico = 50;

// Used for loading the list and again for the help text, which keeps name and format the same in
// both places.
ListSpec xeRttyStates()
{
    return ListSpec{.name = QStringLiteral("XE_States"), .help = HelpFormat::CodeTabName};
}

} // namespace

Contest_XE_RTTY::Contest_XE_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the list stays as default constructed, and m1IsValidForQso() then works on
    // that.
    if (ctx.resources)
        m_states = loadCodeList(*ctx.resources, xeRttyStates());
}

ContestRules Contest_XE_RTTY::rules(const Settings &settings)
{
    const bool ownMexico = settings.integer(QStringLiteral("MyDxccAdif")) == kXeRttyMexico;
    const QList<qint64> mexico{kXeRttyMexico};

    ContestRules r = presets::digital();
    // Both names are shared with other contests on purpose (saved windows and layout).
    r.id = {.contestName = QStringLiteral("WAPC"),
            .logTableAutoSaveName = QStringLiteral("LogTable_USKA_Helvetia_HB9_Autosave"),
            .adifName = QStringLiteral("XE-INTL-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    presets::digitalScoreRttyOnly(r);
    r.banners.refusals.minTypingCall = 2;
    // A Mexican operator sends the configured exchange unchanged; others send a serial counted
    // over the log, three digits wide.
    r.exchange.sent = ownMexico ? SentSpec{}
                                : SentSpec{.counter = SerialCounter::Log, .serialWidth = 3,
                                           .pieces = {{SentPieceKind::Serial, {}}}};
    // The own country by entity number; a Mexican operator has no own-country row.
    r.points.rows = {{.match = {.entities = mexico}, .p1 = 4}};
    // A non-Mexican operator gets the rows 4, 2, 3 and a Mexican one only 4, 3. The row without a
    // condition goes in last, behind the special cases.
    if (!ownMexico)
        r.points.rows.push_back({.match = {.sameEntity = true}, .p1 = 2});
    r.points.rows.push_back({.p1 = 3});

    Cand entity = Cand::entity();
    entity.entities = mexico;
    entity.entityFilter = EntityFilter::Except;
    // Copied after the entity filter is set and before any mode is, because the typing banner
    // below uses the original without a mode limit.
    Cand rttyEntity = entity;
    rttyEntity.modes = presets::digitalRttyOnly();
    Cand state = Cand::field(ExchangeColumn::Num1Rx);
    state.minLength = 2;
    state.entities = mexico;
    state.entityFilter = EntityFilter::Only;
    state.modes = presets::digitalRttyOnly();
    // Index 0 is the entity and index 1 the state throughout: in the score board counts, the
    // statistics titles, the tables on M1 and M2, and wouldCredit(1, ...) below.
    r.mult[0] = MultRule{.cand = rttyEntity, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.mult[1] = MultRule{.cand = state, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    // Kept: a new entity is announced while typing whatever the mode.
    r.banners.typingCands[0] = entity;
    r.banners.newMulti[0] = QStringLiteral("*** New DXCC ***");
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = mexico};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("XE-RTTY"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    r.stats = StatsSources{};
    presets::digitalMultiplierStatistics(r, {QStringLiteral("DXCC"), QStringLiteral("State")}, StatSource::Log);
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true);
    r.tables[1] = presets::digitalTable(QStringLiteral("State"), QsoColumn::M2, true);

    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrilloNoTransmitter());
    r.cabrilloVersion = QStringLiteral("2.0");
    const QStringList na{QStringLiteral("Not applicable")};
    // Fills every header first; the three assignments after the loop would be lost if they came
    // before it.
    for (QStringList &list : r.cabLists)
        list = na;
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Contest)] = {"XE-RTTY"};
    r.cabLists[size_t(CabHeader::Category)] = {"SOABLP", "SOABHP", "Checklog"};
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("own country is the entity prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own country is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}

BannerReply Contest_XE_RTTY::checkAfterNumRx(C_QsoClass &qso)
{
    // Kept: the state is announced whatever the mode.
    if (qso.adif != kXeRttyMexico || qso.numAllRx.size() < 2 || !onContestBand(qso.band))
        return std::nullopt;
    // The probe is a copy, so the caller's QSO keeps its own pm2 and mode. RTTY is forced because
    // the state rule accepts no other mode.
    C_QsoClass probe = qso.copy();
    probe.pm2 = qso.numAllRx;
    probe.mode = QStringLiteral("RTTY");
    // Both false and an empty optional differ from true, so an undecided answer shows no banner
    // either.
    if (wouldCredit(1, probe) != std::optional<bool>(true))
        return std::nullopt;
    return Banner{QStringLiteral("*** New XE State ***"), Colour::Green};
}

bool Contest_XE_RTTY::m1IsValidForQso(C_QsoClass &qso)
{
    // The received text is checked against the state list only for Mexican stations; a serial from
    // anyone else passes unchecked.
    return qso.adif != kXeRttyMexico || m_states.admits(qso.numAllRx);
}

std::optional<QString> Contest_XE_RTTY::help_AllMultis_1() const { return listHelpText(xeRttyStates(), m_states); }

} // namespace tvk::contest
