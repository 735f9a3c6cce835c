#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/modules/dx9/Contest_WWDX.h"

namespace tvk::contest {

void registerAllModules(ModuleRegistry &registry)
{
    // Each module class built registers its creator here, by the class name
    // of its rows; a log of any other contest opens with the null module.
    registry.registerClass(QStringLiteral("Contest_WPX"), ruleDrivenCreator<Contest_WPX>());
    registry.registerClass(QStringLiteral("Contest_WWDX"), ruleDrivenCreator<Contest_WWDX>());
}

} // namespace tvk::contest
