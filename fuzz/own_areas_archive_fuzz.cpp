// "Own_Areas.data" is a file anyone may hand over: read arbitrary bytes as
// an own-area list and use every locator that comes out.
#include "common/MyCommonFucs.h"
#include "maps/SunTables.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (const auto areas = tvk::maps::unarchiveOwnAreas(bytes, &error)) {
        for (const tvk::maps::SunDataSet &a : *areas) {
            (void)tvk::common::MyCommonFucs::locatorIsValid(a.info);
            (void)tvk::common::MyCommonFucs::calcSunElevation(a.info);
        }
        // What was read writes back.
        (void)tvk::maps::archiveOwnAreas(*areas, &error);
    }
    return 0;
}
