#include "contest/modules/digital34/Contest_SARTG_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_SARTG_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    // Borrowed names, kept: saved table layouts are found under them.
    r.id = {.contestName = QStringLiteral("WAPC"),
            .logTableAutoSaveName = QStringLiteral("LogTable_USKA_Helvetia_HB9_Autosave"),
            .adifName = QStringLiteral("SARTG-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    presets::digitalScoreRttyOnly(r);
    r.banners.refusals.minTypingCall = 2;
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // An unresolved station (no continent) counts as another continent.
    r.points = PointRule{.rows = {{.match = {.sameEntity = true}, .p1 = 5},
                                  {.match = {.sameContinent = true}, .p1 = 10},
                                  {.p1 = 15}}};
    presets::digitalEntityAndArea(r, Scope::perBand());
    r.banners.newMulti = {QStringLiteral("*** New DXCC ***"), QStringLiteral("*** New call area ***"), QString()};
    presets::digitalAnnounceInAnyMode(r);
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("SARTG-RTTY"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::vector<int>{}, std::nullopt}};

    // "Total:" counts the distinct values of the given list, not of the log.
    r.stats = StatsSources{};
    presets::digitalMultiplierStatistics(r, {"DXCC", "Area"}, StatSource::List);
    presets::digitalEntityAndAreaTables(r);
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrilloNoTransmitter());
    r.cabLists[size_t(CabHeader::Contest)] = {"SARTG-RTTY"};
    // The band words with a lower-case "m" are the sponsor's robot's concern; kept as they are.
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80m", "40m", "20m", "15m", "10m"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("with no own entity set, a station whose entity was not found is the own entity (5)"),
                      QStringLiteral("an unknown entity is never the own one: it scores by continent")}};
    return r;
}

} // namespace tvk::contest
