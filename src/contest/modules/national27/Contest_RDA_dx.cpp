/*
 * Sets up the side that works Russian stations for points, with the district as its single
 * multiplier. It takes the entities, bands and Cabrillo headers from Contest_RDA_UA, so the two
 * sides agree on who and what counts. The checks follow the order of typing: first the station's
 * entity and the band, then the district against the whole log. A warning about the entity comes
 * from two of them and uses one shared text.
 */
#include "contest/modules/national27/Contest_RDA_dx.h"

#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/modules/national27/Contest_RDA_UA.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const char *const kRdaDxOnlyUa = "*** QSOs to UA stations only ***";

} // namespace

Contest_RDA_dx::Contest_RDA_dx(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_RDA_dx::rules(const Settings &)
{
    ContestRules r = presets::national27();
    const QStringList bands = Contest_RDA_UA::rdaBands();
    r.id.contestName = QStringLiteral("RDA Contest dx-side");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_WAG_DX_Autosave");
    r.id.adifName = QStringLiteral("RDAC");
    // This side sends a serial number, while the Russian side keeps the preset's exchange.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBandMode();
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    district.entities = Contest_RDA_UA::uaEntities();
    district.entityFilter = EntityFilter::Only;
    // The district takes the first slot here, not the second as on the Russian side. The lookup in
    // m1 and the table on Pm1 depend on that.
    r.mult[0] = MultRule{.cand = district, .scope = Scope::wholeLog()};
    // There is no catch-all row: a station outside the three Russian entities matches nothing in
    // this table.
    r.points.rows = {{.match = {.entities = Contest_RDA_UA::uaEntities()}, .p1 = 10}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    // Every credited district counts on the board, letter-first codes too.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RDAC"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    // With no DXCC column, CW, SSB and dupes are columns 1 to 3 here, one lower than on the
    // Russian side: 30, 20 and 2 give 52.
    presets::nationalStatistics(
        r, {{"Band", 70}, {"CW", 60}, {"SSB", 60}, {"Dupes", 60}, {"Total", 57}}, presets::bandRows(bands),
        {presets::modeCount(QStringLiteral("CW")), presets::modeCount(QStringLiteral("SSB")),
         C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})});
    // How often each district was worked on a band.
    r.tables[0] = presets::national27Table(QStringLiteral("RDA"), QsoColumn::Pm1, bands);
    Contest_RDA_UA::rdaCabrillo(r, {"A-MIX-World", "A-MIX-World-LP", "A-CW-World", "A-CW-World-LP", "A-SSB-World",
                                    "A-SSB-World-LP", "B-World", "CHECKLOG"});
    r.divergences = {{QStringLiteral("score-board-names"),
                      QStringLiteral("the board counts only districts that begin with a positive number"),
                      QStringLiteral("the board counts every credited district")}};
    return r;
}

Banner Contest_RDA_dx::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The entity is tested before the band, so a foreign call on a band outside the contest gets
    // the note about UA stations and not the one about the band.
    if (!Contest_RDA_UA::stationIsFromUa(qso))
        return {QString::fromLatin1(kRdaDxOnlyUa), Colour::Red};
    if (!Contest_RDA_UA::rdaBands().contains(qso.band)) {
        // Takes back both candidates, so that none set on an earlier band stays with the QSO.
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    return {};
}

BannerReply Contest_RDA_dx::checkAfterNumRx(C_QsoClass &qso)
{
    // Never nil: typing the exchange clears what the call check showed.
    if (!Contest_RDA_UA::stationIsFromUa(qso) && qso.adif != 0)
        return Banner{};
    // Reached with adif 0 too, so an exchange typed before the entity is known is still looked up.
    // No band is given, as the multiplier's scope is the whole log.
    const std::optional<bool> known = national27::held(*context().store, QStringLiteral("m1"), qso.numAllRx);
    if (known && !*known)
        return Banner{QStringLiteral("*** New multiplier ***"), Colour::Green};
    return Banner{};
}

BannerReply Contest_RDA_dx::checkForCallsign(C_QsoClass &qso)
{
    const bool onBand = Contest_RDA_UA::rdaBands().contains(qso.band);
    // Needs a typed call and a contest band; with an empty call or off the bands the decision
    // passes to callBanner(), which is told through onBand whether the band counts.
    if (!qso.callsign.isEmpty() && onBand && !Contest_RDA_UA::stationIsFromUa(qso))
        return Banner{QString::fromLatin1(kRdaDxOnlyUa), Colour::Red};
    // Band and mode match the dupe key callBandMode() in rules() and have to change together with
    // it.
    return national::callBanner(*context().store, qso, onBand, {QStringLiteral("band"), QStringLiteral("mode")});
}

} // namespace tvk::contest
