/*
 * Derives a contest from Contest_ALQP by changing values only; no method that handles a QSO is
 * defined here, so that behaviour is inherited. params() starts from the base parameters and
 * replaces some, rules() passes the result to the base's rulesFor() and then adjusts it, and the
 * constructor gives both to the base class.
 */
#include "contest/modules/qp30/Contest_FLQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_FLQP::Contest_FLQP(const ModuleContext &ctx) : Contest_ALQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_FLQP::params()
{
    static const presets::QsoPartyParams p = [] {
        // This is a copy, so every field not set below keeps the base value, and a change in
        // Contest_ALQP::params() reaches this contest too.
        presets::QsoPartyParams q = Contest_ALQP::params();
        q.area = QStringLiteral("FL");
        q.bands = {"40m", "20m", "15m", "10m"};
        // An empty received exchange is compared like any other.
        q.emptyRxMatchesAny = false;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("FL_Counties"), .codeField = ListCodeField::Last,
                              .help = HelpFormat::CodeTwoBlanksName, .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W51_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        q.countyLengths = {3};
        // Emptied explicitly, because the copy starts with the base's value.
        q.countyWords = {};
        q.countyBannerNeedsHomeEntity = false;
        q.candidatesInEveryMode = true;
        q.offBandKeepsPm3 = true;
        q.outOfStateSuggests = false;
        q.countyRow = QStringLiteral("Cnty:");
        return q;
    }();
    return p;
}

ContestRules Contest_FLQP::rules(const Settings &settings)
{
    // Passing this class's params() is what makes the base build its rules from the values above.
    // The overrides must follow this call.
    ContestRules r = Contest_ALQP::rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("FL-QSO-PARTY");
    // Adds to the operations the base has set, instead of replacing them as an assignment would.
    r.id.ops.insert(Op::ShowAlertAfterStart);
    // "Power_Multi" 1, 2 or 3 (its integer value), else 1, in the claim and the first line.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 3, .outside = 1,
                              .leadingInteger = true, .inClaim = true};
    // The arguments fill the placeholders in order, so text and list must change together. Power
    // 2, 100 points and 10 multipliers read "2 x (100 QSO points x 10 multipliers)", and with the
    // power in the claim the total is 2000.
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu x (%lu QSO points x %lu multipliers)"),
                               .args = {{ScoreValue::Power}, {ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    r.cabLists = Contest_ALQP::cabListsFor(QStringLiteral("FCG-FQP"),
                                           {QStringLiteral("ASSISTED"), QStringLiteral("NON-ASSISTED")});
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount compares exact modes and flags repeated QSOs in other modes"),
         QStringLiteral("the recount replays the live rule: other modes are never dupes")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 13 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

} // namespace tvk::contest
