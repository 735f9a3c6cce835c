/*
 * Builds the frame lists that read and write the IC-9700's memories, the texts that show them, and
 * the conversion to and from set files. A run bundles its frames with a title and a pace; sending
 * it is left to the caller. Channel numbers start at 1 and follow list order in the reads, the
 * selector items and the loaded records. Band 0 stands for the satellite memories in the read run
 * and the set loader.
 */
#include "rig/memories/Icom9700MemoryRuns.h"

#include <QObject>

#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemorySet.h"

namespace tvk::rig::memories {

int memoryBand9700(double kHz)
{
    if (kHz >= 144000.0 && kHz <= 148000.0)
        return 1;
    if (kHz >= 430000.0 && kHz <= 450000.0)
        return 2;
    if (kHz >= 1240000.0 && kHz <= 1300000.0)
        return 3;
    return 0;
}

QString memoryChannelName9700(qint64 channel)
{
    // Eight names for channels 100 to 107: 106 gives index 6, "C1". The range check below keeps
    // the index inside the table, so names and constants must change together.
    static const char *const names[] = {"1A", "1B", "2A", "2B", "3A", "3B", "C1", "C2"};
    if (channel >= kNamedChannelsFrom9700 && channel <= kBandChannels9700)
        return QString::fromLatin1(names[channel - kNamedChannelsFrom9700]);
    return QString::number(channel);
}

QString memoryBandProblem9700(const Memory9k7 &m, int band)
{
    // memoryBand9700 gives 0 for a frequency in no band, which equals none of 1..3, so it is
    // reported like a wrong band.
    if (m.isClear || band < 1 || band > 3 || memoryBand9700(m.frequencyA) == band)
        return {};
    return QObject::tr("Check Frequency 1 for memory %1").arg(m.channel);
}

IcomRun readMemoriesRun9700(quint8 address, int band)
{
    IcomRun run;
    run.kind = IcomRun::Read;
    if (band == 0) {
        run.title = QObject::tr("Reading memories ...");
        run.paceMs = 30;
        for (int c = 1; c <= kSatChannels9700; ++c)
            run.frames << readSatMemoryFrame9700(address, c);
    } else {
        run.title = QObject::tr("Reading memory contents ...");
        run.paceMs = 20;
        for (int c = 1; c <= kBandChannels9700; ++c)
            run.frames << readMemoryFrame9700(address, band, c);
    }
    return run;
}

std::optional<IcomRun> writeMemoriesRun9700(quint8 address, const QList<Memory9k7> &records, bool satellite, int *bad)
{
    IcomRun run;
    run.kind = IcomRun::Write;
    run.title = QObject::tr("Writing memory contents ...");
    run.paceMs = 100;
    run.sendTickMs = 100;
    // Every frame is built before the run is handed out, so one refused record means that nothing
    // is written, not half a list. `bad` gets the first such index and is left untouched on
    // success.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const std::optional<QByteArray> f = satellite ? writeSatMemoryFrame9700(address, records[i])
                                                      : writeMemoryFrame9700(address, records[i]);
        if (!f) {
            if (bad)
                *bad = int(i);
            return std::nullopt;
        }
        run.frames << *f;
    }
    return run;
}

QStringList memorySelectorItems9700(bool satellite)
{
    QStringList items;
    const int n = satellite ? kSatChannels9700 : kBandChannels9700;
    for (int c = 1; c <= n; ++c)
        items << memoryChannelName9700(c);
    return items;
}

QString memoryItemTitle9700(const Memory9k7 &m, bool satellite)
{
    const QString channel = !satellite && m.channel >= kNamedChannelsFrom9700
                                ? memoryChannelName9700(m.channel)
                                : QStringLiteral("%1").arg(m.channel, 2, 10, QLatin1Char('0'));
    // Both texts go into one arg() call, so a name containing "%1" is shown as it is and not
    // filled in again.
    return QStringLiteral("%1: %2").arg(channel, m.isClear ? QStringLiteral("BLANK") : m.name);
}

QString memoryLabel9700(const Memory9k7 &m, bool satellite, const QLocale &locale)
{
    if (m.isClear)
        return QStringLiteral("BLANK");
    const qint64 i = m.modeIdxA;
    const QString mode = i >= 0 && i <= 9 ? memoryModeName9700(i) : QString();
    return QStringLiteral("%1 kHz %2%3")
        .arg(locale.toString(m.frequencyA, 'f', 1), mode,
             !satellite && m.dataA ? QStringLiteral(" Data") : QString());
}

QList<QByteArray> selectMemoryFrames9700(quint8 address, int channel, int band, bool satellite)
{
    // `||` binds tighter than `?:`, so each arm is a full range check; `band` does not matter for
    // a satellite memory.
    if (satellite ? channel < 1 || channel > kSatChannels9700
                  : channel < 1 || channel > kBandChannels9700 || band < 1 || band > 3)
        return {};
    return {selectMemoryFrame(address, channel),
            satellite ? readSatMemoryFrame9700(address, channel) : readMemoryFrame9700(address, band, channel)};
}

QByteArray memorySet9700Data(const QList<Memory9k7> &list) { return memorySetData(list); }

std::optional<QList<Memory9k7>> memorySet9700FromData(const QByteArray &data, int band)
{
    // Any nonzero band asks for 107 records; the number is not compared with the records' own
    // band.
    auto list = memoryListFromData<Memory9k7>(data, band == 0 ? kSatChannels9700 : kBandChannels9700);
    if (!list)
        return std::nullopt;
    for (qsizetype i = 0; i < list->size(); ++i) {
        Memory9k7 &m = (*list)[i];
        // A band set keeps the band it was saved with; one outside the radio's
        // three bands would be written into nowhere.
        if (band != 0 && (m.bandIndex < 1 || m.bandIndex > 3))
            return std::nullopt;
        if (band == 0)
            m.bandIndex = 0;
        // The place decides the channel, whatever the file says: index 99 becomes channel 100,
        // shown as "1A".
        m.channel = i + 1;
        m.hasChanged = true;
    }
    return list;
}

} // namespace tvk::rig::memories
