/*
 * Adds countries to the squares of the square-bonus preset and claims points times the sum of
 * both. Squares go to multiplier slot 0 and countries to slot 1; the statistics and the two tables
 * read them back as M1 and M2. checkAfterNumRx() asks the log for the square before the QSO is
 * saved.
 */
#include "contest/modules/vhf35/Contest_RSGB_XMAS.h"

#include "contest/modules/core/PresetVhf.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_RSGB_XMAS::rules(const Settings &)
{
    const QStringList bands{"6m", "4m", "2m", "70cm"};
    ContestRules r = presets::vhfSquareBonus(QStringLiteral("Contest_RSGB_XMAS"), bands);
    r.id.contestName = QStringLiteral("RSGB_XMAS");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_RSGB_XMAS_Autosave");
    r.id.adifName = QStringLiteral("RSGB-XMAS");
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // Changes the starting point alone; the rest of the preset's distance rule stays.
    r.points.distance->from = DistanceRule::From::OwnLocator;
    r.suggest.cheat = CheatTable::Grids;
    // The same country counts again on each band. The slot number ties this rule to the banner
    // text below and to the M2 column.
    r.mult[1] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand(), .credit = {}};
    r.banners.newMulti[1] = QStringLiteral("*** New country %1 ***");

    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::List};
    StatLayout layout;
    layout.columns = {{"Band", 50}, {"Grids", 50}, {"DXCCs", 50}, {"ODX", 50}, {"Dupes", 50}, {"Total", 54}};
    for (const QString &band : bands)
        layout.rows.push_back(
            {.label = band + u':',
             .bands = {band},
             .cells = {{.kind = StatCellKind::NonEmpty, .dupes = DupeFilter::Any, .column = QsoColumn::M1},
                       {.kind = StatCellKind::NonEmpty, .dupes = DupeFilter::Any, .column = QsoColumn::M2},
                       {.kind = StatCellKind::MaxP1, .dupes = DupeFilter::Any},
                       StatCell::count(DupeFilter::Dupe), StatCell::count(DupeFilter::Any)}});
    r.statistics.layout = layout;
    r.tables[0] = TableSpec::perBand(QStringLiteral("Grid"), QsoColumn::M1, bands, 5);
    r.tables[1] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M2, bands, 5);

    // Points × (squares + countries), and both totals answered.
    r.score.weights = {1, 1, 1};
    // With all weights at 1, 5000 points, 12 squares and 6 countries give 5000 × 18 = 90000.
    r.score.claim = ClaimForm::Product;
    r.score.totalsAnswered = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points * %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    r.cabrillo = std::optional<CabrilloSpec>();
    return r;
}

// The split is done on a copy because the received text may still be incomplete. It must come
// before num2Rx is read, as that field is what the split fills.
BannerReply Contest_RSGB_XMAS::checkAfterNumRx(C_QsoClass &qso)
{
    // Looks at the square alone, on any band; the record stays as it is.
    C_QsoClass working = qso.copy();
    split(working);
    // Four characters are enough: the square is known before the locator is complete.
    if (working.num2Rx.size() < 4)
        return Banner{};
    // The stored m1 holds squares, so "JO01AB" is cut to JO01 before comparing. A square held on
    // another band does not count.
    const std::optional<qint64> holders = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE band = ? AND m1 = ?"), {working.band, working.num2Rx.left(4)});
    // A failed query shows no banner, just like a square already held, so a new square is
    // announced on a sure count of 0 alone.
    if (!holders || *holders > 0)
        return Banner{};
    return Banner{QStringLiteral("*** New square ***"), Colour::Green};
}

} // namespace tvk::contest
