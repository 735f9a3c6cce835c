// Datagrams from the local network as the contest listener reads them:
// AppInfo check-ins, RadioInfo and QSO announcements of other stations.
#include <cstddef>
#include <cstdint>

#include <QHostAddress>

#include "network/C_UdpListener.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"

using namespace tvk::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static ManualNetClock clock;
    NetStationTable table(&clock);
    C_UdpListener listener([&](bool) { return &table; }, false);
    listener.handleDatagram(input, QHostAddress::LocalHost);
    return 0;
}
