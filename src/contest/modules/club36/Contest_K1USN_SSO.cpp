#include "contest/modules/club36/Contest_K1USN_SSO.h"

#include <cmath>

namespace tvk::contest {

using namespace engine;

Contest_K1USN_SSO::Contest_K1USN_SSO(const ModuleContext &ctx)
    : Contest_K1USN_SST(ctx, &rules, QStringLiteral("K1USNSSO"))
{
}

ContestRules Contest_K1USN_SSO::rules(const Settings &settings)
{
    // The same names as the test's, so both share saved window frames.
    ContestRules r = Contest_K1USN_SST::rules(settings);
    r.id.adifName = QStringLiteral("K1USN-SSO");
    r.cabLists[size_t(CabHeader::Contest)] = {QStringLiteral("K1USN-SSO")};
    // A factor outside 1 … 3 (or no number) counts 1.
    r.score.power = PowerSpec{.entry = QStringLiteral("Speed_Multi"), .minimum = 1.0, .maximum = 3.0, .outside = 1.0};
    r.score.claimOperation = true;
    r.score.lines = {
        ScoreLine{.text = QStringLiteral("%lu points x %lu multipliers x %lu speed"),
                  .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Power, NumberStyle::Truncated}}},
        ScoreLine{.text = QStringLiteral("= %@ total points"), .args = {{ScoreValue::Total, NumberStyle::Grouped}}},
    };
    return r;
}

Points Contest_K1USN_SSO::rate(const C_QsoClass &qso) const
{
    // The club station as typed; a portable form of it is an ordinary QSO.
    return {qso.callsign == QLatin1String("K1USN") ? 51 : 1, 0};
}

ScoreFigures Contest_K1USN_SSO::score(const ScoreInputs &in) const
{
    // The factor is the whole part of the stored value (2.9 counts 2).
    ScoreInputs whole = in;
    whole.power = std::trunc(in.power);
    return RuleDrivenModule::score(whole);
}

} // namespace tvk::contest
