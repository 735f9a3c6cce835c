#pragma once
// Band-stacking registers and scope fixed edges of the IC-9700, IC-7610 and
// IC-7300 as their editors hold them: the blank lists, the frames of the read
// and write runs, the rules for an edited cell and the set files. Qt Core
// only; the windows live in ui/.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "rig/memories/IcomMemoryCodec.h"

namespace tvk::rig::memories {

// The scope ranges' labels: "2m:", "70cm:", "23cm:" on the IC-9700,
// "300 – 1.600:" … "45.000 – 60.000:" (and "60.000 – 74.800:" on the IC-7300).
QStringList edgeRangeLabels(IcomModel model);
QList<ScopeFixedEdges> blankEdgeList(IcomModel model);
// One register's eleven blank records, band index and label set.
template <class R>
QList<R> blankRegisterList();
// The IC-9700's nine blank registers named "2m 1:" … "23cm 3:".
QList<Memory9k7> blankRegisters9700();

// Read requests in the radio's order: IC-9700 band 1..3 with registers 1..3
// inside; IC-7300 and IC-7610 register 1..3 with bands 1..11 inside.
QList<QByteArray> bandStackReadFrames(IcomModel model, quint8 address);
// Edge reads: IC-9700 range by range (edges 1..4 inside), the HF radios edge
// by edge (every range inside).
QList<QByteArray> edgeReadFrames(IcomModel model, quint8 address);

// A write run's frames, or the first record the radio has no code for.
struct IcomWriteFrames {
    QList<QByteArray> frames;
    QString problem;  // empty when every record could be written
};
// Registers 1..3, bands 1..11 inside; a register below 30 kHz is empty and skipped.
IcomWriteFrames bandStackWriteFrames7300(quint8 address, const QList<QList<MemoryBSR>> &registers);
IcomWriteFrames bandStackWriteFrames7610(quint8 address, const QList<QList<MemoryBSR_2>> &registers);
// All nine IC-9700 registers in list order (band i / 3 + 1, register i mod 3 + 1).
IcomWriteFrames bandStackWriteFrames9700(quint8 address, const QList<Memory9k7> &registers);
// Ranges in list order, edges 1..4 inside; a pair with either edge at 30 kHz
// or below is not set and is skipped.
IcomWriteFrames edgeWriteFrames(quint8 address, const QList<ScopeFixedEdges> &edges);

// A typed frequency in kHz: digits with an optional point, thousands commas
// allowed, a leading minus kept (the rules decide); nothing for anything else.
std::optional<double> typedKHz(const QString &text);

// What an edited edge cell does.
enum class EdgeEdit { Stored, Cleared, Refused };
// Slot 0..7 of range row `row`: 0 clears, a value must fall into the row's
// range, a negative or unreadable one is refused. The IC-9700 keeps a pair
// at most 1,000 kHz wide and in order by moving the partner edge.
EdgeEdit editEdge(IcomModel model, ScopeFixedEdges &edges, int row, int slot, const QString &text);
// The cell text: the number, or "No Data" below 30 kHz.
QString edgeCellText(double kHz);

// Whether a typed register frequency may go into row `row` of register
// `reg` (1..3). The HF radios' registers 2 and 3 take 0 or less as empty
// (stored as 0); the IC-9700's rows are its nine registers.
std::optional<double> acceptedRegisterKHz(IcomModel model, int reg, int row, const QString &text);

// Set files: keyed archives written atomically by the caller.
// Band stacks of the HF radios: a list of the three register lists.
QByteArray bandStackSetData(const QList<QList<MemoryBSR>> &registers);
QByteArray bandStackSetData(const QList<QList<MemoryBSR_2>> &registers);
// The IC-9700's nine registers; an edge set is the list of its range records.
QByteArray bandStackSetData9700(const QList<Memory9k7> &registers);
QByteArray edgeSetData(const QList<ScopeFixedEdges> &edges);

// A load checks the file's shape before anything is replaced: the texts are
// the alerts ("Data for band stacking registers not found!",
// "Data for band stacking register 2 not found!", "Band stacking register
// not found!", "Scope band edge data not found!"). A band-stack set whose
// shape is right loads its good registers; a bad one comes back as an empty
// list, keeps what the window holds, and is named in the alert.
template <class R>
struct IcomSetLoad {
    std::optional<R> value;
    QString alert;
};
// Three lists of exactly 11 records of the window's class, each in its band's row.
IcomSetLoad<QList<QList<MemoryBSR>>> bandStackSet7300FromData(const QByteArray &data);
IcomSetLoad<QList<QList<MemoryBSR_2>>> bandStackSet7610FromData(const QByteArray &data);
// Nine IC-9700 registers; they keep the row names.
IcomSetLoad<QList<Memory9k7>> bandStackSet9700FromData(const QByteArray &data);
// One record per range of the model (3, 12 or 13), each with 8 frequencies;
// the records take the model's labels.
IcomSetLoad<QList<ScopeFixedEdges>> edgeSetFromData(IcomModel model, const QByteArray &data);

// The documents-folder copy of the IC-9700's edge set.
inline const QString kDefaultScopeEdgesFile9700 = QStringLiteral("DefaultScopeEdges_IC9700.xml");

} // namespace tvk::rig::memories
