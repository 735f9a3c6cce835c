/*
 * Selects the open variant of the inherited NAC rules.
 */
#include "contest/modules/vhf35/Contest_Nac_Open_Tuesday.h"

namespace tvk::contest {

ContestRules Contest_Nac_Open_Tuesday::rules(const Settings &) { return nacRules(true); }

} // namespace tvk::contest
