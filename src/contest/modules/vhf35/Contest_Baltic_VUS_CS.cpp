/*
 * Builds on the general VHF preset for three bands and weights the distance points by band. The
 * weight is used twice: rate() multiplies by it, and the statistics divide the best QSO by it to
 * get back to kilometres. The list of excluded entities also serves two places, the banner while
 * typing and the rating, so what is refused on screen also scores nothing.
 */
#include "contest/modules/vhf35/Contest_Baltic_VUS_CS.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The fallback of 1 covers 2m and any unknown band. The value must not become 0, because rules()
// uses it as a divisor.
qint64 balticBandWeight(const QString &band)
{
    if (band == QLatin1String("70cm"))
        return 2;
    if (band == QLatin1String("23cm"))
        return 4;
    return 1;
}

} // namespace

bool Contest_Baltic_VUS_CS::excludedEntity(qint64 adif) { return inEntities(adif, {15, 27, 54, 126}); }

ContestRules Contest_Baltic_VUS_CS::rules(const Settings &)
{
    const QStringList bands{"2m", "70cm", "23cm"};
    ContestRules r = presets::vhf(QStringLiteral("Contest_Baltic_VUS_CS"));
    r.id.contestName = QStringLiteral("Baltic_VUS_CS");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_VHF_Autosave");
    r.id.adifName = QStringLiteral("BALTIC-OPEN-VUSHF-Championship");
    // The settings sheet changes the sent locator while the log is open.
    r.id.ops.insert(Op::NumberToSend);

    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.gate.modes = {"CW", "SSB", "FM"};
    r.dupeKey = Key::callBand();

    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::Log};
    StatLayout layout = presets::vhfStatistics(bands, {55, 45, 45, 45, 56, 60});
    // ODX in kilometres: the band's best points without the band weight.
    for (StatRow &row : layout.rows)
        row.cells[3].divisor = balticBandWeight(row.bands.first());
    r.statistics.layout = layout;
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num2Rx, bands, 4);
    r.tables[0]->scoringOnly = true;

    // rate() leaves p2 at 0, so this sum equals p1.
    r.score.points = PointsForm::P1PlusP2;
    r.score.lines = {ScoreLine{}, ScoreLine{.text = QStringLiteral("Total points: %@"),
                                            .args = {{ScoreValue::Points, NumberStyle::Grouped}}}};
    // An empty optional: the contest has no Cabrillo layout.
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("valid-locators"), QStringLiteral("two equal locators may give d = 0 and no points"),
         QStringLiteral("they give d = 1: 3, 6 or 12 points")},
        {QStringLiteral("edi-records"), QStringLiteral("an empty count line for a band outside the three"),
         QStringLiteral("\"CQSOs=n;1\"")},
    };
    return r;
}

Banner Contest_Baltic_VUS_CS::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Waits for two characters of the call before refusing by entity. The other cases, the band
    // included, are left to the base.
    if (qso.callsign.size() >= 2 && excludedEntity(qso.adif)) {
        qso.pm1 = noValue();
        qso.pm2 = noValue();
        return {QStringLiteral("*** QSOs to Russia and Belarus are invalid ***"), Colour::Red};
    }
    return RuleDrivenModule::checkForDxccWhileTyping(qso);
}

Points Contest_Baltic_VUS_CS::rate(const C_QsoClass &qso) const
{
    // The banner only warns, so the exclusion is repeated here for the points.
    if (excludedEntity(qso.adif))
        return {};
    const qint64 d = distanceRulePoints(DistanceRule{}, qso, {});
    if (d <= 0)
        return {};
    // 150 points of distance on 70cm give 300. A distance of 1 is the special case: on 23cm it
    // gives 12, while a distance of 2 there gives 8.
    const qint64 weight = balticBandWeight(qso.band);
    // Less than a kilometre apart: a fixed 3, 6 or 12.
    return {d == 1 ? 3 * weight : d * weight, 0};
}

} // namespace tvk::contest
