#include "rig/core/CatDriver.h"
#include "rig/core/ModelTable.h"

namespace tvk::rig {

std::unique_ptr<CatDriver> makeCoreDriver(const ModelRow &row, const QString &name, int number, Scheduler &scheduler)
{
    std::unique_ptr<CatDriver> d;
    switch (row.kind) {
    default:
        break;
    }
    if (d)
        d->initAsNumber(number);
    return d;
}

} // namespace tvk::rig
