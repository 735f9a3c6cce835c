#include "rig/core/CatDriver.h"
#include "rig/core/Icom.h"
#include "rig/core/ModelTable.h"

namespace tvk::rig {

std::unique_ptr<CatDriver> makeCoreDriver(const ModelRow &row, const QString &name, int number, Scheduler &scheduler)
{
    std::unique_ptr<CatDriver> d;
    switch (row.kind) {
    case DriverKind::Icom: d = std::make_unique<Icom>(number, scheduler); break;
    default:
        break;
    }
    if (d)
        d->initAsNumber(number);
    return d;
}

} // namespace tvk::rig
