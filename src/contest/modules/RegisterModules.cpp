#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/modules/dx9/Contest_WWDX.h"
#include "contest/modules/fd37/Contest_ARRL_FD.h"
#include "contest/modules/fd37/Contest_DX_Ped.h"
#include "contest/modules/fd37/Contest_General.h"
#include "contest/modules/fd37/Contest_IARU_R1_Fieldday.h"
#include "contest/modules/fd37/Contest_ORFD.h"
#include "contest/modules/fd37/Contest_RSGB_CW_FD.h"
#include "contest/modules/fd37/Contest_RSGB_SSB_FD.h"
#include "contest/modules/fd37/Contest_WinterFD.h"

namespace tvk::contest {

void registerAllModules(ModuleRegistry &registry)
{
    // Each module class built registers its creator here, by the class name
    // of its rows; a log of any other contest opens with the null module.
    registry.registerClass(QStringLiteral("Contest_WPX"), ruleDrivenCreator<Contest_WPX>());
    registry.registerClass(QStringLiteral("Contest_WWDX"), ruleDrivenCreator<Contest_WWDX>());
    registry.registerClass(QStringLiteral("Contest_General"), ruleDrivenCreator<Contest_General>());
    registry.registerClass(QStringLiteral("Contest_IARU_R1_Fieldday"), ruleDrivenCreator<Contest_IARU_R1_Fieldday>());
    registry.registerClass(QStringLiteral("Contest_RSGB_CW_FD"), ruleDrivenCreator<Contest_RSGB_CW_FD>());
    registry.registerClass(QStringLiteral("Contest_RSGB_SSB_FD"), ruleDrivenCreator<Contest_RSGB_SSB_FD>());
    registry.registerClass(QStringLiteral("Contest_WinterFD"), ruleDrivenCreator<Contest_WinterFD>());
    registry.registerClass(QStringLiteral("Contest_ORFD"), ruleDrivenCreator<Contest_ORFD>());
    registry.registerClass(QStringLiteral("Contest_ARRL_FD"), ruleDrivenCreator<Contest_ARRL_FD>());
    registry.registerClass(QStringLiteral("Contest_DX_Ped"), ruleDrivenCreator<Contest_DX_Ped>());
}

} // namespace tvk::contest
