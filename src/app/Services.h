#pragma once
// The long-lived services the registry owns. Their classes belong to other
// parts of the program (radio control, keyer, networking, Club Log); each
// registers a factory with the registry when it exists. Until then the slot
// stays empty and the registry builds nothing.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tvk::app {

// A radio's controller (TrcvrMaster).
class TrxController {
public:
    virtual ~TrxController() = default;
    virtual void setTrxNumber(int number) = 0;
    virtual void setup() = 0;
    virtual void appWillTerminate() = 0;
    // Unkeys the radio at once and pushes the request out, links kept open.
    virtual void unkeyNow() {}
    virtual void setIsActiveTrx(bool active) = 0;
    virtual bool isActiveTrx() const = 0;
    virtual QString usedTrxName() const = 0;
    virtual bool fullK3IsUsed() const { return false; }
    virtual bool fullK4IsUsed() const { return false; }
    virtual bool fullIC705IsUsed() const { return false; }
    virtual bool fullIC7300IsUsed() const { return false; }
    virtual bool fullIC7610IsUsed() const { return false; }
    virtual bool fullIC9700IsUsed() const { return false; }
    virtual bool icomControlPortIsConnected() const { return false; }
    virtual void openAudioWindow() {}
};

// The microHAM device; lives exactly as long as one of its uses is set.
class MicroHamDevice {
public:
    virtual ~MicroHamDevice() = default;
    virtual bool inUseForCat() const = 0;
    virtual bool inUseForCw() const = 0;
    virtual bool inUseForPtt() const = 0;
    virtual bool inUseForCtrlWindow() const = 0;
    virtual bool inUseForFsk() const = 0;
    virtual void setInUseForCat(bool on) = 0;
    virtual void setInUseForCw(bool on) = 0;
    virtual void appWillTerminate() = 0;
    virtual void playMessage(int number) = 0;
    // The voice-keyer recorder's and player's indicators (message, progress, level).
    virtual void updateDvkRecorder(int message, int progress, int level) { (void)message, (void)progress, (void)level; }
    virtual void updateDvkPlayer(int message, int progress, int level) { (void)message, (void)progress, (void)level; }
};

// The CW keyer (CW).
class CwKeyer {
public:
    virtual ~CwKeyer() = default;
    virtual void start() = 0;
    virtual void deInit() = 0;
    virtual void cancelCW() = 0;
    virtual void speedPlus2() = 0;
    virtual void speedMinus2() = 0;
    virtual void sendMemory(int number) = 0;
    virtual void sendRttyMemory(int number) = 0;
    // The keyer follows the logging window's mode choice.
    virtual void switchRtty() {}
    virtual void switchCw() {}
};

// The fldigi link (Fldigi); it reloads its own settings on "FldigiHasChanged".
class FldigiLink {
public:
    virtual ~FldigiLink() = default;
    virtual void clearContestDelegate() = 0;
};

// The Commander-compatible server for WSJT-X (DxLabTcpServer).
class CommanderServer {
public:
    virtual ~CommanderServer() = default;
    virtual void stopAll() = 0;
    virtual void setFrequency(double kHz) = 0;
    virtual void startServer() = 0;
};

// Voice-keyer playback (its sound card lives with the audio part).
class VoicePlayer {
public:
    virtual ~VoicePlayer() = default;
    virtual void playAudioMemory(int number) = 0;
    virtual bool isPlaying() const = 0;
    virtual void stopPlaying() = 0;
};

struct ServiceFactories {
    std::function<std::unique_ptr<TrxController>()> makeTrx;
    std::function<std::unique_ptr<MicroHamDevice>()> makeMicroHam;
    std::function<std::unique_ptr<CwKeyer>()> makeCwKeyer;
    std::function<std::unique_ptr<FldigiLink>()> makeFldigi;
    std::function<std::unique_ptr<CommanderServer>()> makeCommanderServer;
    // UdpListener, Udp and the Club Log real-time client: plain objects the
    // registry only holds.
    std::function<std::unique_ptr<QObject>()> makeUdpListener;
    std::function<std::unique_ptr<QObject>()> makeUdp;
    std::function<std::unique_ptr<QObject>()> makeClublogRealTime;
};

} // namespace tvk::app
