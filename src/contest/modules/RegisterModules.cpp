#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/dx24/Contest_IARU_HF_CS.h"
#include "contest/modules/dx9/Contest_WPX.h"

namespace tvk::contest {

void registerAllModules(ModuleRegistry &registry)
{
    // Each module class built registers its creator here, by the class name
    // of its rows; a log of any other contest opens with the null module.
    registry.registerClass(QStringLiteral("Contest_WPX"), ruleDrivenCreator<Contest_WPX>());
    registry.registerClass(QStringLiteral("Contest_IARU_HF_CS"), ruleDrivenCreator<Contest_IARU_HF_CS>());
}

} // namespace tvk::contest
