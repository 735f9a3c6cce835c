/*
 * Holds the one shared set of functions through which the radio core reaches the rest of the
 * program. The set starts with stand-alone defaults, and rigServices() hands out a reference to
 * it, so installers assign straight into the fields and callers see the change at once.
 */
#include "rig/core/RigServices.h"

#include <QDebug>

#include "platform/UserDefaults.h"
#include "rig/core/BleTransport.h"
#include "network/DxLabCommanderServer.h"
#include "rig/core/CatCommands.h"
#include "rig/core/FlrigClient.h"

namespace tvk::rig {

namespace {

// A driver's Commander-compatible server.
class DxLabServerLink : public CommanderServerLink {
public:
    // Port and delegate are set before the server starts, so it never runs without them.
    void start(quint16 port, CommanderDelegate *delegate) override
    {
        m_server.setPort(port);
        m_server.setCmdrDelegate(delegate);
        m_server.startServer();
    }
    void stop() override { m_server.stopServer(); }
    void postRxQrg(double kHz) override { m_server.postRxQrg(kHz); }
    void postTxQrg(double kHz) override { m_server.postTxQrg(kHz); }

private:
    network::DxLabCommanderServer m_server;
};

RigServices defaultRigServices()
{
    RigServices s;
    s.menuState = [](const QString &item) {
        // The transverter items keep their state in the settings.
        if (item == u"menuTrxXvtr_1")
            return platform::UserDefaults::standard().boolForKey(QStringLiteral("MenuTrxXvtr_1"));
        if (item == u"menuTrxXvtr_2")
            return platform::UserDefaults::standard().boolForKey(QStringLiteral("MenuTrxXvtr_2"));
        // Any other item counts as switched off.
        return false;
    };
    // Callers may end the line with a newline; trimming keeps it out of the log.
    s.postStatusMessage = [](const QString &line) { qInfo("%s", qPrintable(line.trimmed())); };
    s.cwEngine = []() -> CwEngineLink * { return nullptr; };
    s.gotNewCwMemory = [](const QString &, int) {};
    s.makeCommanderServer = []() -> std::unique_ptr<CommanderServerLink> { return std::make_unique<DxLabServerLink>(); };
    s.microHam = [](bool) -> MicroHamCat * { return nullptr; };
    // The signature carries no scheduler, so flrig runs on the system one, even where other
    // drivers are given a manual clock.
    s.makeFlrigDriver = [](int number) -> std::unique_ptr<TrxDriver> {
        auto flrig = std::make_unique<XmlRcp_Client>(number, Scheduler::system());
        flrig->initAsNumber(number);
        return flrig;
    };
    // A null driver means that no full-control engine is available, so callers have to test the
    // result.
    s.makeFullIcomDriver = [](const QString &, int, Scheduler &) -> std::unique_ptr<TrxDriver> { return nullptr; };
    s.makeFullElecraftDriver = [](const QString &, int, Scheduler &) -> std::unique_ptr<TrxDriver> { return nullptr; };
    s.makeFullK4Driver = [](int, Scheduler &) -> std::unique_ptr<TrxDriver> { return nullptr; };
    s.openUrl = [](const QUrl &) {};
    s.makeBleTransport = [] { return makeSystemBleTransport(); };
    s.characterForCallPosition = [](int) -> std::optional<QChar> { return std::nullopt; };
    s.beep = [] {};
    return s;
}

RigServices &storage()
{
    static RigServices s = defaultRigServices();
    return s;
}

} // namespace

RigServices &rigServices()
{
    // The checks run on each call, not just the first: a function emptied later is filled in again
    // the next time someone asks. The defaults are a separate copy, which installers cannot reach.
    RigServices &s = storage();
    // Anything left empty by an installer falls back to its default.
    static const RigServices d = defaultRigServices();
    if (!s.menuState) s.menuState = d.menuState;
    if (!s.postStatusMessage) s.postStatusMessage = d.postStatusMessage;
    if (!s.cwEngine) s.cwEngine = d.cwEngine;
    if (!s.gotNewCwMemory) s.gotNewCwMemory = d.gotNewCwMemory;
    if (!s.makeCommanderServer) s.makeCommanderServer = d.makeCommanderServer;
    if (!s.microHam) s.microHam = d.microHam;
    if (!s.makeFlrigDriver) s.makeFlrigDriver = d.makeFlrigDriver;
    if (!s.openUrl) s.openUrl = d.openUrl;
    if (!s.makeBleTransport) s.makeBleTransport = d.makeBleTransport;
    if (!s.characterForCallPosition) s.characterForCallPosition = d.characterForCallPosition;
    if (!s.beep) s.beep = d.beep;
    return s;
}

// Assigns in place, so references obtained earlier stay valid but now lead to the defaults.
void resetRigServices() { storage() = defaultRigServices(); }

} // namespace tvk::rig
