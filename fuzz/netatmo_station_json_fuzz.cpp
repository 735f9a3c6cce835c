// The weather service's answers come from the network: read arbitrary bytes
// as a station answer (into kept values, twice, as polling does) and as a
// token answer, and make the label texts.
#include "maps/NetatmoWeather.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tvk::maps::NetatmoWeatherData values;
    QString message;
    for (int pass = 0; pass < 2; ++pass)
        if (tvk::maps::readNetatmoStation(bytes, values, &message) == tvk::maps::NetatmoStationResult::Read)
            (void)tvk::maps::netatmoLabelsFor(values);
    (void)tvk::maps::readNetatmoTokenAnswer(bytes);
    return 0;
}
