#pragma once
// The IC-9700's memory runs and set files: reading the 107 channels of a band
// or the 99 satellite memories, writing edited ones back at the radio's slow
// write pace (the send tick drops to 0.1 s for the run), the band check
// before a write, and the set files of the per-band and satellite editors.
#include <QByteArray>
#include <QLocale>
#include <QList>
#include <QString>

#include <optional>

#include "rig/memories/IcomMemoryRecords.h"
#include "rig/memories/IcomRunScheduler.h"

namespace tvk::rig::memories {

inline constexpr int kBandChannels9700 = 107;
inline constexpr int kSatChannels9700 = 99;
inline constexpr int kNamedChannelsFrom9700 = 100;  // 100..107: "1A" … "C2"

// The band of a frequency in kHz: 1 2 m, 2 70 cm, 3 23 cm (bounds included), 0 none.
int memoryBand9700(double kHz);
// "1A" … "C2" for channels 100 to 107, the number otherwise.
QString memoryChannelName9700(qint64 channel);
// "Check Frequency 1 for memory 12" for a filled record outside the band
// (bands 1..3; any other band checks nothing); empty when it passes.
QString memoryBandProblem9700(const Memory9k7 &m, int band);

// Band 1..3: the 107 channels at 20 ms; band 0: the satellite memories at 30 ms.
IcomRun readMemoriesRun9700(quint8 address, int band);
// One write frame per record, 100 ms apart with the 0.1 s send tick. Nothing
// (and `bad` the record's index) when a record holds a value the radio has no
// code for.
std::optional<IcomRun> writeMemoriesRun9700(quint8 address, const QList<Memory9k7> &records, bool satellite,
                                            int *bad = nullptr);

// The memory selector: items "1" … "99", then "1A" … "C2" outside
// satellite mode; the item title of a record ("07: BLANK", "12: RPT",
// "2B: BLANK"); the label of a selected memory ("BLANK",
// "145,500.0 kHz FM Data"); and the frames that switch the radio to a
// channel and read it back.
QStringList memorySelectorItems9700(bool satellite);
QString memoryItemTitle9700(const Memory9k7 &m, bool satellite);
QString memoryLabel9700(const Memory9k7 &m, bool satellite, const QLocale &locale);
QList<QByteArray> selectMemoryFrames9700(quint8 address, int channel, int band, bool satellite);

// Set files: band 1..3 a set of exactly 107 records, each of band 1..3;
// band 0 a satellite set of exactly 99. Every loaded record is marked
// changed and numbered by its place. Nothing when any element does not fit.
QByteArray memorySet9700Data(const QList<Memory9k7> &list);
std::optional<QList<Memory9k7>> memorySet9700FromData(const QByteArray &data, int band);

} // namespace tvk::rig::memories
