/*
 * Derives the New Jersey rules from the Arkansas ones: parameters and rule set are built by the
 * base class and then overwritten where the two parties differ. The same params() feeds the
 * constructor and rules(), so the running module and its rule set share one set of bands, lists
 * and county lengths. While the log is scored, rate() yields the points of one QSO and score()
 * turns the totals into figures with the power multiplier applied.
 */
#include "contest/modules/qp30/Contest_NJQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"

namespace tvk::contest {

using namespace engine;

Contest_NJQP::Contest_NJQP(const ModuleContext &ctx) : Contest_ARQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_NJQP::params()
{
    // Built once on first use and kept for the life of the program, so the returned reference
    // stays valid. The lambda edits a copy, which leaves the Arkansas parameters untouched.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_ARQP::params();
        q.area = QStringLiteral("NJ");
        q.refusal = QStringLiteral("*** QSOs to W2 only ***");
        q.bands = presets::fiveContestBands();
        q.countyLengths = {4};
        q.counties = ListSpec{.name = QStringLiteral("NJ_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE-RAC"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

namespace {

// With these limits an entry of 2.5 multiplies by 2.5, while 5 is out of range and multiplies by
// 1, not by the maximum of 4.
PowerSpec newJerseyPower()
{
    // 1.0 to 4.0 as read, fractions kept; anything else counts 1.
    return PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 4, .outside = 1,
                     .leadingInteger = false, .inClaim = true};
}

} // namespace

ContestRules Contest_NJQP::rules(const Settings &settings)
{
    // rulesFor() receives the New Jersey parameters; the assignments below must follow it, because
    // they overwrite what it filled in.
    ContestRules r = Contest_ARQP::rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("NJ-QSO-PARTY");
    r.score.points = PointsForm::P1;
    r.score.power = newJerseyPower();
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu points x %lu multi x %lu power"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers},
                                        {ScoreValue::Power, NumberStyle::Truncated}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    const QStringList na{QStringLiteral("Not applicable")};
    // The lists are told apart by position, so "Not applicable" and the empty list hold places
    // that must not be dropped.
    r.cabLists = {QStringList{"NJ-QSO-PARTY"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  {"MIXED"},
                  {"ALL"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  {"Do not use", "Rookie"},
                  {},
                  na,
                  na,
                  {"Do not use", "FIXED", "MOBILE", "PORTABLE", "ROVER"}};
    // This assignment replaces the whole inherited list instead of adding to it.
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount groups by call, band and exchanges and re-rates the mode group of one QSO of "
                        "the group: with CW, CW and SSB the second CW QSO can stay counted"),
         QStringLiteral("the recount replays the live key: call, band, mode group and both exchanges")},
        {QStringLiteral("QP-AR-EMPTYRX"),
         QStringLiteral("a QSO without received exchange is compared with the exchange to send as the settings hold it"),
         QStringLiteral("it is compared with the exchange the QSO itself was sent (the same text the window fills in), "
                        "so every road rates it alike")},
        {QStringLiteral("QP-CLAIM-FROM-LOG"), QStringLiteral("the claimed score is a product of totals read one by one"),
         QStringLiteral("the claimed score is computed whenever asked from the log")},
        {QStringLiteral("QP-LONG-OWN-CALL"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

Points Contest_NJQP::rate(const C_QsoClass &qso) const { return qsoparty::points(party(), qso, false); }

ScoreFigures Contest_NJQP::score(const ScoreInputs &in) const
{
    // The base is named explicitly because a plain score(i) would dispatch back to this override
    // and recurse without end.
    return qsoparty::wholePowerInLines(in, [this](const ScoreInputs &i) { return RuleDrivenModule::score(i); });
}

} // namespace tvk::contest
