// TQSL's station data is a file the operator points the program at: any
// bytes must give the two lists (those read before a fault), never a crash.
#include "prefs/PrefsFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto parsed = tvk::prefs::parseTqslStationData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QString &name : parsed.locations)
        if (name.size() < 2)
            __builtin_trap();
    // The mode list comes from a user-editable file as well.
    tvk::prefs::parseModesText(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    return 0;
}
