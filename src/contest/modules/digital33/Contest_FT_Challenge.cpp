/*
 * Rates FT4 and FT8 QSOs by grid square: a point each, one more for each full 3000 km, and the
 * first two letters of the received square as multiplier once per band. The rule set leaves the
 * multiplier candidate empty, and candidates() and rate() compute the multiplier and the points in
 * code. Both rely on complete() to fill in missing squares first: preRate() calls it for the
 * rating and candidates() at a save, and keepFromRating() carries the result back to the record.
 * The two checks on the typed exchange do not complete it.
 */
#include "contest/modules/digital33/Contest_FT_Challenge.h"

#include <cmath>

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/digital33/GridSquareRules.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kFtChallengeModes{"FT4", "FT8"};
// Stands for a QSO without a received square. Real Maidenhead fields end at the letter R, so it
// cannot clash with a real square; it earns neither a multiplier nor a distance bonus.
const QString kFtChallengeNoSquare = QStringLiteral("ZZ00");

} // namespace

// Cuts without validating: a setting shorter than four characters comes back as it is, and an
// empty one stays empty. That is enough for the exchange text, but rate() goes through squareOf()
// because a distance needs a valid locator.
QString Contest_FT_Challenge::ownSquare(const Settings &settings)
{
    return settings.value(QStringLiteral("MyLocator")).left(4);
}

ContestRules Contest_FT_Challenge::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("FT Challenge"),
            .logTableAutoSaveName = QStringLiteral("LogTable_Maidenhead_Meyhem_Autosave"),
            .adifName = QStringLiteral("FT-CHALLENGE"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Multi2Columns}};
    r.gateOrder = GateOrder::DupeFirst;
    // Only FT4 and FT8 QSOs repeat each other; a QSO in another mode is in no group.
    r.dupeKey = Key::callBandGroup(ModeGrouping::Ft4Ft8ElseNone);
    r.exchange.sent = SentSpec{.pieces = {{.kind = SentPieceKind::MyLocator, .leftChars = 4}}};
    presets::gridSquareExchange(r, QStringLiteral("MyLocator"), LocatorForm::FourOrSix);
    // The candidate is empty because candidates() writes pm1 itself. Scope and credit still apply
    // to what it writes, so a field counts once per band and only in FT4 or FT8.
    r.mult[0] = MultRule{.cand = Cand{},
                         .scope = Scope::perBand(),
                         .credit = Credit{.modes = kFtChallengeModes}};
    r.banners.refusals.mode = QStringLiteral("*** FT4 or FT8 only ***");
    r.banners.refusals.modes = kFtChallengeModes;
    r.banners.refusals.modeInCall = false;
    r.suggest.source = SuggestRule::Source::LogFirst;
    // Only p1 enters the score, so rate() has to add the distance bonus to p1.
    r.score.points = PointsForm::P1;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("FT-CHALLENGE"),
                                  .multiNames = {QStringLiteral("gridsquare"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    // Labels without a colon; QSOs and dupes count FT QSOs only; "All" has
    // the distinct fields of the whole log, "Sum" leaves the fields at 0.
    using C = StatCell;
    r.stats = StatsSources{};
    C qsos = C::count(), dupes = C::count(DupeFilter::Dupe);
    qsos.modes = dupes.modes = kFtChallengeModes;
    StatLayout &layout = r.statistics.layout;
    layout = {};
    layout.columns = {{QStringLiteral("Band"), 65}, {QStringLiteral("Grids"), 55}, {QStringLiteral("QSOs"), 55},
                      {QStringLiteral("Dupes"), 55}, {QStringLiteral("Total"), 55}};
    // Only the band rows are marked as summed, which keeps the "All" row out of the column sums.
    for (const QString &band : r.gate.bands)
        layout.rows.push_back({.label = band,
                               .bands = {band},
                               .cells = {presets::digitalCredited(0), qsos, dupes, C::sumOf({{-1, 2}, {-1, 3}})},
                               .summed = true});
    layout.rows.push_back({.cells = std::vector<C>(4)});
    // A field credited on three bands adds 1 to each of those band rows but only 1 here.
    layout.rows.push_back({.label = QStringLiteral("All"), .cells = {C::distinctCredits(0, StatSource::Log), C{}, C{}, C{}}});
    layout.rows.push_back(
        {.label = QStringLiteral("Sum"), .cells = {C::sumOf({}), C::columnSum(), C::columnSum(), C::columnSum()}});
    r.tables[0] = presets::digitalTable(QStringLiteral("Grid"), QsoColumn::M1, true);

    // A blank after every field: reports whole, sent square, call, received square.
    CabrilloSpec cab;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                 {QStringLiteral("FM"), QStringLiteral(" PH ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")}};
    // FT4 and FT8 are not in the table above, so both are written with this code.
    cab.otherMode = QStringLiteral(" DG ");
    auto blankAfter = [](CabSource source, int padTo) {
        CabField f = cabField(source, padTo);
        f.trailingBlank = true;
        return f;
    };
    cab.fields = {cabField(CabSource::OwnCall, 44), blankAfter(CabSource::RstTx, 48),
                  blankAfter(CabSource::NumAllTx, 55), blankAfter(CabSource::Callsign, 69),
                  blankAfter(CabSource::RstRx, 73), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"FT-CHALLENGE"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"DIGI"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC"};
    r.divergences = {
        {QStringLiteral("no-square-rated-like-any"), QStringLiteral("a QSO without a square returns before its points are zeroed and "
                                                "before the dupe test"),
         QStringLiteral("it is zeroed and dupe-tested like any other: repeated on the band it is a dupe with 0 points")},
        {QStringLiteral("one-key-on-every-road"), QStringLiteral("edits re-rate the call's QSOs of every mode on the band"),
         QStringLiteral("every road uses the save's key: FT4 and FT8 QSOs with the call on the band")},
        {QStringLiteral("board-name-and-given-list"), QStringLiteral("the score board hears \"MAIDENHEAD-MAYHEM\" and the log's multipliers"),
         QStringLiteral("\"FT-CHALLENGE\" and the credited fields of the list it is given")},
        {QStringLiteral("digital-category-mode"), QStringLiteral("the only Cabrillo category mode offered is RTTY"),
         QStringLiteral("DIGI")},
        {QStringLiteral("valid-locators-only"), QStringLiteral("any own locator of 5 or more characters is cut to 4 and measured"),
         QStringLiteral("the own square is the first 4 characters of a valid locator; without one no bonus")}};
    return r;
}

// Fills in the squares, and changes nothing when run a second time, so preRate() and candidates()
// can both call it. An empty received exchange with the locator JN58TD becomes JN58; with no
// usable locator it becomes ZZ00. A partial entry such as "JN" without a locator stays as typed,
// because only an empty one gets the placeholder.
void Contest_FT_Challenge::complete(C_QsoClass &qso) const
{
    if (qso.numAllTx.size() < 4)
        qso.numAllTx = ownSquare(settings());
    if (qso.numAllRx.size() < 4 && qso.locator.size() >= 4)
        qso.numAllRx = qso.locator.left(4);
    if (qso.numAllRx.isEmpty())
        qso.numAllRx = kFtChallengeNoSquare;
    // Copied last, so that the split fields hold the completed squares and not the typed ones.
    qso.num1Tx = qso.numAllTx;
    qso.num1Rx = qso.numAllRx;
}

void Contest_FT_Challenge::candidates(C_QsoClass &qso, Site site) const
{
    // The saved QSO is completed first on every road, so its candidate is
    // the same whether points or candidates come first.
    if (site == Site::Save)
        complete(qso);
    // Cleared before the tests, so a QSO moved to another band or mode does not keep the candidate
    // it had before.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!onContestBand(qso.band) || !kFtChallengeModes.contains(qso.mode) || qso.numAllRx.size() < 2)
        return;
    // JN58 gives the candidate JN. The placeholder ZZ00 gets this far after a save has completed
    // the QSO and is stopped here, so it never becomes a multiplier.
    const QString field = qso.numAllRx.left(2);
    if (field != QLatin1String("ZZ"))
        qso.pm1 = field;
}

// Completes the working copy before it is rated, so that rate() can recognise a missing square by
// the placeholder alone.
bool Contest_FT_Challenge::preRate(C_QsoClass &working) const
{
    complete(working);
    return false;  // zeroed and dupe-tested like any other QSO, "ZZ00" too
}

// The rating works on a copy, so the squares filled in by complete() would be lost without these
// assignments. Any further field that complete() comes to change must be added here as well.
void Contest_FT_Challenge::keepFromRating(const C_QsoClass &working, C_QsoClass &record) const
{
    record.numAllTx = working.numAllTx;
    record.num1Tx = working.num1Tx;
    record.numAllRx = working.numAllRx;
    record.num1Rx = working.num1Rx;
}

Points Contest_FT_Challenge::rate(const C_QsoClass &qso) const
{
    Points p{.p1 = kFtChallengeModes.contains(qso.mode) ? 1 : 0};
    if (qso.numAllRx == kFtChallengeNoSquare)
        return p;
    // The distance bonus in any mode, between valid squares only (the own
    // one the first 4 characters of a valid locator).
    const QString own = squareOf(settings().value(QStringLiteral("MyLocator")));
    // Only full steps count: 2999 km adds 0, 3000 km adds 1 and 7500 km adds 2. An FT8 QSO over
    // 7500 km therefore leaves here with 3 points, and an RTTY one with 2.
    p.p1 += qint64(std::floor(presets::gridKm(own, qso.numAllRx) / 3000.0));
    return p;
}

BannerReply Contest_FT_Challenge::checkAfterNumRx(C_QsoClass &qso)
{
    if (!onContestBand(qso.band) || !kFtChallengeModes.contains(qso.mode))
        return Banner{};
    // From the third character on only the field matters, so JN5 and JN58 both ask for JN.
    const QString field = qso.numAllRx.size() >= 3 ? qso.numAllRx.left(2) : qso.numAllRx;
    if (field == QLatin1String("ZZ"))
        return std::nullopt;
    // The modes are spelt out in the query and also held in kFtChallengeModes; a change to one
    // needs the same change in the other. The band is part of the condition because a field counts
    // once per band.
    const std::optional<qint64> held = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE m1 = ? AND band = ? AND mode IN ('FT4', 'FT8')"),
        {field, qso.band});
    // A failed query leaves the count empty, so that is tested before the value is read. The
    // operator then sees no announcement, just as for a field already in the log.
    if (held && *held == 0)
        return Banner{QStringLiteral("*** Needed multiplier ***"), Colour::Green};
    return Banner{};
}

// The placeholder is accepted by name, so a QSO completed without a square is not flagged,
// whatever isGridSquare() says about it.
bool Contest_FT_Challenge::m1IsValidForQso(C_QsoClass &qso)
{
    return qso.numAllRx == kFtChallengeNoSquare || presets::isGridSquare(qso.numAllRx);
}

} // namespace tvk::contest
