/*
 * Scores each QSO by the distance between the received grid square and the own one, with no
 * multiplier in the result. rules() sets up the exchange, dupe key, statistics and Cabrillo
 * layout, while rate() works out the points. The own square is read from the settings at every
 * rating, so a changed square applies to QSOs rated afterwards, and earlier points stay as they
 * are until rated again. bandPoints applies the band factor as the last step.
 */
#include "contest/modules/digital34/Contest_TMC.h"

#include <cmath>

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/digital33/GridSquareRules.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_TMC::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("Deutscher Telegraphie-Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_CWT_Autosave"),
            .adifName = QStringLiteral("TMC-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Multi2Columns,
                    Op::NumberToSend}};
    r.banners.refusals.enabled = false;
    r.gate.modes = presets::digitalRttyOnly();
    r.gateOrder = GateOrder::DupeFirst;
    // One key on every road, the recount too: a PSK QSO makes a later RTTY one on the band a dupe.
    r.dupeKey = Key::callBand();
    // rate() reads the own square from this same setting, so the name must be changed in both
    // places. A six-character locator is accepted here and cut to its square there.
    presets::gridSquareExchange(r, QStringLiteral("ExchangeToSend"), LocatorForm::FourOrSix);
    r.suggest.source = SuggestRule::Source::LogFirst;

    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu total QSO points "),
                               .args = {{ScoreValue::Points}},
                               .translated = false},
                     ScoreLine{}};

    // The same columns in every view mode (the window opens in view mode 6).
    using C = StatCell;
    r.stats = StatsSources{};
    // The sum refers to columns by position, with "Band" as 0: 1 is QSOs and 3 is Dupes, so 40
    // QSOs and 3 dupes give 43. Inserting a column before them shifts these numbers.
    presets::digitalStatistics(r,
                               {{QStringLiteral("Band"), 70}, {QStringLiteral("QSOs"), 60},
                                {QStringLiteral("Points"), 60}, {QStringLiteral("Dupes"), 60},
                                {QStringLiteral("Total"), 57}},
                               {C::count(), C::points1(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 3}})},
                               {presets::digitalSumRow(4)});

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::Vhf3;
    cab.modes = standardCabrilloModes();
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                  cabField(CabSource::Num1Tx, 53),  cabField(CabSource::Num2Tx, 60),
                  cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 5),
                  cabField(CabSource::Num1Rx, 83),  cabField(CabSource::Num2Rx, 90)};
    // A constant "0" ends the QSO line, so it has to be pushed after the received fields.
    CabField zero = cabField(CabSource::Literal, 0);
    zero.filler = QStringLiteral("0");
    cab.fields.push_back(zero);
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabrilloVersion = QStringLiteral("2.0");
    // The fill overwrites every header list, so it must come before the specific ones below.
    r.cabLists.fill({QStringLiteral("Not applicable")});
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Contest)] = {"TMC-RTTY"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP ALL LOW", "SINGLE-OP ALL HIGH", "MULTI-MULTI ALL LOW",
                                               "MULTI-MULTI ALL HIGH", "CHECKLOG"};
    r.divergences = {
        {QStringLiteral("one-key-on-every-road"), QStringLiteral("the full recount groups dupes by call, band and mode"),
         QStringLiteral("every road groups by call and band")},
        {QStringLiteral("columns-for-every-view-mode"), QStringLiteral("no statistics columns above view mode 4"),
         QStringLiteral("the same columns in every view mode")},
        {QStringLiteral("valid-locators-only"), QStringLiteral("an empty or 6-character own square is measured as written"),
         QStringLiteral("the own square is the first 4 characters of a valid locator; without one no distance")}};
    return r;
}

// A distance worth 101 points gives 202 on 80m, 152 on 40m (151.5 rounded) and 101 on any other
// band.
qint64 Contest_TMC::bandPoints(const QString &band, qint64 points)
{
    if (band == QLatin1String("80m"))
        return points * 2;
    if (band == QLatin1String("40m"))
        return qint64(std::round(double(points) * 1.5));
    return points;
}

BannerReply Contest_TMC::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE ***"));
}

Points Contest_TMC::rate(const C_QsoClass &qso) const
{
    const QString received = qso.numAllRx;
    const QString own = squareOf(settings().value(QStringLiteral("ExchangeToSend")));
    // Without a valid square on both sides there is no distance, and the QSO gets no points.
    if (!presets::isGridSquare(received) || own.isEmpty())
        return {};
    // Tested before measuring, because the two centres would coincide. The fixed 100 skips
    // bandPoints, so it is the same on 80m and 40m.
    if (received == own)
        return {.p1 = 100};
    // Both squares at the centre of their sub-square "LL".
    const qint64 points = distancePoints(received + QStringLiteral("LL"), own + QStringLiteral("LL"));
    return {.p1 = bandPoints(qso.band, points)};
}

} // namespace tvk::contest
