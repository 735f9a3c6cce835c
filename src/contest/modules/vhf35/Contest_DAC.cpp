/*
 * Builds the rules for two related locator contests from one function, with a flag choosing
 * between the multi-band DAC and the GMAC on 2 m. Both send the own locator, receive one whole and
 * count squares per band. In the DAC p1 keeps the plain distance points and p2 the points weighted
 * by band; its statistics and score therefore read p2.
 */
#include "contest/modules/vhf35/Contest_DAC.h"

#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/edi/EdiProfile.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kDacBands{"6m", "4m", "2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};
const QStringList kGmacBands{"2m"};

} // namespace

ContestRules Contest_DAC::rules(const Settings &) { return dacRules(false); }

// The flag changes bands, names, widths and the use of p2; exchange, dupe key and multiplier are
// common to both.
ContestRules Contest_DAC::dacRules(bool gmac)
{
    const QStringList &bands = gmac ? kGmacBands : kDacBands;
    ContestRules r = presets::vhfSquareBonus(gmac ? QStringLiteral("Contest_GMAC") : QStringLiteral("Contest_DAC"), bands);
    r.id.ops = {};
    r.id.contestName = gmac ? QStringLiteral("GMAC") : QStringLiteral("DAC");
    r.id.adifName = r.id.contestName;
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_GMAC_Autosave");
    r.caps.allowSpacesRx = false;
    r.caps.allowSpacesTx = false;
    // The own locator alone is sent; the locator is received whole.
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::MyLocator, {}}}};
    // The received text is not split; the locator of the QSO is taken from the first number field.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole, .locatorFromNum1 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.locatorValidity = QsoColumn::Num1Rx;
    r.points.distance = DistanceRule{.from = DistanceRule::From::Num1Tx, .to = DistanceRule::To::Num1Rx};
    // Must agree with the score form below: the DAC counts p2, so p2 has to be written along with
    // p1.
    r.points.setsP2 = !gmac;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.cabrillo = std::optional<CabrilloSpec>();
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .field = SuggestRule::Field::NumAllRx};
    // The square of a valid 6-character locator; a dupe brings it too.
    Cand square = Cand::field(ExchangeColumn::Num1Rx);
    // The length is tested on the whole text and the cut comes after it: JO62QN gives JO62, while
    // a bare JO62 gives nothing.
    square.exactLength = 6;
    square.leftChars = 4;
    square.validLocator = true;
    r.mult[0] = MultRule{.cand = square, .scope = Scope::perBand()};
    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::Log};
    r.statistics.layout =
        presets::vhfStatistics(bands, gmac ? std::array<double, 6>{45, 45, 45, 45, 58, 67}
                                           : std::array<double, 6>{55, 45, 45, 45, 53, 58},
                               QsoColumn::Num1Rx);
    // The GMAC keeps the points cell and the points form of the presets, and shows no alert at the
    // start.
    if (!gmac) {
        // The points that count: the weighted ones.
        for (StatRow &row : r.statistics.layout.rows)
            row.cells[4].kind = StatCellKind::SumP2;
        r.score.points = PointsForm::P2;
        r.startAlert = Alert{QStringLiteral("Attention:"),
                             QStringLiteral("This contest template doesn't support the exchange of serial numbers!")};
    }
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num1Rx, bands, gmac ? 2.0 : 11.0);
    r.divergences = {
        {QStringLiteral("valid-locators"), QStringLiteral("a distance from any six characters, 0 for equal locators"),
         QStringLiteral("only between valid locators; equal ones give 1")},
    };
    if (!gmac)
        r.divergences.push_back({QStringLiteral("table-width"), QStringLiteral("the 4 m column is W/5 wide"),
                                 QStringLiteral("every column is W/11, so the table fits its window")});
    return r;
}

Points Contest_DAC::rate(const C_QsoClass &qso) const
{
    // The base rating supplies the distance points in p1, and its p2 is replaced below.
    Points p = RuleDrivenModule::rate(qso);
    const std::optional<edi::EdiProfile> profile = edi::ediProfile(QStringLiteral("Contest_DAC"));
    // Without a profile the factor is 1 and p2 equals p1. With a factor of 3, for example, 200
    // distance points would give p1 = 200 and p2 = 600; a QSO without points stays at 0 in both.
    p.p2 = p.p1 * (profile ? profile->bandFactor(qso.band) : 1);
    return p;
}

} // namespace tvk::contest
