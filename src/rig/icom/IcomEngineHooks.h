#pragma once
// What the engine hands to the parts built on it: the level sliders (they
// see every packet first and add their reads to each poll), memories, band
// stacks and fixed edges, D-STAR reports and the scope. The panels, memory
// windows and scopes implement these; until they exist the engine keeps the
// default, which only logs what it would have handed on.
#include <QByteArray>
#include <QList>

namespace tvk::rig::icom {

class IcomEngineHooks {
public:
    virtual ~IcomEngineHooks() = default;
    // True when a slider took the packet (nothing else sees it then).
    virtual bool offerToSliders(const QByteArray &packet);
    // The reads of the sliders not being moved (command and sub-command).
    virtual QList<QByteArray> sliderQueries();
    // 1A 00 memory, 1A 01 band stack, 1A 07 satellite memory.
    virtual void gotMemory(const QByteArray &packet);
    // Fixed-edge menu items (1A 05) and 27 1E.
    virtual void gotEdges(const QByteArray &packet);
    // 1F and 20 (D-STAR call signs, messages and positions).
    virtual void gotDstar(const QByteArray &packet);
    // 27 00 waveform data.
    virtual void newScopeData(const QByteArray &packet);
    // The quiet read of every memory channel a while after the link came up
    // (IC-7300, IC-7610).
    virtual void readAllMemories() {}

    // The default: logs, once per kind.
    static IcomEngineHooks &loggingOnly();

private:
    int m_logged = 0;
};

} // namespace tvk::rig::icom
