/*
 * Sets up Iowa as a variant of the Missouri module, with its own area, county list, names and
 * in-state candidates. rules() only passes names to rulesNamed(), so a derived party can reuse
 * that method and the protected constructor with its own parameters.
 */
#include "contest/modules/qp30/Contest_IOQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_IOQP::Contest_IOQP(const ModuleContext &ctx) : Contest_IOQP(ctx, &rules, params()) {}

Contest_IOQP::Contest_IOQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : Contest_MOQP(ctx, std::move(builder), params)
{
}

const presets::QsoPartyParams &Contest_IOQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_MOQP::params();
        q.area = QStringLiteral("IO");
        q.counties = ListSpec{.name = QStringLiteral("IO_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_IOQP::rules(const Settings &settings)
{
    return rulesNamed(params(), settings, QStringLiteral("IO-QSO-PARTY"), QStringLiteral("IAQP"));
}

ContestRules Contest_IOQP::rulesNamed(const presets::QsoPartyParams &p, const Settings &settings,
                                      const QString &adifName, const QString &cabContest)
{
    ContestRules r = rulesFor(p, settings,
                              {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "1.25m", "70cm", "33cm", "23cm",
                               "13cm", "9cm", "6cm"});
    r.id.adifName = adifName;
    r.cabLists[0] = QStringList{cabContest};
    // The spec is copied out, changed and stored back. rulesFor() must have set one, since the
    // double dereference needs a value.
    CabrilloSpec cab = **r.cabrillo;
    presets::qsoPartyTransmitterZero(cab);
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    return r;
}

void Contest_IOQP::inStateCandidates(C_QsoClass &qso) const
{
    const presets::QsoPartyParams &p = partyParams();
    // Returning here leaves the slots as they came in, so the caller has to clear them beforehand.
    if (!qsoparty::isWve(qso.adif))
        return;  // a DX station gives no multiplier
    const QString code = qsoparty::canonicalState(lists(), p, qso.num1Rx);
    // The length is tested on the canonical code, so an alias that resolves to a two-letter state
    // is no county. Three characters from a W/VE station of another entity go to pm2 only.
    if (qso.adif == p.homeEntity && code.size() == 3) {
        // A QSO with an Iowa county also counts Iowa as a state.
        qso.pm1 = code;
        qso.pm2 = p.area;
    } else {
        qso.pm2 = code;
    }
}

} // namespace tvk::contest
