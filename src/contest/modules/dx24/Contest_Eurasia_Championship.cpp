/*
 * Scores locator-for-locator contacts by distance and gives one bonus to each square of the log.
 * The rule set sets out gate, dupe key, multiplier, tables and Cabrillo layout, while candidates()
 * cuts the field (pm1) and the square (pm2) out of the received locator. rate() needs that pm2, so
 * candidates() has to run on a QSO first. The bonus depends on the order of the log, so the rewalk
 * methods work it out again from kEurasiaSquares and eurasiaWalkSquare when rows change. The
 * banner methods query the store for what the log already holds.
 */
#include "contest/modules/dx24/Contest_Eurasia_Championship.h"

#include <cmath>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/store/C_LogModel.h"
#include "reference/BandData.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kEurasiaBands = presets::sixContestBands();
const QStringList kEurasiaModes{"CW", "SSB"};
constexpr qint64 kEurasiaSquareBonus = 1000;
// The square chain: every counted QSO with a square, over the whole contest.
const ChainRule kEurasiaSquares{.column = QsoColumn::Pm2, .perBand = false};

// The first counted QSO of a square holds the bonus; every other row none.
void eurasiaWalkSquare(C_QsoList &rows)
{
    // Once a counted row is met, held stays true for the rest of the chain. Rows dupe, counted,
    // counted get 0, 1000, 0, so a leading dupe neither takes the bonus nor blocks it. The rows
    // must arrive in log order, and points2 is written on each of them so that an old bonus is
    // wiped.
    bool held = false;
    for (C_QsoClass &r : rows) {
        r.points2 = !r.dupe && !held ? kEurasiaSquareBonus : 0;
        held = held || !r.dupe;
    }
}

} // namespace

Contest_Eurasia_Championship::Contest_Eurasia_Championship(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// The factor grows in whole steps of distance. On 160m 1200 km gives floor(2.4) = 2, a factor of
// 1.2 and 1440 points; on 80m 2500 km also gives 1.2, so 3000 points. On 15m and 10m the factor
// holds from 100 up to 799 km only: on 15m 799 km earns 3995 points, but 800 km earns 800. Other
// bands, and other distances on these two, earn one point per km.
qint64 Contest_Eurasia_Championship::distancePointsOn(const QString &band, qint64 km)
{
    const double d = double(km);
    double points = d;
    if (band == QLatin1String("160m"))
        points = d * (std::floor(d / 500.0) / 10.0 + 1.0);
    else if (band == QLatin1String("80m"))
        points = d * (std::floor(d / 1000.0) / 10.0 + 1.0);
    else if (band == QLatin1String("15m") && km >= 100 && km < 800)
        points = d * 5.0;
    else if (band == QLatin1String("10m") && km >= 100 && km < 800)
        points = d * 10.0;
    // The factor can leave a fraction, so the result is rounded and not cut off: 501 km on 160m is
    // 551.1 and becomes 551.
    return qint64(std::round(points));
}

ContestRules Contest_Eurasia_Championship::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("Eurasia_CS");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Eurasia_CS_Autosave");
    r.id.adifName = QStringLiteral("EURASIA-CHAMP");
    r.id.ops.insert(Op::SbName2);
    r.caps.useGridMap = true;
    r.cabLocationHint = QString();
    // Band and mode first: a QSO outside the contest is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kEurasiaBands;
    r.gate.modes = kEurasiaModes;
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::MyLocator, {}}}};
    // rate() fills p2 with the square bonus, apart from the distance in p1.
    r.points.setsP2 = true;
    // A field counts once per band and mode, and anew when the own locator changes.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope{.band = true, .mode = ModePart::Exact, .num1tx = true}};
    r.locatorValidity = QsoColumn::Num1Rx;
    r.ownLocatorAlert = presets::vhfOwnLocatorAlert();
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("EURASIA-CHAMP"),
                                  .multiNames = {QStringLiteral("gridsquare"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    r.stats = StatsSources{};
    using C = StatCell;
    // The cell is taken by value, so narrowing it to one mode changes a copy and the same kind of
    // cell can be built once for each mode.
    auto byMode = [](C c, const char *mode) {
        c.modes = {QString::fromLatin1(mode)};
        return c;
    };
    // The cells follow the headings after "Band": credited fields by mode, QSOs by mode, then a
    // total. The last list belongs to the closing row, where only the two multiplier columns are
    // filled.
    presets::nationalStatistics(
        r, {{"Band", 64}, {"M CW", 50}, {"M SSB", 50}, {"Q CW", 50}, {"Q SSB", 50}, {"Total", 50}},
        presets::bandRows(kEurasiaBands),
        {byMode(presets::creditedAny(0), "CW"), byMode(presets::creditedAny(0), "SSB"), byMode(C::count(), "CW"),
         byMode(C::count(), "SSB"), C::count(DupeFilter::Any)},
        std::vector<C>{byMode(C::distinctCredits(0), "CW"), byMode(C::distinctCredits(0), "SSB"), C{}, C{}, C{}});

    // Each band cell shows the modes a field was worked in.
    TableSpec table;
    table.title = QStringLiteral("Multi");
    table.column = QsoColumn::M1;
    table.divisor = 7;
    for (const QString &band : kEurasiaBands) {
        // Both columns of a band share key and title, so their marks meet in one cell. The mark
        // bits add up: CW alone is 1, SSB alone is 2, both are 3 and show as "C+S".
        const QString key = reference::BandData::keyForBand(band);
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {"CW"}, .markBit = 1});
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {"SSB"}, .markBit = 2});
    }
    table.markTexts = {{1, "CW"}, {2, "SSB"}, {3, "C+S"}};
    r.tables[0] = table;

    CabrilloSpec cab;
    cab.modes = standardCabrilloModes();
    cab.fields = {cabField(CabSource::OwnCall, 43), cabField(CabSource::RstTx, 47, 3, 4),
                  cabField(CabSource::NumAllTx, 55, 6, 7), cabField(CabSource::Callsign, 68),
                  cabField(CabSource::RstRx, 72, 3, 4), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"EURASIA-CHAMP"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.divergences = {{QStringLiteral("eurasia-scope"), QStringLiteral("five characters received: field and square set"),
                      QStringLiteral("the square comes only from a valid 6-character locator: field set, no square, no bonus")}};
    return r;
}

// The candidates are cleared first, so an edited QSO can't keep the field or square of its former
// exchange. "JO31AA" gives the field "JO" and the square "JO31"; "JO31A" still gives the field but
// no square, as only the square asks for a well-formed locator.
void Contest_Eurasia_Championship::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kEurasiaModes.contains(qso.mode))
        return;
    // This stands before the band check, so a CW or SSB QSO on a band outside the contest still
    // gets its locator. Only the length is tested here, not the form.
    if (qso.numAllRx.size() == 6)
        qso.locator = qso.numAllRx;
    if (!kEurasiaBands.contains(qso.band))
        return;
    if (qso.numAllRx.size() >= 2)
        qso.pm1 = qso.numAllRx.left(2);
    if (locatorHasForm(qso.numAllRx, LocatorForm::Six))
        qso.pm2 = qso.numAllRx.left(4);
}

// Reads the square that candidates() left in pm2. A received text that is not six characters long
// returns the untouched Points, with neither distance nor bonus.
Points Contest_Eurasia_Championship::rate(const C_QsoClass &qso) const
{
    Points p;
    if (qso.numAllRx.size() != 6)
        return p;
    const QString own = settings().value(QStringLiteral("MyLocator"));
    if (locatorHasForm(own, LocatorForm::Six) && locatorHasForm(qso.numAllRx, LocatorForm::Six)) {
        // The distance is rounded to whole km before the steps are applied, so 499.6 km on 160m
        // counts as 500 and already gets the factor 1.1. The finite check is needed because
        // converting NaN or infinity to an integer is undefined.
        const double km = geodesicKm(qso.numAllRx, own);
        if (std::isfinite(km))
            p.p1 = distancePointsOn(qso.band, qint64(std::round(km)));
    }
    // The bonus does not depend on the own locator: a new square earns it even when no distance
    // could be worked out.
    if (qso.pm2.size() == 4) {
        // A store error grants no bonus.
        const std::optional<qint64> earlier = countedBefore(*context().store, kEurasiaSquares, qso);
        p.p2 = earlier && *earlier == 0 ? kEurasiaSquareBonus : 0;
    }
    return p;
}

// No records means that every chain of the log is walked again. Otherwise only the chains touched
// by the given records are walked, since a change to one row can move the bonus to another: if the
// first counted QSO of "JO31" goes, the next one takes it over.
bool Contest_Eurasia_Championship::rewalkChains(const std::optional<C_QsoList> &records) const
{
    C_LogModel &store = *context().store;
    if (!records)
        return rewalkAllChains(store, kEurasiaSquares, eurasiaWalkSquare);
    // The chains of the records as they are now (the square of an edited locator).
    C_QsoList touched;
    for (const C_QsoClass &q : *records) {
        C_QsoClass w = q.copy();
        candidates(w, Site::Save);
        // Both versions are passed on, as an edit can touch two chains. If a record still carries
        // "JO31" but its locator now gives "JO32", q names the chain that was left and w the one
        // that was joined.
        touched << q << w;
    }
    return rewalkChainsOf(store, kEurasiaSquares, touched, eurasiaWalkSquare);
}

// The walk reads only the squares and dupe flags.
std::optional<RuleDrivenModule::RatedLogChains> Contest_Eurasia_Championship::ratedLogChains() const
{
    // The same rule and walk as in rewalkChains(), so that both roads give the bonus to the same
    // row.
    return RatedLogChains{kEurasiaSquares, eurasiaWalkSquare};
}

Banner Contest_Eurasia_Championship::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (kEurasiaBands.contains(qso.band))
        return {};
    qso.pm1 = qso.pm2 = noValue();
    return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
}

BannerReply Contest_Eurasia_Championship::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2)
        return Banner{};
    // Whatever the band: a field is "new" on a band where none is ever credited too.
    const std::optional<bool> held =
        national::logHolds(*context().store, {QStringLiteral("m1"), QStringLiteral("band"), QStringLiteral("mode")},
                           {qso.numAllRx.left(2), qso.band, qso.mode});
    if (held && !*held)
        return Banner{QStringLiteral("*** New multiplier ***"), Colour::Green};
    // Reached when the field is already held or the store gave no answer; what remains is the
    // warning about the band.
    return checkForDxccWhileTyping(qso);
}

BannerReply Contest_Eurasia_Championship::checkForCallsign(C_QsoClass &qso)
{
    // Band and mode are the same parts as in the dupe key, so the banner and the dupe check should
    // be changed together.
    return national::callBanner(*context().store, qso, kEurasiaBands.contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

std::optional<QString> Contest_Eurasia_Championship::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return national::firstReceivedInLog(*context().store, qso.callsign, true);
}

} // namespace tvk::contest
