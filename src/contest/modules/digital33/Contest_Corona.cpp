#include "contest/modules/digital33/Contest_Corona.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_Corona::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("DARC Corona Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_Corona_Autosave"),
            .adifName = QStringLiteral("DARC-Corona"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    const QStringList tenMetres{QStringLiteral("10m")};
    r.gate.bands = tenMetres;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);

    // The saved QSO asks the WAE full-call lists too; the typing check only
    // the prefixes (an incomplete call), so a call only those lists know is
    // announced by its entity and credited by its WAE country.
    Cand country{.kind = CandKind::WaeOrEntity, .areaEntities = {1, 291, 339}};
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    Cand typed = country;
    typed.maritimeNone = true;
    r.banners.typingCands[0] = typed;
    r.banners.newMulti[0] = QStringLiteral("*** New multiplier: %1 ***");
    r.suggest.fallback = SuggestRule::Fallback::Empty;

    // One row: credits, RTTY and PSK QSOs, dupes in any mode, and a total
    // of those three (a QSO in another mode counts in none of them).
    using C = StatCell;
    r.stats = StatsSources{};
    C rtty = C::count(), psk = C::count();
    rtty.modes = {QStringLiteral("RTTY")};
    psk.modes = {QStringLiteral("PSK")};
    r.statistics.layout = {};
    r.statistics.layout.columns = {{QStringLiteral("Band"), 60}, {QStringLiteral("Multi"), 50},
                                   {QStringLiteral("RTTY"), 50}, {QStringLiteral("PSK"), 50},
                                   {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}};
    r.statistics.layout.rows = {{.label = QStringLiteral("10m:"),
                                 .bands = tenMetres,
                                 .cells = {presets::digitalCredited(0), rtty, psk, C::count(DupeFilter::Dupe),
                                           C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})}}};
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true, tenMetres);
    r.tables[0]->divisor = 2.0;

    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists.fill({QStringLiteral("Not applicable")});
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-CORONA"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLocationHint = QStringLiteral("DOK");
    return r;
}

} // namespace tvk::contest
