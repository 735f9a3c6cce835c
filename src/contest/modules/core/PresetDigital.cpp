/*
 * Builds the starting rules of RTTY contests and the parts that replace pieces of them: mode gate,
 * multipliers, tables, banners and statistics. The three ready-made statistics tables all pass
 * through digitalStatistics, which reads the gate's bands at that moment, so a later change of
 * bands leaves the old rows standing. Computed figures name other columns by position, with the
 * band column as 0, so inserting or moving a column means renumbering them. One shared entity list
 * feeds the area candidates and the exclusion from the entity multiplier, which keeps the two in
 * step.
 */
#include "contest/modules/core/PresetDigital.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest::presets {

using namespace engine;

const QList<qint64> &digitalAreaEntities()
{
    static const QList<qint64> entities{291, 150, 1, 339};
    return entities;
}

const QStringList &digitalRttyOnly()
{
    static const QStringList modes{QStringLiteral("RTTY")};
    return modes;
}

Credit digitalCredit(qint64 cap) { return Credit{.cap = cap}; }

void digitalScoreRttyOnly(ContestRules &rules, const QString &refusal, bool modeFirst, bool modeInCall)
{
    // All four settings are overwritten on each call, so calling with the default arguments also
    // replaces a refusal text set earlier.
    rules.gate.modes = digitalRttyOnly();
    rules.banners.refusals.mode = refusal;
    rules.banners.refusals.modeBeforeBand = modeFirst;
    rules.banners.refusals.modeInCall = modeInCall;
}

void digitalEntityAndArea(ContestRules &rules, const Scope &scope, bool exclusive)
{
    Cand entity = Cand::entity();
    // The mode limit sits on the candidate, so a QSO in another mode yields no value and cannot
    // use up the credit before an RTTY QSO brings it.
    entity.modes = digitalRttyOnly();
    // Without `exclusive`, an RTTY QSO with entity 339 can bring both an entity and an area. With
    // it, the entity candidate skips exactly the entities the area candidate accepts, so that
    // station counts through multiplier 2 alone.
    if (exclusive) {
        entity.entities = digitalAreaEntities();
        entity.entityFilter = EntityFilter::Except;
    }
    Cand area = Cand::entityArea(digitalAreaEntities());
    area.modes = digitalRttyOnly();
    rules.mult[0] = MultRule{.cand = entity, .scope = scope, .credit = digitalCredit()};
    rules.mult[1] = MultRule{.cand = area, .scope = scope, .credit = digitalCredit()};
}

void digitalEntityAndAreaTables(ContestRules &rules)
{
    rules.tables[0] = digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true);
    rules.tables[1] = digitalTable(QStringLiteral("Area"), QsoColumn::M2, true);
}

void digitalAnnounceInAnyMode(ContestRules &rules)
{
    // These candidates carry no mode list, unlike those of digitalEntityAndArea. Only the typing
    // banners are changed; the multiplier rules keep their own candidates and so their RTTY limit.
    rules.banners.typingCands[0] = Cand::entity();
    rules.banners.typingCands[1] = Cand::entityArea(digitalAreaEntities());
}

ContestRules digital()
{
    ContestRules r = base();
    // Must be set before digitalStatistics is called below, since its band rows are made from this
    // list.
    r.gate.bands = presets::fiveContestBands();
    r.startMode = QStringLiteral("RTTY");
    r.caps.canExportCabrillo = true;
    r.caps.numTxRequired = true;
    r.numRxRequired = true;
    r.cabrilloVersion = QStringLiteral("3.0");
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    r.banners.refusals.enabled = true;

    const QStringList na{QStringLiteral("Not applicable")};
    for (QStringList &list : r.cabLists)
        list = na;
    // This and the following header lists replace what the loop wrote, so they have to stay after
    // it.
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"RTTY"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLocationHint = QStringLiteral("Not applicable");

    // QSOs, points, points per QSO ("0.00": over QSOs and dupes on a band,
    // over valid QSOs in the sum), dupes and total; "Multi:" counts the
    // distinct credits of the whole log.
    using C = StatCell;
    // Columns 1 to 5 are QSOs, points, ratio, dupes and total. A band with 10 QSOs, 20 points and
    // 2 dupes has a total of 12 and shows 20 / 12 = 1.67, while the sum row divides by column 1
    // and shows 20 / 10 = 2.00.
    digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("QSOs"), 50}, {QStringLiteral("Points"), 50},
         {QStringLiteral("P/Q"), 50}, {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}},
        {C::count(), C::points1(), C::ratio({-1, 2}, {-1, 5}), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 4}})},
        {digitalRow(QStringLiteral("Multi:"), {C::distinctCredits(0), C{}, C{}, C{}, C{}}),
         {.label = QStringLiteral("Sum:"),
          .cells = {C::columnSum(), C::columnSum(), C::ratio({-1, 2}, {-1, 1}), C::columnSum(), C::columnSum()}}});
    return r;
}

void digitalStatistics(ContestRules &rules, const std::vector<StatColumnSpec> &columns,
                       const std::vector<StatCell> &bandCells, std::vector<StatRow> tail)
{
    StatLayout &layout = rules.statistics.layout;
    // Clearing the layout lets a module call this after digital() has installed its own table;
    // otherwise the new rows would be appended below the old ones.
    layout = {};
    layout.columns = columns;
    for (const QString &band : rules.gate.bands)
        layout.rows.push_back({.label = band + u':', .bands = {band}, .cells = bandCells, .summed = true});
    // The spacer gets as many blank cells as a band row has figures, so all these rows keep the
    // same shape whatever the table's width.
    layout.rows.push_back({.cells = std::vector<StatCell>(bandCells.size())});
    for (StatRow &row : tail)
        layout.rows.push_back(std::move(row));
}

void digitalMultiplierStatistics(ContestRules &rules, const QStringList &multiplierTitles, StatSource totalSource)
{
    std::vector<StatColumnSpec> columns{{QStringLiteral("Band"), 60}};
    std::vector<StatCell> cells;
    std::vector<StatCell> totals;
    for (int k = 0; k < multiplierTitles.size(); ++k) {
        columns.push_back({multiplierTitles[k], 50});
        cells.push_back(digitalCredited(k));
        totals.push_back(StatCell::distinctCredits(k, totalSource));
    }
    // Taken while `cells` holds only the multipliers: with two of them it is 3, because the band
    // title takes column 0. Dupes then follow in column 4, and the total adds columns 3 and 4.
    // Computing it after the next cells are pushed would point past the QSO column.
    const int qsos = int(cells.size()) + 1;
    columns.push_back({QStringLiteral("QSOs"), 50});
    columns.push_back({QStringLiteral("Dupes"), 50});
    columns.push_back({QStringLiteral("Total"), 48});
    cells.push_back(StatCell::count());
    cells.push_back(StatCell::count(DupeFilter::Dupe));
    cells.push_back(StatCell::sumOf({{-1, qsos}, {-1, qsos + 1}}));
    // Only the multipliers have a distinct count, so the row is filled up with blank cells under
    // QSOs, dupes and total.
    totals.resize(cells.size());
    const int n = int(cells.size());
    digitalStatistics(rules, columns, cells, {digitalRow(QStringLiteral("Total:"), std::move(totals)), digitalSumRow(n)});
}

void digitalRttyCountStatistics(ContestRules &rules, const QStringList &titles)
{
    StatCell rtty = StatCell::count(), rttyDupes = StatCell::count(DupeFilter::Dupe);
    rtty.modes = digitalRttyOnly();
    rttyDupes.modes = digitalRttyOnly();
    // value() returns an empty string for an index past the end, so a short title list leaves
    // headings blank instead of reading out of range. The total refers to columns 3 and 4, the
    // RTTY counts, which ties it to the order of the cells.
    digitalStatistics(rules,
                      {{QStringLiteral("Band"), 60}, {titles.value(0), 50}, {titles.value(1), 50}, {titles.value(2), 50},
                       {titles.value(3), 50}, {QStringLiteral("Total"), 48}},
                      {digitalCredited(0), digitalCredited(1), rtty, rttyDupes, StatCell::sumOf({{-1, 3}, {-1, 4}})},
                      {digitalRow(QStringLiteral("Total:"), {StatCell::distinctCredits(0, StatSource::Log),
                                                             StatCell::distinctCredits(1, StatSource::Log), StatCell{},
                                                             StatCell{}, StatCell{}}),
                       digitalSumRow(5)});
}

StatRow digitalSumRow(int cells)
{
    // `cells` leaves out the label column: a table of six columns needs 5 here.
    return {.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(size_t(cells), StatCell::columnSum())};
}

StatRow digitalRow(const QString &label, std::vector<StatCell> cells)
{
    return {.label = label, .cells = std::move(cells)};
}

StatCell digitalCredited(int k)
{
    StatCell c = StatCell::credited(k);
    // digitalCredit lets a dupe hold a credit, so a count without dupes could fall below the
    // credits really given on the band.
    c.dupes = DupeFilter::Any;
    return c;
}

TableSpec digitalTable(const QString &title, QsoColumn column, bool perBand, const QStringList &bands)
{
    // A single-count table takes no band list, so `bands` matters only for the other form; its
    // default of five bands gives a divisor of 6.
    if (!perBand)
        return TableSpec::singleCount(title, column);
    return TableSpec::perBand(title, column, bands, double(bands.size() + 1));
}

CabrilloSpec digitalCabrillo() { return referenceCabrillo(); }

CabrilloSpec digitalCabrilloNoTransmitter()
{
    CabrilloSpec shape;
    shape.modes = standardCabrilloModes();
    CabField sent = cabField(CabSource::NumAllTx, 55);
    // The exchange is not cut here, so one that reaches stop 55 would otherwise run straight into
    // the call.
    sent.trailingBlank = true;
    shape.fields = {
        cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4), sent,
        cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73, 3, 4), cabField(CabSource::NumAllRx, 0),
    };
    return shape;
}

} // namespace tvk::contest::presets
