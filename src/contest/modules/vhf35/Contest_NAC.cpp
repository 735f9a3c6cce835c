/*
 * Builds the rules for the Nordic contest and its open variant, where the whole exchange is one
 * locator. The sent and received texts therefore stay unsplit in the Num1 fields, and validity,
 * distance, square and table all read from there. The band score exists in the statistics alone,
 * with factors from the EDI profile of the same name. While the exchange is being typed,
 * checkAfterNumRx() hands its first four characters to a shared banner check.
 */
#include "contest/modules/vhf35/Contest_NAC.h"

#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/edi/EdiProfile.h"
#include "contest/modules/vhf35/Contest_ARRL_January_VHF.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The order here is also the order of the statistics rows and table columns. The second list
// differs by the missing 10 m.
const QStringList kNacBands{"10m", "6m", "4m", "2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};
const QStringList kNacOpenBands{"6m", "4m", "2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};

} // namespace

ContestRules Contest_NAC::rules(const Settings &) { return nacRules(false); }

ContestRules Contest_NAC::nacRules(bool open)
{
    // The name serves twice, for the preset and for the EDI profile below, so the variant's
    // factors depend on it.
    const QString profile = open ? QStringLiteral("Contest_Nac_Open_Tuesday") : QStringLiteral("Contest_NAC");
    const QStringList &bands = open ? kNacOpenBands : kNacBands;
    ContestRules r = presets::vhf(profile);
    r.id.ops = {Op::NumberToSend};
    r.id.contestName = open ? QStringLiteral("NAC-Open") : QStringLiteral("NAC");
    r.id.adifName = r.id.contestName;
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_NAC_Autosave");
    r.caps.allowSpacesRx = false;
    r.caps.allowSpacesTx = false;
    // The own locator is sent as it stands; the locator is received whole.
    r.exchange.sent = SentSpec{};
    // Moving the locator to another field means changing the validity, distance, square and table
    // rules along with this split.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole, .locatorFromNum1 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.locatorValidity = QsoColumn::Num1Rx;
    r.points.distance = DistanceRule{.from = DistanceRule::From::Num1Tx, .to = DistanceRule::To::Num1Rx};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBand();
    r.cabrillo = std::optional<CabrilloSpec>();
    r.suggest.field = SuggestRule::Field::NumAllRx;
    // The square of a 6-character locator; a dupe brings it too.
    Cand square = Cand::field(ExchangeColumn::Num1Rx);
    // JO31AB gives JO31, but a received JO31 alone gives no square: the length is tested on the
    // whole text.
    square.exactLength = 6;
    square.leftChars = 4;
    r.mult[0] = MultRule{.cand = square, .scope = Scope::perBand()};
    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::List};

    StatLayout &layout = r.statistics.layout;
    layout.columns = presets::vhfStatColumns({55, 44, 44, 44, 51, 67});
    const StatCell grids{.kind = StatCellKind::NonEmpty, .source = StatSource::List, .dupes = DupeFilter::Any,
                         .column = QsoColumn::M1};
    const StatCell qsos{.kind = StatCellKind::Count, .source = StatSource::List};
    const StatCell total{.kind = StatCellKind::Count, .source = StatSource::List, .dupes = DupeFilter::Any};
    const StatCell odx{.kind = StatCellKind::MaxP1, .source = StatSource::Log, .dupes = DupeFilter::Any};
    // Without a profile the rows are still built, each with the factor 1.
    const std::optional<edi::EdiProfile> edi = edi::ediProfile(profile);
    // With a factor of 2, 1000 points and 4 squares make 2 × 1000 + 4 × 500 = 4000. The squares
    // are read from column 1 of the same row, so grids has to stay the first cell.
    for (const QString &band : bands) {
        // Σ p1 of the log × factor, plus 500 per square of the list.
        const StatCell score{.kind = StatCellKind::SumP1, .source = StatSource::Log, .dupes = DupeFilter::Any,
                             .refs = {{-1, 1, 500}}, .factor = edi ? edi->bandFactor(band) : 1};
        layout.rows.push_back({.label = band + u':', .bands = {band}, .cells = {grids, qsos, total, odx, score}});
    }
    // 4 m has no column of its own.
    QStringList columns = bands;
    // Works on a copy, so 4 m keeps its place in the gate and the statistics. Ten columns remain,
    // or nine for the open contest.
    columns.removeAll(QStringLiteral("4m"));
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num1Rx, columns, double(columns.size() + 1));
    r.divergences = {
        {QStringLiteral("valid-locators"), QStringLiteral("a distance from any sent text, 0 for equal locators"),
         QStringLiteral("only between valid locators; equal ones give 1")},
    };
    return r;
}

// Reads the raw received text, which needs no split here. Fewer than four characters pass an empty
// square on; "JO31A" passes JO31. The context must have a store.
BannerReply Contest_NAC::checkAfterNumRx(C_QsoClass &qso)
{
    // The hint shows for the first four characters already.
    const QString square = qso.numAllRx.size() >= 4 ? qso.numAllRx.left(4) : QString();
    return Contest_ARRL_January_VHF::newGridBanner(*context().store, qso, square, false);
}

} // namespace tvk::contest
