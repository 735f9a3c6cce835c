/*
 * Builds the rule set that the shared rule-driven base class runs for this contest. rules() starts
 * from the frame9 preset and overwrites what differs: gate order, serial exchange, points, prefix
 * multiplier, statistics and Cabrillo lists. It returns the set by value and keeps nothing between
 * calls. The rules carry one fixed ADIF name, and adifNameForMode() gives the name that fits a
 * single QSO's mode.
 */
#include "contest/modules/dx9/Contest_WPX.h"

#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_WPX::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("WPX"), .logTableAutoSaveName = QStringLiteral("LogTable_WPX_Autosave"),
            .adifName = QStringLiteral("CQ-WPX-SSB"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};

    // First match wins; "own country" compares the entity numbers, never a
    // WAE text, so IT9 and I are one country here.
    const QStringList low{"160m", "80m", "40m"};
    const QStringList na{"NA"};
    // The row order is part of the rule: a 40m QSO with the own country stops at the third row
    // with 1 point and never reaches the low-band row worth 2. The last row has no condition and
    // catches what is left.
    r.points = PointRule{.rows = {
        {.match = {.sameContinent = false, .bands = low}, .p1 = 6},
        {.match = {.sameContinent = false}, .p1 = 3},
        {.match = {.sameEntity = true}, .p1 = 1},
        {.match = {.continents = na, .bands = low}, .p1 = 4},
        {.match = {.continents = na}, .p1 = 2},
        {.match = {.bands = low}, .p1 = 2},
        {.p1 = 1},
    }};
    r.mult[0] = MultRule{.cand = Cand::wpxPrefix(2), .scope = Scope::wholeLog()};
    r.banners.newMulti[0] = QStringLiteral("*** New Prefix ***");
    // Band rows count the given list; "Multi:" counts the prefixes of the whole log.
    r.stats = StatsSources{};
    using C = StatCell;
    // Cell references count columns from 1, so {-1, 2} is Points and {-1, 5} is Total. With 10
    // QSOs, 2 dupes and 30 points a band row shows P/Q as 30 / 12 = 2.5, the closing row as 30 /
    // 10 = 3.
    presets::frame9Statistics(
        r, {"QSOs", "Points", "P/Q", "Dupes", "Total"},
        {C::count(), C::points1(), C::ratio({-1, 2}, {-1, 5}), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 4}})},
        QStringLiteral("Multi:"), {C::distinctCredits(0), C{}, C{}, C{}, C{}},
        // points per QSO of the whole contest leave the dupes out
        {C::columnSum(), C::columnSum(), C::ratio({-1, 2}, {-1, 1}), C::columnSum(), C::columnSum()});
    r.tables[0] = TableSpec::singleCount(QStringLiteral("Prefix"), QsoColumn::M1);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    r.cabLocationHint = QStringLiteral("ARRL/RAC Section or 'DX'");
    r.cabLists[size_t(CabHeader::Contest)] = QStringList{"CQ-WPX-CW", "CQ-WPX-SSB"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "TB-WIRES", "ROOKIE", "YOUTH"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "DISTRIBUTED"};
    r.divergences = {{QStringLiteral("own-entity-by-number"), QStringLiteral("own country is the entity prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own country is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}

QString Contest_WPX::adifNameForMode(const QString &mode) const
{
    // Anything but exactly "CW", an empty mode included, gets the SSB name, which is also the
    // fixed name in rules().
    return mode == QLatin1String("CW") ? QStringLiteral("CQ-WPX-CW") : QStringLiteral("CQ-WPX-SSB");
}

} // namespace tvk::contest
