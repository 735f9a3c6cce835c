// Fuzz target for the cluster line intake: bytes from a node decoded line by
// line (chunks cut at every 0x02 byte); bytes cut into chunks
// at every 0x01 byte, reassembled into lines per connection (and cut for the
// terminal), then offered to the announcement and WWV tests and used as
// locators for spot completion. The first byte picks the connection (also
// numbers outside 1 ... 4).
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "cluster/ClusterConnection.h"
#include "cluster/ClusterIntake.h"
#include "cluster/ClusterMacros.h"
#include "common/MyCommonFucs.h"
#include "common/OneDxSpotClass.h"

using namespace tvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int index = data[0] % 6;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // The node's bytes into text line by line, in chunks as they come: what
    // comes out holds every line end that went in, save those of dropped lines.
    cluster::ClusterLineDecoder decoder;
    int unreadable = 0;
    qsizetype lineEnds = 0;
    for (const QByteArray &chunk : bytes.split('\x02')) {
        const auto r = decoder.feed(chunk);
        unreadable += r.unreadable;
        lineEnds += r.text.count(QLatin1Char('\n'));
    }
    const qsizetype sent = bytes.count('\n');
    if (lineEnds > sent || (unreadable == 0 && lineEnds != sent) || lineEnds + unreadable < sent)
        std::abort();
    cluster::ClusterLineSplitter splitter;
    QString joined;
    bool dropped = false;
    qsizetype shownLine = 0;
    for (const QByteArray &chunk : bytes.split('\x01')) {
        const QString text = QString::fromLatin1(chunk);
        // A small cap, so that short inputs reach the cutting too.
        const QString shown = cluster::clusterTerminalText(text, shownLine, 16);
        if (shown.size() > text.size() || shown.count(QLatin1Char('\n')) != text.count(QLatin1Char('\n')))
            std::abort();
        const QStringList lines = splitter.feed(index, text);
        dropped = splitter.takeDropped(index) || dropped;
        if (splitter.remainder(index).size() > cluster::ClusterLineSplitter::kMaxLine)
            std::abort();
        for (const QString &line : lines) {
            if (line.isEmpty() || line.contains(QLatin1Char('\n')) || line.size() > cluster::ClusterLineSplitter::kMaxLine)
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
    // Nothing is lost but over-long lines: the lines and the waiting tail are the input without its LFs.
    if (index >= 1 && index <= 4 && !dropped) {
        QString expected = QString::fromLatin1(bytes);
        expected.remove(QLatin1Char('\x01'));
        expected.remove(QLatin1Char('\n'));
        if (joined + splitter.remainder(index) != expected)
            std::abort();
    }
    return 0;
}
