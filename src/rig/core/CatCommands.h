#pragma once
// The two interfaces every radio driver implements: CatCommands, through
// which its controller drives it, and CommanderDelegate, through which a
// Commander-compatible server and the controller's follow mode drive it.
// Optional operations have defaults that do nothing; supports() tells the
// controller which ones a driver really has.
#include <QByteArray>
#include <QPointer>
#include <QString>

#include "cluster/SpotForScope.h"
#include "network/CommanderDelegate.h"

namespace tvk::rig {

// The panadapter spots come from the cluster side.
using cluster::SpotForScope;

class TrcvrMaster;

enum class CatOp {
    StartVoicePlayer,
    SendCw,
    SetVfoB,
    ReadVfoB,
    UseTCI,
    UseFlex,
    StartExchange,
    NewCallSet,
    SendScopeSpot2Flex,
    SendLoggedScopeSpot2Flex,
    ClearAllSpotsOnFlex,
    SendSpot2Sun,
    MainScrolledUpDn,
    SubScrolledUpDn,
    TogglePtt,
    DeinitTrxDied,
    CmdrGetFrequencyB,
    CmdrSetModeB,
    CmdrSetSplitOn,
    CmdrSetSplitOff,
};

class CatCommands {
public:
    virtual ~CatCommands() = default;

    // Required.
    virtual void initTrx() = 0;
    virtual void deinitTrx() = 0;
    virtual void newDataFromTrx(const QByteArray &bytes) = 0;
    virtual void switchPtt(bool on) = 0;
    virtual void playCwMemory(int memory) = 0;
    virtual void askForAllCwMemories() = 0;
    virtual void writeCwText(const QString &text, int memory) = 0;
    virtual void setCwSpeed(int wpm) = 0;
    virtual void setSplitOn() = 0;
    virtual void setSplitOff() = 0;
    virtual bool hasCwInterface() = 0;
    virtual int readSplitStatus() = 0;

    // Properties.
    TrcvrMaster *trxCntrler() const;
    virtual void setTrxCntrler(TrcvrMaster *controller);
    bool isActiveTrx() const { return m_isActiveTrx; }
    virtual void setIsActiveTrx(bool active) { m_isActiveTrx = active; }
    int trxNumber() const { return m_trxNumber; }

    // Optional: sent only when supports() says so.
    virtual bool supports(CatOp op) const { return false; }
    virtual void startVoicePlayer(quint8 memory) {}
    virtual void sendCw(const QByteArray &text) {}
    virtual void setVfoB(double kHz) {}
    virtual double readVfoB() { return 0.0; }
    virtual bool useTCI() { return false; }
    virtual bool useFlex() { return false; }
    virtual void startExchange(const QString &exchange, const QString &call) {}
    virtual void newCallSet(const QString &call) {}
    virtual void sendScopeSpot2Flex(const SpotForScope &spot) {}
    virtual void sendLoggedScopeSpot2Flex(const SpotForScope &spot) {}
    virtual void clearAllSpotsOnFlex() {}
    virtual void sendSpot2Sun(const QString &command) {}
    virtual void mainScrolledUpDn(float steps) {}
    virtual void subScrolledUpDn(float steps) {}
    virtual void togglePtt() {}
    virtual void deinitTrxDied() {}

    // Before a link closes: send an unkey request that is still queued at
    // once (drivers with a send queue override it).
    virtual void sendPendingNow() {}
    // The radio answers now; a driver that reaches it through another
    // program tells when that program is away.
    virtual bool reachesRadio() const { return true; }

protected:
    int m_trxNumber = 1;
    bool m_isActiveTrx = false;

private:
    QPointer<QObject> m_trxCntrler;
};

// The Commander-server interface lives with the servers (network).
using network::CommanderDelegate;
using network::CmdrOptional;

// What a controller holds: one object with both interfaces.
class TrxDriver : public CatCommands, public CommanderDelegate {
public:
    bool cmdrOffers(CmdrOptional op) const override
    {
        switch (op) {
        case CmdrOptional::GetFrequencyB: return supports(CatOp::CmdrGetFrequencyB);
        case CmdrOptional::SetModeB: return supports(CatOp::CmdrSetModeB);
        case CmdrOptional::SetSplitOn: return supports(CatOp::CmdrSetSplitOn);
        case CmdrOptional::SetSplitOff: return supports(CatOp::CmdrSetSplitOff);
        }
        return false;
    }
    int cmdrSplitState() override { return readSplitStatus(); }
};

} // namespace tvk::rig
