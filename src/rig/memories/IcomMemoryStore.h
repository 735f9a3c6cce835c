#pragma once
// The receiving side of memory, band-stack and fixed-edge transfers of one
// radio: the engine hands every 1A 00 / 1A 01 / 1A 07 and 27 1E reply here
// (through its hooks), the matching reader turns it into a record and the
// record takes its place in the lists the memory, band-stack and edge tables
// show. A reply that cannot be placed changes nothing.
#include <QList>
#include <QObject>

#include <utility>

#include "rig/icom/IcomEngineHooks.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/MemoryEditsSinceRead.h"

namespace tvk::rig::memories {

class IcomMemoryStore : public QObject {
    Q_OBJECT
public:
    explicit IcomMemoryStore(IcomModel model, QObject *parent = nullptr);

    IcomModel model() const { return m_model; }
    // Engine hand-offs: the whole packet (command first).
    void gotMemory(const QByteArray &packet);
    void gotEdges(const QByteArray &packet);

    // IC-9700: memories per band (index band − 1, channel − 1; 107 each),
    // satellite memories (99) and the nine registers (band × 3 + register − 4).
    const QList<Memory9k7> &memories9700(int band) const { return m_mem9700[qBound(1, band, 3) - 1]; }
    const QList<Memory9k7> &satMemories9700() const { return m_sat9700; }
    const QList<Memory9k7> &registers9700() const { return m_bsr9700; }
    // IC-7610 and IC-7300: 101 channels; three registers × 11 bands.
    const QList<Memory7k6> &memories7610() const { return m_mem7610; }
    const QList<Memory7k3> &memories7300() const { return m_mem7300; }
    // The manager edits these in place (the replies replace whole records).
    QList<Memory7k6> &memories7610() { return m_mem7610; }
    QList<Memory7k3> &memories7300() { return m_mem7300; }
    // An IC-7300 or IC-7610 channel edited, moved or loaded and not yet written.
    bool hfMemoriesChanged() const;
    // What the operator changed since a read of a list was asked for (rows
    // = channel − 1): the IC-7300 or IC-7610 channels; the IC-9700 band
    // 1..3, 0 its satellite memories. A reply leaves such a row alone.
    MemoryEditsSinceRead &hfEdits() { return m_hfEdits; }
    MemoryEditsSinceRead &edits9700(int band) { return m_edits9700[qBound(0, band, 3)]; }
    // The memory pop-up's title of an IC-7300 or IC-7610 channel (1..101):
    // "07: BLANK", "12: FT8", "P1: EDGE"; empty for other radios.
    QString hfMemoryItemTitle(int channel) const;
    QList<Memory9k7> &memories9700(int band) { return m_mem9700[qBound(1, band, 3) - 1]; }
    QList<Memory9k7> &satMemories9700() { return m_sat9700; }
    const QList<MemoryBSR_2> &registers7610(int reg) const { return m_bsr7610[qBound(1, reg, 3) - 1]; }
    const QList<MemoryBSR> &registers7300(int reg) const { return m_bsr7300[qBound(1, reg, 3) - 1]; }
    // Fixed edges, one record per scope range.
    const QList<ScopeFixedEdges> &edges() const { return m_edges; }

    // The band-stack and edge editors edit these in place; closing an editor
    // puts blank (labelled) records back.
    QList<Memory9k7> &registers9700() { return m_bsr9700; }
    QList<MemoryBSR_2> &registers7610(int reg) { return m_bsr7610[qBound(1, reg, 3) - 1]; }
    QList<MemoryBSR> &registers7300(int reg) { return m_bsr7300[qBound(1, reg, 3) - 1]; }
    QList<ScopeFixedEdges> &edges() { return m_edges; }
    void resetRegisters();
    void resetEdges();
    // The IC-9700 keeps its band-stack list only while its editor is open:
    // a reply that comes after the editor closed (a slow radio's answer to
    // the last read) is dropped, so the next opening starts blank.
    void setRegisterListOpen(bool open) { m_registerListOpen = open; }

    // The registers offered after a band button: while pending, 1A 01
    // replies are collected here; register 3 completes the choice.
    void setBandSwitchPending(bool pending);
    bool bandSwitchPending() const { return m_bandSwitchPending; }

    // IC-9700: a channel the memory selector has asked for (band 0: a
    // satellite channel). The radio's answer for it is the selector's
    // (memorySelected) and leaves the editors' lists alone: an edit not yet
    // written stays. Every other reply, those of a read run going at the
    // same time among them, goes to the lists. A read run takes back the
    // claims still open (a channel that never answered).
    void claimSelection9700(int band, int channel);
    void releaseSelections9700() { m_claims9700.clear(); }
    const QList<IcomStackChoice> &offeredRegisters() const { return m_offered; }

signals:
    void memoryArrived(int band, int channel);  // band 0: no band (HF, satellite)
    void satMemoryArrived(int channel);
    void memorySelected(const tvk::rig::memories::Memory9k7 &memory, bool satellite);
    void bandRegisterArrived(int band, int reg);
    void registersOffered();
    void edgesArrived(int range, int edge);

private:
    IcomModel m_model;
    QList<Memory9k7> m_mem9700[3];
    QList<Memory9k7> m_sat9700;
    QList<Memory9k7> m_bsr9700;
    QList<Memory7k6> m_mem7610;
    QList<Memory7k3> m_mem7300;
    QList<MemoryBSR_2> m_bsr7610[3];
    QList<MemoryBSR> m_bsr7300[3];
    QList<ScopeFixedEdges> m_edges;
    bool m_bandSwitchPending = false;
    bool m_registerListOpen = false;
    MemoryEditsSinceRead m_hfEdits;
    MemoryEditsSinceRead m_edits9700[4];  // 0: satellite memories
    QList<std::pair<int, int>> m_claims9700;  // band (0: satellite), channel
    bool takeClaim9700(int band, int channel);
    QList<IcomStackChoice> m_offered;
};

// Engine hooks that hand the memory, band-stack and edge replies to a store
// (and keep the default for everything else).
class IcomMemoryHooks : public icom::IcomEngineHooks {
public:
    explicit IcomMemoryHooks(IcomMemoryStore &store) : m_store(store) {}
    void gotMemory(const QByteArray &packet) override { m_store.gotMemory(packet); }
    void gotEdges(const QByteArray &packet) override { m_store.gotEdges(packet); }

private:
    IcomMemoryStore &m_store;
};

} // namespace tvk::rig::memories
