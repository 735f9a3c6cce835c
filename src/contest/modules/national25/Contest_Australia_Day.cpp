/*
 * Scores each QSO by the distance between two four-character locator squares, the own one from the
 * settings and the other from the received exchange. preRate() first completes a working copy
 * whose exchange is missing, rate() measures from that copy, and keepFromRating() carries the
 * completed fields back to the record. Whether the own call is Australian decides which contacts
 * count, both in inContest() and in the typing banner. Without an own square the points are zero,
 * which the start alert tells the operator.
 */
#include "contest/modules/national25/Contest_Australia_Day.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kAusDayBands{QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"),
                               QStringLiteral("20m"),  QStringLiteral("15m"), QStringLiteral("10m")};

// Checks the length only, not the form: "QF56od" gives "QF56" and "QF5" gives an empty text, which
// rate() takes as no square.
QString ausDaySquareOf(const QString &locator) { return locator.size() >= 4 ? locator.left(4) : QString(); }

// An empty "MyCallsign" has no Australian prefix, so such a station is treated as being abroad.
bool ausDayMeIsDx(const Settings &s)
{
    return !Contest_Australia_Day::stationIsVK(s.value(QStringLiteral("MyCallsign")));
}

CabrilloSpec ausDayCabrillo()
{
    CabrilloSpec shape;
    shape.frequency.bandTexts = CabBandTexts::Vhf3;
    shape.modes = standardCabrilloModes();
    // Added to the standard modes as a prefix match, so FT8 and FT4 both get this code.
    shape.modes.push_back({.mode = QStringLiteral("FT"), .code = QStringLiteral(" DG "), .prefix = true});
    shape.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4),
                    cabField(CabSource::Num1Tx, 53),   cabField(CabSource::Num2Tx, 60),
                    cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
                    cabField(CabSource::Num1Rx, 83),   cabField(CabSource::Num2Rx, 0)};
    return shape;
}

} // namespace

Contest_Australia_Day::Contest_Australia_Day(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Only the start of the call is compared, and upper case is expected: "VK2ABC" matches,
// "P29/VK2ABC" does not.
bool Contest_Australia_Day::stationIsVK(const QString &call)
{
    for (const char *prefix : {"VK", "VJ", "VL", "AX"})
        if (call.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

ContestRules Contest_Australia_Day::rules(const Settings &s)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("Australia Day Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Australia_Day_Autosave");
    r.id.adifName = QStringLiteral("WIA-AUSTRALIA DAY");
    r.id.ops.insert(Op::SbName2).insert(Op::SbMultiNames).insert(Op::ShowAlertAfterStart);
    r.caps.useGridMap = true;
    // The square sent is fixed when the rules are built, whereas ownSquare() reads the setting at
    // each call.
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::Literal, ausDaySquareOf(s.value(QStringLiteral("MyLocator")))}}};
    // The repeat test comes first; a QSO abroad or off the bands is then
    // stored with 0 points.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kAusDayBands;
    // The key uses the mode class: SSB and FM are both phone, so the same station on 20m in SSB
    // and then FM is a dupe, while CW after SSB is not.
    r.dupeKey = Key::callBandGroup(ModeGrouping::CwPhoneData);
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("WIA-AUSTRALIA DAY")};
    // There are no multipliers, so the score form is fixed to one.
    r.score.multipliers = MultForm::One;
    r.score.lines = presets::totalPointsLines();
    r.stats = StatsSources{};
    StatCell cw = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    StatCell data = StatCell::count();
    // Data is defined by exclusion. Any mode other than CW, SSB and FM lands here, so the three
    // mode columns together cover every QSO once and a new digital mode needs no change.
    data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    StatCell phone = StatCell::count();
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    StatCell points = StatCell::points1();
    // The points column does not filter by dupe state, unlike the dupe-only counts other tables
    // can ask for.
    points.dupes = DupeFilter::Any;
    // The sum takes columns 1 to 3, with "Band" as column 0, and so leaves out the points: 10 CW,
    // 5 data and 20 phone give 35.
    presets::nationalStatistics(r, {{"Band", 48}, {"CW", 44}, {"Data", 44}, {"SSB", 44}, {"Points", 79}, {"Total", 45}},
                                presets::bandRows(kAusDayBands),
                                {cw, data, phone, points, StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})});
    // The sum row leaves the points empty.
    r.statistics.layout.rows.back().cells[3] = StatCell::empty();
    r.cabrillo = std::optional<CabrilloSpec>(ausDayCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"WIA-AUSTRALIA DAY"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "DIGI", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.cabLocationHint = QString();
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount groups by exact mode and misses an SSB and FM pair"),
         QStringLiteral("every road groups by mode class: an FM QSO after an SSB one stays a dupe")},
        {QStringLiteral("points-same-on-every-road"), QStringLiteral("the exchange is completed from the locator while the points are made"),
         QStringLiteral("the same completion on every road, written only into the fields it names")},
        {QStringLiteral("valid-locators"), QStringLiteral("an own locator without a square scores nothing, silently"),
         QStringLiteral("the start tells the operator")}};
    return r;
}

QString Contest_Australia_Day::ownSquare() const { return ausDaySquareOf(settings().value(QStringLiteral("MyLocator"))); }

// Works on the rating copy; what should last has to be listed in keepFromRating() as well.
bool Contest_Australia_Day::preRate(C_QsoClass &working) const
{
    // A QSO without the square but with its grid (an import) is completed.
    if (working.numAllRx.size() < 4 && working.locator.size() >= 4) {
        // The order matters, as the num1 fields are copied from the numAll fields just set. A
        // locator "QF56od" with no exchange gives "QF56" in both received fields, and both sent
        // fields get the own square.
        working.numAllRx = working.locator.left(4);
        working.numAllTx = ownSquare();
        working.num1Rx = working.numAllRx;
        working.num1Tx = working.numAllTx;
    }
    // From here the exchange wins over the stored locator: with "QF56" received, a locator
    // "QF55aa" becomes "QF56".
    if (working.numAllRx.size() >= 4)
        working.locator = working.numAllRx;
    return false;
}

// Copies exactly the fields preRate() may change. A further field completed there would be lost
// unless it is added here.
void Contest_Australia_Day::keepFromRating(const C_QsoClass &working, C_QsoClass &record) const
{
    record.numAllRx = working.numAllRx;
    record.numAllTx = working.numAllTx;
    record.num1Rx = working.num1Rx;
    record.num1Tx = working.num1Tx;
    record.locator = working.locator;
}

// Between two stations outside Australia nothing counts; an Australian station may work anyone.
// The remaining tests stay with the base.
bool Contest_Australia_Day::inContest(const C_QsoClass &qso) const
{
    if (ausDayMeIsDx(settings()) && !stationIsVK(qso.callsign))
        return false;
    return RuleDrivenModule::inContest(qso);
}

// Reads numAllRx and not the locator, so an imported QSO depends on preRate() having run. If
// either square is missing the result is zero points.
Points Contest_Australia_Day::rate(const C_QsoClass &qso) const
{
    const QString own = ownSquare();
    const QString worked = ausDaySquareOf(qso.numAllRx);
    if (own.isEmpty() || worked.isEmpty())
        return {};
    // From the middle of one square to the middle of the other, plus one.
    return {distancePoints(own + QStringLiteral("MM"), worked + QStringLiteral("MM")), 0};
}

Banner Contest_Australia_Day::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // Waits for two characters, since a prefix such as "VK" cannot be recognised from the first
    // alone.
    if (ausDayMeIsDx(settings()) && qso.callsign.size() >= 2 && !stationIsVK(qso.callsign))
        return {QStringLiteral("*** QSOs to VK only ***"), Colour::Red};
    return {};
}

BannerReply Contest_Australia_Day::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE ***"));
}

// Stricter than the length test used for rating: the text must have the form of a four-character
// locator.
bool Contest_Australia_Day::m1IsValidForQso(C_QsoClass &qso)
{
    return locatorHasForm(qso.numAllRx, LocatorForm::Four);
}

std::optional<Alert> Contest_Australia_Day::showAlertAfterStart()
{
    // Tests the form too, so a four-character text that is no locator also raises the alert.
    if (locatorHasForm(ownSquare(), LocatorForm::Four))
        return std::nullopt;
    return Alert{QStringLiteral("Your own locator is missing"),
                 QStringLiteral("Points are the distance from your own locator square (for example QF56). Enter your "
                                "locator in the contest log's settings; until then no QSO scores.")};
}

} // namespace tvk::contest
