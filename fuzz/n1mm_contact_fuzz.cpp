// An N1MM contact datagram: bounded XML, then the contact or deletion read from it.
#include <cstddef>
#include <cstdint>

#include "network/N1mmContact.h"

using namespace tvk::network;

// Parses one input under fixed XML limits, then hands the same root to both readers; their results
// are dropped, so the target shows only whether they return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto root = parseXml(input, XmlLimits{64 * 1024, 8, 2000});
    if (!root)
        return 0;
    (void)readN1mmDelete(*root);
    N1mmContext context;
    // The comparison is strict: 14000 kHz yields an empty band, 14000.1 yields 20m.
    context.bandOf = [](double kHz) { return kHz > 14000 ? QStringLiteral("20m") : QString(); };
    context.userFieldMapping = [](int n) { return qint64(n + 4); };
    context.resolve = [](const QString &) { return tvk::reference::CountryClass(); };
    (void)makeQsoFromN1mm(*root, context);
    return 0;
}
