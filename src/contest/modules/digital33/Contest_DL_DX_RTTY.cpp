/*
 * Describes a serial-number RTTY contest whose points depend on where the worked station is and on
 * whether it is German. The operator's continent is read from the settings while the rules are
 * built, so the size of the German bonus is fixed in the rule set from then on.
 */
#include "contest/modules/digital33/Contest_DL_DX_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_DL_DX_RTTY::rules(const Settings &s)
{
    ContestRules r = presets::digital();
    // "RTTX" is the name the table layout has always been saved under.
    r.id = {.contestName = QStringLiteral("DL-DX RTTY Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_DL_DX_RTTX_Autosave"),
            .adifName = QStringLiteral("DL-DX-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    presets::digitalScoreRttyOnly(r);  // other modes are logged for the dupe check only; the checks test no mode
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};

    // German stations add 3 for a European operator, 5 for any other.
    const qint64 bonus = s.integer(QStringLiteral("MyContinentX")) == 1 ? 3 : 5;
    const QList<qint64> germany{230};
    // The rows are tried from the top and the last one matches everything, so a narrow row must
    // stand above the wider one. A French operator (bonus 3) gets 5 for France, 13 for Germany and
    // 10 for Italy; an American one (bonus 5) gets 20 for Germany and 15 for Italy.
    r.points = PointRule{.rows = {
        {.match = {.sameEntity = true, .sameContinent = true, .entities = germany}, .p1 = 5 + bonus},
        {.match = {.sameEntity = true, .sameContinent = true}, .p1 = 5},
        {.match = {.sameContinent = true, .entities = germany}, .p1 = 10 + bonus},
        {.match = {.sameContinent = true}, .p1 = 10},
        {.match = {.entities = germany}, .p1 = 15 + bonus},
        {.p1 = 15},
    }};
    presets::digitalEntityAndArea(r, Scope::perBand());
    // The texts line up with the multiplier slots: the entity, then the call area. The third is
    // empty because no third multiplier is set up.
    r.banners.newMulti = {QStringLiteral("*** New DXCC %1 ***"), QStringLiteral("*** New Area %1 ***"), QString()};
    presets::digitalAnnounceInAnyMode(r);
    r.suggest.fallback = SuggestRule::Fallback::Empty;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("DL-DX-RTTY"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("prefix"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    // Reset before the statistics helper runs, since the helper is given the whole rule set and
    // anything it wrote here would be lost the other way round.
    r.stats = StatsSources{};
    presets::digitalMultiplierStatistics(r, {"DXCC", "Area"}, StatSource::Log);
    presets::digitalEntityAndAreaTables(r);
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrilloNoTransmitter());
    r.cabLists[size_t(CabHeader::Contest)] = {"DL-DX-RTTY"};
    r.cabLists[size_t(CabHeader::Power)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "DIPOLE-WIRES"};
    r.cabLists[size_t(CabHeader::Time)] = {"Do not use", "6-HOURS", "24-HOURS"};
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("own entity is the entity prefix text (\"MyDxccOrWae\"), a WAE text on Sicily"),
                      QStringLiteral("own entity is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}

} // namespace tvk::contest
