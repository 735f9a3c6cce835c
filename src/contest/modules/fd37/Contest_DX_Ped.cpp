/*
 * Builds the rules of a log that credits entities and zones per band but shows no score, and holds
 * the statistics, banner and counting helpers that sibling modules call too. candidates() writes
 * the entity and zone of a QSO into pm1 and pm2, the multiplier rules credit them, and
 * creditedRecords() counts the credits for the score boards. The statistics are tables whose cells
 * refer to each other by row and column number, so a row or column that is added or moved shifts
 * those references.
 */
#include "contest/modules/fd37/Contest_DX_Ped.h"

#include <limits>

#include "contest/engine/CreditEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

using engine::StatCell;
using engine::StatRef;

// The mode class of a statistics view button: 1 CW, 2 RTTY, 3 data, 4
// phone; 0 and 5 every mode.
StatCell inViewModeClass(StatCell cell, int viewMode)
{
    // Data is defined by what it is not, so a mode that no case names, such as PSK31, counts in
    // view 3. The cell is taken by value, which lets one figure be reused for each view.
    switch (viewMode) {
    case 1: cell.modes = {QStringLiteral("CW")}; break;
    case 2: cell.modes = {QStringLiteral("RTTY")}; break;
    case 3: cell.excludedModes = {"CW", "RTTY", "FM", "SSB"}; break;
    case 4: cell.modes = {QStringLiteral("SSB"), QStringLiteral("FM")}; break;
    default: break;
    }
    return cell;
}

// An empty modes list sets no limit, so a data count passes {} and relies on the excluded modes
// alone.
StatCell viewModeCount(engine::DupeFilter dupes, QStringList modes, QStringList excluded = {})
{
    StatCell c = StatCell::count(dupes);
    c.modes = std::move(modes);
    c.excludedModes = std::move(excluded);
    return c;
}

// Dupes can stay in, because a value that comes back is still one distinct value.
StatCell viewModeDistinct(engine::QsoColumn column, engine::StatSource source)
{
    return {.kind = engine::StatCellKind::Distinct, .source = source, .dupes = engine::DupeFilter::Any,
            .column = column};
}

// A share of the list as "0.0%"; "-" when the list is empty.
StatCell viewModeShare(std::vector<StatRef> refs, int numeratorRefs)
{
    // The first numeratorRefs entries of refs are added up as the numerator and the rest as the
    // denominator, so the order of refs matters. A band with 5 QSOs in a list of 40 gives 12.5%.
    StatCell c = StatCell::ratio({}, {}, 1);
    c.refs = std::move(refs);
    c.numeratorRefs = numeratorRefs;
    c.percent = true;
    c.zeroIsRatio = true;
    c.text = QStringLiteral("-");
    return c;
}

} // namespace

engine::StatsSpec viewModeStatistics(const QStringList &bands, bool dxPedition)
{
    using engine::DupeFilter;
    using engine::QsoColumn;
    using engine::StatRow;
    using engine::StatSource;
    // Rows count from 0: the bands, then the spacer, then Total. With 15 bands the spacer is row
    // 15 and Total is row 16, so another row placed before Total would make the share cells point
    // at the wrong row.
    const int totalRow = int(bands.size()) + 1;
    const StatSource entitiesFrom = dxPedition ? StatSource::List : StatSource::Log;
    const double bandWidth = dxPedition ? 55 : 60;
    // Only band rows are marked as summed, which keeps the Total row out of the column sums in the
    // Sum row.
    auto bandRow = [](const QString &band, std::vector<StatCell> cells) {
        return StatRow{.label = band + u':', .bands = {band}, .cells = std::move(cells), .summed = true};
    };
    // One empty cell for each of the five columns after the band label.
    const StatRow spacer{.cells = std::vector<StatCell>(5)};

    engine::StatsSpec rule;
    for (int viewMode = 0; viewMode <= 5; ++viewMode) {
        engine::StatLayout l;
        l.columns = {{"Band", bandWidth}, {"DXCC", 50}, {"CQ", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}};
        const QsoColumn entity = dxPedition ? QsoColumn::Dxcc : QsoColumn::Pm1;
        // The last cell adds QSOs and dupes of its own row: row -1 means the same row, and columns
        // count from 1 after the label, so 3 is QSOs and 4 is Dupes. It needs no mode filter,
        // since both cells it refers to carry one.
        const std::vector<StatCell> figures = {
            inViewModeClass(viewModeDistinct(entity, entitiesFrom), viewMode),
            inViewModeClass(viewModeDistinct(QsoColumn::Cq, entitiesFrom), viewMode),
            inViewModeClass(StatCell::count(), viewMode),
            inViewModeClass(StatCell::count(DupeFilter::Dupe), viewMode),
            StatCell::sumOf({{-1, 3}, {-1, 4}})};
        for (const QString &band : bands)
            l.rows.push_back(bandRow(band, figures));
        l.rows.push_back(spacer);
        // Counts distinct values over all bands at once, while the Sum row below adds up the band
        // rows: an entity worked on three bands is 1 in Total and 3 in Sum.
        l.rows.push_back({.label = QStringLiteral("Total:"), .cells = {figures[0], figures[1], {}, {}, {}}});
        l.rows.push_back({.label = QStringLiteral("Sum"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
        // View 0 also serves as the default layout. The copy has to come before l is moved from
        // below.
        if (viewMode == 0)
            rule.layout = l;
        rule.byViewMode.push_back({viewMode, viewMode, std::move(l)});
    }

    // View modes 6 and up: QSOs by mode class, dupes included, over the list.
    engine::StatLayout m;
    std::vector<StatCell> classes;
    if (dxPedition) {
        m.columns = {{"Band", 55}, {"CW", 50}, {"RTTY", 50}, {"Data", 50}, {"Phone", 50}, {"%", 48}};
        classes = {viewModeCount(DupeFilter::Any, {"CW"}), viewModeCount(DupeFilter::Any, {"RTTY"}),
                   viewModeCount(DupeFilter::Any, {}, {"CW", "RTTY", "SSB", "FM"}),
                   viewModeCount(DupeFilter::Any, {"SSB", "FM"})};
    } else {
        m.columns = {{"Band", 60}, {"CW", 50}, {"Data", 50}, {"Phone", 50}, {"Total", 50}, {"%", 48}};
        // RTTY has no column of its own here; it is missing from the excluded modes, so it counts
        // as data.
        classes = {viewModeCount(DupeFilter::Any, {"CW"}), viewModeCount(DupeFilter::Any, {}, {"CW", "SSB", "FM"}),
                   viewModeCount(DupeFilter::Any, {"SSB", "FM"})};
    }
    const int nClasses = int(classes.size());
    // The list's count: the Total row's sum cell (General) or its class cells (Dx-Pedition).
    std::vector<StatRef> listCount;
    // The Dx-Pedition table has no Total column, so the list count is put together from its four
    // class cells. That works because each mode falls into exactly one class.
    if (dxPedition)
        for (int c = 1; c <= nClasses; ++c)
            listCount.push_back({totalRow, c});
    else
        listCount.push_back({totalRow, 4});
    for (const QString &band : bands) {
        std::vector<StatCell> cells = classes;
        std::vector<StatRef> refs;
        // The band's own count is formed the same way: its four class cells, or for General the
        // sum cell appended here, which lands in column 4 after the three classes.
        if (dxPedition)
            for (int c = 1; c <= nClasses; ++c)
                refs.push_back({-1, c});
        else
            cells.push_back(StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})), refs.push_back({-1, 4});
        // Taken before the list count is appended, since it marks where the numerator ends: 4 of 8
        // references for Dx-Pedition, 1 of 2 for General.
        const int numerator = int(refs.size());
        refs.insert(refs.end(), listCount.begin(), listCount.end());
        cells.push_back(viewModeShare(std::move(refs), numerator));
        m.rows.push_back(bandRow(band, std::move(cells)));
    }
    m.rows.push_back(spacer);
    std::vector<StatCell> totals = classes;
    if (!dxPedition)
        totals.push_back(StatCell::count(DupeFilter::Any));
    // Leaves the cell under "%" empty; the shares get a row of their own below.
    totals.resize(5);
    m.rows.push_back({.label = QStringLiteral("Total:"), .cells = totals});
    std::vector<StatCell> shares;
    for (int c = 1; c <= nClasses; ++c) {
        // One class over the whole list: 10 CW QSOs in a list of 40 give 25.0%.
        std::vector<StatRef> refs{{totalRow, c}};
        refs.insert(refs.end(), listCount.begin(), listCount.end());
        shares.push_back(viewModeShare(std::move(refs), 1));
    }
    // General has three shares, so this adds an empty cell under its Total column; Dx-Pedition
    // already has four. Either way the "100%" lands in the last column.
    shares.resize(4);
    shares.push_back(StatCell::fixed(QStringLiteral("100%")));
    m.rows.push_back({.label = QString(), .cells = shares});
    rule.byViewMode.push_back({6, std::numeric_limits<int>::max(), std::move(m)});
    return rule;
}

// An entity number below 1 means no entity is known, so the store is not asked.
Banner newDxccBanner(C_LogModel &store, const C_QsoClass &qso)
{
    if (qso.adif < 1)
        return {};
    const std::optional<bool> newInLog = store.isNewDxccInLog(qso.adif);
    if (!newInLog)
        return {};
    if (*newInLog)
        return {QStringLiteral("*** New DXCC ***"), Colour::Green};
    // Reached only when the entity is already in the log. Worked on 20m before and now heard on
    // 15m, it gives "*** New DXCC on 15m ***".
    const std::optional<bool> newOnBand = store.isNewDxccInLog(qso.adif, qso.band);
    if (newOnBand && *newOnBand)
        return {QStringLiteral("*** New DXCC on %1 ***").arg(qso.band), Colour::Green};
    return {};
}

ContestRules Contest_DX_Ped::rules(const Settings &)
{
    ContestRules r = presets::base();
    r.id = {.contestName = QStringLiteral("Dx-Pedition"),
            .logTableAutoSaveName = QStringLiteral("LogTable_DXped_Autosave"),
            .adifName = QStringLiteral("DX-PED"),
            .ops = {Op::SbName, Op::SbMultiNames, Op::SbMultiCounts}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.useGridMap = true;
    r.numRxRequired = false;

    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    // The entity and the CQ zone, each once per band on every band logged.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
    // Zones are compared as numbers, so "05" and "5" are the same zone.
    r.mult[1] = MultRule{.cand = Cand{.kind = CandKind::Field}, .scope = Scope::perBand(),
                         .credit = Credit{.equality = Equality::IntValue}};
    r.stats = StatsSources{};
    const QStringList bands{"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m",
                            "12m",  "10m", "6m",  "2m",  "70cm", "23cm", "13cm"};
    r.statistics = viewModeStatistics(bands, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, bands, 16);
    r.tables[1] = TableSpec::perBand(QStringLiteral("CQ"), QsoColumn::M2, bands, 16);
    // Sorts zones by value; as text, "14" would come before "2".
    r.tables[1]->order = TableOrder::Numeric;
    // Each QSO still carries its 1 point, but the score uses the zero form and both score lines
    // are blank.
    r.score.points = PointsForm::Zero;
    r.score.lines = {ScoreLine{}, ScoreLine{}};
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount credits 13 of the 15 bands (not 23 cm and 13 cm)"),
         QStringLiteral("the recount credits every band the entry credits")},
        {QStringLiteral("points-same-on-every-road"), QStringLiteral("a stored QSO re-rated keeps 0 points"),
         QStringLiteral("every QSO that is no dupe has 1 point on every road")},
        {QStringLiteral("candidate-normalisation"), QStringLiteral("a failed lookup leaves the earlier pm1/pm2"),
         QStringLiteral("a failed lookup leaves no candidate")},
    };
    return r;
}

// All three candidates are written on every call, so nothing from an earlier lookup of the same
// QSO stays behind.
void Contest_DX_Ped::candidates(C_QsoClass &qso, Site) const
{
    // "??" (no entity) and "##" (invalid) come with entity number 0.
    qso.pm1 = qso.adif >= 1 && qso.dxcc != QLatin1String("??") && qso.dxcc != QLatin1String("##") && !qso.dxcc.isEmpty()
                  ? qso.dxcc
                  : noValue();
    bool ok = false;
    const qint64 zone = qso.cq.trimmed().toLongLong(&ok);
    // Writes the zone back in plain form: " 05 " becomes "5", while an empty text, "abc" or "0"
    // leaves no candidate.
    qso.pm2 = ok && zone >= 1 ? QString::number(zone) : noValue();
    qso.pm3 = noValue();
}

Banner Contest_DX_Ped::checkForDxccWhileTyping(C_QsoClass &qso) { return newDxccBanner(*context().store, qso); }

BannerReply Contest_DX_Ped::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE ***"));
}

std::optional<QString> Contest_DX_Ped::sbContestNameForMode(const QString &) const
{
    return QStringLiteral("DXPEDITION");
}

std::optional<QString> Contest_DX_Ped::sbMultiName_1() const { return QStringLiteral("country"); }
std::optional<QString> Contest_DX_Ped::sbMultiName_2() const { return QStringLiteral("zone"); }

// k counts from 0, one less than the number in the sbMulti names. A record counts when its credit
// field k is filled, so 20 QSOs of which 6 hold a credit give 6.
qint64 creditedRecords(const C_QsoList &qsos, int k)
{
    qint64 n = 0;
    for (const C_QsoClass &q : qsos)
        n += creditField(q, k).isEmpty() ? 0 : 1;
    return n;
}

std::optional<qint64> Contest_DX_Ped::sbMulti_1(const C_QsoList &qsos) const { return creditedRecords(qsos, 0); }
std::optional<qint64> Contest_DX_Ped::sbMulti_2(const C_QsoList &qsos) const { return creditedRecords(qsos, 1); }

} // namespace tvk::contest
