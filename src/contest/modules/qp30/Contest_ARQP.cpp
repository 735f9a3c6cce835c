/*
 * Builds the rules of a QSO party whose multipliers count once in the whole log, and rates its
 * QSOs. rulesFor() makes the part a related party can share, and rules() adds the names, the score
 * form and the Cabrillo lists on top. For a QSO, candidates() puts a county into pm1 or a state or
 * "DX" into pm2, while rate() puts the QSO points into p1 and the bonus into p2. Both lean on
 * partyParams() and inState(), so the parameters and the station's own side steer rules and rating
 * together.
 */
#include "contest/modules/qp30/Contest_ARQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_ARQP::Contest_ARQP(const ModuleContext &ctx) : Contest_ARQP(ctx, &rules, params()) {}

// Lets a derived party reuse candidates() and rate() with its own builder and parameters. For that
// reason those methods read partyParams() and not the static params() of this class.
Contest_ARQP::Contest_ARQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : QsoPartyModule(ctx, std::move(builder), params)
{
}

const presets::QsoPartyParams &Contest_ARQP::params()
{
    // The lambda runs once, at the first call; later calls return the same object, so the
    // reference stays valid until the program ends.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("AR");
        q.refusal = QStringLiteral("*** QSOs to W5 only ***");
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        q.grouping = ModeGrouping::CwPhoneData;
        // A QSO without a received exchange repeats any QSO of the call on
        // the band and group that was sent the same exchange.
        q.emptyRxMatchesAny = true;
        q.emptyRxComparesSent = true;
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.counties = ListSpec{.name = QStringLiteral("AR_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        q.newEntityText.clear();
        return q;
    }();
    return p;
}

ContestRules Contest_ARQP::rulesFor(const presets::QsoPartyParams &p, const Settings &settings)
{
    // The own side is settled here from the settings handed in, so rules built before a change of
    // location still describe the old side.
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoPartyWholeLog(p, in, 2);
    r.id = {.contestName = QStringLiteral("7QP"), .logTableAutoSaveName = QStringLiteral("LogTable_7QP_dx_Autosave"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};
    return r;
}

ContestRules Contest_ARQP::rules(const Settings &settings)
{
    ContestRules r = rulesFor(params(), settings);
    // Has to follow rulesFor(), which assigns r.id as a whole and leaves adifName at its default.
    r.id.adifName = QStringLiteral("AR-QSO-PARTY");
    // QSO points times multipliers, plus the bonus stations' p2 outside it.
    r.points.setsP2 = true;
    // With 100 points in p1, 20 multipliers and one bonus QSO the total is 100 x 20 + 200 = 2200;
    // a bonus placed in p1 would be multiplied as well.
    r.score.points = PointsForm::P1;
    r.score.bonus = BonusForm::SumP2;
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("+ %lu Bonus points = %@ total points"),
                               .args = {{ScoreValue::Bonus}, {ScoreValue::Total, NumberStyle::Grouped}}}};
    r.cabLists = presets::qsoPartyCabLists({"ARQP"}, {"MIXED", "CW", "SSB"}, {},
                                           {"Do not use", "FIXED", "MOBILE", "PORTABLE", "ROVER", "SCHOOL"});
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount groups by call, band and exchanges and takes the mode group of one QSO of the "
                        "group: with CW, CW and SSB the CW dupe can be missed"),
         QStringLiteral("the recount replays the live key: call, band, mode group and both exchanges")},
        {QStringLiteral("QP-AR-EMPTYRX"),
         QStringLiteral("a QSO without received exchange is compared with the exchange to send as the settings hold it"),
         QStringLiteral("it is compared with the exchange the QSO itself was sent (the same text the window fills in), "
                        "so every road rates it alike")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is a product of totals read one by one"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

void Contest_ARQP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared first, so that the early returns below leave no candidate from an earlier exchange
    // in the QSO.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!partyParams().bands.contains(qso.band))
        return;
    const QString &rx = qso.num1Rx;
    // Out of state a county counts if the entity is the home entity as well; pm2 stays without a
    // value on this side.
    if (!inState()) {
        if (qso.adif == partyParams().homeEntity && partyParams().countyShaped(rx))
            qso.pm1 = rx;
        return;
    }
    // The entity is asked before the text: a station outside W and VE gives "DX" even if its
    // exchange has the shape of a county. County-shaped text in turn never reaches
    // canonicalState().
    if (!qsoparty::isWve(qso.adif))
        qso.pm2 = QStringLiteral("DX");
    else if (partyParams().countyShaped(rx))
        qso.pm1 = rx;
    else
        qso.pm2 = qsoparty::canonicalState(lists(), partyParams(), rx);
}

Points Contest_ARQP::rate(const C_QsoClass &qso) const
{
    // Out of state a QSO without a county earns neither points nor the bonus, even with a bonus
    // station.
    if (!inState() && !partyParams().countyShaped(qso.num1Rx))
        return {};
    const Settings s = settings();
    // Just the text "1" makes the own station a rover; a missing or different setting gives 1
    // point.
    const qint64 p1 = s.value(QStringLiteral("IsRoverStn")) == QLatin1String("1") ? 2 : 1;
    // A rover working a bonus station gets {2, 200}: 2 enters the product, 200 is added after it.
    return {p1, qsoparty::bonusStations(s).contains(qso.callsign) ? 200 : 0};
}

BannerReply Contest_ARQP::checkAfterNumRx(C_QsoClass &qso) { return qsoparty::countyOrStateBanner(party(), qso); }

std::optional<QString> Contest_ARQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_ARQP::m1IsValidForQso(C_QsoClass &qso) { return qsoparty::dxWordValid(party(), qso); }

} // namespace tvk::contest
