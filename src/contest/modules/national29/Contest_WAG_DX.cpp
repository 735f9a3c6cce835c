#include "contest/modules/national29/Contest_WAG_DX.h"

namespace tvk::contest {

using namespace engine;

Contest_WAG_DX::Contest_WAG_DX(const ModuleContext &ctx) : WagContestModule(ctx, &rules, false) {}

ContestRules Contest_WAG_DX::rules(const Settings &) { return wag::oldSideRules(false); }

void Contest_WAG_DX::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // A text without an ASCII letter gives no district.
    if (wag::bands().contains(qso.band) && wag::sendsDok(qso))
        qso.pm1 = wag::firstLetter(qso.numAllRx);
}

Banner Contest_WAG_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.adif != wag::kGermany)
        return {QStringLiteral("*** QSOs to DL stations only ***"), Colour::Red};
    return {};
}

BannerReply Contest_WAG_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // The first character, whatever it is, is looked up; an empty banner
    // (not none) clears the window's line.
    if (qso.numAllRx.size() < 2 || qso.numAllRx == QLatin1String("NM"))
        return Banner{};
    const std::optional<bool> held = creditHeld(QStringLiteral("m1"), qso.numAllRx.left(1), qso, false);
    if (held && !*held)
        return Banner{QStringLiteral("*** New multiplier ***"), Colour::Green};
    return Banner{};
}

BannerReply Contest_WAG_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!wag::bands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
