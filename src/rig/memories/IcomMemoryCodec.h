#pragma once
// Memory channels, band-stacking registers and scope fixed edges as CI-V
// frames, both ways. Writers build the whole frame (FE FE … FD) for the
// radio's address and refuse a record that holds a value the radio has no
// code for (nothing is sent then). Readers take a packet as the engine hands
// it on (command, sub-command, data; no preamble, addresses or FD) and give
// nothing for a reply they cannot place: too short, a channel, band, register,
// range or edge out of range.
#include <QByteArray>

#include <optional>

#include "rig/icom/IcomProfile.h"
#include "rig/memories/IcomMemoryRecords.h"

namespace tvk::rig::memories {

using icom::IcomModel;

// The radio's mode code for a record's mode index, -1 when the model's list
// has no such index; and back (-1 for a code the list does not hold).
int memoryModeCode(IcomModel model, qint64 modeIdx);
int memoryModeIndex(IcomModel model, int code);
// The mode names of the IC-9700's list (index 0..9), "?" outside it.
QString memoryModeName9700(qint64 modeIdx);

// Writing a channel (1A 00; IC-9700 satellite memories 1A 07). A blank record
// goes out as channel + FF.
std::optional<QByteArray> writeMemoryFrame9700(quint8 address, const Memory9k7 &m);
std::optional<QByteArray> writeSatMemoryFrame9700(quint8 address, const Memory9k7 &m);
std::optional<QByteArray> writeMemoryFrame7610(quint8 address, const Memory7k6 &m);
std::optional<QByteArray> writeMemoryFrame7300(quint8 address, const Memory7k3 &m);

// Requests: select channel n (08), read channel n.
QByteArray selectMemoryFrame(quint8 address, int channel);
QByteArray readMemoryFrame9700(quint8 address, int band, int channel);
QByteArray readSatMemoryFrame9700(quint8 address, int channel);
QByteArray readMemoryFrameHf(quint8 address, int channel);

// Replies to the reads.
std::optional<Memory9k7> memoryFromReply9700(const QByteArray &packet);
std::optional<Memory9k7> satMemoryFromReply9700(const QByteArray &packet);
std::optional<Memory7k6> memoryFromReply7610(const QByteArray &packet);
std::optional<Memory7k3> memoryFromReply7300(const QByteArray &packet);

// Band-stacking registers (1A 01): band code and register 1..3.
QByteArray readBandRegisterFrame(IcomModel model, quint8 address, int band, int reg);
std::optional<QByteArray> bandRegisterFrame9700(quint8 address, int band, int reg, const Memory9k7 &m);
std::optional<QByteArray> bandRegisterFrame7610(quint8 address, int reg, const MemoryBSR_2 &r);
std::optional<QByteArray> bandRegisterFrame7300(quint8 address, int reg, const MemoryBSR &r);

struct BandRegister9700 {
    int band = 0, reg = 0;
    Memory9k7 record;  // VFO A fields; no select byte, no name
};
template <class R>
struct BandRegisterHf {
    int reg = 0;
    R record;  // xBand and band label set
};
std::optional<BandRegister9700> bandRegisterFromReply9700(const QByteArray &packet);
std::optional<BandRegisterHf<MemoryBSR_2>> bandRegisterFromReply7610(const QByteArray &packet);
std::optional<BandRegisterHf<MemoryBSR>> bandRegisterFromReply7300(const QByteArray &packet);

// The IC-7300's register offered after a band button: the radio's own mode
// code in modeIdxA, its name in `name`, the filter number (1..3) in filterA.
struct StackPick7300 {
    int band = 0, reg = 0;
    Memory7k3 record;
};
std::optional<StackPick7300> stackPickFromReply7300(const QByteArray &packet);

// One of the three registers offered after a band button, on any model, and
// what picking it sends after the frequency went to the selected VFO: the
// mode with its filter, the data mode and (IC-9700) duplex and offset. The
// title is "<frequency> kHz  <mode>  <Data…>".
struct IcomStackChoice {
    int reg = 0;
    double frequency = 0.0;  // kHz
    int modeByte = -1;       // the radio's mode code; -1 unknown
    int filter = 1;          // 1..3
    int dataMode = 0;        // 0 off, 1..3
    int duplex = -1;         // IC-9700: 0 simplex, 1 DUP-, 2 DUP+; -1 none
    qint64 offset = 0;       // kHz
    QString title;
};
std::optional<IcomStackChoice> stackChoiceFromReply(IcomModel model, const QByteArray &packet);
QList<QByteArray> stackChoiceFrames(IcomModel model, quint8 address, const IcomStackChoice &choice);

// Scope fixed edges (27 1E): range and edge 1..4. A pair with either edge at
// 30 kHz or below is not set and is not written.
QByteArray readEdgeFrame(quint8 address, int range, int edge);
std::optional<QByteArray> edgeFrame(quint8 address, int range, int edge, double lowKhz, double highKhz);
struct EdgeReply {
    int range = 0, edge = 0;
    double lowKhz = 0.0, highKhz = 0.0;
};
// Ranges 1..3 on the IC-9700, 1..12 on the IC-7610, 1..13 on the IC-7300.
int edgeRangeCount(IcomModel model);
std::optional<EdgeReply> edgeFromReply(IcomModel model, const QByteArray &packet);
// Puts a reply's pair into its place of the range's record.
void storeEdge(ScopeFixedEdges &edges, const EdgeReply &reply);

} // namespace tvk::rig::memories
