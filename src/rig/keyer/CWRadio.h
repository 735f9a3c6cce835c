/*
 * Gives the CW engine an abstract set of calls for keying through the transceiver itself, and a
 * concrete class that answers them on behalf of a TrcvrMaster. Code written against the abstract
 * class needs no knowledge of the controller, so another implementation can stand in for it.
 */
#pragma once
// One radio as the CW engine's radio path sees it: the keyer inside the
// transceiver, reached through its controller.
#include <QByteArray>
#include <QString>

namespace tvk::rig {
// A forward declaration is enough here because the class below stores just a reference; code
// calling into the controller needs its full definition.
class TrcvrMaster;
}

namespace tvk::rig::keyer {

class CwRadio {
public:
    virtual ~CwRadio() = default;
    virtual bool isActiveTrx() const = 0;
    virtual QString usedTrxName() const = 0;
    virtual void sendCwToTrx(const QByteArray &text) = 0;
    virtual void playMemory(int memory) = 0;
    virtual void setCwSpeed(int wpm) = 0;
    virtual bool canUseTciCw() = 0;
    virtual bool canUseFlexCw() = 0;
    virtual void startExchange(const QString &exchange, const QString &call) = 0;
    virtual void newCallSet(const QString &call) = 0;
    virtual void askForAllCwMemories() = 0;
    virtual void writeCwText(const QString &text, int memory) = 0;
};

// The radio controller behind that view.
class CwRadioOfController : public CwRadio {
public:
    // The controller is borrowed, not owned, so it has to outlive this object.
    explicit CwRadioOfController(TrcvrMaster &master) : m_master(master) {}
    bool isActiveTrx() const override;
    QString usedTrxName() const override;
    void sendCwToTrx(const QByteArray &text) override;
    void playMemory(int memory) override;
    void setCwSpeed(int wpm) override;
    bool canUseTciCw() override;
    bool canUseFlexCw() override;
    void startExchange(const QString &exchange, const QString &call) override;
    void newCallSet(const QString &call) override;
    void askForAllCwMemories() override;
    void writeCwText(const QString &text, int memory) override;

private:
    TrcvrMaster &m_master;
};

} // namespace tvk::rig::keyer
