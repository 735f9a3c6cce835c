/*
 * Scores a field day in which every band keeps its own serial and a station counts again in each
 * three-hour slot. The static rules function gives the shared engine its dupe, window, exchange
 * and score settings, while the overrides decide what a rule table does not: which entities may
 * work each other, the points and the banners. A received exchange goes through split, whose
 * second part feeds distanceKm and, from there, rate. The same band list and region test serve
 * both the banners and inContest, so a warning while typing agrees with the later judgement.
 */
#include "contest/modules/fd37/Contest_ORFD.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetFieldDay.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &orfdBands()
{
    static const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm"};
    return bands;
}

// Decides both whether the own locator is sent and whether distance adds points, so the two stay
// in step.
bool orfdVhf(const QString &band)
{
    return band == QLatin1String("6m") || band == QLatin1String("2m") || band == QLatin1String("70cm");
}

// Distance points {home, portable or mobile}; 500 km and more on 6 m falls
// back to the lowest step, as the contest's table has it.
std::pair<qint64, qint64> orfdDistancePoints(qint64 km, bool sixMetres)
{
    // Each upper bound is exclusive: 99 km gives {2, 5}, 100 km gives {5, 10}. At 650 km, 2 m and
    // 70 cm stay at {15, 30}, while 6 m drops to {1, 2}.
    if (km < 50)
        return {1, 2};
    if (km < 100)
        return {2, 5};
    if (km < 150)
        return {5, 10};
    if (km < 300)
        return {10, 20};
    if (km < 500 || !sixMetres)
        return {15, 30};
    return {1, 2};
}

} // namespace

// Takes ADIF entity numbers and serves for the own station as well as the worked one.
bool Contest_ORFD::inRegion(qint64 adif)
{
    return inEntities(adif, {16, 34, 35, 38, 111, 133, 147, 150, 153, 163, 170, 171, 189, 303});
}

ContestRules Contest_ORFD::rules(const Settings &)
{
    ContestRules r = presets::fieldDay();
    r.id = {.contestName = QStringLiteral("ORMFD"), .logTableAutoSaveName = QStringLiteral("LogTable_ORMFD_Autosave"),
            .adifName = QStringLiteral("ORMFD"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbMultiCounts}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.useGridMap = true;

    r.gateOrder = GateOrder::DupeFirst;
    // With the slots below, a repeat is a dupe only inside its own slot: the same station at 03:50
    // and at 04:10 falls in the 01:00 and 04:00 slots.
    r.dupeKey = Key::callBandGroup(ModeGrouping::CwPhoneData);
    // Three-hour slots from 01:00 UTC, taken from each QSO's own time on
    // every road; the walk is in storing order.
    r.window = TimeWindow::fixedSlots(3 * 3600, 3600);
    r.walk = WalkOrder::Storage;
    r.exchange.sent = SentSpec{.counter = SerialCounter::Band, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts};

    r.stats = StatsSources{};
    r.statistics = presets::fieldDayClassStatistics(orfdBands(), 60, 50, QStringLiteral("Dupes"));
    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{}, ScoreLine{.text = QStringLiteral("%@ total points"), .args = {{ScoreValue::Points}}}};

    CabrilloSpec cabrillo = presets::fieldDayReportCabrillo();
    cabrillo.frequency.tightBeforeSixDigits = true;
    r.cabrillo = std::optional<CabrilloSpec>(cabrillo);
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.cabLists = presets::fieldDayReportCabLists(QStringLiteral("ORMFD"));
    r.divergences = {
        {QStringLiteral("qso-own-time"),
         QStringLiteral("a new QSO is judged in the slot of the present moment, a re-rated one in the slot of its time"),
         QStringLiteral("every road judges a QSO in the slot of its own time (an import at 05:00 of a 02:10 QSO "
                        "is rated in the 01:00 slot)")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount does nothing"),
         QStringLiteral("the recount replays the slots")},
        {QStringLiteral("utc-times"), QStringLiteral("slot hours follow the process time zone"),
         QStringLiteral("slot hours are UTC")},
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("num2Rx, num2Tx and locator of an earlier split stay"),
         QStringLiteral("they are cleared")},
    };
    return r;
}

bool Contest_ORFD::ownInRegion() const { return inRegion(settings().integer(QStringLiteral("MyDxccAdif"))); }

// The base split must run first, because the locator is taken from the num2Rx it produces. A lone
// serial leaves the locator cleared.
void Contest_ORFD::split(C_QsoClass &qso) const
{
    RuleDrivenModule::split(qso);
    // A 4- or 6-character second part is the worked station's locator.
    qso.locator = qso.num2Rx.size() == 4 || qso.num2Rx.size() == 6 ? qso.num2Rx : noValue();
}

// One side in the region is enough: a station inside may work anyone, one outside only the region.
bool Contest_ORFD::inContest(const C_QsoClass &qso) const
{
    return orfdBands().contains(qso.band) && (ownInRegion() || inRegion(qso.adif));
}

qint64 Contest_ORFD::distanceKm(const C_QsoClass &qso) const
{
    if (qso.num2Rx.size() < 4)
        return 0;
    return sphericalKm(qso.num2Rx, settings().value(QStringLiteral("MyLocator")));
}

// A base of 1 to 4 points, plus the distance step on 6 m, 2 m and 70 cm. Portable in CW on 2 m
// over 120 km gives 4 + 10 = 14; home to home over the same path gives 1 + 5 = 6. Without a usable
// second part the distance is 0 km, which still earns the lowest step.
Points Contest_ORFD::rate(const C_QsoClass &qso) const
{
    const bool ownAway = endsWithSuffix(settings().value(QStringLiteral("MyCallsign")), SuffixSet::PortableOrMobile);
    qint64 p1 = 1;
    if (ownAway)
        p1 = qso.mode == QLatin1String("CW") ? 4 : 2;
    else if (endsWithSuffix(qso.callsign, SuffixSet::PortableOrMobile))
        p1 = 2;
    if (orfdVhf(qso.band)) {
        const auto [home, away] = orfdDistancePoints(distanceKm(qso), qso.band == QLatin1String("6m"));
        p1 += ownAway ? away : home;
    }
    return {p1, 0};
}

Banner Contest_ORFD::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!ownInRegion() && !inRegion(qso.adif))
        return {QStringLiteral("*** QSOs to VK, ZL and P2 only ***"), Colour::Red};
    if (!orfdBands().contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return {};
}

BannerReply Contest_ORFD::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!orfdBands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!ownInRegion() && !inRegion(qso.adif))
        return Banner{QStringLiteral("*** QSOs to VK, ZL and P2 only ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

// On 6 m, 2 m and 70 cm the serial is followed by a blank and the own locator, the two-part form
// that split expects. When the base offers no serial, none is made up here.
std::optional<QString> Contest_ORFD::nextNumberToSendFor(const C_QsoClass &qso)
{
    const std::optional<QString> serial = RuleDrivenModule::nextNumberToSendFor(qso);
    if (!serial || !orfdVhf(qso.band))
        return serial;
    return *serial + u' ' + settings().value(QStringLiteral("MyLocator"));
}

// Only an exchange of exactly two parts has its second part checked, so a serial alone passes on
// every band.
bool Contest_ORFD::m2IsValidForQso(C_QsoClass &qso)
{
    const QStringList parts = qso.numAllRx.split(u' ');
    return parts.size() != 2 || locatorHasForm(parts.at(1), LocatorForm::FourOrSix);
}

} // namespace tvk::contest
