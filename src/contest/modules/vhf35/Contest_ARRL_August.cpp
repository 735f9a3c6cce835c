/*
 * Builds the rules of a distance contest on the bands from 1.25 m to 1.25 cm by taking the grid
 * exchange frame of the January VHF module and overriding bands, dupe key, points, statistics and
 * Cabrillo lists. rate() turns the two locators and the band into p1 and p2: the score line reads
 * p1, the best-distance column p2. The alert at the start and the locator test in rate() use the
 * same form of sent locator, so they must change together.
 */
#include "contest/modules/vhf35/Contest_ARRL_August.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/vhf35/Contest_ARRL_January_VHF.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The gate, the statistics and the square table share this list. A band added here also needs a
// row in the factor table below, otherwise rate() gives it nothing.
const QStringList kArrlAugustBands{"1.25m", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};

struct ArrlAugustFactor {
    const char *band;
    qint64 factor;
};
// Looked up by exact band name, so the order of the rows does not matter.
constexpr ArrlAugustFactor kArrlAugustFactors[] = {
    {"1.25m", 2}, {"70cm", 1}, {"33cm", 4}, {"23cm", 2}, {"13cm", 6},
    {"9cm", 10},  {"6cm", 10}, {"3cm", 6},  {"1.25cm", 20},
};

} // namespace

ContestRules Contest_ARRL_August::rules(const Settings &)
{
    // The frame has to come first, as the lines below replace or extend what it sets.
    ContestRules r = Contest_ARRL_January_VHF::gridExchangeRules();
    r.id.contestName = QStringLiteral("DARC_VHF_9_bands");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_VHF_Autosave");
    r.id.adifName = QStringLiteral("ARRL-222");
    r.gate.bands = kArrlAugustBands;
    // Replaces the frame's key of the two exact grids. Locators within one square now repeat:
    // FN31PR and later FN31AB from the same call are one pair, FN32AB starts another.
    r.dupeKey = Key{.squarePair = true};
    r.points.setsP2 = true;
    r.locatorValidity = QsoColumn::Num1Rx;
    // Inserted, not assigned, so that the operations set by the frame stay.
    r.id.ops.insert(Op::ShowAlertAfterStart);
    // Band refusals while typing (from two characters); the call check
    // refuses the band, then asks call and band alone.
    r.banners.refusals.enabled = true;
    r.banners.refusals.minTypingCall = 2;
    r.suggest.cheat = CheatTable::Grids;

    // Only the rows of the preset are kept; the columns and the closing rows are put together
    // here.
    std::vector<StatRow> rows = presets::vhfStatistics(kArrlAugustBands, {55, 45, 45, 45, 58, 67}, QsoColumn::Num1Rx).rows;
    StatLayout &layout = r.statistics.layout;
    layout.columns = presets::vhfStatColumns({55, 45, 45, 45, 58, 67});
    for (StatRow &row : rows) {
        // A distance of 300 points on 1.25cm shows as 300 here, not as the 6000 in p1.
        row.cells[3].kind = StatCellKind::MaxP2;  // the distance before the band factor
        // Set on the band rows alone; the blank row and the "Total:" row are appended later
        // without it.
        row.summed = true;
        layout.rows.push_back(row);
    }
    layout.rows.push_back({.cells = std::vector<StatCell>(5)});
    // The squares cell of the first band row is reused in a row that names no band. This needs at
    // least one band in the list.
    StatCell squares = rows.front().cells[0];
    layout.rows.push_back({.label = QStringLiteral("Total:"), .cells = {squares, {}, {}, {}, {}}});
    layout.rows.push_back({.label = QStringLiteral("Sum:"),
                           .cells = {StatCell::columnSum(), StatCell::columnSum(), StatCell::columnSum(), {}, {}}});
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num1Rx, kArrlAugustBands, 10);

    // p1 already contains the band factor. Adding p2, as the frame does, would count the distance
    // a second time.
    r.score.points = PointsForm::P1;
    r.score.multipliers = MultForm::One;
    r.score.claim = ClaimForm::PointsOnly;
    r.score.claimOperation = false;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%@ total points"),
                               .args = {{ScoreValue::Points, NumberStyle::Grouped}}},
                     ScoreLine{}};

    r.cabrillo = std::optional<CabrilloSpec>(Contest_ARRL_January_VHF::arrlVhfCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-222 "};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "Unlimited"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "ROVER"};
    r.divergences = {
        {QStringLiteral("p2-with-p1"), QStringLiteral("re-rating writes p1 only; p2 keeps its value from the save"),
         QStringLiteral("p2 is written with p1 on every road")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the full recount groups all QSOs of a call on a band"),
         QStringLiteral("it groups by the live key, the pair of squares included")},
        {QStringLiteral("valid-locators"), QStringLiteral("a distance from any six received characters"),
         QStringLiteral("only between valid locators; a broken one scores 0")},
        {QStringLiteral("header-blank"), QStringLiteral("\"ARRL-222 \" with its blank"),
         QStringLiteral("kept in the list; the Cabrillo window trims the header value when it writes")},
    };
    return r;
}

Points Contest_ARRL_August::rate(const C_QsoClass &qso) const
{
    // Zero stands for a band without a factor and ends the rating below.
    qint64 factor = 0;
    for (const ArrlAugustFactor &f : kArrlAugustFactors)
        if (qso.band == QLatin1String(f.band))
            factor = f.factor;
    // Only between valid locators: a 6-character one received, 4 or 6 sent.
    if (factor == 0 || !locatorHasForm(qso.num1Rx, LocatorForm::Six)
        || !locatorHasForm(qso.num1Tx, LocatorForm::FourOrSix))
        return {};
    // With 120 distance points on 9cm the result is p1 = 1200 and p2 = 120.
    const qint64 d = distancePoints(qso.num1Tx, qso.num1Rx);
    return {d * factor, d};
}

// No alert when the setting holds a locator of four or six characters, the same forms rate()
// accepts as sent.
std::optional<Alert> Contest_ARRL_August::showAlertAfterStart()
{
    // Distances run from the sent locator, so that is the one to warn about.
    if (locatorHasForm(settings().value(QStringLiteral("ExchangeToSend")), LocatorForm::FourOrSix))
        return std::nullopt;
    return Alert{QStringLiteral("Your sent locator is missing"),
                 QStringLiteral("Distances are counted from the locator you send (for example FN31 or FN31PR). Enter "
                                "it as the exchange to send in the contest settings: until then no QSO scores "
                                "distance points.")};
}

BannerReply Contest_ARRL_August::checkForCallsign(C_QsoClass &qso)
{
    // Without a call there is nothing to judge, so the band is not refused yet either.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // The typed check asks call and band only (it only looks).
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"), Key::callBand());
}

void Contest_ARRL_August::makePossMultiInfos(C_QsoClass &qso) const
{
    // The base runs first because the lines below overwrite part of what it may have filled in.
    RuleDrivenModule::makePossMultiInfos(qso);
    // The exchange is one locator, received in num1Rx, so the second field is kept blank.
    qso.num2Rx = noValue();
    if (qso.numAllRx.isEmpty() || locatorHasForm(qso.numAllRx, LocatorForm::FourOrSix))
        qso.locator = qso.numAllRx;
}

} // namespace tvk::contest
