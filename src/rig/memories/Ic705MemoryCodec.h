#pragma once
// The IC-705's memory groups, band-stacking registers and scope fixed edges
// on the wire. One 47-byte data set carries a frequency with its mode, tones,
// duplex and D-STAR call signs; a memory holds two of them (A and B), a
// band-stacking register one. Readers take a packet as the engine hands it
// on (command first, no preamble, addresses or FD) and give nothing for a
// reply of any other length than the radio's.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemoryRecords.h"

namespace tvk::rig::memories::ic705 {

inline constexpr int kGroups = 100;       // groups 0..99
inline constexpr int kCallGroup = 100;    // the call channels' group
inline constexpr int kChannels = 100;     // channels 0..99 in a group
inline constexpr int kCallChannels = 4;   // 2mC1, 2mC2, 70cmC1, 70cmC2
inline constexpr int kBands = 15;         // band-stacking bands
inline constexpr int kRegisters = kBands * 3;
inline constexpr int kEdgeRanges = 17;
inline constexpr int kDataSetBytes = 47;

// The 105 DTCS codes as the radio's lists show them ("023" … "754").
const QStringList &dtcsCodes();
// "LSB" … "DV" for mode index 0..9, empty outside.
QString modeName(qint64 modeIdx);
// The mode byte of an index (DV, 9, is 0x17); -1 outside 0..9.
int modeCode(qint64 modeIdx);
// "2mC1", "2mC2", "70cmC1", "70cmC2"; empty outside 0..3.
QString callChannelName(int channel);

// One data set from a record's A fields (or B fields). Nothing when a field
// holds a value the radio has no code for (a tone or code index of -1, a
// filter of -1, a frequency the BCD cannot carry): a guess would tune the
// radio somewhere the operator never asked for.
std::optional<QByteArray> dataSet(const Memory9k7 &m, bool vfoB);
// A new record whose A fields hold the data set (at least 47 bytes).
Memory9k7 recordFromDataSet(const char *bytes);
// Copies the A fields of `from` to the A (or B) fields of `to`.
void copyFromA(const Memory9k7 &from, Memory9k7 &to, bool toB);

// Memory selection and contents (1A 00 with group and channel as BCD2).
QByteArray selectGroupFrame(quint8 address, int group);
QByteArray selectChannelFrame(quint8 address, int channel);
QByteArray readMemoryFrame(quint8 address, int group, int channel);
std::optional<QByteArray> writeMemoryFrame(quint8 address, const Memory9k7 &m);
// A 7-byte reply is a blank channel, 117 bytes or more a full one.
std::optional<Memory9k7> memoryFromReply(const QByteArray &packet);

// Band numbers (kHz): 1..15 for the band-stacking bands ("160m" … "GENE").
// The scope-edge range of a frequency is icom::scopeEdgeBand(icom::IcomModel::IC705, kHz).
int bandOf(double kHz);
QString bandRowName(int band);
// "160m 1:" … "GENE 3:" in register order; "300 – 1.600:" … per range.
QStringList registerLabels();
QStringList edgeRangeLabels();

// Band-stacking registers (1A 01, band BCD1, register 1..3).
QByteArray readRegisterFrame(quint8 address, int band, int reg);
std::optional<QByteArray> registerFrame(quint8 address, int band, int reg, const Memory9k7 &m);
// Exactly 51 bytes from the command on.
std::optional<BandRegister9700> registerFromReply(const QByteArray &packet);

// Scope fixed edges (27 1E): exactly 14 bytes, ranges 1..17.
std::optional<EdgeReply> edgeFromReply(const QByteArray &packet);

// A register offered by the band buttons, and what picking it sends: the
// frequency, the mode with its filter and the data mode for the tail of the
// queue, then duplex and its offset (commands 0F and 0D), which the caller
// puts at the head of the queue. The caller asks for mode and frequency
// after them.
std::optional<IcomStackChoice> stackChoiceFromReply(const QByteArray &packet);
QList<QByteArray> stackPickFrames(quint8 address, const IcomStackChoice &choice, bool frequencyBy25);

} // namespace tvk::rig::memories::ic705
