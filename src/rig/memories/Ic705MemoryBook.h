#pragma once
// What the IC-705 window keeps of the radio's memories, band-stacking
// registers and scope fixed edges: the lists its manager, band-stack and
// edge editors show, filled by the replies the engine hands over, plus the
// set files of each list. Main thread only; the tables read these lists.
#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>

#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/MemoryEditsSinceRead.h"

namespace tvk::rig::memories::ic705 {

class Ic705MemoryBook : public QObject {
    Q_OBJECT
public:
    explicit Ic705MemoryBook(QObject *parent = nullptr);

    // The group list (channels 0..99 of whichever group was read last) and
    // the four call channels.
    QList<Memory9k7> &groupList() { return m_group; }
    QList<Memory9k7> &callList() { return m_calls; }
    // What the operator changed in either list since its read was asked
    // for (row = channel): a reply leaves those records alone.
    MemoryEditsSinceRead &edits(bool calls) { return calls ? m_callEdits : m_groupEdits; }
    // Band-stacking registers, band 1 register 1 … band 15 register 3, each
    // named by its row label; the edges of the 17 scope ranges.
    QList<Memory9k7> &registers() { return m_registers; }
    QList<ScopeFixedEdges> &edges() { return m_edges; }

    // Set while the main panel's selectors ask: memory replies then go to the
    // panel's summary and leave the lists alone.
    void setSelectMemoryPushed(bool on) { m_selectPushed = on; }
    bool selectMemoryPushed() const { return m_selectPushed; }
    // While the manager's read runs, its replies go to the lists whatever the
    // panel's selectors asked in between.
    void setManagerReading(bool on) { m_managerReading = on; }

    // Engine hand-offs: the whole packet, command first. True when a memory
    // channel reply was taken (a cut-short one is no answer).
    bool gotMemory(const QByteArray &packet);
    void gotEdges(const QByteArray &packet);

signals:
    // A record for the manager's lists (group 100: the call list).
    void memoryArrived(int group, int channel);
    // A record the panel's selectors asked for.
    void memoryForControls(const tvk::rig::memories::Memory9k7 &m);
    void registerArrived(int band, int reg);
    void edgeArrived(int range, int edge);
    // A reply whose channel has no place in the list (logged, dropped).
    void memoryDropped(int group, int channel);

private:
    QList<Memory9k7> m_group, m_calls, m_registers;
    MemoryEditsSinceRead m_groupEdits, m_callEdits;
    QList<ScopeFixedEdges> m_edges;
    bool m_selectPushed = false;
    bool m_managerReading = false;
};

// Set files: a keyed archive whose root is the list. A load checks every
// element's class and the count before anything is used; nothing on refusal.
QByteArray memoryListData(const QList<Memory9k7> &list);
QByteArray edgeListData(const QList<ScopeFixedEdges> &list);
// 100 records (group list) or 4 (call channels), as `count` says; every one
// marked changed, keeping its stored group and channel.
std::optional<QList<Memory9k7>> memoryListFromData(const QByteArray &data, int count);
// 45 registers, relabelled by their rows.
std::optional<QList<Memory9k7>> registerListFromData(const QByteArray &data);
// 17 ranges; a range of 3 pairs (6 numbers) gets a fourth empty pair, any
// other length than 8 then, or a value that is no frequency, refuses the file.
std::optional<QList<ScopeFixedEdges>> edgeListFromData(const QByteArray &data);

} // namespace tvk::rig::memories::ic705
