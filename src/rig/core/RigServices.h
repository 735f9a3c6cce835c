#pragma once
// What the radio core uses of other parts of the program. The application
// installs these at start-up (AreaWiring); each has a harmless default, so
// the core and its tests run without them.
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tvk::network {
class CommanderDelegate;
}

namespace tvk::rig {

class TrxDriver;
class Scheduler;
using network::CommanderDelegate;
class BleTransport;

// The microHAM device's CAT channel.
class MicroHamCat {
public:
    virtual ~MicroHamCat() = default;
    virtual void setInUseForCat(bool on) = 0;
    // Bytes from the radio; the device asks for a restart after re-attachment.
    virtual void setCatDelegate(std::function<void(const QByteArray &)> data, std::function<void()> restart) = 0;
    virtual void openCatPort() = 0;
    virtual void sendCat(const QByteArray &bytes) = 0;
    virtual void switchPttTo(bool on) = 0;
};

// The CW engine, for what the radios report.
class CwEngineLink {
public:
    virtual ~CwEngineLink() = default;
    virtual void gotNewCwSpeed(int wpm) = 0;
    virtual void fullCallSent(const QString &call) = 0;
    virtual void textSentByTci(const QString &text) = 0;
};

// A Commander-compatible TCP server of one driver.
class CommanderServerLink {
public:
    virtual ~CommanderServerLink() = default;
    virtual void start(quint16 port, CommanderDelegate *delegate) = 0;
    virtual void stop() = 0;
    // Frequencies the radio reports, pushed to the connected clients (kHz).
    virtual void postRxQrg(double kHz) { Q_UNUSED(kHz); }
    virtual void postTxQrg(double kHz) { Q_UNUSED(kHz); }
};

struct RigServices {
    // State of a menu item of the application ("menuTrx1ToTrx2", "menuTrxXvtr_1" …).
    std::function<bool(const QString &item)> menuState;
    // A line for the network window, handed straight to it.
    std::function<void(const QString &line)> postStatusMessage;
    std::function<CwEngineLink *()> cwEngine;
    // A keyer memory read from the radio, for the CW-memory editor when open.
    std::function<void(const QString &text, int memory)> gotNewCwMemory;
    std::function<std::unique_ptr<CommanderServerLink>()> makeCommanderServer;
    // The application's microHAM device (created on demand), or nullptr.
    std::function<MicroHamCat *(bool create)> microHam;
    // The flrig client as a driver (model "flrig").
    std::function<std::unique_ptr<TrxDriver>(int number)> makeFlrigDriver;
    // The full-control engine of an Icom model ("IC-9700", "IC-705",
    // "IC-7300", "IC-7610"), or nullptr when it is not part of the program.
    std::function<std::unique_ptr<TrxDriver>(const QString &model, int number, Scheduler &scheduler)>
        makeFullIcomDriver;
    // The full-control engine of an Elecraft model ("K3", "KX3", "KX2"), or nullptr.
    std::function<std::unique_ptr<TrxDriver>(const QString &model, int number, Scheduler &scheduler)>
        makeFullElecraftDriver;
    // The K4 full-control engine (model "K4-Ctrl"), or nullptr.
    std::function<std::unique_ptr<TrxDriver>(int number, Scheduler &scheduler)> makeFullK4Driver;
    std::function<void(const QUrl &url)> openUrl;
    std::function<std::unique_ptr<BleTransport>()> makeBleTransport;
    // The contest window's call field: the character at a 1-based position,
    // or nothing past its end (the FlexRadio keys a call as it is typed).
    std::function<std::optional<QChar>(int position)> characterForCallPosition;
    // The system's alert sound (a radio refused what was asked of it).
    std::function<void()> beep;
};

// The installed services (defaults filled in on first use).
RigServices &rigServices();
// Back to the defaults (tests).
void resetRigServices();

} // namespace tvk::rig
