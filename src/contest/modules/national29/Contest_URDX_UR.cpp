/*
 * Binds the shared contest code to the Ukrainian side, with builder and flag both set to true.
 */
#include "contest/modules/national29/Contest_URDX_UR.h"

namespace tvk::contest {

Contest_URDX_UR::Contest_URDX_UR(const ModuleContext &ctx) : Contest_URDX_DX(ctx, &rules, true) {}

ContestRules Contest_URDX_UR::rules(const Settings &settings) { return sideRules(settings, true); }

} // namespace tvk::contest
