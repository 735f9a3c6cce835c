/*
 * Holds the rules and per-QSO decisions of a contest where exchange, points and the second
 * multiplier depend on which side is Russian. Contest_UADX answers that for both ends,
 * ownSideIsRussian from the settings and stationIsFromUa from the QSO, which keeps score, oblast
 * and validation consistent. candidates() leaves the country in pm1 and the oblast in pm2, and the
 * two r.mult entries give them scope and credit. checkAfterNumRx repeats that placing on a copy to
 * announce a new oblast before the QSO is saved.
 */
#include "contest/modules/digital34/Contest_UAWW_RTTY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/national28/Contest_UADX.h"

namespace tvk::contest {

using namespace engine;

// A Russian operator sends a fixed exchange and needs no counter; everyone else sends a serial
// number counted over the log. Contest_Rus_WW_Digi builds its sent exchange here as well.
SentSpec Contest_UAWW_RTTY::sentBySide(const Settings &s)
{
    if (Contest_UADX::ownSideIsRussian(s))
        return SentSpec{.pieces = {{SentPieceKind::Ets, {}}}};
    return SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
}

ContestRules Contest_UAWW_RTTY::rules(const Settings &s)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("UA_WW_RTTY"),
            .logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave"),
            .adifName = QStringLiteral("RUS-WW-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY only ***"));
    r.exchange.sent = sentBySide(s);

    // The WAE country (IG9 on; the full-call lists only for a complete
    // call), else the entity; maritime mobile stations have none. The
    // oblast is the module's own candidate.
    Cand country{.kind = CandKind::WaeOrEntity, .maritimeNone = true, .withIg9 = true};
    country.modes = presets::digitalRttyOnly();
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    // The candidate stays empty because candidates() writes pm2 itself; the entry still supplies
    // scope and credit. Its index 1 is the one checkAfterNumRx asks about.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.banners.newMulti[0] = QStringLiteral("*** New country %1 ***");
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RUS-WW-RTTY"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    r.stats = StatsSources{};
    presets::digitalRttyCountStatistics(r, {"DXCC", "Obl.", "QSOs", "Dupes"});
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true);
    r.tables[1] = presets::digitalTable(QStringLiteral("Obl."), QsoColumn::M2, true);

    r.cabrillo = std::optional<CabrilloSpec>(cabrilloLine(standardCabrilloModes()));
    r.cabLists[size_t(CabHeader::Contest)] = {"RWWRTTY"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.divergences = {
        {QStringLiteral("own-side-by-entity"),
         QStringLiteral("a fixed exchange of two characters makes any operator Russian"),
         QStringLiteral("only an operator whose own entity is unknown; a known entity outside Russia never is")},
        {QStringLiteral("own-entity-by-number"), QStringLiteral("own country is the entity prefix text"),
         QStringLiteral("own country is the entity number (adif equals \"MyDxccAdif\", both known)")}};
    return r;
}

// The field positions are shared with Contest_Rus_WW_Digi, which passes its own mode codes; moving
// a field changes the logs of both.
CabrilloSpec Contest_UAWW_RTTY::cabrilloLine(std::vector<CabModeCode> modes)
{
    CabrilloSpec line;
    line.modes = std::move(modes);
    line.fields = {cabField(CabSource::OwnCall, 44),         cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::NumAllTx, 55, 6, 7), cabField(CabSource::Callsign, 69),
                   cabField(CabSource::RstRx, 73, 3, 4),    cabField(CabSource::NumAllRx, 0)};
    return line;
}

void Contest_UAWW_RTTY::candidates(C_QsoClass &qso, Site site) const
{
    // The base call comes first because the lines after it correct its result: pm2 is cleared in
    // every case, and pm1 too when the QSO is outside the contest. Only a Russian station in the
    // contest then gets an oblast, taken as received.
    RuleDrivenModule::candidates(qso, site);
    qso.pm2 = noValue();
    if (!inContest(qso)) {
        qso.pm1 = noValue();
        return;
    }
    if (Contest_UADX::stationIsFromUa(qso))
        qso.pm2 = qso.num1Rx;
}

// For a Russian operator distance comes first: a Russian station on another continent gives 5, on
// the own continent 2, and a foreign one there 3. For anyone else the Russian test comes first and
// gives 10 on any continent; after that another continent or "/MM" gives 5, the own entity 2 and
// the rest 3.
Points Contest_UAWW_RTTY::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    const bool otherContinent =
        Contest_UADX::cont2xCont(qso.cnt) != int(s.integer(QStringLiteral("MyContinentX")));
    const bool maritime = qso.callsign.endsWith(QLatin1String("/MM"));
    const bool russian = Contest_UADX::stationIsFromUa(qso);
    if (Contest_UADX::ownSideIsRussian(s)) {
        if (otherContinent || maritime)
            return {5, 0};
        return {russian ? 2 : 3, 0};
    }
    if (russian)
        return {10, 0};
    if (otherContinent || maritime)
        return {5, 0};
    return {isOwnEntity(qso.adif, s.integer(QStringLiteral("MyDxccAdif"))) ? 2 : 3, 0};
}

BannerReply Contest_UAWW_RTTY::checkAfterNumRx(C_QsoClass &qso)
{
    if (!Contest_UADX::stationIsFromUa(qso))
        return std::nullopt;
    // The window places the QSO first; a probe does the same here.
    C_QsoClass probe = qso.copy();
    makePossMultiInfos(probe);
    // Cleared after the placing, so the dupe state of the QSO being typed does not influence
    // whether its oblast counts as new.
    probe.dupe = false;
    return newMultiplierBanner(1, probe, QStringLiteral("*** New Oblast ***"));
}

std::optional<QString> Contest_UAWW_RTTY::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Only a Russian station's exchange is worth repeating from the log, since it stays the same;
    // the others send a serial number that changes with each QSO.
    if (!Contest_UADX::stationIsFromUa(qso) || qso.callsign.isEmpty())
        return std::nullopt;
    return national::firstReceivedInLog(*context().store, qso.callsign);
}

QString Contest_UAWW_RTTY::oblastHelp(const ModuleContext &ctx)
{
    // A missing resource provider and an unavailable text both end in the word "Error" as the help
    // text.
    const std::optional<QByteArray> text =
        ctx.resources ? ctx.resources->bytes(QStringLiteral("UA_Oblast.txt")) : std::nullopt;
    return text ? QString::fromUtf8(*text) : QStringLiteral("Error");
}

std::optional<QString> Contest_UAWW_RTTY::help_AllMultis_1() const { return oblastHelp(context()); }

bool Contest_UAWW_RTTY::m2IsValidForQso(C_QsoClass &qso)
{
    // A station outside Russia has no oblast to check, so it passes; a Russian one needs a
    // received exchange found in the oblast list.
    return !Contest_UADX::stationIsFromUa(qso) || Contest_UADX::oblasts().contains(qso.numAllRx);
}

} // namespace tvk::contest
