/*
 * Fills a ContestRules value with the defaults of a six-band contest and then reshapes its
 * statistics table. The data sits in `rules.statistics.layout`: frame9() sets the column widths
 * and nine rows, and the later functions find rows by their `summed` mark or by their place from
 * the end. Where the whole-log row stays, frame9BandRows has to run before frame9Statistics,
 * because the band rows it creates hold no cells yet. Nothing is kept between calls, so the rules
 * passed in are the whole state.
 */
#include "contest/modules/core/PresetFrame9.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules frame9()
{
    ContestRules r = base();
    r.gate.bands = presets::sixContestBands();
    r.caps.canExportCabrillo = true;
    r.caps.numTxRequired = true;
    r.numRxRequired = true;
    r.cabrilloVersion = QStringLiteral("3.0");
    // The header lists the frame's modules share; each states its contest,
    // overlay and station lists (and a location list where it has one).
    r.cabLists[size_t(CabHeader::Category)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.cabLists[size_t(CabHeader::Time)] = {"Not applicable"};

    // Column 0 holds the row label and has no cell, so six columns go with five cells in a row.
    StatLayout &layout = r.statistics.layout;
    layout.columns = {{QStringLiteral("Band"), 60}, {{}, 50}, {{}, 50}, {{}, 50}, {{}, 50}, {{}, 48}};
    for (const QString &band : presets::sixContestBands())
        layout.rows.push_back({.label = band + u':', .bands = {band}, .summed = true});
    layout.rows.push_back({.cells = std::vector<StatCell>(5)});  // the spacer
    // An empty row that only holds the place; frame9Statistics finds it as the next-to-last row
    // and writes its label and cells.
    layout.rows.push_back({});                                   // the module's whole-log row
    layout.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    return r;
}

void frame9Statistics(ContestRules &rules, const QStringList &titles, const std::vector<StatCell> &bandCells,
                      const QString &totalLabel, const std::vector<StatCell> &totalCells,
                      const std::vector<StatCell> &sumCells)
{
    StatLayout &layout = rules.statistics.layout;
    // Column 0 keeps "Band", so title i goes to column i + 1. Titles beyond the last column are
    // dropped instead of being written past the end.
    for (int i = 0; i < titles.size() && i + 1 < int(layout.columns.size()); ++i)
        layout.columns[size_t(i + 1)].title = titles[i];
    for (StatRow &row : layout.rows)
        if (row.summed)
            row.cells = bandCells;
    const size_t n = layout.rows.size();
    if (n < 2)
        return;
    // Found by position, not by label: with the frame's nine rows this is index 7, and "Sum:" is
    // index 8.
    StatRow &total = layout.rows[n - 2];
    total.label = totalLabel;
    total.cells = totalCells;
    if (!sumCells.empty())
        layout.rows[n - 1].cells = sumCells;
}

void frame9ModeStatistics(ContestRules &rules, const QString &multiTitle)
{
    rules.stats = StatsSources{};
    StatCell cw = StatCell::count();
    cw.modes = {"CW"};
    StatCell ssb = StatCell::count();
    ssb.modes = {"SSB"};
    // Cell numbers count the label as 0, so the last cell adds cells 2, 3 and 4 of its own row: 40
    // CW, 25 SSB and 3 dupes give 68.
    frame9Statistics(rules, {multiTitle, "CW", "SSB", "Dupes", "Total"},
                     {creditedAny(0), cw, ssb, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                     QStringLiteral("Total:"), {StatCell::distinctCredits(0), StatCell{}, StatCell{}, StatCell{}, StatCell{}});
}

void frame9BandRows(ContestRules &rules, const QStringList &bands, bool wholeLogRow)
{
    StatLayout &layout = rules.statistics.layout;
    std::vector<StatRow> rows;
    for (const QString &band : bands)
        rows.push_back({.label = band + u':', .bands = {band}, .summed = true});
    // The closing rows move over in their old order. Moving a row's contents leaves the old
    // vector's elements in place, so comparing addresses still singles out the next-to-last row.
    for (StatRow &row : layout.rows)
        if (!row.summed && (wholeLogRow || &row != &layout.rows[layout.rows.size() - 2]))
            rows.push_back(std::move(row));
    layout.rows = std::move(rows);
}

std::vector<KnownDivergence> frame9SkeletonDivergences()
{
    return {
        {QStringLiteral("edit-repairs-both-groups"),
         QStringLiteral("an edit re-rates only the groups of the new values; the group the QSO left keeps stale flags"),
         QStringLiteral("the window hands over the old and the new record, so both groups are re-rated")},
        {QStringLiteral("module-locking"), QStringLiteral("every operation but statistics runs on the main thread"),
         QStringLiteral("re-rating holds the module's lock; rating and look-ups work from any thread")},
    };
}

Banner frame9NewMultiAndZoneBanner(const QString &first, const QString &firstValue, bool newFirst,
                                   const QString &zoneShown, bool newZone)
{
    // The case of both being new is tested first, or the next branch would hide the zone. The
    // arg() with several strings fills all places in one pass, so a percent sign inside a value is
    // not taken for a place.
    if (newFirst && newZone)
        return {QStringLiteral("*** New %1 %2 and new zone %3 ***").arg(first, firstValue, zoneShown), Colour::Green};
    if (newFirst)
        return {QStringLiteral("*** New %1 %2 ***").arg(first, firstValue), Colour::Green};
    if (newZone)
        return {QStringLiteral("*** New zone %1 ***").arg(zoneShown), Colour::Green};
    return {};
}

CabrilloSpec frame9Cabrillo() { return referenceCabrillo(); }

} // namespace tvk::contest::presets
