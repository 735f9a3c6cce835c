/*
 * Keeps the one shared set of services, created on first use.
 */
#include "maps/MapWindowServices.h"

namespace tvk::maps {

MapWindowServices &MapWindowServices::shared()
{
    static MapWindowServices services;
    return services;
}

} // namespace tvk::maps
