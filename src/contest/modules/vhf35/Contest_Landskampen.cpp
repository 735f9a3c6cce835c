/*
 * Puts the band scores into the statistics: each band row combines log points, a band factor and
 * squares, and the last row adds them up. The display name decides whether 6 m joins the bands
 * given to the preset and to the rows. The score itself gets zero forms and blank lines, so the
 * result is read from the statistics.
 */
#include "contest/modules/vhf35/Contest_Landskampen.h"

#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

namespace {

// 6 m and 2 m share the factor 1 at the end, as would a band added without a line here.
qint64 landskampenBandFactor(const QString &band)
{
    if (band == QLatin1String("70cm"))
        return 2;
    if (band == QLatin1String("23cm"))
        return 3;
    return 1;
}

// The band rows, a blank row and "Total:" with the sum of the band scores.
// The rows are chosen by what they are, so a name without 6 m never fills
// the blank row.
StatLayout landskampenStatistics(const QStringList &bands)
{
    StatLayout layout;
    layout.columns = presets::vhfStatColumns({45, 45, 45, 45, 58, 67});
    const StatCell grids{.kind = StatCellKind::NonEmpty, .source = StatSource::List, .dupes = DupeFilter::Any,
                         .column = QsoColumn::M1};
    const StatCell qsos{.kind = StatCellKind::Count, .source = StatSource::List};
    const StatCell total{.kind = StatCellKind::Count, .source = StatSource::List, .dupes = DupeFilter::Any};
    const StatCell odx{.kind = StatCellKind::MaxP1, .source = StatSource::Log, .dupes = DupeFilter::Any};
    for (const QString &band : bands) {
        // Σ p1 of the log × factor, plus 500 per square of the list.
        const StatCell score{.kind = StatCellKind::SumP1, .source = StatSource::Log, .dupes = DupeFilter::Any,
                             .refs = {{-1, 1, 500}}, .factor = landskampenBandFactor(band)};
        // The score's reference {-1, 1, 500} reads column 1 of its own row, so grids must stay the
        // first cell after the label. On 70 cm, 1200 points and 7 squares give 1200 × 2 + 7 × 500
        // = 5900.
        layout.rows.push_back(
            {.label = band + u':', .bands = {band}, .cells = {grids, qsos, total, odx, score}, .summed = true});
    }
    layout.rows.push_back({.label = QString(), .cells = std::vector<StatCell>(5)});
    // Four empty cells push the sum into the fifth, below the band scores.
    std::vector<StatCell> totalCells(4);
    totalCells.push_back(StatCell::columnSum());
    layout.rows.push_back({.label = QStringLiteral("Total:"), .cells = totalCells});
    return layout;
}

} // namespace

ContestRules Contest_Landskampen::rules(const Settings &settings)
{
    // An exact comparison: any other name, an empty one too, gives the three bands without 6 m.
    const bool withSixMetres = settings.displayName() == QLatin1String("SM-OH landskampen Contest");
    QStringList bands{"2m", "70cm", "23cm"};
    if (withSixMetres)
        bands.prepend(QStringLiteral("6m"));
    ContestRules r = presets::vhfSquareBonus(QStringLiteral("Contest_Landskampen"), bands);
    r.id.contestName = QStringLiteral("SM_OH_Landskampen");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_RSGB_UKAC_Autosave");
    r.id.adifName = QStringLiteral("SM-OH-LANDSKAMPEN");
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // Changes the preset's distance rule in place, which needs the preset to have set one; its
    // other fields stay.
    r.points.distance->cap = 2000;
    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::List};
    r.statistics.layout = landskampenStatistics(bands);
    // The 6 m column is there for both contests.
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num2Rx, {"6m", "2m", "70cm", "23cm"}, 5);
    r.score.points = PointsForm::Zero;
    r.score.multipliers = MultForm::Zero;
    r.score.claim = ClaimForm::PointsOnly;
    r.score.lines = {ScoreLine{}, ScoreLine{}};
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("rows-by-kind"), QStringLiteral("with an unknown display name the walk writes into the blank row"),
         QStringLiteral("rows are chosen by kind: the blank row stays empty")},
    };
    return r;
}

} // namespace tvk::contest
