// Fuzz target for the cluster line intake: bytes from a node cut into chunks
// at every 0x01 byte, reassembled into lines per connection, then offered to
// the announcement and WWV tests and used as locators for spot completion.
// The first byte picks the connection (also numbers outside 1 ... 4).
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "cluster/ClusterIntake.h"
#include "common/MyCommonFucs.h"
#include "common/OneDxSpotClass.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int index = data[0] % 6;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    cluster::ClusterLineSplitter splitter;
    QString joined;
    for (const QByteArray &chunk : bytes.split('\x01')) {
        const QString text = QString::fromLatin1(chunk);
        for (const QString &line : splitter.feed(index, text)) {
            if (line.isEmpty() || line.contains(QLatin1Char('\n')))
                std::abort();
            joined += line;
            common::MyCommonFucs::annFromLine(line);
            common::MyCommonFucs::wwvFromLine(line);
            common::OneDxSpotClass spot;
            spot.adif = line.size() % 3;
            spot.locator = line.left(8);
            cluster::completeClusterSpot(spot, cluster::clusterOwnLocator(line.mid(8, 6)), line.size() % 4);
            if (spot.hdgLp < 0 || spot.hdgLp > 360)
                std::abort();
        }
    }
    // Nothing is lost: the lines and the waiting tail are the input without its LFs.
    if (index >= 1 && index <= 4) {
        QString expected = QString::fromLatin1(bytes);
        expected.remove(QLatin1Char('\x01'));
        expected.remove(QLatin1Char('\n'));
        if (joined + splitter.remainder(index) != expected)
            std::abort();
    }
    return 0;
}
