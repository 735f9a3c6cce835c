#include "contest/modules/digital34/Contest_WWDX_RTTY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

bool wwdxRttyIsWve(const C_QsoClass &qso) { return qso.adif == 291 || qso.adif == 1; }

ListSpec wwdxRttyStates()
{
    return ListSpec{.name = QStringLiteral("W48_VE14"), .padCodeTo = 3};
}

} // namespace

Contest_WWDX_RTTY::Contest_WWDX_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    if (ctx.resources)
        m_states = loadCodeList(*ctx.resources, wwdxRttyStates());
    m_useCheatDb.store(national::useCheatDbDefault(ctx));
}

ContestRules Contest_WWDX_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("CQ_WWDX_RY"), .logTableAutoSaveName = QStringLiteral("LogTable_CQWW_RY_Autosave"),
            .adifName = QStringLiteral("CQ-WW-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // While typing a wrong mode shows before a wrong band; the call check tests no mode.
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY QSOs only ***"), true, false);

    // Zone, or zone and state: the first and the last word both ways (a
    // state an edit no longer gives is cleared, never kept).
    r.exchange.sent = SentSpec{};
    r.exchange.splitTx.form = SplitForm::FirstLast;
    r.exchange.splitRx.form = SplitForm::FirstLast;

    // The country and the state are this module's own candidates; the zone
    // is the received one, 1 to 40.
    Cand zone = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Cq);
    zone.modes = presets::digitalRttyOnly();
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.mult[1] = MultRule{.cand = zone, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.mult[2] = MultRule{.cand = Cand{}, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.scoreBoard = ScoreBoardRule{
        .contestName = QStringLiteral("CQ-WW-RTTY"),
        .multiNames = {QStringLiteral("country"), QStringLiteral("zone"), QStringLiteral("state")},
        .counts = {std::vector<int>{0}, std::vector<int>{1}, std::vector<int>{2}}};

    using C = StatCell;
    r.stats = StatsSources{};
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("DXCC"), 50}, {QStringLiteral("CQ"), 50},
         {QStringLiteral("States"), 50}, {QStringLiteral("QSOs"), 50}, {QStringLiteral("Total"), 48}},
        {presets::digitalCredited(0), presets::digitalCredited(1), presets::digitalCredited(2), C::count(),
         C::count(DupeFilter::Any)},
        {presets::digitalRow(QStringLiteral("Total:"),
                             {C::distinctCredits(0), C::distinctCredits(1), C::distinctCredits(2), C{}, C{}}),
         presets::digitalSumRow(5)});
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true);
    r.tables[1] = presets::digitalTable(QStringLiteral("CQ"), QsoColumn::M2, true);
    r.tables[1]->order = TableOrder::Numeric;
    // States sort like numbers too, as they always have (all of them alike).
    r.tables[2] = presets::digitalTable(QStringLiteral("State"), QsoColumn::M3, true);
    r.tables[2]->order = TableOrder::Numeric;

    // Reports cut to 3; a missing state is "DX" on both sides; no transmitter.
    CabField sentState = cabField(CabSource::Num2Tx, 56);
    sentState.filler = QStringLiteral("DX");
    sentState.fillWhen = CabFillWhen::Empty;
    CabField rxState = cabField(CabSource::Num2Rx, 0);
    rxState.filler = QStringLiteral("DX");
    rxState.fillWhen = CabFillWhen::Empty;
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4), cabField(CabSource::Num1Tx, 53),
                   sentState,                         cabField(CabSource::Callsign, 70),   cabField(CabSource::RstRx, 74, 3, 4),
                   cabField(CabSource::Num1Rx, 79), rxState};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"CQ-WW-RTTY"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "ROOKIE", "YOUTH"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED"};
    r.cabLocationHint = QStringLiteral("ARRL Section or 'DX'");
    r.divergences = {
        {QStringLiteral("country-inside-rating"), QStringLiteral("own-country points compare with the country a typing check left"),
         QStringLiteral("the country is worked out inside the rating, the same on every road")},
        {QStringLiteral("cleared-exchange-part"), QStringLiteral("an exchange of one word keeps the state received before"),
         QStringLiteral("an exchange of one word clears the state")},
        {QStringLiteral("zone-1-to-40"), QStringLiteral("any positive received zone is a zone"),
         QStringLiteral("a zone is 1 to 40, written without leading zeros")},
        {QStringLiteral("state-hint-colour"), QStringLiteral("the state hint turns any banner green, a refusal too"),
         QStringLiteral("the state hint keeps the colour of the banner it extends")},
    };
    return r;
}

void Contest_WWDX_RTTY::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    if (!onContestBand(qso.band) || qso.mode != QLatin1String("RTTY"))
        return;
    // The WAE country first (IG9 apart); the full-call lists only for a
    // complete call; maritime mobile stations count for no country.
    Cand country{.kind = CandKind::WaeOrEntity, .maritimeNone = true, .withIg9 = true};
    qso.pm1 = candidateOf(country, qso, {}, CandidateLookup{context().countries.get(), site == Site::Typing});
    if (wwdxRttyIsWve(qso))
        qso.pm3 = canonicalCode(m_states, qso.num2Rx, wwdxRttyStates());
}

Points Contest_WWDX_RTTY::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    if (cont2xCont(qso.cnt) != int(s.integer(QStringLiteral("MyContinentX"))))
        return {3, 0};
    return {qso.pm1 == s.value(QStringLiteral("MyDxccOrWae")) ? 1 : 2, 0};
}

Banner Contest_WWDX_RTTY::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Refusals (red) and the empty answers come from the frame.
    const Banner frame = RuleDrivenModule::checkForDxccWhileTyping(qso);
    if (!frame.text.isEmpty() || qso.callsign.isEmpty())
        return frame;
    const bool newCountry = !qso.pm1.isEmpty() && wouldCredit(0, qso) == std::optional<bool>(true);
    // Before the exchange is split there is no zone to test.
    const bool newZone = !qso.pm2.isEmpty() && wouldCredit(1, qso) == std::optional<bool>(true);
    if (newCountry && newZone)
        return {QStringLiteral("*** New country and new zone ***"), Colour::Green};
    if (newCountry)
        return {QStringLiteral("*** New country ***"), Colour::Green};
    if (newZone)
        return {QStringLiteral("*** New zone ***"), Colour::Green};
    return {};
}

BannerReply Contest_WWDX_RTTY::checkAfterNumRx(C_QsoClass &qso)
{
    Banner b = checkForDxccWhileTyping(qso);
    if (!wwdxRttyIsWve(qso))
        return b;
    // The state is tested as received (no alias resolved), as it always was.
    C_QsoClass probe = qso.copy();
    probe.pm3 = qso.num2Rx;
    if (probe.pm3.isEmpty() || wouldCredit(2, probe) != std::optional<bool>(true))
        return b;
    if (b.text.isEmpty())
        return Banner{QStringLiteral("*** New State ***"), Colour::Green};
    // The hint joins the banner in its own colour: a refusal stays red.
    QString words = b.text;
    words.remove(QStringLiteral("***"));
    b.text = QStringLiteral("***") + words + QStringLiteral("and new State ***");
    return b;
}

bool Contest_WWDX_RTTY::m2IsValidForQso(C_QsoClass &qso)
{
    if (!wwdxRttyIsWve(qso))
        return true;
    const QStringList words = qso.numAllRx.split(u' ');
    return words.size() == 2 && m_states.admits(words.at(1));
}

std::optional<QString> Contest_WWDX_RTTY::help_AllMultis_1() const { return listHelpText(wwdxRttyStates(), m_states); }

std::optional<QString> Contest_WWDX_RTTY::getSuggestedRxNumber(const C_QsoClass &qso)
{
    const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
    if (!earlier)
        return std::nullopt;
    if (!earlier->isEmpty())
        return earlier->first().numAllRx;
    // A W/VE call the call history knows gets its state after the zone.
    if (m_useCheatDb.load() && wwdxRttyIsWve(qso) && context().cheat) {
        const std::optional<QString> state =
            context().cheat->suggestion(qso.adif == 291 ? CheatTable::W : CheatTable::Ve, qso.callsign);
        if (state && state->size() >= 2)
            return qso.cq + u' ' + *state;
    }
    return qso.cq;
}

} // namespace tvk::contest
