/*
 * Defines a contest with multipliers per mode group, a special QRP rate and a bonus for certain
 * stations. One shared parameter object feeds the constructor, params() and rules(), which builds
 * the rule set for the side the settings give. rate() sets the points of a QSO, and score() later
 * looks in the log for bonus stations with points, so the bonus depends on the ratings stored
 * there. The final calculation is left to the base class.
 */
#include "contest/modules/qp30/Contest_IDQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Built once and shared by reference within this file; callers outside get a copy through
// params().
const presets::QsoPartyParams &idqpParams()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("ID");
        q.refusal = QStringLiteral("*** QSOs to W7 only ***");
        q.bands = presets::sixContestBands();
        q.grouping = ModeGrouping::CwPhoneData;
        q.emptyRxMatchesAny = true;
        // Both sides count per mode group, so a county worked in CW and in phone is credited
        // twice, but on a second band in the same group not again.
        q.inStateScope = Scope::modeGroup(ModeGrouping::CwPhoneData);
        q.outOfStateScope = Scope::modeGroup(ModeGrouping::CwPhoneData);
        q.outOfStateRxLength = 3;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        // Applies only when rate() reports a QRP station.
        q.qrpPoints = 5;
        q.counties = ListSpec{.name = QStringLiteral("ID_Counties"), .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

} // namespace

Contest_IDQP::Contest_IDQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, idqpParams()) {}

// Returns by value, so a caller may change its result without touching the shared object.
presets::QsoPartyParams Contest_IDQP::params() { return idqpParams(); }

ContestRules Contest_IDQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = idqpParams();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("COQP"), .logTableAutoSaveName = QStringLiteral("LogTable_COQP_Autosave"),
            .adifName = QStringLiteral("ID-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};

    // A QSO off the six bands is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // Counties, states and entities once per mode group over all bands.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = in ? p.inStateScope : p.outOfStateScope};
    // States and entities are multipliers for an in-state station only; the other side keeps just
    // the county slot.
    if (in) {
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    }
    r.stats = StatsSources{};

    r.score.claimOperation = true;
    // The bonus is added after the multiplication and is not multiplied itself: 120 points x 10
    // multipliers + 200 bonus points make 1400. The arguments must keep the order of the
    // placeholders.
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("+ %lu Bonus points = %@ total points"),
                               .args = {{ScoreValue::Bonus}, {ScoreValue::Total, NumberStyle::Grouped}}}};

    r.cabrillo = std::optional<CabrilloSpec>(presets::qsoPartyNoReportCabrillo());
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    r.cabLists = presets::qsoPartyCabLists({"ID-QSO-Party"}, {"MIXED", "CW", "DIGI", "SSB"}, {},
                                           {"FIXED", "MOBILE", "PORTABLE", "ROVER"});
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount compares exact modes: an FM QSO after the same SSB QSO stops being a dupe"),
         QStringLiteral("the recount replays the mode group: the FM QSO stays a dupe")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 14 characters runs into the sent exchange"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

Points Contest_IDQP::rate(const C_QsoClass &qso) const
{
    // Only the exact setting "1" selects the QRP rate; a missing entry or any other text gives the
    // normal points by mode.
    return qsoparty::points(party(), qso, settings().value(QStringLiteral("QRP-Station")) == QLatin1String("1"));
}

ScoreFigures Contest_IDQP::score(const ScoreInputs &in) const
{
    // 100 for each bonus station worked with points; all three together 400.
    ScoreInputs withBonus = in;
    qint64 bonus = 0;
    for (const QString &call : qsoparty::bonusStations(settings())) {
        // QSOs without points do not count, so a station logged only with 0 points earns no bonus.
        const std::optional<qint64> n = context().store->countFromQuery(
            QStringLiteral("SELECT count(*) FROM logbook WHERE callsign = ? AND p1 > 0"), {call});
        // Passes on the unchanged input, so a bonus already found for an earlier station is
        // dropped too and the score never holds a partial bonus.
        if (!n)
            return RuleDrivenModule::score(in);  // a store error grants no bonus
        // Added once per station, however many QSOs were made with it.
        if (*n > 0)
            bonus += 100;
    }
    // One station gives 100 and two give 200; the third brings the sum to 300, which is raised to
    // 400.
    withBonus.extraBonus = bonus == 300 ? 400 : bonus;
    return RuleDrivenModule::score(withBonus);
}

} // namespace tvk::contest
