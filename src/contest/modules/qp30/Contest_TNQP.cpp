/*
 * Adapts the Texas party for Tennessee, with multipliers per band and a bonus that comes from two
 * places. rate() stores 100 in p2 of a scoring QSO with a bonus station, and the rules sum p2 as
 * bonus. bonus() counts the rover's counties from the log, and the inherited score() passes that
 * amount on as an extra bonus. The checks of the received exchange decide by its length.
 */
#include "contest/modules/qp30/Contest_TNQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kTennesseeShownBands{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};

} // namespace

Contest_TNQP::Contest_TNQP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_TNQP::params()
{
    // Starts as a copy of the Texas parameters, so bands, mode grouping and the state list follow
    // any change made there.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("TN");
        q.refusal = QStringLiteral("*** QSOs to K4 only ***");
        q.inStateScope = Scope::perBand();
        q.outOfStateScope = Scope::perBand();
        q.phonePoints = 3;
        q.cwPoints = 3;
        q.dataPoints = 3;
        // Replaces the Texas lengths 3 and 4, so a three-character exchange is no county here.
        q.countyLengths = {4};
        q.counties = ListSpec{.name = QStringLiteral("TN_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_TNQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.contestName = QStringLiteral("TNQP");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_7QP_dx_Autosave");
    r.id.adifName = QStringLiteral("TN-QSO-PARTY");
    // p2 holds the bonus-station points, per QSO: a dupe holds none.
    r.points.setsP2 = true;
    // rulesFor() had set P1PlusP2, which would multiply the 100 points in p2. With 30 points in
    // p1, 5 multipliers and two bonus QSOs the result is 30 x 5 + 200 = 350.
    r.score.points = PointsForm::P1;
    r.score.bonus = BonusForm::SumP2;
    // Band rows with the credited QSOs of the band first; no multiplier rows.
    presets::qsoPartyPerBandShape(r, kTennesseeShownBands, in);
    // Works on a copy of the spec and stores it back below; the double dereference relies on
    // rulesFor() having set one.
    CabrilloSpec cab = **r.cabrillo;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("FT"), QStringLiteral(" DG "), true},
                 {QStringLiteral("PSK"), QStringLiteral(" DG "), true}};
    // SSB and FM match none of the entries above and get their PH from here, while FT8 and FT4
    // match FT by its beginning.
    cab.otherMode = QStringLiteral(" PH ");
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists = presets::qsoPartyCabLists({"TN-QSO-Party"}, {"MIXED", "CW", "DIGI", "SSB"}, {"ALL"},
                                           {"FIXED", "MOBILE", "ROVER"});
    r.divergences.push_back({QStringLiteral("QP-CREDIT-DOMAIN"),
                             QStringLiteral("the full multiplier recount walks the eleven bands from 160 m to 2 m "
                                            "only: a county credited on 70 cm when it was logged loses its credit"),
                             QStringLiteral("the recount credits every contest band the live rule credits, so the "
                                            "70 cm credit stays")});
    return r;
}

BannerReply Contest_TNQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    if (rx.size() == 4)
        return qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
    if (rx.size() == 2 && pa.inState)
        return qsoparty::newIfUncredited(pa, 1, qso, stateCode(rx), partyParams().newStateText);
    // Reached by other lengths, and by a two-character exchange when the own station is out of
    // state.
    return Banner{};
}

bool Contest_TNQP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (rx.size() < 2)
        return false;
    // Tennessee is no state of its own for an in-state station.
    if (inState() && qso.adif == partyParams().homeEntity && rx == QLatin1String("TN"))
        return false;
    return qsoparty::exchangeValid(party(), qso);
}

Points Contest_TNQP::rate(const C_QsoClass &qso) const
{
    Points pts = qsoparty::points(party(), qso, false);
    // The test on p1 keeps a QSO without points from earning the 100.
    if (pts.p1 > 0 && qsoparty::bonusStations(settings()).contains(qso.callsign))
        pts.p2 = 100;
    return pts;
}

std::optional<qint64> Contest_TNQP::bonus() const
{
    // Zero means that no rover bonus applies, while nullopt below is kept for a store error.
    if (!inState() || settings().value(QStringLiteral("IsRoverStn")) != QLatin1String("1"))
        return 0;
    // 500 for each county sent in at least ten scoring QSOs.
    const std::optional<qint64> counties = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM (SELECT num1tx FROM logbook WHERE p1 > 0 AND num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)' "
                       "GROUP BY num1tx "
                       "HAVING count(*) >= 10)"));
    if (!counties)
        return std::nullopt;
    // With 12, 10 and 9 scoring QSOs sent from three counties, two reach ten and the result is
    // 1000.
    return 500 * *counties;
}

} // namespace tvk::contest
