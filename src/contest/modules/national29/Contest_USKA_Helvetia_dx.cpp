/*
 * Fixes the shared Helvetia module to the non-Swiss side: constructor and rules both pass false
 * for swissSide.
 */
#include "contest/modules/national29/Contest_USKA_Helvetia_dx.h"

namespace tvk::contest {

Contest_USKA_Helvetia_dx::Contest_USKA_Helvetia_dx(const ModuleContext &ctx)
    : Contest_USKA_Helvetia_HB9(ctx, &rules, false)
{
}

ContestRules Contest_USKA_Helvetia_dx::rules(const Settings &settings) { return sideRules(settings, false); }

} // namespace tvk::contest
