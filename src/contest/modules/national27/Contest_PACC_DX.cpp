/*
 * Provides the rules and checks for the side of the PACC contest that works Dutch stations, with a
 * frame kept apart so that both sides can use it. The multiplier rules themselves carry no source
 * for a value: candidates() fills it in per QSO from the received exchange, and the rules then
 * limit it to once per band. CW values live in m1 and those of other modes in m2, which tables,
 * statistics and the check after the exchange all rely on.
 */
#include "contest/modules/national27/Contest_PACC_DX.h"

#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

ListSpec paccProvinceList() { return ListSpec{.name = QStringLiteral("PA_Provinces")}; }

} // namespace

Contest_PACC_DX::Contest_PACC_DX(const ModuleContext &ctx) : Contest_PACC_DX(ctx, &rules) {}

// Loads the province list whichever rules builder is passed in; the public constructor above
// passes this class's own.
Contest_PACC_DX::Contest_PACC_DX(const ModuleContext &ctx, Builder builder) : RuleDrivenModule(ctx, std::move(builder))
{
    // Without the list every province reads as doubtful, yet still counts.
    if (ctx.resources)
        m_provinces = loadCodeList(*ctx.resources, paccProvinceList());
}

const QStringList &Contest_PACC_DX::bands()
{
    static const QStringList list = presets::sixContestBands();
    return list;
}

// Sets what does not depend on the side. Autosave name, sent exchange, points and suggestion are
// left open, and rules() adds them after this call.
void Contest_PACC_DX::paccFrame(ContestRules &r)
{
    r.id.contestName = QStringLiteral("PACC dx-side");  // both sides: one set of window frames
    r.id.adifName = QStringLiteral("PACC");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    // The mode is part of the key, so a station may be worked on 20m in CW and again in SSB.
    // checkForCallsign() names the same columns and must follow any change.
    r.dupeKey = Key::callBandMode();
    // CW credits in m1, the other modes' in m2, each once per band.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // The empty Cand is intended: candidates() supplies the value, and this rule adds just the
    // per-band limit.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    // Six columns, five cells: the band label fills the first. Totals are given for the two
    // multiplier columns.
    presets::nationalStatistics(
        r, {{"Band", 60}, {"M CW", 50}, {"M SSB", 50}, {"Q CW", 50}, {"Q SSB", 50}, {"Total", 48}},
        presets::bandRows(bands()),
        {presets::creditedAny(0), presets::creditedAny(1), presets::modeCount(QStringLiteral("CW")),
         presets::modeCount(QStringLiteral("SSB")), C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("CW"), QsoColumn::M1, bands());
    r.tables[1] = presets::national27Table(QStringLiteral("SSB"), QsoColumn::M2, bands());
    r.cabrillo = presets::nationalCabrillo();
    // Keep this ahead of the three assignments below, so that their lists are the ones that stand.
    presets::national27CabLists(r, {QStringLiteral("PACC")});
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    // The board's count is taken from the list it is given, both fields.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("PACC"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::nullopt, std::nullopt}};
    r.divergences = {
        {QStringLiteral("board-counts-given-list"), QStringLiteral("the board's count is the whole log's multipliers"),
         QStringLiteral("the board's count is the credits in the list it is given")},
        {QStringLiteral("recount-keeps-every-mode"),
         QStringLiteral("a recount credits only CW and SSB QSOs"),
         QStringLiteral("a recount credits every mode, as a QSO entered by hand is")}};
}

ContestRules Contest_PACC_DX::rules(const Settings &)
{
    ContestRules r = presets::national27();
    paccFrame(r);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_PACC_DX_Autosave");
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // The single row covers Dutch stations; a QSO with anyone else matches nothing.
    r.points.rows = {{.match = {.entities = {kNetherlands}}, .p1 = 1}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {kNetherlands}};
    return r;
}

// An empty string means no multiplier, so an exchange from outside the Netherlands is never
// credited.
QString Contest_PACC_DX::multiplierOf(const C_QsoClass &qso) const
{
    return qso.adif == kNetherlands ? qso.numAllRx : QString();
}

void Contest_PACC_DX::candidates(C_QsoClass &qso, Site site) const
{
    // The base goes first, so the value set below is the one that remains. Off the contest bands
    // the function stops after it and offers no province.
    RuleDrivenModule::candidates(qso, site);
    if (!bands().contains(qso.band))
        return;
    national27::cwOrOtherCandidate(qso, multiplierOf(qso));
}

// There is no minimum length: the PA message stays up until the entity is known to be the
// Netherlands. A wrong band is reported first.
Banner Contest_PACC_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!bands().contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (qso.adif != kNetherlands)
        return {QStringLiteral("*** QSOs to PA stations only ***"), Colour::Red};
    return {};
}

BannerReply Contest_PACC_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // Kept: this check picks the field by "SSB" against the rest, the
    // credit by "CW" against the rest.
    if (qso.numAllRx.size() < 2)
        return Banner{};
    const QString column = qso.mode == QLatin1String("SSB") ? QStringLiteral("m2") : QStringLiteral("m1");
    // Asks for the band without the mode, since the column already parts the modes and the credit
    // is per band. A failed lookup shows nothing instead of a false "new".
    const std::optional<bool> known = national27::held(*context().store, column, qso.numAllRx, qso.band);
    if (known && !*known)
        return Banner{QStringLiteral("*** New multiplier ***"), Colour::Green};
    return Banner{};
}

BannerReply Contest_PACC_DX::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, bands().contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

// Tests the whole received exchange, the same text that multiplierOf() offers as the multiplier.
bool Contest_PACC_DX::m1IsValidForQso(C_QsoClass &qso) { return isProvince(qso.numAllRx); }

std::optional<QString> Contest_PACC_DX::help_AllMultis_1() const
{
    return listHelpText(paccProvinceList(), m_provinces);
}

} // namespace tvk::contest
