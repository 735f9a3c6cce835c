/*
 * Takes the rule set shared with Contest_DAC, with the flag set.
 */
#include "contest/modules/vhf35/Contest_GMAC.h"

#include "contest/modules/vhf35/Contest_DAC.h"

namespace tvk::contest {

ContestRules Contest_GMAC::rules(const Settings &) { return Contest_DAC::dacRules(true); }

} // namespace tvk::contest
