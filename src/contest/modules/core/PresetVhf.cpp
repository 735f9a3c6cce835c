/*
 * Builds rule sets for contests scored by distance between locators, as plain data that the
 * rule-driven module interprets later. vhf() starts from base() and fills in what such contests
 * share; vhfSquareBonus() starts from vhf() and overwrites what differs when squares earn points
 * too. The statistics and table helpers take bands and widths from the caller. Nothing here keeps
 * state, so a caller may alter the returned value freely.
 */
#include "contest/modules/core/PresetVhf.h"

#include "contest/framework/CallHistory.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules vhf(const QString &ediProfile)
{
    ContestRules r = base();
    r.id.ops = {Op::NextSerialForBand};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.numTxRequired = true;
    r.caps.canExportCabrillo = false;
    r.caps.canExportEdi = true;
    r.caps.useGridMap = true;
    r.numRxRequired = true;

    // The Band counter makes the module look up the highest serial on the QSO's own band, so the
    // bands run separate series. The literal blank keeps the serial apart from the next piece.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Band,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::SerialAndLocator, .locatorFromNum2 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::SerialAndLocator};
    r.points.distance = DistanceRule{};
    r.locatorValidity = QsoColumn::Num2Rx;

    r.banners.refusals.enabled = true;
    r.banners.refusals.minTypingCall = 2;
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .field = SuggestRule::Field::Num2Rx,
                            .cheat = CheatTable::Grids};

    // These are placeholders: points and multipliers answer zero and both lines are default ones.
    // A contest that shows a score replaces them, as vhfSquareBonus() does.
    r.score.points = PointsForm::Zero;
    r.score.multipliers = MultForm::Zero;
    r.score.claim = ClaimForm::PointsOnly;
    r.score.lines = {ScoreLine{}, ScoreLine{}};

    r.edi = ediProfile;
    r.ownLocatorAlert = vhfOwnLocatorAlert();
    return r;
}

Alert vhfOwnLocatorAlert()
{
    return {QStringLiteral("Your own locator is missing"),
            QStringLiteral("Distances are counted from your own 6-character locator (for example JO31AB). Enter it "
                           "in the contest settings: until then no QSO scores distance points.")};
}

std::vector<StatColumnSpec> vhfStatColumns(const std::array<double, 6> &widths)
{
    // Titles and widths are paired by index. The cells in vhfStatistics() follow the same order
    // after "Band", so a column moved here must move there too.
    static const std::array<const char *, 6> titles{"Band", "Grids", "QSOs", "Total", "ODX", "Points"};
    std::vector<StatColumnSpec> columns;
    for (size_t i = 0; i < titles.size(); ++i)
        columns.push_back({QString::fromLatin1(titles[i]), widths[i]});
    return columns;
}

StatLayout vhfStatistics(const QStringList &bands, const std::array<double, 6> &widths, QsoColumn locatorColumn)
{
    StatLayout layout;
    layout.columns = vhfStatColumns(widths);
    const StatCell grids{.kind = StatCellKind::DistinctSquares, .source = StatSource::Log, .dupes = DupeFilter::Any,
                         .column = locatorColumn};
    const StatCell qsos{.kind = StatCellKind::Count, .source = StatSource::List};
    // Only the dupe filter sets this cell apart from the one before: a list of 10 QSOs with 2
    // dupes shows 8 and 10.
    const StatCell total{.kind = StatCellKind::Count, .source = StatSource::List, .dupes = DupeFilter::Any};
    const StatCell odx{.kind = StatCellKind::MaxP1, .source = StatSource::Log, .dupes = DupeFilter::Any};
    const StatCell points{.kind = StatCellKind::SumP1, .source = StatSource::Log, .dupes = DupeFilter::Any};
    for (const QString &band : bands)
        layout.rows.push_back({.label = band + u':', .bands = {band}, .cells = {grids, qsos, total, odx, points}});
    return layout;
}

TableSpec vhfSquareTable(QsoColumn column, const QStringList &bands, double divisor)
{
    TableSpec table = TableSpec::perBand(QStringLiteral("Grid"), column, bands, divisor);
    table.rows = TableRows::Squares;
    table.order = TableOrder::Text;
    return table;
}

MultRule vhfSquareMult()
{
    Cand square = Cand::field(ExchangeColumn::Num2Rx);
    // With both lengths at 4, "JO31AB" and "JO31XY" give the same candidate "JO31", while "JO3"
    // gives none.
    square.minLength = 4;
    square.leftChars = 4;
    return MultRule{.cand = square, .scope = Scope::perBand(), .credit = {}};
}

ContestRules vhfSquareBonus(const QString &ediProfile, const QStringList &bands)
{
    ContestRules r = vhf(ediProfile);
    r.gate.bands = bands;
    r.exchange.sent.pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                              {SentPieceKind::MyLocator, {}}};
    // Only the call-history source goes; the suggestion from the log stays.
    r.suggest.cheat.reset();
    r.mult[0] = vhfSquareMult();
    r.statistics.layout = vhfStatistics(bands, {45, 45, 45, 45, 58, 67});
    // The divisor allows for the "Grid" column beside the bands: with 3 bands each column takes a
    // quarter of the width.
    r.tables[0] = vhfSquareTable(QsoColumn::Num2Rx, bands, double(bands.size() + 1));
    r.score.points = PointsForm::P1;
    r.score.multipliers = MultForm::Credited;
    // Example: 1200 distance points and 4 credited squares make 1200 + 4 * 500 = 3200.
    r.score.weights = {500, 1, 1};
    r.score.claim = ClaimForm::Sum;
    r.score.totalsAnswered = false;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points + %lu grids"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Mult1}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    return r;
}

} // namespace tvk::contest::presets
