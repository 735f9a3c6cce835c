#include "contest/modules/ModuleRegistry.h"

namespace tvk::contest {

void registerAllModules(ModuleRegistry &registry)
{
    // Each module class built registers its creator here, by the class name
    // of its rows. None is built yet: every contest log opens as one of an
    // unknown contest.
    Q_UNUSED(registry);
}

} // namespace tvk::contest
