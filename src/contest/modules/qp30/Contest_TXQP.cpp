/*
 * Holds the Texas rules and the behaviour that other parties inherit. params() and rulesFor()
 * supply the shared data, and a derived party passes its own builder and parameters to the
 * protected constructor. For a QSO, candidates() proposes at most one multiplier, and the banner
 * check looks up the same slots for counties and states. score() asks the virtual bonus() for the
 * amount found in the log and hands it to the rule-driven score.
 */
#include "contest/modules/qp30/Contest_TXQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

// rules is handed over as a function and params() is called before the base object exists, so both
// have to be static.
Contest_TXQP::Contest_TXQP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

Contest_TXQP::Contest_TXQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : QsoPartyModule(ctx, std::move(builder), params)
{
}

const presets::QsoPartyParams &Contest_TXQP::params()
{
    // The South Dakota and Tennessee parameters begin as copies of these, so a value changed here
    // reaches them too unless they set it themselves.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("TX");
        q.refusal = QStringLiteral("*** QSOs to W5 only ***");
        q.bands = {"160m", "80m", "40m",  "20m", "15m",    "10m", "6m", "2m",    "1.25m", "70cm", "33cm",
                   "23cm", "13cm", "9cm", "6cm", "1.25cm", "3cm", "4m", "2.2km", "630m",  "8m"};
        q.grouping = ModeGrouping::CwPhoneData;
        // A QSO without a received exchange repeats a QSO of the call on the
        // band and group that was sent the same exchange.
        q.emptyRxMatchesAny = true;
        q.emptyRxComparesSent = true;
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.phonePoints = 2;
        q.cwPoints = 3;
        q.dataPoints = 3;
        q.countyLengths = {3, 4};
        q.counties = ListSpec{.name = QStringLiteral("TX_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        // Slots count from zero: 1 is pm2 and 2 is pm3, as candidates() fills them, with counties
        // in slot 0. The three places must agree.
        q.stateMult = 1;
        q.dxMult = 2;
        // While typing an unknown entity is no DX station.
        q.typingEntityZeroIsDx = false;
        q.newEntityText = QStringLiteral("*** New DXCC ***");
        return q;
    }();
    return p;
}

ContestRules Contest_TXQP::rulesFor(const presets::QsoPartyParams &p, const Settings &settings)
{
    const bool in = presets::qsoPartyInState(settings, p.area);
    // The parameters passed in are used here, not those of Texas, so a derived party gets rules
    // for its own area and points.
    ContestRules r = presets::qsoPartyWholeLog(p, in, 3);
    // Assigns the whole id, so a caller has to set its own names after this call or they are lost.
    r.id = {.contestName = QStringLiteral("HIQPHI"), .logTableAutoSaveName = QStringLiteral("LogTable_HIQP_Autosave"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // QSO points times multipliers, plus the bonus of the module's own rule.
    r.score.points = PointsForm::P1PlusP2;
    r.score.claimOperation = true;
    // The arguments fill the placeholders in order. With 200 points, 30 multipliers and a bonus of
    // 1000 the lines show 200 x 30 and a total of 7000; the bonus is not multiplied.
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("+ %lu Bonus points = %@ total points"),
                               .args = {{ScoreValue::Bonus}, {ScoreValue::Total, NumberStyle::Grouped}}}};
    CabrilloSpec cab = presets::qsoPartyL44Cabrillo();
    // Any mode that begins with FM or SSB is phone.
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("FM"), QStringLiteral(" PH "), true},
                 {QStringLiteral("SSB"), QStringLiteral(" PH "), true}};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount groups by the exact mode: after a bulk import an FM QSO after the same SSB QSO "
                        "stops being a dupe"),
         QStringLiteral("the recount replays the live key with the mode group: the FM QSO stays a dupe")},
        {QStringLiteral("QP-AR-EMPTYRX"),
         QStringLiteral("a QSO without received exchange is compared with the exchange to send as the settings hold it"),
         QStringLiteral("it is compared with the exchange the QSO itself was sent (the same text the window fills in), "
                        "so every road rates it alike")},
        {QStringLiteral("QP-CLAIM-FROM-LOG"), QStringLiteral("the claimed score is a product of totals read one by one"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("QP-LONG-OWN-CALL"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

std::array<QStringList, kCabHeaderCount> Contest_TXQP::cabListsFor(const QString &contest)
{
    const QStringList na{QStringLiteral("Not applicable")};
    // Filled by position, so the order must stay that of CabHeader; South Dakota later replaces
    // one entry by its CabHeader index.
    return {QStringList{contest}, na, {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, na, {"MIXED", "CW", "SSB"}, {"ALL"},
            {"HIGH", "LOW", "QRP"}, {"ONE", "TWO", "UNLIMITED"}, na, {}, na, na, na};
}

ContestRules Contest_TXQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.adifName = QStringLiteral("TX-QSO-PARTY");
    // An out-of-state station collects counties only, so its statistics leave out the rows for
    // states and entities.
    r.statistics = presets::qsoPartyModeStatistics({"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"}, 48,
                                                   in ? QStringList{"Counties:", "States:", "DXCC:"}
                                                      : QStringList{"Counties:"});
    r.cabLists = cabListsFor(QStringLiteral("TX-QSO-Party"));
    return r;
}

QString Contest_TXQP::stateCode(const QString &rx) const
{
    return qsoparty::canonicalState(lists(), partyParams(), rx);
}

void Contest_TXQP::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    // Cleared before any test, so a QSO that is edited to a refused band or mode keeps no earlier
    // candidate.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!p.bands.contains(qso.band) || p.refuses(qso.mode))
        return;
    const bool in = inState();
    const QString &rx = qso.num1Rx;
    // A known entity outside W/VE earns its prefix whatever exchange was received. An entity
    // number below 1 goes on to the tests below.
    if (in && !qsoparty::isWve(qso.adif) && qso.adif >= 1) {
        qso.pm3 = qso.dxcc;
        return;
    }
    // Applies in and out of state. The shape of the text decides here, not whether the county list
    // holds it.
    if (qso.adif == p.homeEntity && p.countyShaped(rx)) {
        qso.pm1 = rx;
        return;
    }
    // A two-character state or province, in state only (an unknown entity too).
    if (in && rx.size() == 2)
        qso.pm2 = stateCode(rx);
}

BannerReply Contest_TXQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    // Such a contact counts for its entity and not for its exchange, so no county or state is
    // looked up.
    if (pa.inState && !qsoparty::isWve(qso.adif))
        return std::nullopt;
    if (partyParams().countyShaped(rx))
        return qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
    // Looks up the mapped code, because pm2 is credited with the mapped code too; the typed one
    // could look new when its group is already credited.
    if (pa.inState && rx.size() == 2)
        return qsoparty::newIfUncredited(pa, 1, qso, stateCode(rx), partyParams().newStateText);
    return Banner{};
}

std::optional<QString> Contest_TXQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // A DX station is offered its entity prefix.
    if (!qsoparty::isWve(qso.adif))
        return qso.dxcc;
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_TXQP::m1IsValidForQso(C_QsoClass &qso)
{
    // The length is tested first, so an empty or one-character exchange is turned down without
    // asking exchangeValid().
    return qso.numAllRx.size() >= 2 && qsoparty::exchangeValid(party(), qso);
}

std::optional<qint64> Contest_TXQP::bonus() const
{
    C_LogModel &store = *context().store;
    qint64 total = 0;
    const Settings s = settings();
    if (inState() && s.value(QStringLiteral("IsRoverStn")) == QLatin1String("1")) {
        // 1000 for each county sent from with more than four scoring QSOs.
        const std::optional<qint64> counties = store.countFromQuery(
            QStringLiteral("SELECT count(*) FROM (SELECT num1tx FROM logbook WHERE p1 > 0 AND num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)' "
                       "GROUP BY num1tx "
                           "HAVING count(*) > 4)"));
        if (!counties)
            return std::nullopt;
        total += 1000 * *counties;
    }
    // 500 for every five counties of a US station with more than four scoring QSOs.
    const std::optional<QList<QVariantList>> mobiles = store.query(
        QStringLiteral("SELECT count(DISTINCT num1rx) FROM logbook WHERE p1 > 0 AND dxccadif = ? AND num1rx IS NOT NULL AND "
                       "num1rx <> '' AND num1rx <> '(null)' GROUP BY callsign "
                       "HAVING count(*) > 4"),
        {partyParams().homeEntity});
    if (!mobiles)
        return std::nullopt;
    for (const QVariantList &row : *mobiles)
        total += 500 * (row.value(0).toLongLong() / 5);
    return total;
}

ScoreFigures Contest_TXQP::score(const ScoreInputs &in) const
{
    const std::optional<qint64> b = bonus();
    if (!b)
        return RuleDrivenModule::score(in);  // a store error grants no bonus
    // The inputs are const, so the bonus goes into a copy. It replaces whatever extraBonus held
    // and is not added to it.
    ScoreInputs withBonus = in;
    withBonus.extraBonus = *b;
    return RuleDrivenModule::score(withBonus);
}

} // namespace tvk::contest
