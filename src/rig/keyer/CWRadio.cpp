/*
 * Forwards the CW engine's radio calls straight to the controller in m_master, arguments and
 * results unchanged; nothing is cached, checked or queued on the way.
 */
#include "rig/keyer/CWRadio.h"

#include "rig/core/TrcvrMaster.h"

namespace tvk::rig::keyer {

bool CwRadioOfController::isActiveTrx() const { return m_master.isActiveTrx(); }
QString CwRadioOfController::usedTrxName() const { return m_master.usedTrxName(); }
void CwRadioOfController::sendCwToTrx(const QByteArray &text) { m_master.sendCwToTrx(text); }
void CwRadioOfController::playMemory(int memory) { m_master.playMemory(memory); }
void CwRadioOfController::setCwSpeed(int wpm) { m_master.setCwSpeed(wpm); }
bool CwRadioOfController::canUseTciCw() { return m_master.canUseTciCw(); }
bool CwRadioOfController::canUseFlexCw() { return m_master.canUseFlexCw(); }
// The exchange comes before the call; both are QString, so swapped arguments would still compile.
void CwRadioOfController::startExchange(const QString &exchange, const QString &call)
{
    m_master.startExchange(exchange, call);
}
void CwRadioOfController::newCallSet(const QString &call) { m_master.newCallSet(call); }
void CwRadioOfController::askForAllCwMemories() { m_master.askForAllCwMemories(); }
// The memory number is passed on as given, with no range check here.
void CwRadioOfController::writeCwText(const QString &text, int memory) { m_master.writeCwText(text, memory); }

} // namespace tvk::rig::keyer
