/*
 * Turns the Iowa party into the New York one by changing parameters and trimming the rule set,
 * without overriding any per-QSO method. The constructor and rules() draw on the same params(), so
 * scoring and rules agree on points and lists.
 */
#include "contest/modules/qp30/Contest_NYQP.h"

#include <algorithm>

namespace tvk::contest {

using namespace engine;

Contest_NYQP::Contest_NYQP(const ModuleContext &ctx) : Contest_IOQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_NYQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_IOQP::params();
        q.area = QStringLiteral("NY");
        q.refusal = QStringLiteral("*** QSOs to W2 only ***");
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 3;
        q.counties = ListSpec{.name = QStringLiteral("NY_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE9"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_NYQP::rules(const Settings &settings)
{
    ContestRules r = rulesNamed(params(), settings, QStringLiteral("NY-QSO-PARTY"), QStringLiteral("NYQP"));
    // No county-line note at the start.
    r.id.ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo};
    // The refusal names New York's call area.
    r.divergences.erase(std::remove_if(r.divergences.begin(), r.divergences.end(),
                                       [](const auto &d) { return d.label == QLatin1String("QP-W0-REFUSAL"); }),
                        r.divergences.end());
    return r;
}

} // namespace tvk::contest
