#include "contest/modules/digital33/Contest_JARTS_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_JARTS_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    // The names are the DL-DX logs' on purpose (one table layout for both).
    r.id = {.contestName = QStringLiteral("DL-DX RTTY Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_DL_DX_RTTX_Autosave"),
            .adifName = QStringLiteral("JARTS-WW-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // The typing check names a wrong mode before a wrong band; the call check tests no mode.
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY QSO only ***"), true, false);
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" as it stands
    r.points = PointRule{.rows = {{.match = {.sameContinent = true}, .p1 = 2}, {.p1 = 3}}};

    // A QSO has one candidate: its call area in the four countries, else its entity.
    presets::digitalEntityAndArea(r, Scope::perBand(), true);
    r.banners.newMulti = {QStringLiteral("*** New DXCC %1 ***"), QStringLiteral("*** New Area %1 ***"), QString()};
    r.suggest = {.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::Empty};

    r.stats = StatsSources{};
    presets::digitalMultiplierStatistics(r, {"DXCC", "Area"}, StatSource::Log);
    presets::digitalEntityAndAreaTables(r);
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrilloNoTransmitter());
    r.cabLists[size_t(CabHeader::Contest)] = {"JARTS-WW-RTTY"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    return r;
}

} // namespace tvk::contest
