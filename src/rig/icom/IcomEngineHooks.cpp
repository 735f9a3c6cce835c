/*
 * Default hooks for an engine with no panel or scope attached: the sliders take no packet and add
 * no reads, and packets for the other kinds are logged once each and dropped.
 */
#include "rig/icom/IcomEngineHooks.h"

#include <QDebug>

namespace tvk::rig::icom {

namespace {

// Each kind is its own bit, so one int remembers them all: memory and scope logged give 9.
enum HookKind { HookMemory = 1, HookEdges = 2, HookDstar = 4, HookScope = 8 };

void logHookOnce(int &logged, HookKind kind, const char *what, const QByteArray &packet)
{
    if (logged & kind)
        return;
    logged |= kind;
    qInfo("Icom engine: %s (%s) has no receiver yet", what, packet.left(4).toHex(' ').constData());
}

} // namespace

bool IcomEngineHooks::offerToSliders(const QByteArray &) { return false; }
QList<QByteArray> IcomEngineHooks::sliderQueries() { return {}; }
void IcomEngineHooks::gotMemory(const QByteArray &p) { logHookOnce(m_logged, HookMemory, "memory data", p); }
void IcomEngineHooks::gotEdges(const QByteArray &p) { logHookOnce(m_logged, HookEdges, "fixed scope edges", p); }
void IcomEngineHooks::gotDstar(const QByteArray &p) { logHookOnce(m_logged, HookDstar, "D-STAR report", p); }
void IcomEngineHooks::newScopeData(const QByteArray &p) { logHookOnce(m_logged, HookScope, "scope waveform", p); }

// Every caller gets the same object, so a kind logged for one radio stays silent for the next.
IcomEngineHooks &IcomEngineHooks::loggingOnly()
{
    static IcomEngineHooks hooks;
    return hooks;
}

} // namespace tvk::rig::icom
