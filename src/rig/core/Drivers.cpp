/*
 * Turns a row of the model table into a driver that is ready for its controller. The row's kind
 * picks the class, and the model name matters only where one class serves several models. The
 * settings are loaded and the observers registered before the driver is returned; talking to the
 * radio waits for initTrx.
 */
#include "rig/core/CatDriver.h"
#include "rig/core/Icom.h"
#include "rig/core/Elecraft.h"
#include "rig/core/Flex6000.h"
#include "rig/core/Kenwood.h"
#include "rig/core/SdrPrograms.h"
#include "rig/core/TCI.h"
#include "rig/core/TenTec.h"
#include "rig/core/YaesuAscii.h"
#include "rig/core/YaesuFiveByte.h"
#include "rig/core/ModelTable.h"

namespace tvk::rig {

std::unique_ptr<CatDriver> makeCoreDriver(const ModelRow &row, const QString &name, int number, Scheduler &scheduler)
{
    std::unique_ptr<CatDriver> d;
    switch (row.kind) {
    case DriverKind::Icom: d = std::make_unique<Icom>(number, scheduler); break;
    case DriverKind::Kenwood: d = std::make_unique<Kenwood>(number, scheduler); break;
    case DriverKind::TS_990: d = std::make_unique<TS_990>(number, scheduler); break;
    case DriverKind::TS_790: d = std::make_unique<TS_790>(number, scheduler); break;
    case DriverKind::TCI: d = std::make_unique<TCI>(number, scheduler); break;
    case DriverKind::K2: d = std::make_unique<K2>(number, scheduler); break;
    case DriverKind::FT_847: d = std::make_unique<FT_847>(number, scheduler); break;
    case DriverKind::FT_857D: d = std::make_unique<FT_857D>(number, scheduler); break;
    case DriverKind::FT_840: d = std::make_unique<FT_840>(number, scheduler); break;
    case DriverKind::FT_920: d = std::make_unique<FT_920>(number, scheduler); break;
    case DriverKind::FT_1000D: d = std::make_unique<FT_1000D>(number, scheduler); break;
    case DriverKind::FT_1000V: d = std::make_unique<FT_1000V>(number, scheduler); break;
    case DriverKind::Flex6000: d = std::make_unique<Flex6000>(number, scheduler); break;
    case DriverKind::TT_Orion: d = std::make_unique<TT_Orion>(number, scheduler); break;
    case DriverKind::TT_Omni7: d = std::make_unique<TT_Omni7>(number, scheduler); break;
    case DriverKind::SdrDx: d = std::make_unique<SdrDx>(number, scheduler); break;
    case DriverKind::KiwiSdr: d = std::make_unique<KiwiSdr>(number, scheduler); break;
    case DriverKind::FT_991: d = std::make_unique<FT_991>(number, scheduler); break;
    case DriverKind::FT_950: d = std::make_unique<FT_950>(number, scheduler); break;
    case DriverKind::FTdx_101: d = std::make_unique<FTdx_101>(number, scheduler); break;
    case DriverKind::FT_891: d = std::make_unique<FT_891>(number, scheduler); break;
    // K3, K4, KX3 and KX2 share this class and differ by these flags, of which at most one is
    // true. The name must match exactly: with any other name split sends no model prefix and the
    // voice player sends nothing. The setters are not part of CatDriver, so they are called before
    // the pointer moves into the base type.
    case DriverKind::K3: {
        auto k3 = std::make_unique<K3>(number, scheduler);
        k3->setK3IsUsed(name == u"K3");
        k3->setK4IsUsed(name == u"K4");
        k3->setKx3IsUsed(name == u"KX3");
        k3->setKx2IsUsed(name == u"KX2");
        d = std::move(k3);
        break;
    }
    // A kind without a case gives a null pointer, which the caller has to check.
    default:
        break;
    }
    // This cannot move into the CatDriver constructor: while the base is being constructed, a
    // virtual loadPrefs would not reach the derived class.
    if (d)
        d->initAsNumber(number);
    return d;
}

} // namespace tvk::rig
