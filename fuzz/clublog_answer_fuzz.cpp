// Club Log answers and the stored real-time queue: the log-search JSON and
// the split of the queue into records must take any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/ClublogProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tvk::services::clublog::parseLogSearch(QString(), 200, bytes);

    const QString queue = QString::fromUtf8(bytes);
    const auto split = tvk::services::clublog::splitQueue(queue);
    // The slices are the queue's own text, in order, from its start.
    QString joined;
    for (const auto &r : split.records)
        joined += r.slice;
    if (!queue.startsWith(joined) || split.normalised.size() != queue.size())
        std::abort();
    return 0;
}
