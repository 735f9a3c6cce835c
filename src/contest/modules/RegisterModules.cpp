/*
 * Connects the class names used in the registry's rows to the C++ classes that implement them.
 * Each call stores a creator made by ruleDrivenCreator for one class; the module itself is made
 * later, when ModuleRegistry::create() finds the creator under the row's className and calls it
 * with the log's context. The includes are needed because each class is named as a template
 * argument. Nothing is returned or checked here, so a name that matches no row goes unnoticed
 * until a log of that contest is opened.
 */
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/club36/Contest_CWT.h"
#include "contest/modules/club36/Contest_FOC_QP.h"
#include "contest/modules/club36/Contest_HSC.h"
#include "contest/modules/club36/Contest_K1USN_SSO.h"
#include "contest/modules/club36/Contest_K1USN_SST.h"
#include "contest/modules/club36/Contest_MST.h"
#include "contest/modules/club36/Contest_NCCC_Sprint.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/digital33/Contest_BARTG_HF_RTTY.h"
#include "contest/modules/digital33/Contest_BARTG_Sprint_RTTY.h"
#include "contest/modules/digital33/Contest_Corona.h"
#include "contest/modules/digital33/Contest_DL_DX_RTTY.h"
#include "contest/modules/digital33/Contest_DMC_RTTY.h"
#include "contest/modules/digital33/Contest_EA_RTTY_PSK63.h"
#include "contest/modules/digital33/Contest_JARTS_RTTY.h"
#include "contest/modules/digital33/Contest_OK_RTTY.h"
#include "contest/modules/digital34/Contest_SARTG_RTTY.h"
#include "contest/modules/digital34/Contest_SCC_RTTY.h"
#include "contest/modules/digital34/Contest_WAEDC_RTTY.h"
#include "contest/modules/digital34/Contest_WPX_RTTY.h"
#include "contest/modules/digital34/Contest_WWDX_RTTY.h"
#include "contest/modules/dx24/Contest_Africa_International_DX.h"
#include "contest/modules/dx24/Contest_AllAsianDx.h"
#include "contest/modules/dx24/Contest_CQWW_160m.h"
#include "contest/modules/dx24/Contest_Eu_Dx.h"
#include "contest/modules/dx24/Contest_IARU_HF_CS.h"
#include "contest/modules/dx9/Contest_RSGB_IOTA.h"
#include "contest/modules/dx9/Contest_WAEDC.h"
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
#include "contest/modules/national25/Contest_ARRL_10m.h"
#include "contest/modules/national25/Contest_ARRL_160m_DX.h"
#include "contest/modules/national25/Contest_ARRL_160m_W.h"
#include "contest/modules/national25/Contest_ARRL_DX_W.h"
#include "contest/modules/national25/Contest_ARRL_DX_dx.h"
#include "contest/modules/qp30/Contest_ALQP.h"
#include "contest/modules/qp30/Contest_AZQP.h"
#include "contest/modules/qp30/Contest_COQP.h"
#include "contest/modules/qp30/Contest_FLQP.h"
#include "contest/modules/qp30/Contest_HIQP.h"
#include "contest/modules/qp30/Contest_IDQP.h"
#include "contest/modules/qp30/Contest_CAQP.h"
#include "contest/modules/qp30/Contest_7QP.h"
#include "contest/modules/qp30/Contest_ILQP.h"
#include "contest/modules/qp30/Contest_ARQP.h"

namespace tvk::contest {

// Fills whichever registry it is given, so a test can use its own without touching the shared one.
// Calling it twice on the same registry does no harm, because the second round replaces each
// creator with an equivalent one. It writes to the creator hash without a lock, so it has to
// finish before another thread calls create() or hasCreator() on that registry.
void registerAllModules(ModuleRegistry &registry)
{
    // Each module class built registers its creator here, by the class name
    // of its rows; a log of any other contest opens with the null module.
    registry.registerClass(QStringLiteral("Contest_WPX"), ruleDrivenCreator<Contest_WPX>());
    // The string and the template argument are written separately and nothing compares them. The
    // string must equal ModuleRow::className, while the type decides what is built: the string
    // "Contest_WPX" beside the type Contest_WWDX would compile, and logs of the first would
    // quietly run the second's rules.
    registry.registerClass(QStringLiteral("Contest_WWDX"), ruleDrivenCreator<Contest_WWDX>());
    registry.registerClass(QStringLiteral("Contest_WAEDC"), ruleDrivenCreator<Contest_WAEDC>());
    registry.registerClass(QStringLiteral("Contest_RSGB_IOTA"), ruleDrivenCreator<Contest_RSGB_IOTA>());
    registry.registerClass(QStringLiteral("Contest_General"), ruleDrivenCreator<Contest_General>());
    registry.registerClass(QStringLiteral("Contest_IARU_R1_Fieldday"), ruleDrivenCreator<Contest_IARU_R1_Fieldday>());
    registry.registerClass(QStringLiteral("Contest_RSGB_CW_FD"), ruleDrivenCreator<Contest_RSGB_CW_FD>());
    registry.registerClass(QStringLiteral("Contest_RSGB_SSB_FD"), ruleDrivenCreator<Contest_RSGB_SSB_FD>());
    registry.registerClass(QStringLiteral("Contest_WinterFD"), ruleDrivenCreator<Contest_WinterFD>());
    // The order of the calls carries no meaning: creators are found by full name, and no two calls
    // here use the same name.
    registry.registerClass(QStringLiteral("Contest_IDQP"), ruleDrivenCreator<Contest_IDQP>());
    registry.registerClass(QStringLiteral("Contest_ALQP"), ruleDrivenCreator<Contest_ALQP>());
    registry.registerClass(QStringLiteral("Contest_FLQP"), ruleDrivenCreator<Contest_FLQP>());
    registry.registerClass(QStringLiteral("Contest_AZQP"), ruleDrivenCreator<Contest_AZQP>());
    registry.registerClass(QStringLiteral("Contest_HIQP"), ruleDrivenCreator<Contest_HIQP>());
    registry.registerClass(QStringLiteral("Contest_COQP"), ruleDrivenCreator<Contest_COQP>());
    registry.registerClass(QStringLiteral("Contest_CAQP"), ruleDrivenCreator<Contest_CAQP>());
    // The string could hold any text, but the type has to be a C++ identifier, which may not begin
    // with a digit; the Contest_ prefix makes 7QP possible.
    registry.registerClass(QStringLiteral("Contest_7QP"), ruleDrivenCreator<Contest_7QP>());
    registry.registerClass(QStringLiteral("Contest_ILQP"), ruleDrivenCreator<Contest_ILQP>());
    registry.registerClass(QStringLiteral("Contest_ARQP"), ruleDrivenCreator<Contest_ARQP>());
    registry.registerClass(QStringLiteral("Contest_ORFD"), ruleDrivenCreator<Contest_ORFD>());
    registry.registerClass(QStringLiteral("Contest_ARRL_FD"), ruleDrivenCreator<Contest_ARRL_FD>());
    registry.registerClass(QStringLiteral("Contest_DX_Ped"), ruleDrivenCreator<Contest_DX_Ped>());
    registry.registerClass(QStringLiteral("Contest_IARU_HF_CS"), ruleDrivenCreator<Contest_IARU_HF_CS>());
    registry.registerClass(QStringLiteral("Contest_AllAsianDx"), ruleDrivenCreator<Contest_AllAsianDx>());
    registry.registerClass(QStringLiteral("Contest_CQWW_160m"), ruleDrivenCreator<Contest_CQWW_160m>());
    registry.registerClass(QStringLiteral("Contest_Eu_Dx"), ruleDrivenCreator<Contest_Eu_Dx>());
    registry.registerClass(QStringLiteral("Contest_Africa_International_DX"),
                           ruleDrivenCreator<Contest_Africa_International_DX>());
    // This class and the next are separate entries, and a row has to name one of them in full. A
    // className of "Contest_ARRL_160m" would match neither and give a NullContest.
    registry.registerClass(QStringLiteral("Contest_ARRL_160m_W"), ruleDrivenCreator<Contest_ARRL_160m_W>());
    registry.registerClass(QStringLiteral("Contest_ARRL_160m_DX"), ruleDrivenCreator<Contest_ARRL_160m_DX>());
    registry.registerClass(QStringLiteral("Contest_ARRL_DX_W"), ruleDrivenCreator<Contest_ARRL_DX_W>());
    // Names compare case-sensitively, so the small "dx" is part of the key. A row that spelled it
    // "Contest_ARRL_DX_DX" would miss this creator.
    registry.registerClass(QStringLiteral("Contest_ARRL_DX_dx"), ruleDrivenCreator<Contest_ARRL_DX_dx>());
    registry.registerClass(QStringLiteral("Contest_ARRL_10m"), ruleDrivenCreator<Contest_ARRL_10m>());
    registry.registerClass(QStringLiteral("Contest_DMC_RTTY"), ruleDrivenCreator<Contest_DMC_RTTY>());
    // No prefix is ever tried: without this call, rows of Contest_WWDX_RTTY would get a
    // NullContest, not the Contest_WWDX module registered above.
    registry.registerClass(QStringLiteral("Contest_WWDX_RTTY"), ruleDrivenCreator<Contest_WWDX_RTTY>());
    registry.registerClass(QStringLiteral("Contest_BARTG_HF_RTTY"), ruleDrivenCreator<Contest_BARTG_HF_RTTY>());
    registry.registerClass(QStringLiteral("Contest_BARTG_Sprint_RTTY"), ruleDrivenCreator<Contest_BARTG_Sprint_RTTY>());
    registry.registerClass(QStringLiteral("Contest_DL_DX_RTTY"), ruleDrivenCreator<Contest_DL_DX_RTTY>());
    registry.registerClass(QStringLiteral("Contest_JARTS_RTTY"), ruleDrivenCreator<Contest_JARTS_RTTY>());
    registry.registerClass(QStringLiteral("Contest_SARTG_RTTY"), ruleDrivenCreator<Contest_SARTG_RTTY>());
    registry.registerClass(QStringLiteral("Contest_WAEDC_RTTY"), ruleDrivenCreator<Contest_WAEDC_RTTY>());
    registry.registerClass(QStringLiteral("Contest_WPX_RTTY"), ruleDrivenCreator<Contest_WPX_RTTY>());
    registry.registerClass(QStringLiteral("Contest_SCC_RTTY"), ruleDrivenCreator<Contest_SCC_RTTY>());
    registry.registerClass(QStringLiteral("Contest_OK_RTTY"), ruleDrivenCreator<Contest_OK_RTTY>());
    registry.registerClass(QStringLiteral("Contest_EA_RTTY_PSK63"), ruleDrivenCreator<Contest_EA_RTTY_PSK63>());
    registry.registerClass(QStringLiteral("Contest_Corona"), ruleDrivenCreator<Contest_Corona>());
    registry.registerClass(QStringLiteral("Contest_K1USN_SST"), ruleDrivenCreator<Contest_K1USN_SST>());
    // Only one letter separates this call from the one above. Had a copied line kept the string
    // "Contest_K1USN_SST", it would replace that creator instead of adding one, and rows of
    // Contest_K1USN_SSO would be left without any.
    registry.registerClass(QStringLiteral("Contest_K1USN_SSO"), ruleDrivenCreator<Contest_K1USN_SSO>());
    registry.registerClass(QStringLiteral("Contest_CWT"), ruleDrivenCreator<Contest_CWT>());
    registry.registerClass(QStringLiteral("Contest_NCCC_Sprint"), ruleDrivenCreator<Contest_NCCC_Sprint>());
    registry.registerClass(QStringLiteral("Contest_HSC"), ruleDrivenCreator<Contest_HSC>());
    registry.registerClass(QStringLiteral("Contest_FOC_QP"), ruleDrivenCreator<Contest_FOC_QP>());
    // A further class needs three things that agree: its header included above, a call in this
    // list, and a table row with the same className. If the call is left out, create() answers
    // with a NullContest and built = false but logs nothing, since its critical messages cover
    // only creators that were found and failed.
    registry.registerClass(QStringLiteral("Contest_MST"), ruleDrivenCreator<Contest_MST>());
}

} // namespace tvk::contest
