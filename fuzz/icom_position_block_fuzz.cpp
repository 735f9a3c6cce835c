// Position blocks of any content (GPS replies and D-STAR reports from the air).
#include <cmath>
#include <cstdint>

#include "rig/icom/IcomPosition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray block(reinterpret_cast<const char *>(data), qsizetype(size));
    const tvk::rig::icom::IcomPosition p = tvk::rig::icom::parsePositionBlock(block);
    if (p.valid && (std::abs(p.latitude) > 90.0 || std::abs(p.longitude) > 180.0))
        __builtin_trap();
    if (p.hasSpeed && (p.speed < 0.0 || p.speed > 1500.0))
        __builtin_trap();
    if (p.hasCourse && (p.course < 0 || p.course > 359))
        __builtin_trap();
    return 0;
}
