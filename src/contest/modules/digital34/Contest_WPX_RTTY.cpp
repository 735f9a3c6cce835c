/*
 * Holds the rules of a contest that needs no checks of its own: rules() fills one table and the
 * base class does the rest. Points depend on continent, entity and band, and the multiplier is the
 * prefix of the call, counted once in the whole log.
 */
#include "contest/modules/digital34/Contest_WPX_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_WPX_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("CQ WPX RTTY"), .logTableAutoSaveName = QStringLiteral("LogTable_WPX_Autosave"),
            .adifName = QStringLiteral("CQ-WPX-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.banners.refusals.minTypingCall = 2;
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};

    // First match wins: another continent, then the own country (the entity
    // number, so IT9 and I are one country), then the own continent.
    const QStringList low{"80m", "40m"};
    // In each pair the 80 and 40 m row must stand before the general one, which would match those
    // bands too. The last two rows name no continent because other continents and the own country
    // are already taken by then. Another continent on 40 m stops at the first row with 6 points; a
    // different country of the own continent on 20 m falls through to the last with 2.
    r.points = PointRule{.rows = {
        {.match = {.sameContinent = false, .bands = low}, .p1 = 6},
        {.match = {.sameContinent = false}, .p1 = 3},
        {.match = {.sameEntity = true, .bands = low}, .p1 = 2},
        {.match = {.sameEntity = true}, .p1 = 1},
        {.match = {.bands = low}, .p1 = 4},
        {.p1 = 2},
    }};
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    // A prefix worked on 80 m brings nothing more on 20 m, unlike a multiplier counted per band.
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::wholeLog()};
    r.banners.newMulti[0] = QStringLiteral("*** New Prefix ***");
    r.stats = StatsSources{};
    r.tables[0] = presets::digitalTable(QStringLiteral("Prefix"), QsoColumn::M1, false);
    // The single count refers to multiplier 0, the prefix; the other two places stay empty because
    // no further multiplier is defined.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("CQ-WPX-RTTY"),
                                  .multiNames = {QStringLiteral("wpxprefix"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::nullopt, std::nullopt}};
    // A received exchange that reaches its stop runs into the "0", as the sponsor's robot reads it.
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());

    r.cabLists[size_t(CabHeader::Contest)] = {"CQ-WPX-RTTY"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "TB-WIRES", "ROOKIE"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED"};
    r.cabLocationHint = QStringLiteral("ARRL/RAC Section or 'DX'");
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("own country is the entity prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own country is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}

} // namespace tvk::contest
